// Credit notes: some or all of an invoice's pieces taken back, as a document of their own. A
// quantity once credited (by a credit note that is not void) cannot be credited again. Amounts
// of a part of a line are its share of the line; the last pieces of a line take what is left of
// it, so crediting a whole invoice, at once or bit by bit, gives back exactly what it charged.

import { requirePermission, getCurrentUser } from "../model/permissions";
import type { StaffUser } from "../model/staff-user";
import { businessDate, timestamp } from "../engine/dates";
import { standingCreditNotesOf } from "../data/document-lifecycle-repository";
import type { DbDriver } from "../data/driver";
import { getActiveDriver } from "../data/get-driver";
import { GRAM_DECIMALS } from "../engine/weights";
import { currencyDecimals } from "../engine/currencies";
import { type Ratio, div, mul, ratioOf, ratioOfInteger, roundRatio, sub, sumRatios } from "../engine/decimal";
import type { PricedLine } from "../engine/pricing";
import {
  type SalesDocument,
  type SalesDocumentLine,
  lifecycleErrors,
  makeDocumentId,
} from "../model/sales-document";
import { totalsLike } from "./document-tax";
import { issueDocument } from "./issue-document";

export interface CreditSelection {
  /** Id of an invoice line. */
  lineId: string;
  /** Whole pieces to credit. */
  qty: number;
}

export interface CreditNoteOptions {
  /** Default the terminal's current user; must be allowed to issue credit notes. */
  actor?: StaffUser;
  now?: string | Date;
  driver?: DbDriver;
}

const WEIGHTS = ["grossGrams", "stoneDeductionGrams", "netGrams"] as const;
const AMOUNTS = [
  "metalAmount",
  "makingAmount",
  "wastageAmount",
  "stonesAmount",
  "itemDiscount",
  "lineBase",
] as const;
type ScaledKey = (typeof WEIGHTS)[number] | (typeof AMOUNTS)[number];

/** What earlier credit notes took of one invoice line: pieces and each scaled value. */
interface Credited {
  qty: number;
  values: Record<ScaledKey, Ratio[]>;
}

interface EarlierCredits {
  byKey: Map<string, Credited>;
  /** The invoice discount the earlier credit notes gave back. */
  discounts: number[];
}

function finite(value: unknown): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

/** The key that ties credit lines to their invoice line: its piece, else its own id. */
function creditKey(line: Pick<SalesDocumentLine, "stockItemId" | "id">): string {
  return line.stockItemId || line.id;
}

function emptyCredited(): Credited {
  const values = {} as Record<ScaledKey, Ratio[]>;
  for (const key of [...WEIGHTS, ...AMOUNTS]) values[key] = [];
  return { qty: 0, values };
}

function parsed(text: string | null): unknown {
  if (!text) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

/** The tally of earlier credit notes of the invoice that are not void; unreadable rows are skipped. */
async function earlierCredits(driver: DbDriver, invoiceId: string): Promise<EarlierCredits> {
  const rows = await standingCreditNotesOf(driver, invoiceId);
  const tally: EarlierCredits = { byKey: new Map(), discounts: [] };
  for (const row of rows) {
    const lines = parsed(row.items_json);
    if (!Array.isArray(lines)) continue;
    for (const line of lines as SalesDocumentLine[]) {
      const key = creditKey(line);
      const credited = tally.byKey.get(key) ?? emptyCredited();
      credited.qty += typeof line.qty === "number" ? line.qty : 1;
      for (const field of [...WEIGHTS, ...AMOUNTS]) credited.values[field].push(ratioOf(finite(line[field])));
      tally.byKey.set(key, credited);
    }
    const record = parsed(row.data) as Partial<SalesDocument> | undefined;
    tally.discounts.push(
      typeof record?.invoiceDiscount === "number" ? record.invoiceDiscount : finite(row.discount_minor) / 100,
    );
  }
  return tally;
}

/**
 * One credit line: the invoice line's values times qty / line qty, or, for the line's last
 * pieces, what earlier credit notes left of them.
 */
function creditLine(
  line: SalesDocumentLine,
  qty: number,
  credited: Credited,
  moneyPlaces: number,
  nowMs: number,
): SalesDocumentLine {
  const lineQty = finite(line.qty) || 1;
  const last = credited.qty + qty >= lineQty;
  const ratio = div(ratioOfInteger(BigInt(qty)), ratioOfInteger(BigInt(lineQty)));
  const scaled = (field: ScaledKey, places: number): number => {
    const whole = ratioOf(finite(line[field]));
    return roundRatio(last ? sub(whole, sumRatios(credited.values[field])) : mul(whole, ratio), places);
  };
  const values = {} as Record<ScaledKey, number>;
  for (const field of WEIGHTS) values[field] = scaled(field, GRAM_DECIMALS);
  for (const field of AMOUNTS) values[field] = scaled(field, moneyPlaces);
  return {
    ...line,
    ...values,
    id: makeDocumentId("creditNoteLine", nowMs),
    stockItemId: creditKey(line),
    qty,
  };
}

/** The discount given back: the credited share of the invoice's, the rest of it when the whole invoice is now credited. */
function discountShare(
  invoice: SalesDocument,
  creditLines: readonly SalesDocumentLine[],
  wholeInvoiceCredited: boolean,
  earlier: EarlierCredits,
  moneyPlaces: number,
): number {
  const discount = finite(invoice.invoiceDiscount);
  const invoiceBase = sumRatios(invoice.lines.map((line) => ratioOf(finite(line.lineBase))));
  if (discount <= 0 || invoiceBase.num <= 0n) return 0;
  if (wholeInvoiceCredited) {
    return roundRatio(sub(ratioOf(discount), sumRatios(earlier.discounts.map(ratioOf))), moneyPlaces);
  }
  const creditBase = sumRatios(creditLines.map((line) => ratioOf(finite(line.lineBase))));
  return roundRatio(div(mul(ratioOf(discount), creditBase), invoiceBase), moneyPlaces);
}

/**
 * A credit-note draft for the selected pieces of an invoice, not stored; issue it with
 * `issueDocument`. Checks the acting user may issue credit notes.
 */
export async function createCreditNote(
  invoice: SalesDocument,
  selections: readonly CreditSelection[],
  reason: string,
  options: CreditNoteOptions = {},
): Promise<SalesDocument> {
  const actor = options.actor ?? getCurrentUser();
  requirePermission("issueCreditNote", actor);
  if (selections.length === 0) throw lifecycleErrors.noLinesSelected();
  const driver = await getActiveDriver(options.driver);
  const nowDate = options.now === undefined ? new Date() : new Date(options.now);
  const now = timestamp(nowDate);
  const moneyPlaces = currencyDecimals(invoice.currency);
  const earlier = await earlierCredits(driver, invoice.id);
  const tally = earlier.byKey;

  const lines: SalesDocumentLine[] = [];
  for (const selection of selections) {
    const line = invoice.lines.find((candidate) => candidate.id === selection.lineId);
    if (!line) throw lifecycleErrors.lineNotFound(selection.lineId);
    const key = creditKey(line);
    const credited = tally.get(key) ?? emptyCredited();
    const remaining = Math.max(0, (finite(line.qty) || 1) - credited.qty);
    if (selection.qty > remaining)
      throw lifecycleErrors.qtyExceedsRemaining(selection.qty, line.name, remaining);
    if (!(selection.qty > 0)) continue;
    const credit = creditLine(line, selection.qty, credited, moneyPlaces, nowDate.getTime());
    lines.push(credit);
    // The same line selected twice counts its first part as credited already.
    credited.qty += selection.qty;
    for (const field of [...WEIGHTS, ...AMOUNTS]) credited.values[field].push(ratioOf(credit[field]));
    tally.set(key, credited);
  }
  if (lines.length === 0) throw lifecycleErrors.noValidQty();

  const wholeInvoiceCredited = invoice.lines.every(
    (line) => (tally.get(creditKey(line))?.qty ?? 0) >= (finite(line.qty) || 1),
  );
  const invoiceDiscount = discountShare(invoice, lines, wholeInvoiceCredited, earlier, moneyPlaces);
  const label = invoice.number || invoice.id;
  const draft: SalesDocument = {
    id: makeDocumentId("creditNote", nowDate.getTime()),
    docType: "credit_note",
    status: "draft",
    number: null,
    seriesId: "CREDIT_NOTE",
    issueDate: businessDate(nowDate),
    currency: invoice.currency,
    priceMode: invoice.priceMode,
    lines,
    tradeIns: [],
    invoiceDiscount,
    engineResult: totalsLike(invoice, lines as PricedLine[], invoiceDiscount),
    customerSnapshot: invoice.customerSnapshot ? { ...invoice.customerSnapshot } : undefined,
    businessSnapshot: invoice.businessSnapshot ? { ...invoice.businessSnapshot } : undefined,
    documentTitle: "CREDIT NOTE",
    documentKind: "CREDIT NOTE",
    originalInvoiceNumber: label,
    notes: `Credit note for ${label}. Reason: ${reason}`,
    relatedId: invoice.id,
    createdBy: actor.id,
    createdAt: now,
    updatedAt: now,
    reprintedCount: 0,
  };
  if (invoice.customerId) draft.customerId = invoice.customerId;
  if (invoice.issueDate) draft.originalInvoiceDate = invoice.issueDate;
  if (invoice.gstMeta) draft.gstMeta = structuredClone(invoice.gstMeta);
  if (!draft.customerSnapshot) delete draft.customerSnapshot;
  if (!draft.businessSnapshot) delete draft.businessSnapshot;
  return draft;
}

/** Makes the credit note and issues it at once, as the credit-note dialog does; answers the issued note. */
export async function issueCreditNote(
  invoice: SalesDocument,
  selections: readonly CreditSelection[],
  reason: string,
  options: CreditNoteOptions = {},
): Promise<SalesDocument> {
  const actor = options.actor ?? getCurrentUser();
  const draft = await createCreditNote(invoice, selections, reason, { ...options, actor });
  return issueDocument(
    draft,
    { userId: actor.id, ...(options.now ? { now: options.now } : {}) },
    options.driver,
  );
}
