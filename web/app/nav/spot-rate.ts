import { currencyDecimals } from "../../engine/currencies";
import { currencyOrDefault, formatMoney } from "../../engine/money";
import { WEIGHT_UNIT_LABELS, isWeightUnit } from "../../engine/weights";
import { ratePerUnit } from "../../rates/rate-math";

/** What the sidebar's rate card reads of the shop's rate table. */
export interface SpotRates {
  unit?: string;
  rates?: Readonly<Record<string, number | undefined>>;
}

function moneyText(amount: number, currency: string | undefined): string {
  try {
    return formatMoney(amount, currencyOrDefault(currency));
  } catch {
    // A profile with a currency the formatter does not know still shows a figure.
    return formatMoney(amount, "USD");
  }
}

/** The 24K rate per display unit: "$2,488.28 / oz t". Rates are stored per gram. */
export function spotRateText(rates: SpotRates, currency: string | undefined): string {
  const unit = rates.unit || "g";
  const rate = rates.rates?.["24K"];
  const perGram = typeof rate === "number" && Number.isFinite(rate) ? rate : 0;
  // Exact decimals, so the card and the rate board show the same figure.
  const perUnit = ratePerUnit(perGram, unit, currencyDecimals(currency));
  const label = isWeightUnit(unit) ? WEIGHT_UNIT_LABELS[unit] : unit;
  return `${moneyText(perUnit, currency)} / ${label}`;
}
