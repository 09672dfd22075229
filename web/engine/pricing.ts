import { GRAM_DECIMALS, gramsPerUnit, type WeightUnit } from "./weights";
import { type Ratio, div, mul, ratioOf, roundRatio, sub } from "./decimal";
import { currencyDecimals } from "./currencies";
import { fromMinorBig, roundMoney, toMinorBig } from "./money";
import type { PurityCode } from "./purities";

/** How a line's making charge is quoted: per display unit of net weight, per piece, or percent of the metal. */
export type MakingMethod = "per_unit" | "flat" | "percent";

/** How a line is taxed by the document totals. */
export type TaxTreatment = "standard" | "exempt" | "zero_rated" | "margin";

/** Priced from weight and rate ("formula"), or at a price per piece ("fixed"). */
export type PricingMode = "formula" | "fixed";

/** A stone set in a piece; pricing reads only its `price`. */
export interface GemstoneDetail {
  readonly id?: string;
  readonly type?: string;
  readonly carats?: number;
  readonly count?: number;
  readonly cut?: string;
  readonly clarity?: string;
  readonly color?: string;
  readonly ratePerCarat?: number;
  /** Value of the stone in major units of the document currency. */
  readonly price?: number;
  readonly clarityColor?: string;
}

/** A grading certificate of a piece. */
export interface Certificate {
  readonly lab: string;
  readonly number: string;
}

/** What the piece editor, the stock picker and conversions hand to `priceLine`. Money is major units, weights grams. */
export interface LineInput {
  readonly id?: string;
  readonly stockItemId?: string;
  readonly name?: string;
  readonly category?: string;
  readonly metalType?: string;
  readonly purity?: PurityCode | string;
  readonly hsCode?: string;
  readonly hallmarkId?: string;
  readonly certificate?: Certificate;
  readonly qty?: number;
  readonly grossGrams?: number;
  readonly stoneDeductionGrams?: number;
  readonly displayUnit?: WeightUnit | string;
  readonly ratePerGram?: number;
  readonly rateOverridden?: boolean;
  readonly makingMethod?: MakingMethod | string;
  readonly makingRate?: number;
  readonly wastagePercent?: number;
  /** On input an explicit wastage charge, which wins over the percent. */
  readonly wastageAmount?: number;
  readonly stones?: readonly GemstoneDetail[];
  readonly itemDiscount?: number;
  readonly taxTreatment?: TaxTreatment | string;
  readonly taxCodeId?: string;
  readonly purchaseCost?: number;
  readonly pricingMode?: PricingMode | string;
  readonly fixedPrice?: number;
}

/** One priced line of a document: its inputs with their defaults and the computed amounts. */
export interface PricedLine extends LineInput {
  readonly id: string;
  readonly name: string;
  readonly category: string;
  readonly metalType: string;
  readonly purity: PurityCode | string;
  readonly hsCode: string;
  /** Whole number of pieces, at least 1. */
  readonly qty: number;
  readonly grossGrams: number;
  readonly stoneDeductionGrams: number;
  readonly ratePerGram: number;
  readonly makingMethod: MakingMethod | string;
  readonly makingRate: number;
  readonly stones: readonly GemstoneDetail[];
  readonly itemDiscount: number;
  readonly taxTreatment: TaxTreatment | string;
  readonly pricingMode: PricingMode | string;
  /** Net metal weight in grams, 4 decimals. */
  readonly netGrams: number;
  /** Value of the net metal. */
  readonly metalAmount: number;
  /** Making charge of one piece. */
  readonly makingAmount: number;
  /** Wastage charge actually applied to one piece. */
  readonly wastageAmount: number;
  /** Sum of the stones' prices. */
  readonly stonesAmount: number;
  /** The line's amount before invoice-level discount and tax; never negative. */
  readonly lineBase: number;
}

export interface PriceLineOptions {
  /** Document currency; every amount is rounded to its decimals (2 when absent or unknown). */
  readonly currency?: string;
}

export const LINE_DEFAULTS = Object.freeze({
  name: "Fine Jewellery Item",
  category: "Ring",
  metalType: "gold",
  purity: "18K" as PurityCode,
  hsCode: "7113.19",
});

/**
 * A number the line can use, or undefined. Emptied form fields arrive as NaN and
 * old records may hold text; both count as absent so no NaN reaches a bill.
 */
export function finiteOrUndefined(value: unknown): number | undefined {
  return typeof value === "number" && Number.isFinite(value) ? value : undefined;
}

function finiteOr(value: unknown, fallback: number): number {
  return finiteOrUndefined(value) ?? fallback;
}

function randomBase36(length: number): string {
  let text = "";
  for (let i = 0; i < length; i += 1) text += Math.floor(Math.random() * 36).toString(36);
  return text;
}

/** A fresh line id: "line_" + epoch milliseconds + "_" + five random base-36 characters. */
export function newLineId(): string {
  return `line_${Date.now()}_${randomBase36(5)}`;
}

/** A stone whose price field was emptied keeps no price rather than carrying NaN into the record. */
function cleanStone(stone: GemstoneDetail): GemstoneDetail {
  if (stone === null || typeof stone !== "object" || !("price" in stone)) return stone;
  if (finiteOrUndefined(stone.price) !== undefined || stone.price === undefined) return stone;
  const { price: _dropped, ...rest } = stone;
  return rest;
}

function moneyOf(value: Ratio, currency: string | undefined): number {
  return roundRatio(value, currencyDecimals(currency));
}

function makingCharge(
  method: string,
  makingRate: number,
  netGrams: number,
  metalAmount: number,
  displayUnit: string | undefined,
  currency: string | undefined,
): number {
  switch (method) {
    case "per_unit":
      // Net weight in the display unit times the rate per unit, rounded once: 11.6638 g at
      // 10 per tola is 9.9999967..., charged 10.00. A missing or unknown unit counts as grams.
      return moneyOf(
        div(mul(ratioOf(netGrams), ratioOf(makingRate)), ratioOf(gramsPerUnit(displayUnit))),
        currency,
      );
    case "flat":
      return roundMoney(makingRate, currency);
    case "percent":
      return moneyOf(div(mul(ratioOf(metalAmount), ratioOf(makingRate)), ratioOf(100)), currency);
    default:
      return 0;
  }
}

function wastageCharge(
  wastageAmount: number | undefined,
  wastagePercent: number | undefined,
  metalAmount: number,
  currency: string | undefined,
): number {
  if (wastageAmount !== undefined && wastageAmount > 0) return roundMoney(wastageAmount, currency);
  if (wastagePercent !== undefined && wastagePercent > 0) {
    return moneyOf(div(mul(ratioOf(metalAmount), ratioOf(wastagePercent)), ratioOf(100)), currency);
  }
  return 0;
}

function exactSum(amounts: readonly number[], currency: string | undefined): number {
  return fromMinorBig(
    amounts.reduce((sum, amount) => sum + toMinorBig(amount, currency ?? null), 0n),
    currency ?? null,
  );
}

/**
 * Prices one jewellery line: net metal at the rate, making, wastage and stones per
 * piece (or the fixed price), times the whole quantity, less the line's discount.
 * Products are taken on the exact decimal values and rounded once to the currency.
 */
export function priceLine(line: LineInput, options: PriceLineOptions = {}): PricedLine {
  const currency = options.currency;
  const grossGrams = Math.max(0, finiteOr(line.grossGrams, 0));
  const stoneDeductionGrams = Math.max(0, finiteOr(line.stoneDeductionGrams, 0));
  // Subtracted on the decimal values, so 5.3 g less 0.1 g is 5.2 g, not 5.199999999999999.
  const netGrams = Math.max(
    0,
    roundRatio(sub(ratioOf(grossGrams), ratioOf(stoneDeductionGrams)), GRAM_DECIMALS),
  );
  const ratePerGram = finiteOr(line.ratePerGram, 0);
  const metalAmount = moneyOf(mul(ratioOf(netGrams), ratioOf(ratePerGram)), currency);

  const makingMethod =
    typeof line.makingMethod === "string" && line.makingMethod !== "" ? line.makingMethod : "flat";
  const makingRate = finiteOr(line.makingRate, 0);
  const makingAmount = makingCharge(
    makingMethod,
    makingRate,
    netGrams,
    metalAmount,
    line.displayUnit,
    currency,
  );

  const wastagePercent = finiteOrUndefined(line.wastagePercent);
  const wastageAmount = wastageCharge(
    finiteOrUndefined(line.wastageAmount),
    wastagePercent,
    metalAmount,
    currency,
  );

  const stones = Array.isArray(line.stones) ? line.stones.map(cleanStone) : [];
  const stonesAmount = exactSum(
    stones.map((stone) => finiteOr(stone?.price, 0)),
    currency,
  );

  const pricingMode =
    typeof line.pricingMode === "string" && line.pricingMode !== "" ? line.pricingMode : "formula";
  const rawFixedPrice = finiteOrUndefined(line.fixedPrice);
  const fixedPrice = rawFixedPrice === undefined ? undefined : roundMoney(rawFixedPrice, currency);
  const piecePrice =
    pricingMode === "fixed" && fixedPrice !== undefined
      ? fixedPrice
      : exactSum([metalAmount, makingAmount, wastageAmount, stonesAmount], currency);

  const qty = Math.max(1, Math.floor(finiteOr(line.qty, 1)));
  const itemDiscount = roundMoney(finiteOr(line.itemDiscount, 0), currency);
  const lineAmount = moneyOf(mul(ratioOf(piecePrice), ratioOf(qty)), currency);
  const lineBase = Math.max(0, exactSum([lineAmount, -itemDiscount], currency));

  // Object.assign rather than a spread: V8 builds a spread followed by this many keys
  // property by property, twenty times slower, and the studio reprices on every keystroke.
  const priced: PricedLine = {
    id: typeof line.id === "string" && line.id !== "" ? line.id : newLineId(),
    name: line.name ?? LINE_DEFAULTS.name,
    category: line.category ?? LINE_DEFAULTS.category,
    metalType: line.metalType ?? LINE_DEFAULTS.metalType,
    purity: line.purity ?? LINE_DEFAULTS.purity,
    hsCode: line.hsCode ?? LINE_DEFAULTS.hsCode,
    qty,
    grossGrams,
    stoneDeductionGrams,
    ratePerGram,
    makingMethod,
    makingRate,
    wastagePercent,
    wastageAmount,
    stones,
    itemDiscount,
    taxTreatment:
      typeof line.taxTreatment === "string" && line.taxTreatment !== "" ? line.taxTreatment : "standard",
    purchaseCost: finiteOrUndefined(line.purchaseCost),
    pricingMode,
    fixedPrice,
    netGrams,
    metalAmount,
    makingAmount,
    stonesAmount,
    lineBase,
  };
  return Object.assign({}, line, priced);
}
