import { type Ratio, div, mul, ratioOf, roundRatio, sumRatios } from "./decimal";
import { currencyDecimals } from "./currencies";
import { fromMinorBig, roundMoney, toMinorBig } from "./money";
import { detectSupplyType } from "./supply-type";
import { DEFAULT_TAX_CODE_KEY, type SupplyType, cleanComponents, totalRate } from "./tax-profile";
import { amountInWords } from "./words";

/**
 * What the GST helpers read of a document line. Stored documents come in two shapes
 * (the current one and the earlier version's), so every field is read defensively.
 */
export interface GstLineInput {
  readonly taxableBase?: unknown;
  readonly taxableAmount?: unknown;
  readonly lineBase?: unknown;
  readonly qty?: unknown;
  readonly quantity?: unknown;
  readonly ratePerGram?: unknown;
  readonly netGrams?: unknown;
  readonly netWeight?: unknown;
  readonly hsCode?: unknown;
  readonly hsnCode?: unknown;
  readonly hsn?: unknown;
  readonly uqc?: unknown;
  readonly unitCode?: unknown;
  readonly taxTreatment?: unknown;
  readonly taxRate?: unknown;
  readonly taxCodeId?: unknown;
  readonly name?: unknown;
  readonly description?: unknown;
}

/** What the GST helpers read of a stored document. */
export interface GstDocumentInput {
  readonly currency?: unknown;
  readonly gstMeta?: unknown;
  readonly businessSnapshot?: unknown;
  readonly customerSnapshot?: unknown;
  readonly lines?: unknown;
  readonly items?: unknown;
  readonly engineResult?: unknown;
  readonly cgstAmount?: unknown;
  readonly sgstAmount?: unknown;
  readonly igstAmount?: unknown;
  readonly totalTax?: unknown;
  readonly tax_minor?: unknown;
}

/** One line's GST as an Indian tax invoice prints it. Rates in percent, amounts in major units. */
export interface GstLineBreakup {
  readonly hsn: string;
  readonly uqc: string;
  readonly qty: number;
  readonly taxableValue: number;
  readonly cgstRate: number;
  readonly cgstAmt: number;
  readonly sgstRate: number;
  readonly sgstAmt: number;
  readonly igstRate: number;
  readonly igstAmt: number;
  readonly taxRate: number;
  readonly taxAmt: number;
}

/** One row of the HSN summary: the lines of one tariff code and rate. */
export interface HsnSummaryRow {
  readonly hsn: string;
  readonly description: string;
  readonly uqc: string;
  readonly totalQty: number;
  readonly taxableValue: number;
  readonly cgstRate: number;
  readonly cgstAmount: number;
  readonly sgstRate: number;
  readonly sgstAmount: number;
  readonly igstRate: number;
  readonly igstAmount: number;
  readonly totalTax: number;
  /** Present only on a row that took the rounding difference to the document's totals. */
  readonly adjustedBy?: number;
}

export interface HsnSummaryTotals {
  readonly totalQty: number;
  readonly taxableValue: number;
  readonly cgstAmount: number;
  readonly sgstAmount: number;
  readonly igstAmount: number;
  readonly totalTax: number;
}

export interface HsnSummary {
  readonly rows: HsnSummaryRow[];
  readonly totals: HsnSummaryTotals;
}

/** The rate of a line that names nothing else: jewellery's 3 %. */
const DEFAULT_GST_RATE = 3;

/** Rates of the Indian pack's codes, known even when the document carries no profile. */
const KNOWN_CODE_RATES: Readonly<Record<string, number>> = {
  JEWEL_3: 3,
  JOBWORK_5: 5,
  EXEMPT: 0,
  FREE: 0,
};

const HUNDRED = ratioOf(100);
const TWO = ratioOf(2);

function asRecord(value: unknown): Record<string, unknown> | undefined {
  return value !== null && typeof value === "object" && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : undefined;
}

function finiteNumber(value: unknown): number | undefined {
  return typeof value === "number" && Number.isFinite(value) ? value : undefined;
}

function firstNumber(...values: unknown[]): number | undefined {
  for (const value of values) {
    const found = finiteNumber(value);
    if (found !== undefined) return found;
  }
  return undefined;
}

function textOf(value: unknown): string {
  if (typeof value === "string") return value.trim();
  return typeof value === "number" && Number.isFinite(value) ? String(value) : "";
}

function firstText(...values: unknown[]): string {
  for (const value of values) {
    const found = textOf(value);
    if (found !== "") return found;
  }
  return "";
}

function documentCurrency(document: GstDocumentInput): string {
  return firstText(document.currency) || "INR";
}

function documentLines(document: GstDocumentInput): GstLineInput[] {
  if (Array.isArray(document.lines)) return document.lines as GstLineInput[];
  if (Array.isArray(document.items)) return document.items as GstLineInput[];
  return [];
}

/** The document's stated supply, else the seller's state against the place of supply or the buyer. */
function supplyTypeOf(document: GstDocumentInput): SupplyType {
  const meta = asRecord(document.gstMeta);
  const stated = firstText(meta?.supplyType);
  if (stated !== "") return stated === "inter" ? "inter" : "intra";
  const seller = asRecord(asRecord(document.businessSnapshot)?.address);
  const customer = asRecord(document.customerSnapshot);
  const buyer = firstText(
    meta?.placeOfSupplyStateCode,
    asRecord(customer?.address)?.region,
    customer?.region,
    customer?.taxId,
  );
  return detectSupplyType(firstText(seller?.region), buyer);
}

function profileRate(document: GstDocumentInput, key: string): number | undefined {
  const profile = asRecord(asRecord(document.businessSnapshot)?.taxProfile);
  if (profile === undefined) return undefined;
  if (key === DEFAULT_TAX_CODE_KEY && Array.isArray(profile.components)) {
    return roundRatio(totalRate(cleanComponents(profile.components)), 4);
  }
  if (!Object.prototype.hasOwnProperty.call(profile, key)) return undefined;
  const entry = asRecord(profile[key]);
  return entry === undefined ? undefined : roundRatio(totalRate(cleanComponents(entry.components)), 4);
}

/** The line's total GST rate: its own, else its code's, else the profile's default, else 3 %. */
function lineRate(line: GstLineInput, document: GstDocumentInput): number {
  const own = finiteNumber(line.taxRate);
  if (own !== undefined) return own;
  const codeId = firstText(line.taxCodeId);
  if (codeId !== "") {
    if (Object.prototype.hasOwnProperty.call(KNOWN_CODE_RATES, codeId)) return KNOWN_CODE_RATES[codeId];
    return profileRate(document, codeId) ?? DEFAULT_GST_RATE;
  }
  return profileRate(document, DEFAULT_TAX_CODE_KEY) ?? DEFAULT_GST_RATE;
}

function taxableValueOf(line: GstLineInput, currency: string): number {
  const stated = firstNumber(line.taxableBase, line.taxableAmount, line.lineBase);
  if (stated !== undefined) return roundMoney(stated, currency);
  const qty = firstNumber(line.qty, line.quantity) ?? 1;
  const rate = finiteNumber(line.ratePerGram) ?? 0;
  const net = firstNumber(line.netGrams, line.netWeight) ?? 1;
  return roundRatio(mul(mul(ratioOf(qty), ratioOf(rate)), ratioOf(net)), currencyDecimals(currency));
}

function taxAt(taxableValue: number, rate: number, currency: string): number {
  const tax: Ratio = div(mul(ratioOf(taxableValue), ratioOf(rate)), HUNDRED);
  return roundRatio(tax, currencyDecimals(currency));
}

function moneySum(amounts: readonly number[], currency: string): number {
  return roundRatio(sumRatios(amounts.map(ratioOf)), currencyDecimals(currency));
}

/**
 * One line's GST for the printed tax invoice: its taxable value, and the whole rate as
 * IGST across states or half each as CGST and SGST within one. The taxable value is
 * always taken as before tax.
 */
export function gstLineBreakup(line: GstLineInput, document: GstDocumentInput): GstLineBreakup {
  const currency = documentCurrency(document);
  const taxableValue = taxableValueOf(line, currency);
  const hsn = firstText(line.hsCode, line.hsnCode, line.hsn) || "-";
  const uqc = firstText(line.uqc, line.unitCode) || "PCS";
  const qty = firstNumber(line.qty, line.quantity) ?? 1;
  const untaxed = { cgstRate: 0, cgstAmt: 0, sgstRate: 0, sgstAmt: 0, igstRate: 0, igstAmt: 0 };

  if (line.taxTreatment === "exempt" || line.taxTreatment === "zero_rated") {
    return { hsn, uqc, qty, taxableValue, ...untaxed, taxRate: 0, taxAmt: 0 };
  }
  const taxRate = lineRate(line, document);
  if (supplyTypeOf(document) === "inter") {
    const igstAmt = taxAt(taxableValue, taxRate, currency);
    return { hsn, uqc, qty, taxableValue, ...untaxed, igstRate: taxRate, igstAmt, taxRate, taxAmt: igstAmt };
  }
  const half = roundRatio(div(ratioOf(taxRate), TWO), 4);
  const cgstAmt = taxAt(taxableValue, half, currency);
  const sgstAmt = taxAt(taxableValue, half, currency);
  return {
    hsn,
    uqc,
    qty,
    taxableValue,
    ...untaxed,
    cgstRate: half,
    cgstAmt,
    sgstRate: half,
    sgstAmt,
    taxRate,
    taxAmt: moneySum([cgstAmt, sgstAmt], currency),
  };
}

type Component = "cgst" | "sgst" | "igst";

const COMPONENTS: ReadonlyArray<{ key: Component; name: string }> = [
  { key: "cgst", name: "CGST" },
  { key: "sgst", name: "SGST" },
  { key: "igst", name: "IGST" },
];

interface RowBuilder {
  readonly hsn: string;
  readonly description: string;
  readonly uqc: string;
  readonly taxRate: number;
  readonly rates: Record<Component, number>;
  totalQty: number;
  taxableValue: bigint;
  amounts: Record<Component, bigint>;
  adjustedBy?: bigint;
}

/** The engine's own tax per component, or the document's stored figures; undefined where it has none. */
function referenceTaxes(document: GstDocumentInput, currency: string): Partial<Record<Component, bigint>> {
  const references: Partial<Record<Component, bigint>> = {};
  const summary = asRecord(document.engineResult)?.taxSummary;
  if (Array.isArray(summary)) {
    for (const { key, name } of COMPONENTS) {
      const amounts = summary
        .map(asRecord)
        .filter((row) => row?.componentName === name)
        .map((row) => finiteNumber(row?.taxAmount) ?? 0);
      if (amounts.length > 0) references[key] = toMinorBig(moneySum(amounts, currency), currency);
    }
    return references;
  }
  const stored: Record<Component, unknown> = {
    cgst: document.cgstAmount,
    sgst: document.sgstAmount,
    igst: document.igstAmount,
  };
  for (const { key } of COMPONENTS) {
    const amount = finiteNumber(stored[key]);
    if (amount !== undefined) references[key] = toMinorBig(roundMoney(amount, currency), currency);
  }
  return references;
}

function absBig(value: bigint): bigint {
  return value < 0n ? -value : value;
}

/** The row that takes a component's rounding difference: the largest taxable value among the rows charging it. */
function rowForDifference(rows: readonly RowBuilder[], key: Component): RowBuilder {
  const charging = rows.filter((row) => row.rates[key] > 0);
  const candidates = charging.length > 0 ? charging : rows;
  return candidates.reduce((best, row) =>
    absBig(row.taxableValue) > absBig(best.taxableValue) ? row : best,
  );
}

/**
 * The summary of taxable value and tax per HSN code and rate that Indian tax invoices
 * print. Line taxes are rounded line by line, so their sum can miss the document's tax
 * by a paisa or two; that difference goes to one row (marked `adjustedBy`) so the
 * summary always agrees with the totals printed above it.
 */
export function buildHsnSummary(document: GstDocumentInput): HsnSummary {
  const currency = documentCurrency(document);
  const minor = (amount: number) => toMinorBig(amount, currency);
  const major = (amount: bigint) => fromMinorBig(amount, currency);

  const groups = new Map<string, RowBuilder>();
  for (const line of documentLines(document)) {
    if (asRecord(line) === undefined) continue;
    const breakup = gstLineBreakup(line, document);
    const key = `${breakup.hsn}\u0000${breakup.taxRate}`;
    let row = groups.get(key);
    if (row === undefined) {
      row = {
        hsn: breakup.hsn,
        description: firstText(line.name, line.description),
        uqc: breakup.uqc,
        taxRate: breakup.taxRate,
        rates: { cgst: breakup.cgstRate, sgst: breakup.sgstRate, igst: breakup.igstRate },
        totalQty: 0,
        taxableValue: 0n,
        amounts: { cgst: 0n, sgst: 0n, igst: 0n },
      };
      groups.set(key, row);
    }
    row.totalQty += breakup.qty;
    row.taxableValue += minor(breakup.taxableValue);
    row.amounts.cgst += minor(breakup.cgstAmt);
    row.amounts.sgst += minor(breakup.sgstAmt);
    row.amounts.igst += minor(breakup.igstAmt);
  }

  const rows = [...groups.values()];
  const references = referenceTaxes(document, currency);
  for (const { key } of COMPONENTS) {
    const reference = references[key];
    if (reference === undefined || rows.length === 0) continue;
    const difference = reference - rows.reduce((sum, row) => sum + row.amounts[key], 0n);
    if (difference === 0n) continue;
    const target = rowForDifference(rows, key);
    target.amounts[key] += difference;
    target.adjustedBy = (target.adjustedBy ?? 0n) + difference;
  }

  const summaryRows: HsnSummaryRow[] = rows.map((row) => {
    const totalTax = row.amounts.cgst + row.amounts.sgst + row.amounts.igst;
    const base = {
      hsn: row.hsn,
      description: row.description,
      uqc: row.uqc,
      totalQty: row.totalQty,
      taxableValue: major(row.taxableValue),
      cgstRate: row.rates.cgst,
      cgstAmount: major(row.amounts.cgst),
      sgstRate: row.rates.sgst,
      sgstAmount: major(row.amounts.sgst),
      igstRate: row.rates.igst,
      igstAmount: major(row.amounts.igst),
      totalTax: major(totalTax),
    };
    return row.adjustedBy === undefined ? base : { ...base, adjustedBy: major(row.adjustedBy) };
  });

  const sum = (pick: (row: RowBuilder) => bigint) =>
    major(rows.reduce((total, row) => total + pick(row), 0n));
  return {
    rows: summaryRows,
    totals: {
      totalQty: rows.reduce((total, row) => total + row.totalQty, 0),
      taxableValue: sum((row) => row.taxableValue),
      cgstAmount: sum((row) => row.amounts.cgst),
      sgstAmount: sum((row) => row.amounts.sgst),
      igstAmount: sum((row) => row.amounts.igst),
      totalTax: sum((row) => row.amounts.cgst + row.amounts.sgst + row.amounts.igst),
    },
  };
}

/** The document's tax total: the engine's, else the stored figures of older documents. */
function documentTaxTotal(document: GstDocumentInput, currency: string): number {
  const engineTotal = finiteNumber(asRecord(document.engineResult)?.taxTotal);
  if (engineTotal !== undefined) return engineTotal;
  const stated = finiteNumber(document.totalTax);
  if (stated !== undefined) return stated;
  const storedMinor = finiteNumber(document.tax_minor);
  if (storedMinor !== undefined) return roundRatio(div(ratioOf(storedMinor), HUNDRED), 2);
  const parts = [document.cgstAmount, document.sgstAmount, document.igstAmount].map(
    (part) => finiteNumber(part) ?? 0,
  );
  return moneySum(parts, currency);
}

/** The document's tax total in words with Indian numbering, as tax invoices print it. */
export function taxInWords(document: GstDocumentInput): string {
  const currency = documentCurrency(document);
  return amountInWords(documentTaxTotal(document, currency), currency, { numbering: "indian" });
}
