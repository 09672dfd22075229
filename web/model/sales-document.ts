// The sales document record. Every bill the shop makes (tax invoice, bill of supply, quotation,
// credit note, custom order, repair ticket, layaway agreement, the closed day's Z report) is one
// self-contained `SalesDocument`: its priced lines and totals, the buyer and the seller as they
// were when it was made, its trade-ins, its GST details and its workflow history. It is stored
// whole as the JSON `data` of its documents row; the row's other columns are a searchable copy.
//
// Amounts inside the record are decimal numbers in major units of the document's currency, weights
// are grams, dates "YYYY-MM-DD" and times ISO-8601 UTC.

import { randomBase36 } from "./record-ids";
import type { AddressRecord } from "../engine/doc-format";
import { fromMinor } from "../engine/money";
import type { PricedLine } from "../engine/pricing";
import type { TaxProfile } from "../engine/tax-profile";
import type { DocumentTotals, PriceMode } from "../engine/totals";
import type { TemplateSnapshot } from "./template-definition";

// ---------------------------------------------------------------------------------------------
// Document types, series and statuses.

/**
 * The kinds of document, lower case. An "appraisal" record, like any kind not listed, is numbered
 * and typed as an invoice.
 */
export const DOC_TYPES = [
  "invoice",
  "credit_note",
  "quote",
  "order",
  "repair",
  "layaway",
  "appraisal",
  "day_end",
] as const;
export type DocType = (typeof DOC_TYPES)[number];

/** The row's upper-case `type` that the lifecycle writes; it is also the number series used at issue. */
export type DocumentRowType =
  "INVOICE" | "CREDIT_NOTE" | "QUOTE" | "ORDER" | "REPAIR" | "LAYAWAY" | "DAY_END";

const ROW_TYPE_BY_DOC_TYPE: Readonly<Record<string, DocumentRowType>> = Object.freeze(
  Object.assign(Object.create(null) as Record<string, DocumentRowType>, {
    invoice: "INVOICE",
    credit_note: "CREDIT_NOTE",
    quote: "QUOTE",
    order: "ORDER",
    repair: "REPAIR",
    layaway: "LAYAWAY",
    day_end: "DAY_END",
  }),
);

/** The row type (and series) of a document kind; any other or missing kind counts as an invoice. */
export function rowTypeForDocType(docType: string | null | undefined): DocumentRowType {
  return (docType != null && ROW_TYPE_BY_DOC_TYPE[docType]) || "INVOICE";
}

/** The number series a document of this kind is numbered from at issue. */
export function seriesIdForDocType(docType: string | null | undefined): DocumentRowType {
  return rowTypeForDocType(docType);
}

/** The record's own status: lower case, three values. */
export type SalesDocumentStatus = "draft" | "issued" | "void";

/** The row's status, upper case; payments change only the row's, the record keeps "issued". */
export const DOCUMENT_STATUSES = [
  "DRAFT",
  "ISSUED",
  "PARTIALLY_PAID",
  "PAID",
  "VOID",
  "CANCELLED",
  "COMPLETED",
] as const;
export type DocumentStatus = (typeof DOCUMENT_STATUSES)[number];

/** Whether a stored row status marks a void document: "VOID" or "CANCELLED", in any case. */
export function isVoidRowStatus(status: string | null | undefined): boolean {
  const upper = (status ?? "").toUpperCase();
  return upper === "VOID" || upper === "CANCELLED";
}

// ---------------------------------------------------------------------------------------------
// Identifiers.

/** Who makes an id, with its prefix and the number of random base-36 characters after the time. */
export const DOCUMENT_ID_FORMS = {
  draft: { prefix: "draft_", randomChars: 5 },
  copy: { prefix: "doc_", randomChars: 6 },
  copyLine: { prefix: "line_", randomChars: 6 },
  creditNote: { prefix: "cn_", randomChars: 5 },
  creditNoteLine: { prefix: "cn_line_", randomChars: 5 },
  order: { prefix: "doc_ord_", randomChars: 5 },
  repair: { prefix: "doc_rp_", randomChars: 5 },
  layaway: { prefix: "doc_ly_", randomChars: 5 },
} as const;
export type DocumentIdForm = keyof typeof DOCUMENT_ID_FORMS;

/** A document or line id: prefix, epoch milliseconds, "_" and random base-36 characters. */
export function makeDocumentId(
  form: DocumentIdForm,
  nowMs: number = Date.now(),
  random: () => number = Math.random,
): string {
  const { prefix, randomChars } = DOCUMENT_ID_FORMS[form];
  return `${prefix}${Math.trunc(nowMs)}_${randomBase36(randomChars, random)}`;
}

/** The fixed id of a day's Z report: "dayend_" and the business date as YYYYMMDD. */
export function dayEndDocumentId(businessDate: string): string {
  return `dayend_${businessDate.replaceAll("-", "")}`;
}

// ---------------------------------------------------------------------------------------------
// Sub-records.

export type Address = string | AddressRecord;

/** The buyer frozen into a document. */
export interface CustomerSnapshot {
  /** "Walk-in Client" when the studio got a blank name. */
  name: string;
  phone?: string;
  email?: string;
  address?: Address;
  shippingAddress?: Address;
  /** The buyer's tax number; GSTIN in India. */
  taxId?: string;
  /** Place-of-supply state or region code. */
  region?: string;
  /** Pack code. */
  country?: string;
}

export interface ExtraRegistration {
  label: string;
  value: string;
}

/** The seller frozen into a document, copied from the shop profile when the document is made. */
export interface BusinessSnapshot {
  name?: string;
  address?: Address;
  taxId?: string;
  secondaryTaxId?: string;
  logoUrl?: string;
  signatureUrl?: string;
  /** Regional pack code. */
  packCode?: string;
  taxProfile?: TaxProfile;
  /** Default "#B39252". */
  accentColor?: string;
  termsText?: string;
  /** Free text of bank details. */
  bankDetails?: string;
  bankName?: string;
  accountNumber?: string;
  ifscOrSwift?: string;
  bankBranch?: string;
  bankHolderName?: string;
  accountType?: string;
  upiId?: string;
  bankNotes?: string;
  extraRegistrations?: ExtraRegistration[];
  showBankDetailsOnInvoice?: boolean;
  showUpiQrOnInvoice?: boolean;
  currency?: string;
  priceMode?: PriceMode | string;
}

/**
 * Old gold taken in exchange. Several values have two spellings; readers take the first present
 * (see `readTradeIn`).
 */
export interface TradeInEntry {
  /** "ti_" + epoch ms + "_" + four base-36 characters. */
  id?: string;
  description: string;
  metalType?: string;
  purity?: string;
  netGrams?: number;
  netWeight?: number;
  grossGrams?: number;
  grossWeight?: number;
  /** Melting loss and impurities deducted from the gross, grams. */
  impurityDeductionGrams?: number;
  meltingLossWeight?: number;
  ratePerGram?: number;
  rateApplied?: number;
  valuation?: number;
  totalValuation?: number;
  testMethod?: string;
  /** A photo carried over from a loaded item. */
  photo?: string;
}

export interface TradeInValues {
  description: string;
  metalType: string;
  purity?: string;
  netGrams: number;
  grossGrams: number;
  ratePerGram: number;
  valuation: number;
  testMethod: string;
}

function firstFinite(...values: unknown[]): number | undefined {
  return values.find((v): v is number => typeof v === "number" && Number.isFinite(v));
}

/**
 * The values of a trade-in with the spellings resolved: net weight defaults to 0, gross weight to
 * the net, rate to 0, valuation to net times rate (as a plain product; the dialog that made the
 * entry rounded its own valuation), metal to "gold" and the test to "Stated by customer".
 */
export function readTradeIn(entry: TradeInEntry): TradeInValues {
  const netGrams = firstFinite(entry.netGrams, entry.netWeight) ?? 0;
  const ratePerGram = firstFinite(entry.ratePerGram, entry.rateApplied) ?? 0;
  const values: TradeInValues = {
    description: entry.description,
    metalType: entry.metalType || "gold",
    netGrams,
    grossGrams: firstFinite(entry.grossGrams, entry.grossWeight) ?? netGrams,
    ratePerGram,
    valuation: firstFinite(entry.valuation, entry.totalValuation) ?? netGrams * ratePerGram,
    testMethod: entry.testMethod || "Stated by customer",
  };
  if (entry.purity !== undefined) values.purity = entry.purity;
  return values;
}

export interface GstShipTo {
  name?: string;
  line1?: string;
  line2?: string;
  city?: string;
  stateCode?: string;
  postalCode?: string;
}

export type TransportMode = "Road" | "Rail" | "Air" | "Ship";

export interface GstTransport {
  mode?: TransportMode | string;
  vehicleNo?: string;
  lrNo?: string;
  ewayBillNo?: string;
  dispatchDate?: string;
}

export interface EinvoiceDetails {
  irn?: string;
  ackNo?: string;
  ackDate?: string;
  signedQr?: string;
}

export interface CustomField {
  label: string;
  value: string;
}

/** GST details of a document of the Indian pack, or of any pack whose tax is named "GST". */
export interface GstMeta {
  invoiceKind?: "B2B" | "B2C";
  supplyType?: "intra" | "inter";
  placeOfSupplyStateCode?: string;
  placeOfSupplyStateName?: string;
  reverseCharge?: boolean;
  shipTo?: GstShipTo;
  transport?: GstTransport;
  poNo?: string;
  poDate?: string;
  einvoice?: EinvoiceDetails;
  customFields?: CustomField[];
}

export interface StatusHistoryEntry {
  status: string;
  at: string;
  by: string;
  note?: string;
}

/** Post-issue details, also kept in the row's `document_extras` column. */
export interface DocumentExtras {
  /** The template frozen at issue; never changed afterwards. */
  templateSnapshot?: TemplateSnapshot;
  einvoice?: EinvoiceDetails;
  ewayBillNo?: string;
  [key: string]: unknown;
}

export type QuoteStatus = "draft" | "sent" | "accepted" | "declined" | "converted";

/** The title the invoice studio offers; `documentTitle` and `documentKind` hold the same value. */
export type DocumentKind =
  | "TAX INVOICE"
  | "BILL OF SUPPLY"
  | "INVOICE-CUM-BILL OF SUPPLY"
  | "RETAIL INVOICE"
  | "CREDIT NOTE"
  | "ESTIMATE";

// Keys the workshop screens add for their own kinds; the lifecycle carries them unchanged.

export interface OrderSpecs {
  metal?: string;
  purity?: string;
  dimensions?: string;
  stones?: string;
  engraving?: string;
}

export interface Instalment {
  index: number;
  dueDate: string;
  amountMinor: number;
  paidMinor: number;
  status: "due" | "paid" | "overdue";
}

export interface InstalmentPlan {
  numberOfInstalments: number;
  frequency: "weekly" | "fortnightly" | "monthly";
  firstDueDate: string;
  schedule: Instalment[];
  cancellationPolicy: string;
  cancellationFeePercent: number;
}

export interface WorkshopDocumentKeys {
  orderBrief?: string;
  orderPhotos?: string[];
  orderSpecs?: OrderSpecs;
  budgetMin?: number;
  budgetMax?: number;
  depositPercentRequired?: number;
  promisedDate?: string;
  assignedTo?: string;
  repairTagNo?: string;
  itemDescription?: string;
  photosBefore?: string[];
  conditionNotes?: string;
  workRequested?: string[];
  otherWorkText?: string;
  insuredValue?: number;
  estimatedCost?: number;
  finalCost?: number;
  customerAuthorisedMax?: number;
  depositPercent?: number;
  instalmentPlan?: InstalmentPlan;
}

/** A priced line with the two keys the lifecycle gives a meaning of its own on credit notes. */
export type SalesDocumentLine = PricedLine & {
  /** On credit-note lines only the value false keeps the piece out of stock. */
  returnToStock?: boolean;
};

// ---------------------------------------------------------------------------------------------
// The record.

export interface SalesDocument extends WorkshopDocumentKeys {
  id: string;
  docType: DocType | string;
  status: SalesDocumentStatus;
  /** Null until issue; then the formatted number of its series. */
  number?: string | null;
  seriesId?: string;
  issueDate?: string;
  dueDate?: string;
  currency: string;
  priceMode?: PriceMode | string;
  lines: SalesDocumentLine[];
  /** Empty when none. */
  tradeIns: TradeInEntry[];
  invoiceDiscount?: number;
  engineResult: DocumentTotals;
  customerId?: string;
  customerSnapshot?: CustomerSnapshot;
  businessSnapshot?: BusinessSnapshot;
  /** Printed on the document; for the Z report the JSON text of the day-end report. */
  notes?: string;
  terms?: string;
  replacesId?: string;
  /** The invoice of a credit note, the quotation of an invoice made from it. */
  relatedId?: string;
  voidReason?: string;
  voidedAt?: string;
  createdBy?: string;
  createdAt?: string;
  updatedAt?: string;
  issuedAt?: string;
  reprintedCount?: number;
  lastReprintedAt?: string;
  documentTitle?: DocumentKind | string;
  documentKind?: DocumentKind | string;
  isComposition?: boolean;
  compositionDeclaration?: string | boolean;
  originalInvoiceNumber?: string;
  originalInvoiceDate?: string;
  gstMeta?: GstMeta;
  validUntil?: string;
  lockMetalPrices?: boolean;
  quoteStatus?: QuoteStatus;
  pipelineStatus?: string;
  repairStatus?: string;
  statusHistory?: StatusHistoryEntry[];
  documentExtras?: DocumentExtras;
  /** Layaways: the stock pieces held for the agreement. */
  stockItemIds?: string[];
  /** Repairs: the shop's own stock piece sent for repair. */
  shopStockId?: string;
}

// ---------------------------------------------------------------------------------------------
// Lifecycle errors.

export type LifecycleErrorCode =
  | "NOT_A_DRAFT"
  | "INVALID_INVOICE_NUMBER"
  | "NOT_FOUND"
  | "DELETE_LOCKED_BLOCKED"
  | "REASON_REQUIRED"
  | "ALREADY_VOID"
  | "PAYMENTS_EXIST_BLOCKED"
  | "NO_LINES_SELECTED"
  | "LINE_NOT_FOUND"
  | "QTY_EXCEEDS_REMAINING"
  | "NO_VALID_QTY"
  | "ALREADY_CLOSED";

/** The error the lifecycle operations throw; screens show its message unchanged. */
export class LifecycleError extends Error {
  readonly code: LifecycleErrorCode;

  constructor(message: string, code: LifecycleErrorCode) {
    super(message);
    this.name = "LifecycleError";
    this.code = code;
  }
}

/** Minor units as the messages show them: a plain number of major units, no sign or grouping. */
function plainAmount(minor: number): string {
  return String(fromMinor(minor));
}

/**
 * The lifecycle's errors with their exact messages, one maker per code. Screens show the message
 * unchanged, so the words here are the words the shop sees.
 */
export const lifecycleErrors = {
  notADraft: (status: string) =>
    new LifecycleError(`Only draft documents can be issued. Current status: ${status}`, "NOT_A_DRAFT"),
  /** `ruleMessage` is the invoice-number rule's own text; without one, the general refusal. */
  invalidInvoiceNumber: (ruleMessage?: string) =>
    new LifecycleError(ruleMessage || "Invalid Indian GST invoice number format", "INVALID_INVOICE_NUMBER"),
  notFound: (id: string) => new LifecycleError(`Document not found: ${id}`, "NOT_FOUND"),
  deleteLockedBlocked: () =>
    new LifecycleError(
      "Cannot delete an issued or locked document. Only drafts can be deleted.",
      "DELETE_LOCKED_BLOCKED",
    ),
  reasonRequired: () => new LifecycleError("A void reason is mandatory.", "REASON_REQUIRED"),
  alreadyVoid: (id: string) => new LifecycleError(`Document ${id} is already voided.`, "ALREADY_VOID"),
  paymentsExistBlocked: (netPaidMinor: number) =>
    new LifecycleError(
      `Cannot void an invoice with active payments (${plainAmount(netPaidMinor)} still paid). All payments must be refunded first.`,
      "PAYMENTS_EXIST_BLOCKED",
    ),
  /** Deleting a draft would take its payment rows with it, so a draft that has any is kept. */
  draftPaymentsExistBlocked: (netPaidMinor: number) =>
    new LifecycleError(
      `Cannot delete a draft with recorded payments (${plainAmount(netPaidMinor)} still paid). Its payment history must be kept: issue or void the draft instead.`,
      "PAYMENTS_EXIST_BLOCKED",
    ),
  noLinesSelected: () =>
    new LifecycleError("At least one line item must be selected for credit.", "NO_LINES_SELECTED"),
  lineNotFound: (lineId: string) =>
    new LifecycleError(`Line item ${lineId} not found on original invoice.`, "LINE_NOT_FOUND"),
  qtyExceedsRemaining: (qty: number, name: string, remaining: number) =>
    new LifecycleError(
      `Cannot credit ${qty} items of "${name}". Only ${remaining} items remain creditable.`,
      "QTY_EXCEEDS_REMAINING",
    ),
  noValidQty: () =>
    new LifecycleError("No items with positive quantity were selected for credit.", "NO_VALID_QTY"),
  alreadyClosed: (date: string, number: string) =>
    new LifecycleError(`Day ${date} is already closed as ${number}.`, "ALREADY_CLOSED"),
} as const;
