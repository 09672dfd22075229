import { allocateProportionalBig } from "./allocation";
import { currencyDecimals } from "./currencies";
import {
  type Ratio,
  add,
  div,
  mul,
  pow10,
  ratioOf,
  ratioOfInteger,
  roundRatioToInteger,
  sub,
} from "./decimal";
import { fromMinorBig, toMinorBig } from "./money";
import type { PricedLine } from "./pricing";
import {
  type InterIntraSplit,
  type SupplyType,
  type TaxProfile,
  applySplit,
  profileComponents,
  totalRate,
} from "./tax-profile";

/** Tax added on top of the line amounts, or contained in them. */
export type PriceMode = "exclusive" | "inclusive";

/** Round each line's tax and add, or add the bases and round the tax of each component once. */
export type TaxRoundingMethod = "per_line" | "per_invoice_by_component";

export interface TotalsRounding {
  readonly method?: TaxRoundingMethod | string;
  /** Round the payable amount to a cash step. */
  readonly enablePayableRounding?: boolean;
  /** The cash step, such as 0.05 or 1; ignored unless above 0. */
  readonly payableStep?: number | null;
}

/** What the totals read of a line; a `PricedLine` has all of it. */
export interface TotalsLineInput {
  readonly lineBase?: number;
  readonly taxTreatment?: string;
  readonly taxCodeId?: string;
  readonly purchaseCost?: number;
}

export interface TotalsInput<L extends TotalsLineInput = PricedLine> {
  readonly lines?: readonly L[];
  /** Document currency; every conversion and rounding uses its decimals. Default "USD". */
  readonly currency?: string;
  readonly priceMode?: PriceMode | string;
  readonly rounding?: TotalsRounding | null;
  readonly invoiceDiscount?: number;
  readonly tradeInCredit?: number;
  readonly tradeInReducesTaxableBase?: boolean;
  readonly taxProfile?: TaxProfile | null;
  readonly interIntraSplit?: InterIntraSplit | null;
  readonly supplyType?: SupplyType | string | null;
  /** Margin-scheme lines stay out of the tax summary; default true. */
  readonly hideTaxLinesForMargin?: boolean;
}

/** The six figures the totals add to each line. */
export interface LineTotals {
  readonly lineDiscountAllocated: number;
  readonly tradeInReductionAllocated: number;
  readonly taxableBase: number;
  readonly taxAmount: number;
  readonly lineNet: number;
  readonly lineGross: number;
}

/** Taxable base and tax of one component at one rate. */
export interface TaxSummaryRow {
  readonly componentName: string;
  readonly ratePercent: number;
  readonly taxableBase: number;
  readonly taxAmount: number;
}

export interface DocumentTotals<L extends TotalsLineInput = PricedLine> {
  readonly lines: Array<L & LineTotals>;
  readonly subtotal: number;
  readonly discountTotal: number;
  readonly taxSummary: TaxSummaryRow[];
  readonly exemptBase: number;
  readonly zeroRatedBase: number;
  readonly marginSchemeTax: number;
  readonly taxTotal: number;
  readonly roundOff: number;
  readonly grandTotal: number;
  readonly tradeInApplied: number;
  readonly tradeInLeftover: number;
  readonly creditCarryOver: number;
  readonly amountPayable: number;
}

interface SummaryGroup {
  readonly componentName: string;
  readonly ratePercent: number;
  /** Total rate of the line that opened the group, for taxes contained in the price. */
  readonly openingTotalRate: Ratio;
  base: bigint;
  /** Each joining base's own tax, rounded separately, for the "per_line" method. */
  perBaseTax: bigint;
}

const HUNDRED = ratioOf(100);

function finite(value: unknown): number | undefined {
  return typeof value === "number" && Number.isFinite(value) ? value : undefined;
}

function maxBig(a: bigint, b: bigint): bigint {
  return a > b ? a : b;
}

function minBig(a: bigint, b: bigint): bigint {
  return a < b ? a : b;
}

function sumBig(values: readonly bigint[]): bigint {
  return values.reduce((sum, value) => sum + value, 0n);
}

/** Conversions and roundings in the document currency's own minor units. */
class TotalsCalculator {
  private readonly decimals: number;
  private readonly scale: bigint;

  constructor(
    private readonly currency: string,
    private readonly inclusive: boolean,
  ) {
    this.decimals = currencyDecimals(currency);
    this.scale = pow10(this.decimals);
  }

  minorOf(amount: number | undefined): bigint {
    return amount === undefined ? 0n : toMinorBig(amount, this.currency);
  }

  major(minor: bigint): number {
    return fromMinorBig(minor, this.currency);
  }

  /** Minor units of a base as an exact fraction of major units. */
  ratioOfMinor(minor: bigint): Ratio {
    return { num: minor, den: this.scale };
  }

  /** Money-rounded tax, halves away from zero, in minor units. */
  taxOn(baseMinor: bigint, rate: number, lineTotalRate: Ratio): bigint {
    const base = this.ratioOfMinor(baseMinor);
    const divisor = this.inclusive ? add(HUNDRED, lineTotalRate) : HUNDRED;
    return roundRatioToInteger(div(mul(base, ratioOf(rate)), divisor), this.decimals);
  }

  /** Tax contained in a margin: margin x R / (100 + R), money-rounded. */
  containedTax(margin: Ratio, lineTotalRate: Ratio): bigint {
    return roundRatioToInteger(div(mul(margin, lineTotalRate), add(HUNDRED, lineTotalRate)), this.decimals);
  }

  roundMinor(value: Ratio): bigint {
    return roundRatioToInteger(value, this.decimals);
  }
}

/** The payable amount's adjustment to the nearest cash step, halves away from zero, in minor units. */
function payableRoundOff(
  totalMinor: bigint,
  rounding: TotalsRounding | null | undefined,
  calc: TotalsCalculator,
): bigint {
  const step = finite(rounding?.payableStep ?? undefined);
  if (rounding?.enablePayableRounding !== true || step === undefined || step <= 0) return 0n;
  const total = calc.ratioOfMinor(totalMinor);
  const stepRatio = ratioOf(step);
  const steps = roundRatioToInteger(div(total, stepRatio), 0);
  const target = mul(ratioOfInteger(steps), stepRatio);
  return calc.roundMinor(sub(target, total));
}

/**
 * The totals of a document: the invoice discount and (where the region says so) the
 * trade-in spread over the lines, each line's tax under the profile, the tax summary
 * by component and rate, payable rounding and the trade-in credit. All sums are
 * kept in whole minor units of the document currency, so the parts always add up.
 * Numbers that are absent or not finite count as 0.
 */
export function computeTotals<L extends TotalsLineInput = PricedLine>(
  input: TotalsInput<L>,
): DocumentTotals<L> {
  const lines = Array.isArray(input.lines) ? input.lines : [];
  const currency = typeof input.currency === "string" && input.currency !== "" ? input.currency : "USD";
  const inclusive = input.priceMode === "inclusive";
  const calc = new TotalsCalculator(currency, inclusive);
  const perLine = input.rounding?.method === "per_line";
  const hideMargin = input.hideTaxLinesForMargin !== false;

  // 1. Line bases in minor units; a base that is negative or not a number counts as 0.
  const bases = lines.map((line) => maxBig(0n, calc.minorOf(finite(line.lineBase))));

  // 2. Invoice discount, spread by largest remainder and never beyond the subtotal.
  const discountMinor = calc.minorOf(finite(input.invoiceDiscount));
  const discountShares = allocateProportionalBig(bases, discountMinor);
  const afterDiscount = bases.map((base, i) => base - discountShares[i]);

  // 3. Trade-in credit over the standard-rated lines, when it lowers the taxable value.
  const creditMinor = maxBig(0n, calc.minorOf(finite(input.tradeInCredit)));
  const reducesBase = input.tradeInReducesTaxableBase === true;
  const tradeShares = afterDiscount.map(() => 0n);
  if (reducesBase && creditMinor > 0n) {
    const standard = lines.map((line) => line.taxTreatment === undefined || line.taxTreatment === "standard");
    const shares = allocateProportionalBig(
      afterDiscount.map((base, i) => (standard[i] ? base : 0n)),
      creditMinor,
    );
    shares.forEach((share, i) => (tradeShares[i] = share));
  }
  const spreadMinor = sumBig(tradeShares);
  const leftoverMinor = creditMinor - spreadMinor;

  // 4-5. Each line's tax.
  const groups = new Map<string, SummaryGroup>();
  const joinGroup = (name: string, rate: number, lineRate: Ratio, base: bigint, tax: bigint): void => {
    const key = `${name}\u0000${rate}`;
    let group = groups.get(key);
    if (group === undefined) {
      group = {
        componentName: name,
        ratePercent: rate,
        openingTotalRate: lineRate,
        base: 0n,
        perBaseTax: 0n,
      };
      groups.set(key, group);
    }
    group.base += base;
    group.perBaseTax += tax;
  };

  let exemptMinor = 0n;
  let zeroRatedMinor = 0n;
  let marginTaxMinor = 0n;
  const taxableMinors: bigint[] = [];

  const totalledLines = lines.map((line, i) => {
    const treatment = line.taxTreatment;
    const taxable = maxBig(0n, afterDiscount[i] - tradeShares[i]);
    taxableMinors.push(taxable);
    let lineTax = 0n;

    if (treatment === "exempt") {
      exemptMinor += taxable;
    } else if (treatment === "zero_rated") {
      zeroRatedMinor += taxable;
    } else {
      const components = applySplit(
        profileComponents(input.taxProfile, line.taxCodeId),
        input.interIntraSplit,
        input.supplyType,
      );
      const lineRate = totalRate(components);
      if (treatment === "margin") {
        const cost = finite(line.purchaseCost) ?? 0;
        const exactMargin = sub(calc.ratioOfMinor(taxable), ratioOf(cost));
        const margin: Ratio = exactMargin.num > 0n ? exactMargin : { num: 0n, den: 1n };
        marginTaxMinor += calc.containedTax(margin, lineRate);
        if (!hideMargin) {
          const marginMinor = calc.roundMinor(margin);
          for (const component of components) {
            joinGroup(
              component.name,
              component.rate,
              lineRate,
              marginMinor,
              calc.taxOn(marginMinor, component.rate, lineRate),
            );
          }
        }
      } else {
        for (const component of components) {
          const tax = calc.taxOn(taxable, component.rate, lineRate);
          joinGroup(component.name, component.rate, lineRate, taxable, tax);
          lineTax += tax;
        }
      }
    }

    const existingBase = finite(line.lineBase);
    const lineNet = inclusive ? taxable - lineTax : taxable;
    const lineGross = inclusive ? taxable : taxable + lineTax;
    const totals: LineTotals = {
      lineDiscountAllocated: calc.major(discountShares[i]),
      tradeInReductionAllocated: calc.major(tradeShares[i]),
      taxableBase: calc.major(taxable),
      taxAmount: calc.major(lineTax),
      lineNet: calc.major(lineNet),
      lineGross: calc.major(lineGross),
    };
    // Emptied fields (NaN) are cleaned out of the returned line too, as it is stored with the document.
    const cleaned: { lineBase?: number; purchaseCost?: undefined } = {};
    if (existingBase === undefined || existingBase < 0) cleaned.lineBase = 0;
    if (line.purchaseCost !== undefined && finite(line.purchaseCost) === undefined)
      cleaned.purchaseCost = undefined;
    return Object.assign({}, line, cleaned, totals);
  });

  // 6. Summary rows in order of first appearance.
  const summaryMinors = [...groups.values()].map((group) => ({
    group,
    tax: perLine ? group.perBaseTax : calc.taxOn(group.base, group.ratePercent, group.openingTotalRate),
  }));
  const taxTotalMinor = sumBig(summaryMinors.map((row) => row.tax));

  // 7-8. Document total and payable rounding.
  const taxableTotal = sumBig(taxableMinors);
  const beforeRounding = inclusive ? taxableTotal : taxableTotal + taxTotalMinor;
  const roundOffMinor = payableRoundOff(beforeRounding, input.rounding, calc);
  const grandMinor = beforeRounding + roundOffMinor;

  // 9. Trade-in credit against the total.
  let appliedMinor = 0n;
  let payableMinor = grandMinor;
  let carryMinor = 0n;
  if (creditMinor > 0n) {
    const againstTotal = reducesBase ? leftoverMinor : creditMinor;
    appliedMinor = (reducesBase ? spreadMinor : 0n) + minBig(maxBig(0n, grandMinor), againstTotal);
    payableMinor = maxBig(0n, grandMinor - againstTotal);
    carryMinor = againstTotal > grandMinor ? againstTotal - grandMinor : 0n;
  }

  return {
    lines: totalledLines as Array<L & LineTotals>,
    subtotal: calc.major(sumBig(bases)),
    discountTotal: calc.major(sumBig(discountShares)),
    taxSummary: summaryMinors.map(({ group, tax }) => ({
      componentName: group.componentName,
      ratePercent: group.ratePercent,
      taxableBase: calc.major(group.base),
      taxAmount: calc.major(tax),
    })),
    exemptBase: calc.major(exemptMinor),
    zeroRatedBase: calc.major(zeroRatedMinor),
    marginSchemeTax: calc.major(marginTaxMinor),
    taxTotal: calc.major(taxTotalMinor),
    roundOff: calc.major(roundOffMinor),
    grandTotal: calc.major(grandMinor),
    tradeInApplied: calc.major(appliedMinor),
    tradeInLeftover: calc.major(leftoverMinor),
    creditCarryOver: calc.major(carryMinor),
    amountPayable: calc.major(payableMinor),
  };
}
