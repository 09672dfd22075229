import { currencyDecimals } from "./currencies";
import {
  type Ratio,
  decimalOf,
  ratioOf,
  roundRatio,
  roundRatioHalfUpToInteger,
  scaledIntegerToNumber,
} from "./decimal";

/** Currency used by the conversions when a caller names none: its two decimals make stored amounts hundredths. */
export const STORAGE_CURRENCY = "USD";

/** A record's currency, else `STORAGE_CURRENCY`: records from older versions may name none. */
export function currencyOrDefault(code: string | null | undefined): string {
  return code || STORAGE_CURRENCY;
}

/**
 * The one rounding rule of the system: `places` decimals, halves away from zero,
 * on the decimal value the number's text shows (1.005 at 2 places is 1.01).
 * Never answers negative zero. A value that is not a finite number comes back as it is.
 */
export function roundTo(value: number, places: number): number {
  if (!Number.isFinite(value)) return value;
  return roundRatio(ratioOf(value), places);
}

/** An amount rounded to its currency's decimals (2 for an unknown or absent code). */
export function roundMoney(amount: number, currency?: string | null): number {
  return roundTo(amount, currencyDecimals(currency));
}

/**
 * The amount in whole minor units of the currency, as a big integer. Halves go toward
 * positive infinity, so -0.025 gives -2 hundredths. Throws on a non-finite amount:
 * internal callers clean their inputs first.
 */
export function toMinorBig(amount: number, currency: string | null | undefined = STORAGE_CURRENCY): bigint {
  return roundRatioHalfUpToInteger(ratioOf(amount), currencyDecimals(currency));
}

/** A fraction of major units in whole minor units, halves toward positive infinity. */
export function ratioToMinorBig(
  amount: Ratio,
  currency: string | null | undefined = STORAGE_CURRENCY,
): bigint {
  return roundRatioHalfUpToInteger(amount, currencyDecimals(currency));
}

/** Whole minor units back to major units, as the nearest binary number. */
export function fromMinorBig(minor: bigint, currency: string | null | undefined = STORAGE_CURRENCY): number {
  return scaledIntegerToNumber(minor, currencyDecimals(currency));
}

/**
 * The amount in whole minor units. Without a currency these are hundredths, the
 * scale of every stored amount whatever the document's currency.
 */
export function toMinor(amount: number, currency: string | null | undefined = STORAGE_CURRENCY): number {
  if (!Number.isFinite(amount)) return Number.NaN;
  return Number(toMinorBig(amount, currency));
}

/**
 * An amount read from a record, as stored hundredths: anything that is not a finite number
 * (absent, emptied, text) counts as 0.
 */
export function storedMinor(amount: unknown): number {
  return typeof amount === "number" && Number.isFinite(amount) ? toMinor(amount) : 0;
}

/** Minor units back to major units: 1235 gives 12.35 by default and 1235 with "JPY". */
export function fromMinor(minor: number, currency: string | null | undefined = STORAGE_CURRENCY): number {
  if (!Number.isFinite(minor)) return Number.NaN;
  const { coefficient, exponent } = decimalOf(minor);
  return scaledIntegerToNumber(coefficient, currencyDecimals(currency) - exponent);
}

/** The exact sum of amounts: each is taken in minor units, the integers are added and the sum converted back. */
export function sumMoney(
  amounts: readonly number[],
  currency: string | null | undefined = STORAGE_CURRENCY,
): number {
  if (amounts.some((amount) => !Number.isFinite(amount))) {
    return amounts.reduce((sum, amount) => sum + amount, 0);
  }
  const total = amounts.reduce((sum, amount) => sum + toMinorBig(amount, currency), 0n);
  return fromMinorBig(total, currency);
}

export interface FormatMoneyOptions {
  /** Locale whose grouping and symbol placement apply; screens use the default, printing passes the region's. */
  readonly locale?: string;
  /** Show the ISO code ("USD 1,234.50") in place of the locale's symbol. */
  readonly showCode?: boolean;
}

const formatters = new Map<string, Intl.NumberFormat>();

function formatterFor(locale: string, code: string, showCode: boolean, decimals: number): Intl.NumberFormat {
  const key = `${locale}|${code}|${showCode ? "code" : "symbol"}|${decimals}`;
  let formatter = formatters.get(key);
  if (formatter === undefined) {
    formatter = new Intl.NumberFormat(locale, {
      style: "currency",
      currency: code,
      currencyDisplay: showCode ? "code" : "symbol",
      minimumFractionDigits: decimals,
      maximumFractionDigits: decimals,
    });
    formatters.set(key, formatter);
  }
  return formatter;
}

/**
 * The amount in the locale's currency format with exactly the currency's decimals:
 * 1234.5 in USD is "$1,234.50"; 123456.5 in INR under "en-IN" is "₹1,23,456.50".
 * The amount is rounded by the system's rule first, so the text always agrees with
 * the stored figure. Throws a RangeError for a code that is not three letters.
 */
export function formatMoney(amount: number, currency: string, options: FormatMoneyOptions = {}): string {
  if (typeof currency !== "string" || !/^[A-Za-z]{3}$/.test(currency.trim())) {
    throw new RangeError(`Cannot format money: "${String(currency)}" is not a three-letter currency code`);
  }
  const code = currency.trim().toUpperCase();
  const decimals = currencyDecimals(code);
  const formatter = formatterFor(options.locale ?? "en-US", code, options.showCode === true, decimals);
  return formatter.format(roundTo(amount, decimals));
}

/** Stored hundredths as money text in `currency` ("USD" when none is given), as the lists show them. */
export function formatMinor(minor: number, currency?: string | null): string {
  return formatMoney(minor / 100, currencyOrDefault(currency));
}
