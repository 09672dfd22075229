// Old gold taken in part payment: each item brought in is weighed, its melting loss deducted and
// the net weight bought back at a share (the shop's buy-back benchmark) of the board rate. The
// rows' valuations become the bill's trade-in credit.

import { currencyDecimals } from "../engine/currencies";
import { div, mul, ratioOf, roundRatio } from "../engine/decimal";
import { sumMoney } from "../engine/money";
import { PURITIES, isPurityCode } from "../engine/purities";
import { roundGrams } from "../engine/weights";
import type { MetalRates } from "../model/metal-rates";
import type { TradeInEntry } from "../model/sales-document";

export const TRADE_IN_PURITIES = [
  { value: "24K", label: "24K Gold", badge: "99.9%" },
  { value: "22K", label: "22K Gold", badge: "91.6%" },
  { value: "21K", label: "21K Gold", badge: "87.5%" },
  { value: "18K", label: "18K Gold", badge: "75.0%" },
  { value: "14K", label: "14K Gold", badge: "58.5%" },
  { value: "10K", label: "10K Gold", badge: "41.7%" },
  { value: "9K", label: "9K Gold", badge: "37.5%" },
  { value: "999_SILVER", label: "999 Fine Silver", badge: "99.9%" },
  { value: "925_SILVER", label: "925 Sterling Silver", badge: "92.5%" },
  { value: "PT950", label: "PT950 Platinum", badge: "95.0%" },
  { value: "PT900", label: "PT900 Platinum", badge: "90.0%" },
] as const;

export const ASSAY_METHODS = [
  { value: "Acid test", label: "Acid Test", note: "Nitric acid touchstone assay" },
  { value: "XRF", label: "XRF Spectrometer", note: "Non-destructive X-ray scan" },
  { value: "Electronic tester", label: "Electronic Tester", note: "Dielectric / conductivity probe" },
  { value: "Stated by customer", label: "Customer Declared", note: "Stated hallmark declaration" },
] as const;

export type AssayMethod = (typeof ASSAY_METHODS)[number]["value"];

export const DEFAULT_BUY_BACK_PERCENT = 100;
const NEW_ROW_DESCRIPTION = "Old Scrap Jewellery";

/** One item in the dialog, before its computed values. */
export interface TradeInRow {
  id: string;
  description: string;
  purity: string;
  grossGrams: number;
  impurityDeductionGrams: number;
  ratePerGram: number;
  testMethod: string;
  /** A typed or loaded rate no longer follows the benchmark. */
  rateOverridden: boolean;
  metalType?: string;
  photo?: string;
}

/** A weight or rate as the sums take it: negative or not finite counts as 0. */
function amount(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) && value > 0 ? value : 0;
}

function firstFinite(...values: unknown[]): number | undefined {
  return values.find((v): v is number => typeof v === "number" && Number.isFinite(v));
}

export function tradeInId(nowMs = Date.now(), random = Math.random): string {
  const suffix = Array.from({ length: 4 }, () => Math.floor(random() * 36).toString(36)).join("");
  return `ti_${nowMs}_${suffix}`;
}

/** The benchmark as kept: a typed value held within 1 and 150; what does not parse, or 0, is 100. */
export function benchmarkOf(value: unknown): number {
  const number = typeof value === "string" ? Number(value.trim() || "0") : value;
  if (typeof number !== "number" || !Number.isFinite(number) || number === 0) return DEFAULT_BUY_BACK_PERCENT;
  return Math.min(150, Math.max(1, number));
}

/** The board rate of a purity times the benchmark, to the currency's decimals. */
export function buyBackRate(
  rates: MetalRates | null | undefined,
  purity: string,
  percent: number,
  currency: string,
) {
  const board = amount((rates?.rates as Record<string, unknown> | undefined)?.[purity]);
  const share = div(mul(ratioOf(board), ratioOf(amount(percent))), ratioOf(100));
  return roundRatio(share, currencyDecimals(currency));
}

export function newTradeInRow(
  rates: MetalRates | null | undefined,
  percent: number,
  currency: string,
): TradeInRow {
  return {
    id: tradeInId(),
    description: NEW_ROW_DESCRIPTION,
    purity: "22K",
    grossGrams: 0,
    impurityDeductionGrams: 0,
    ratePerGram: buyBackRate(rates, "22K", percent, currency),
    testMethod: "Acid test",
    rateOverridden: false,
  };
}

/** A stored item as a row: either naming of its weights is read; its rate stays as it was. */
export function rowOfEntry(entry: TradeInEntry): TradeInRow {
  const net = firstFinite(entry.netGrams, entry.netWeight) ?? 0;
  const gross = firstFinite(entry.grossGrams, entry.grossWeight) ?? net;
  const loss = firstFinite(entry.impurityDeductionGrams, entry.meltingLossWeight) ?? roundGrams(gross - net);
  const row: TradeInRow = {
    id: entry.id || tradeInId(),
    description: entry.description || NEW_ROW_DESCRIPTION,
    purity: entry.purity || "22K",
    grossGrams: gross,
    impurityDeductionGrams: Math.max(0, loss),
    ratePerGram: firstFinite(entry.ratePerGram, entry.rateApplied) ?? 0,
    testMethod: entry.testMethod || "Acid test",
    rateOverridden: true,
  };
  if (entry.metalType) row.metalType = entry.metalType;
  if (entry.photo) row.photo = entry.photo;
  return row;
}

/** The rows the dialog opens with: the bill's items, else one new row. */
export function openingRows(
  existing: readonly TradeInEntry[],
  rates: MetalRates | null | undefined,
  percent: number,
  currency: string,
): TradeInRow[] {
  return existing.length > 0 ? existing.map(rowOfEntry) : [newTradeInRow(rates, percent, currency)];
}

/** A change merged into a row: a new purity reprices a row that follows the benchmark. */
export function editRow(
  row: TradeInRow,
  change: Partial<TradeInRow>,
  reprice: (purity: string) => number,
): TradeInRow {
  const next = { ...row, ...change };
  if (change.ratePerGram !== undefined) next.rateOverridden = true;
  else if (change.purity !== undefined && !next.rateOverridden) next.ratePerGram = reprice(next.purity);
  return next;
}

/** Every row that follows the benchmark repriced at a new one; the rest stay as edited. */
export function repriceRows(rows: readonly TradeInRow[], reprice: (purity: string) => number): TradeInRow[] {
  return rows.map((row) => (row.rateOverridden ? row : { ...row, ratePerGram: reprice(row.purity) }));
}

/** Gross less loss to 4 decimals; a loss above the gross leaves nothing. */
export function netGramsOf(row: Pick<TradeInRow, "grossGrams" | "impurityDeductionGrams">): number {
  return roundGrams(Math.max(0, amount(row.grossGrams) - amount(row.impurityDeductionGrams)));
}

/** Net grams times rate, rounded once from the exact product (9.5 g at 7,195.00 is 68,352.50). */
export function valuationOf(netGrams: number, ratePerGram: number, currency: string): number {
  return roundRatio(mul(ratioOf(amount(netGrams)), ratioOf(amount(ratePerGram))), currencyDecimals(currency));
}

/** The row as the bill stores it, under both namings of its weights. */
export function entryOfRow(row: TradeInRow, currency: string): TradeInEntry {
  const grossGrams = amount(row.grossGrams);
  const impurityDeductionGrams = amount(row.impurityDeductionGrams);
  const ratePerGram = amount(row.ratePerGram);
  const netGrams = netGramsOf(row);
  const valuation = valuationOf(netGrams, ratePerGram, currency);
  const entry: TradeInEntry = {
    id: row.id,
    description: row.description.trim() || `${row.purity} Scrap Metal`,
    metalType: isPurityCode(row.purity) ? PURITIES[row.purity].metal : row.metalType || "gold",
    purity: row.purity,
    grossGrams,
    impurityDeductionGrams,
    netGrams,
    ratePerGram,
    testMethod: row.testMethod,
    valuation,
    grossWeight: grossGrams,
    meltingLossWeight: impurityDeductionGrams,
    netWeight: netGrams,
    rateApplied: ratePerGram,
    totalValuation: valuation,
  };
  if (row.photo) entry.photo = row.photo;
  return entry;
}

/** What "Apply" hands the bill: the rows with a weight or a value. */
export function appliedTradeIns(rows: readonly TradeInRow[], currency: string): TradeInEntry[] {
  return rows
    .map((row) => entryOfRow(row, currency))
    .filter((entry) => (entry.grossGrams ?? 0) > 0 || (entry.valuation ?? 0) > 0);
}

/** The rows' total credit, summed exactly. */
export function tradeInTotal(rows: readonly TradeInRow[], currency: string): number {
  return sumMoney(
    rows.map((row) => valuationOf(netGramsOf(row), row.ratePerGram, currency)),
    currency,
  );
}
