// The item rows, totals rows and tax rows of a print model, from either document shape: the
// current record's priced lines and engine totals, or the earlier invoices' items with their own
// amount fields and document-level taxes.

import { formatWeight } from "../engine/weights";
import { currencyDecimals } from "../engine/currencies";
import { mul, ratioOf, roundRatio } from "../engine/decimal";
import { type GstDocumentInput, type GstLineInput, gstLineBreakup } from "../engine/gst";
import { fromMinor, sumMoney } from "../engine/money";
import {
  type LooseRecord,
  asFiniteNumber,
  asRecord,
  firstNonZero,
  firstNumber,
  firstText,
} from "./loose-record";
import type { PrintRow, PrintTaxRow, PrintTotalsRow } from "./print-rows";

/** What the rows need to know of the model being built. */
export interface LineContext {
  readonly doc: LooseRecord;
  readonly currency: string;
  readonly money: (amount: number) => string;
}

export interface LinesAndTotals {
  rows: PrintRow[];
  totalsRows: PrintTotalsRow[];
  taxRows: PrintTaxRow[];
  /** What the buyer is asked to pay: after any trade-in credit. */
  payable: number;
}

/** A document counts as current when it carries engine totals or priced lines. */
export function isCurrentShape(doc: LooseRecord): boolean {
  return doc.engineResult != null || doc.lines != null;
}

export function buildLinesAndTotals(ctx: LineContext): LinesAndTotals {
  return isCurrentShape(ctx.doc) ? currentLinesAndTotals(ctx) : olderLinesAndTotals(ctx);
}

function lineList(value: unknown): LooseRecord[] {
  return Array.isArray(value) ? value.map((line) => asRecord(line) ?? {}) : [];
}

function weightText(grams: number): string {
  return formatWeight(grams, "g");
}

/** Net weight times rate, exactly, to the currency's decimals. */
function netTimesRate(net: number, rate: number, currency: string): number {
  return roundRatio(mul(ratioOf(net), ratioOf(rate)), currencyDecimals(currency));
}

function capitalised(text: string): string {
  return text.charAt(0).toUpperCase() + text.slice(1);
}

/** A rate as a plain number, without trailing zeros: 1.5, 3, 0.25. */
function plainRate(rate: number): string {
  return String(rate);
}

function subline(parts: (string | undefined)[]): string | undefined {
  const present = parts.filter((part): part is string => part !== undefined && part !== "");
  return present.length > 0 ? present.join(" · ") : undefined;
}

function taxFigures(line: LooseRecord, doc: LooseRecord) {
  const b = gstLineBreakup(line as GstLineInput, doc as GstDocumentInput);
  return {
    uqc: firstText(line.uqc, b.uqc) ?? "PCS",
    figures: {
      cgstRate: b.cgstRate,
      cgstAmt: b.cgstAmt,
      sgstRate: b.sgstRate,
      sgstAmt: b.sgstAmt,
      igstRate: b.igstRate,
      igstAmt: b.igstAmt,
      taxRate: b.taxRate,
      taxAmt: b.taxAmt,
    },
  };
}

function withoutUndefined<T extends object>(record: T): T {
  return Object.fromEntries(Object.entries(record).filter(([, v]) => v !== undefined)) as T;
}

// ---------------------------------------------------------------------------------------------
// Current shape.

function currentRow(line: LooseRecord, position: number, ctx: LineContext): PrintRow {
  const { money, currency } = ctx;
  const certificate = asRecord(line.certificate);
  const certNumber = firstText(certificate?.number);
  const certLab = firstText(certificate?.lab);
  const metal = firstText(line.metalType);
  const net = asFiniteNumber(line.netGrams);
  const gross = asFiniteNumber(line.grossGrams);
  const rate = firstNonZero(line.ratePerGram);
  const hallmarkId = firstText(line.hallmarkId);

  const makingAmount = firstNonZero(line.makingAmount);
  const makingRate = firstNonZero(line.makingRate);
  let makingText: string | undefined;
  if (makingAmount !== undefined) makingText = money(makingAmount);
  else if (makingRate !== undefined)
    makingText = money(makingRate) + (line.makingMethod === "per_unit" ? "/g" : "");

  const wastageAmount = firstNonZero(line.wastageAmount);
  const wastagePercent = firstNonZero(line.wastagePercent);
  const wastageGrams = firstNonZero(line.wastageGrams);
  let wastageText: string | undefined;
  if (wastageAmount !== undefined) wastageText = money(wastageAmount);
  else if (wastagePercent !== undefined) wastageText = `${plainRate(wastagePercent)}%`;
  else if (wastageGrams !== undefined) wastageText = weightText(wastageGrams);

  const metalAmount = firstNonZero(line.metalAmount);
  const rawRate = asFiniteNumber(line.ratePerGram);
  let metalValueText: string | undefined;
  if (metalAmount !== undefined) metalValueText = money(metalAmount);
  else if (net !== undefined && rawRate !== undefined)
    metalValueText = money(netTimesRate(net, rawRate, currency));

  const amount = firstNumber(line.lineBase) ?? netTimesRate(net ?? 0, rawRate ?? 0, currency);
  const { uqc, figures } = taxFigures(line, ctx.doc);
  const lineGross = asFiniteNumber(line.lineGross);
  const lineTotal = lineGross ?? sumMoney([amount, figures.taxAmt], currency);
  const stones = firstNonZero(line.stonesAmount);

  return withoutUndefined<PrintRow>({
    index: position,
    name: firstText(line.name) ?? `Piece #${position}`,
    subline: subline([
      firstText(line.purity),
      metal !== undefined ? capitalised(metal) : undefined,
      net !== undefined ? `${weightText(net)} net` : undefined,
      hallmarkId !== undefined ? `HUID: ${hallmarkId}` : undefined,
      certNumber !== undefined
        ? `Cert: ${certLab !== undefined ? `${certLab} ` : ""}${certNumber}`
        : undefined,
    ]),
    hsCode: firstText(line.hsCode),
    hallmarkId,
    certificate: certNumber,
    weightText: gross ? weightText(gross) : undefined,
    grossWeightText: gross ? weightText(gross) : undefined,
    netWeightText: net ? weightText(net) : undefined,
    qty: firstNonZero(line.qty) ?? 1,
    rateText: line.pricingMode !== "fixed" && rate !== undefined ? `${money(rate)}/g` : undefined,
    makingText,
    wastageText,
    stoneText: stones !== undefined ? money(stones) : undefined,
    metalValueText,
    amountText: money(amount),
    taxableText: money(amount),
    lineTotalText: money(lineTotal),
    originalItem: line,
    uqc,
    ...figures,
  });
}

interface Component {
  name: string;
  rate?: number;
  amount: number;
}

/** Each component gives a totals row ("CGST (1.5%)") and a tax row ("CGST", "1.5%"). */
function taxRowsOf(components: Component[], money: (n: number) => string) {
  const totalsRows: PrintTotalsRow[] = [];
  const taxRows: PrintTaxRow[] = [];
  for (const { name, rate, amount } of components) {
    const amountText = money(amount);
    totalsRows.push({ label: rate !== undefined ? `${name} (${plainRate(rate)}%)` : name, amountText });
    taxRows.push(
      rate !== undefined
        ? { label: name, rateText: `${plainRate(rate)}%`, amountText }
        : { label: name, amountText },
    );
  }
  return { totalsRows, taxRows };
}

function currentLinesAndTotals(ctx: LineContext): LinesAndTotals {
  const { doc, money, currency } = ctx;
  const lines = lineList(Array.isArray(doc.lines) ? doc.lines : doc.items);
  const rows = lines.map((line, i) => currentRow(line, i + 1, ctx));

  const totals = asRecord(doc.engineResult);
  const lineSum = sumMoney(
    lines.map((line) => firstNumber(line.taxableBase, line.lineBase) ?? 0),
    currency,
  );
  const subtotal = totals ? (firstNumber(totals.subtotal) ?? 0) : lineSum;
  const discount = totals ? (firstNumber(totals.discountTotal) ?? 0) : 0;
  const taxTotal = totals ? (firstNumber(totals.taxTotal) ?? 0) : 0;
  const grandTotal = totals ? (firstNumber(totals.grandTotal) ?? 0) : lineSum;
  const tradeIn = totals ? (firstNumber(totals.tradeInApplied) ?? 0) : 0;
  const payable = totals ? (firstNumber(totals.amountPayable) ?? grandTotal) : lineSum;

  const components: Component[] = lineList(totals?.taxSummary).map((row) => ({
    name: firstText(row.componentName) ?? "Tax",
    rate: asFiniteNumber(row.ratePercent),
    amount: firstNumber(row.taxAmount) ?? 0,
  }));
  if (components.length === 0 && taxTotal > 0) components.push({ name: "Tax", amount: taxTotal });
  const taxes = taxRowsOf(components, money);

  const totalsRows: PrintTotalsRow[] = [{ label: "Subtotal", amountText: money(subtotal) }];
  if (discount > 0) totalsRows.push({ label: "Discount", amountText: `-${money(discount)}` });
  totalsRows.push(...taxes.totalsRows, { label: "Total", amountText: money(grandTotal), emphasis: true });
  if (tradeIn > 0) {
    totalsRows.push(
      { label: "Trade-in Allowance", amountText: `-${money(tradeIn)}` },
      { label: "Amount Payable", amountText: money(payable), emphasis: true },
    );
  }
  return { rows, totalsRows, taxRows: taxes.taxRows, payable };
}

// ---------------------------------------------------------------------------------------------
// Older shape.

function olderRow(item: LooseRecord, position: number, ctx: LineContext): PrintRow {
  const { money } = ctx;
  const certificateNumber = firstText(item.certificateNumber, asRecord(item.certificate)?.number);
  const hallmarkId = firstText(item.huid, item.hallmarkId);
  const metal = firstText(item.metalType);
  const net = firstNumber(item.netWeight, item.netGrams);
  const gross = asFiniteNumber(item.grossWeight);
  const rate = firstNonZero(item.ratePerGram);
  const amount = firstNumber(item.finalPrice, item.lineTotal, item.totalPrice, item.taxableAmount) ?? 0;
  const { uqc, figures } = taxFigures(item, ctx.doc);
  return withoutUndefined<PrintRow>({
    index: position,
    name: firstText(item.name) ?? `Jewellery Piece #${position}`,
    subline: subline([
      firstText(item.purity),
      metal !== undefined ? capitalised(metal) : undefined,
      net !== undefined ? `${weightText(net)} net` : undefined,
      hallmarkId !== undefined ? `HUID: ${hallmarkId}` : undefined,
      certificateNumber !== undefined ? `Cert: ${certificateNumber}` : undefined,
    ]),
    hsCode: firstText(item.hsnCode, item.hsCode),
    hallmarkId,
    certificate: certificateNumber,
    weightText: gross ? weightText(gross) : undefined,
    grossWeightText: gross ? weightText(gross) : undefined,
    netWeightText: net ? weightText(net) : undefined,
    qty: firstNonZero(item.quantity, item.qty) ?? 1,
    rateText: rate !== undefined ? `${money(rate)}/g` : undefined,
    amountText: money(amount),
    originalItem: item,
    uqc,
    ...figures,
  });
}

/** Hundredths stored in a `_minor` field, in currency units; undefined when it is not a number. */
function minorField(value: unknown): number | undefined {
  const minor = asFiniteNumber(value);
  return minor === undefined ? undefined : fromMinor(minor);
}

function olderTaxComponents(doc: LooseRecord): Component[] {
  const cgst = asFiniteNumber(doc.cgstAmount) ?? 0;
  const sgst = asFiniteNumber(doc.sgstAmount) ?? 0;
  const igst = asFiniteNumber(doc.igstAmount) ?? 0;
  const components: Component[] = [];
  if (cgst !== 0 || sgst !== 0) {
    if (cgst !== 0) components.push({ name: "CGST", rate: firstNonZero(doc.cgstRate) ?? 1.5, amount: cgst });
    if (sgst !== 0) components.push({ name: "SGST", rate: firstNonZero(doc.sgstRate) ?? 1.5, amount: sgst });
    return components;
  }
  if (igst !== 0) return [{ name: "IGST", rate: firstNonZero(doc.igstRate) ?? 3, amount: igst }];
  const tax = firstNumber(doc.totalTax, minorField(doc.tax_minor)) ?? 0;
  return tax > 0 ? [{ name: "Tax", amount: tax }] : [];
}

function olderLinesAndTotals(ctx: LineContext): LinesAndTotals {
  const { doc, money, currency } = ctx;
  const rows = lineList(doc.items).map((item, i) => olderRow(item, i + 1, ctx));

  const subtotal =
    minorField(doc.subtotal_minor) ??
    firstNumber(doc.taxableAmount, doc.totalTaxableAmount, doc.subtotal) ??
    0;
  const discount = firstNumber(doc.invoiceDiscount, minorField(doc.discount_minor)) ?? 0;
  const taxes = taxRowsOf(olderTaxComponents(doc), money);
  const total = firstNumber(doc.grandTotal, doc.finalNetPayable, minorField(doc.total_minor)) ?? 0;

  const totalsRows: PrintTotalsRow[] = [{ label: "Subtotal", amountText: money(subtotal) }];
  if (discount > 0) totalsRows.push({ label: "Discount", amountText: `-${money(discount)}` });
  totalsRows.push(...taxes.totalsRows, { label: "Total", amountText: money(total), emphasis: true });

  let payable = total;
  const valuation = asFiniteNumber(asRecord(doc.oldGoldExchange)?.totalValuation) ?? 0;
  if (valuation > 0) {
    payable = firstNumber(doc.finalNetPayable) ?? Math.max(0, sumMoney([total, -valuation], currency));
    totalsRows.push(
      { label: "Trade-in Allowance", amountText: `-${money(valuation)}` },
      { label: "Amount Payable", amountText: money(payable), emphasis: true },
    );
  }
  return { rows, totalsRows, taxRows: taxes.taxRows, payable };
}

// ---------------------------------------------------------------------------------------------
// Trade-ins.

export interface TradeInRow {
  description: string;
  netWeightText: string;
  purityText: string;
  amountText: string;
}

/** The old gold taken in exchange: the document's list, else the earlier single exchange. */
export function buildTradeIns(ctx: LineContext): TradeInRow[] | undefined {
  const { doc, money } = ctx;
  const list = lineList(doc.tradeIns);
  if (list.length > 0) {
    return list.map((entry) => ({
      description: firstText(entry.description) ?? "Old Gold / Scrap Metal",
      netWeightText: weightText(firstNumber(entry.netGrams, entry.netWeight) ?? 0),
      purityText: firstText(entry.purity) ?? "",
      amountText: money(firstNumber(entry.valuation, entry.totalValuation) ?? 0),
    }));
  }
  const exchange = asRecord(doc.oldGoldExchange);
  const valuation = asFiniteNumber(exchange?.totalValuation) ?? 0;
  if (!exchange || valuation <= 0) return undefined;
  return [
    {
      description: firstText(exchange.description) ?? "Old Gold Exchange",
      netWeightText: weightText(firstNumber(exchange.netWeight) ?? 0),
      purityText: firstText(exchange.purity) ?? "Scrap",
      amountText: money(valuation),
    },
  ];
}
