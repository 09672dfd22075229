// A bill prints texts, not numbers: every amount, weight, date and label is worked out once, here,
// before layout. The model is independent of any template; blocks only place its texts and
// pagination only counts its rows.

import { type AddressRecord, addressLines, formatDocDate } from "../engine/doc-format";
import { type GstDocumentInput, type HsnSummary, buildHsnSummary, taxInWords } from "../engine/gst";
import { formatMoney, fromMinor, sumMoney } from "../engine/money";
import { type CountryPack, getPack } from "../engine/packs";
import { buildUpiLink } from "../engine/upi";
import { amountInWords } from "../engine/words";
import type { LegacyInvoice } from "../data/legacy-samples";
import type { SalesDocument } from "../model/sales-document";
import type { BoutiqueProfile } from "../model/boutique-profile";
import {
  EMPTY_RECORD,
  type LooseRecord,
  asFiniteNumber,
  asRecord,
  firstNonZero,
  firstOf,
  firstPresent,
  firstText,
  isGiven,
  recordOrJson,
} from "./loose-record";
import { buildLinesAndTotals, buildTradeIns } from "./print-model-lines";
import type { PrintRow, PrintTaxRow, PrintTotalsRow } from "./print-rows";
import type { TemplateSnapshot } from "../model/template-definition";

export interface LabelledValue {
  label: string;
  value: string;
}

export interface PrintBusinessBlock {
  name: string;
  tagline?: string;
  addressLines: string[];
  taxId?: LabelledValue;
  secondaryId?: LabelledValue;
  pan?: string;
  extraRegistrations: LabelledValue[];
  phone?: string;
  email?: string;
  website?: string;
  logoUrl: string;
  /** Present only when the signature is to print. */
  signatureUrl?: string;
  stampUrl?: string;
  jurisdictionCity?: string;
  printSignatureOnBills: boolean;
}

export interface PrintCustomerBlock {
  name: string;
  addressLines: string[];
  phone?: string;
  email?: string;
  taxId?: LabelledValue;
  stateName: string;
  stateCode: string;
}

export interface PrintShippingBlock {
  name: string;
  addressLines: string[];
  phone?: string;
}

export interface PrintPayment {
  date: string;
  method: string;
  amountText: string;
  receiptNumber?: string;
  reference?: string;
}

export type PaymentStatusText = "VOID" | "DRAFT" | "PAID" | "PARTIAL" | "UNPAID";

export interface PrintPaymentInfo {
  statusText: PaymentStatusText;
  paidText: string;
  balanceText: string;
  payments: PrintPayment[];
}

export interface PrintTradeIn {
  description: string;
  netWeightText: string;
  purityText: string;
  amountText: string;
}

/** Bank details in the older shape; printed only through `bankBlock` unless that is absent. */
export interface PrintBankDetails {
  bankName?: string;
  accountName?: string;
  accountNumber?: string;
  ifscOrRouting?: string;
  bankBranch?: string;
  upiId?: string;
  rawText?: string;
}

export interface PrintBankBlock {
  accountHolder?: string;
  bankName?: string;
  accountNumber?: string;
  ifsc?: string;
  branch?: string;
  accountType?: string;
  upiId?: string;
  notes?: string;
}

export interface PrintEinvoice {
  irn?: string;
  ackNo?: string;
  ackDate?: string;
  signedQr?: string;
}

export interface PrintGstSection {
  invoiceKind: "B2B" | "B2C";
  supplyTypeText: "Inter-State" | "Intra-State";
  placeOfSupplyText: string;
  reverseChargeText: "Yes" | "No";
  shipToLines?: string[];
  transportLines?: string[];
  poLine?: string;
  einvoice?: PrintEinvoice;
  customFields: LabelledValue[];
  hsnSummary: HsnSummary;
  taxInWords: string;
  amountInWordsText?: string;
  copyLabel: string;
}

export interface PrintFlags {
  isVoid: boolean;
  isCopy: boolean;
  isDraft: boolean;
  hideTax: boolean;
  showAmountInWords: boolean;
  wordsText?: string;
  isComposition: boolean;
  compositionDeclaration?: string;
  estimateNotice?: string;
  originalInvoiceNumber?: string;
  originalInvoiceDate?: string;
}

export interface PrintModel {
  title: string;
  number: string;
  dates: { issueDate: string; dueDate?: string };
  businessBlock: PrintBusinessBlock;
  customerBlock: PrintCustomerBlock;
  shippingBlock?: PrintShippingBlock;
  rows: PrintRow[];
  totalsRows: PrintTotalsRow[];
  taxRows: PrintTaxRow[];
  paymentInfo: PrintPaymentInfo;
  tradeIns?: PrintTradeIn[];
  notes?: string;
  terms?: string;
  bankDetails?: PrintBankDetails;
  bankBlock?: PrintBankBlock;
  upiBlock: { uri: string | null };
  gst?: PrintGstSection;
  flags: PrintFlags;
  currency: string;
  /** How the region writes amounts ("en-IN" groups lakhs and crores); every amount on the bill follows it. */
  moneyLocale?: string;
  paperSize: "a4" | "letter";
  accentColor: string;
  qrData: string;
  upiQrData?: string;
  isIndiaRegion: boolean;
  qrReferenceText: string;
  templateSnapshot?: TemplateSnapshot;
}

// ---------------------------------------------------------------------------------------------
// Inputs.

/** A documents row as the database returns it, as far as the print model reads it (snake_case columns). */
export interface DocumentRecordInput {
  number?: string | null;
  type?: string;
  date?: string;
  due_date?: string | null;
  currency?: string;
  customer_snapshot?: string | null;
  customer_name?: string;
  customer_phone?: string;
  customer_email?: string;
  customer_address?: string;
  shipping_address?: string;
  subtotal_minor?: number;
  discount_minor?: number;
  tax_minor?: number;
  total_minor?: number;
  paid_minor?: number | null;
  reprinted_count?: number;
  status?: string;
  notes?: string | null;
  terms?: string | null;
  document_extras?: string | null;
}

/**
 * A document in any of its shapes: the current record, the earlier version's invoice (which may
 * also carry an `oldGoldExchange`) or a documents row. Any of them may lack fields.
 */
export type PrintableDocument =
  SalesDocument | LegacyInvoice | DocumentRecordInput | Record<string, unknown> | null | undefined;

/** The profile itself, or a settings record holding it under "boutique_profile". */
export type PrintProfileInput = BoutiqueProfile | { boutique_profile?: BoutiqueProfile } | null | undefined;

export interface PrintModelOptions {
  /** The regional pack to use instead of the one looked up. */
  pack?: CountryPack;
  isCopy?: boolean;
  /** Default true. */
  showAmountInWords?: boolean;
  /** Copy label of the GST section; default "Original for Recipient". */
  copyLabel?: string;
  /** "a4" or "letter", any case. */
  paperSize?: string;
  accentColor?: string;
}

// ---------------------------------------------------------------------------------------------
// Building.

const DEFAULT_BUSINESS_NAME = "Orvelline Boutique";
const DEFAULT_ACCENT = "#B39252";
const DRAFT_NUMBER = "— (Draft)";
const COMPOSITION_DECLARATION = "Composition taxable person, not eligible to collect tax on supplies";

/** The seller's sources in order of trust: the document's frozen snapshot, the profile, the nested profile. */
interface SellerSources {
  snapshot: LooseRecord;
  profile: LooseRecord;
  nested: LooseRecord;
}

function sellerValue(sources: SellerSources, key: string): unknown {
  return firstOf(sources.snapshot[key], sources.profile[key], sources.nested[key]);
}

function sellerText(sources: SellerSources, key: string): string | undefined {
  return firstText(sellerValue(sources, key));
}

/** A switch the shop keeps: the first value set at all, a stored false included. */
function sellerSwitch(sources: SellerSources, key: string, fallback: boolean): boolean {
  const value = firstPresent(sources.snapshot[key], sources.profile[key], sources.nested[key]);
  return typeof value === "boolean" ? value : fallback;
}

/**
 * The printed lines of an address. A region kept as its code (an Indian state as "27") prints as
 * its name, as a person writes it; the GST fields print the code where it is asked for.
 */
function addressOf(value: unknown, regions: Regions): string[] {
  if (typeof value === "string") return addressLines(value);
  const record = asRecord(value) as AddressRecord | null;
  if (!record) return [];
  const region = typeof record.region === "string" ? record.region.trim() : "";
  return addressLines(region ? { ...record, region: regions.nameOf(region) } : record);
}

function withoutUndefined<T extends object>(record: T): T {
  return Object.fromEntries(Object.entries(record).filter(([, v]) => v !== undefined)) as T;
}

function todayUtc(): string {
  return new Date().toISOString().slice(0, 10);
}

function titleOf(doc: LooseRecord, pack: CountryPack | undefined, sellerTaxId: string | undefined): string {
  const explicit = firstText(doc.documentTitle, doc.documentKind);
  if (explicit !== undefined) return explicit;
  const kinds: [docType: string, type: string, title: string][] = [
    ["credit_note", "CREDIT_NOTE", "CREDIT NOTE"],
    ["quote", "QUOTE", "QUOTATION"],
    ["order", "ORDER", "CUSTOM ORDER"],
    ["repair", "REPAIR", "REPAIR TICKET"],
    ["layaway", "LAYAWAY", "LAYAWAY AGREEMENT"],
  ];
  for (const [docType, type, title] of kinds) if (doc.docType === docType || doc.type === type) return title;
  if (doc.docType === "appraisal") return "VALUATION CERTIFICATE";
  const tax = pack?.tax;
  if (!tax) return "INVOICE";
  return sellerTaxId !== undefined ? tax.invoiceTitleRegistered : tax.invoiceTitleUnregistered;
}

interface Regions {
  nameOf(value: string): string;
  codeOf(value: string): string;
}

/** State names and codes by the pack's address regions. */
function regionsOf(pack: CountryPack): Regions {
  const regions = pack.address?.regions ?? [];
  const find = (value: string) =>
    regions.find((r) => r.code === value || r.name.toLowerCase() === value.trim().toLowerCase());
  return {
    nameOf: (value) => find(value)?.name ?? value,
    codeOf: (value) => find(value)?.code ?? (/^\d{2}$/.test(value) ? value : ""),
  };
}

/** The buyer record: the snapshot, else the older `customer`, else the row's snapshot column. */
function buyerRecord(doc: LooseRecord): LooseRecord {
  const raw = firstPresent(doc.customerSnapshot, doc.customer, doc.customer_snapshot);
  if (typeof raw === "string") {
    // Text that is not a JSON record stands for a buyer of that name.
    return recordOrJson(raw) ?? { name: raw };
  }
  return asRecord(raw) ?? {};
}

function taxIdLabel(pack: CountryPack): string {
  return firstText(pack.tax?.idLabel) ?? "Tax ID";
}

function buildCustomer(doc: LooseRecord, buyer: LooseRecord, pack: CountryPack, regions: Regions) {
  const taxId = firstText(buyer.taxId, buyer.gstin);
  const address = firstOf(buyer.address, doc.customer_address);
  const meta = asRecord(doc.gstMeta) ?? EMPTY_RECORD;
  let stateCode = "";
  let stateName = "";
  const trimmedTaxId = taxId?.trim() ?? "";
  const metaCode = firstText(meta.placeOfSupplyStateCode);
  const addressRegion = firstText(asRecord(address)?.region);
  if (trimmedTaxId.length === 15 && /^\d{2}/.test(trimmedTaxId)) {
    stateCode = trimmedTaxId.slice(0, 2);
    stateName = regions.nameOf(stateCode);
  } else if (metaCode !== undefined) {
    stateCode = metaCode;
    stateName = firstText(meta.placeOfSupplyStateName) ?? regions.nameOf(metaCode);
  } else if (addressRegion !== undefined) {
    stateCode = regions.codeOf(addressRegion);
    stateName = regions.nameOf(addressRegion);
  }
  const block: PrintCustomerBlock = withoutUndefined({
    name: firstText(buyer.name, doc.customer_name) ?? "Walk-in Client",
    addressLines: addressOf(address, regions),
    phone: firstText(buyer.phone, doc.customer_phone),
    email: firstText(buyer.email, doc.customer_email),
    taxId: taxId !== undefined ? { label: taxIdLabel(pack), value: taxId } : undefined,
    stateName,
    stateCode,
  });
  return { block, taxId: trimmedTaxId };
}

function buildShipping(doc: LooseRecord, buyer: LooseRecord, customer: PrintCustomerBlock, regions: Regions) {
  const lines = addressOf(firstOf(buyer.shippingAddress, doc.shipping_address, doc.shippingAddress), regions);
  const same =
    lines.length === customer.addressLines.length &&
    lines.every((line, i) => line === customer.addressLines[i]);
  if (lines.length === 0 || same) return undefined;
  return withoutUndefined<PrintShippingBlock>({
    name: customer.name,
    addressLines: lines,
    phone: customer.phone,
  });
}

function buildBusiness(sources: SellerSources, pack: CountryPack, regions: Regions): PrintBusinessBlock {
  const name = sellerText(sources, "name") ?? DEFAULT_BUSINESS_NAME;
  const taxId = firstText(
    sources.snapshot.taxId,
    sources.profile.taxId,
    sources.profile.gstin,
    sources.nested.taxId,
  );
  const secondaryTaxId = sellerText(sources, "secondaryTaxId");
  const secondaryField = pack.fields?.secondaryTaxId;
  const printSignatureOnBills = sellerSwitch(sources, "printSignatureOnBills", true);
  const extra = sellerValue(sources, "extraRegistrations");
  return withoutUndefined<PrintBusinessBlock>({
    name,
    tagline: sellerText(sources, "tagline"),
    addressLines: addressOf(sellerValue(sources, "address"), regions),
    taxId: taxId !== undefined ? { label: taxIdLabel(pack), value: taxId } : undefined,
    secondaryId:
      secondaryTaxId !== undefined && secondaryField
        ? { label: secondaryField.label, value: secondaryTaxId }
        : undefined,
    pan: firstText(secondaryTaxId, sources.snapshot.pan, sources.profile.pan, sources.nested.pan),
    extraRegistrations: Array.isArray(extra) ? (extra as LabelledValue[]) : [],
    phone: sellerText(sources, "phone"),
    email: sellerText(sources, "email"),
    website: sellerText(sources, "website"),
    logoUrl: sellerText(sources, "logoUrl") ?? "/logo.png",
    signatureUrl: printSignatureOnBills ? sellerText(sources, "signatureUrl") : undefined,
    stampUrl: sellerText(sources, "stampUrl"),
    jurisdictionCity: sellerText(sources, "jurisdictionCity"),
    printSignatureOnBills,
  });
}

/** Bank details print only while the shop's switch allows it; either both records or neither. */
function buildBank(sources: SellerSources, businessName: string) {
  if (!sellerSwitch(sources, "showBankDetailsOnInvoice", true)) return {};
  const bankName = sellerText(sources, "bankName");
  const accountNumber = sellerText(sources, "accountNumber");
  const ifsc = sellerText(sources, "ifscOrSwift");
  const branch = sellerText(sources, "bankBranch");
  const holder = sellerText(sources, "bankHolderName") ?? businessName;
  const upiId = sellerText(sources, "upiId");
  const freeText = sellerText(sources, "bankDetails");
  const accountType = sellerText(sources, "accountType");
  const notes = sellerText(sources, "bankNotes") ?? freeText;
  if ([bankName, accountNumber, ifsc, upiId, freeText].every((v) => v === undefined)) return {};
  return {
    bankDetails: withoutUndefined<PrintBankDetails>({
      bankName,
      accountName: holder,
      accountNumber,
      ifscOrRouting: ifsc,
      bankBranch: branch,
      upiId,
      rawText: freeText,
    }),
    bankBlock: withoutUndefined<PrintBankBlock>({
      accountHolder: holder,
      bankName,
      accountNumber,
      ifsc,
      branch,
      accountType,
      upiId,
      notes,
    }),
  };
}

interface PaymentsResult {
  info: PrintPaymentInfo;
}

function buildPayments(
  doc: LooseRecord,
  payable: number,
  state: { isVoid: boolean; isDraft: boolean },
  ctx: { currency: string; money: (n: number) => string; dateText: (d: string) => string; issueDate: string },
): PaymentsResult {
  const { currency, money } = ctx;
  const amountOf = (p: LooseRecord) => {
    const minor = asFiniteNumber(p.amount_minor);
    return minor !== undefined ? fromMinor(minor) : (asFiniteNumber(p.amount) ?? 0);
  };
  let paid: number;
  let payments: PrintPayment[] = [];
  if (Array.isArray(doc.payments)) {
    const list = doc.payments.map((p) => asRecord(p) ?? {});
    paid = sumMoney(list.map(amountOf), currency);
    payments = list.map((p) =>
      withoutUndefined<PrintPayment>({
        date: ctx.dateText(firstText(p.date) ?? ctx.issueDate),
        method: firstText(p.method) ?? "CASH",
        amountText: money(amountOf(p)),
        receiptNumber: firstText(p.receipt_number, p.receiptNumber),
        reference: firstText(p.reference),
      }),
    );
  } else {
    const minor = asFiniteNumber(doc.paid_minor);
    paid = minor !== undefined ? fromMinor(minor) : 0;
  }
  const balance = Math.max(0, sumMoney([payable, -paid], currency));
  let statusText: PaymentStatusText;
  if (state.isVoid) statusText = "VOID";
  else if (state.isDraft) statusText = "DRAFT";
  else if ((payable > 0 && paid >= payable) || doc.paymentStatus === "paid" || doc.status === "PAID")
    statusText = "PAID";
  else if (paid > 0 || doc.paymentStatus === "partial" || doc.status === "PARTIALLY_PAID")
    statusText = "PARTIAL";
  else statusText = "UNPAID";
  return { info: { statusText, paidText: money(paid), balanceText: money(balance), payments } };
}

function transportLinesOf(meta: LooseRecord, extras: LooseRecord): string[] | undefined {
  const transport = asRecord(meta.transport);
  if (!transport) return undefined;
  const labelled: [string, unknown][] = [
    ["Mode: ", transport.mode],
    ["Vehicle No: ", transport.vehicleNo],
    ["E-Way Bill: ", transport.ewayBillNo],
    ["LR No: ", transport.lrNo],
    ["Date: ", transport.dispatchDate],
  ];
  const lines = labelled.flatMap(([label, value]) => {
    const text = firstText(value);
    return text !== undefined ? [label + text] : [];
  });
  const extrasEway = firstText(extras.ewayBillNo);
  if (extrasEway !== undefined) lines.push(`E-Way Bill: ${extrasEway}`);
  return lines.length > 0 ? lines : undefined;
}

function shipToLinesOf(meta: LooseRecord, shipping: PrintShippingBlock | undefined): string[] | undefined {
  const shipTo = asRecord(meta.shipTo);
  if (shipTo) {
    const locality = [shipTo.city, shipTo.stateCode, shipTo.postalCode]
      .map((v) => firstText(v))
      .filter((v): v is string => v !== undefined)
      .join(", ");
    const lines = [firstText(shipTo.name), firstText(shipTo.line1), firstText(shipTo.line2), locality].filter(
      (v): v is string => v !== undefined && v !== "",
    );
    if (lines.length > 0) return lines;
  }
  return shipping ? shipping.addressLines : undefined;
}

function hasEinvoiceReference(record: LooseRecord | undefined): record is LooseRecord {
  return (
    record !== undefined &&
    [record.irn, record.ackNo, record.signedQr].some((v) => firstText(v) !== undefined)
  );
}

interface GstInputs {
  doc: LooseRecord;
  extras: LooseRecord;
  customer: PrintCustomerBlock;
  buyerTaxId: string;
  shipping: PrintShippingBlock | undefined;
  rows: PrintRow[];
  regions: Regions;
  words: string | undefined;
  copyLabel: string | undefined;
}

function buildGst(input: GstInputs): PrintGstSection {
  const { doc, extras, customer, regions } = input;
  const meta = asRecord(doc.gstMeta) ?? EMPTY_RECORD;
  const statedKind = firstText(meta.invoiceKind);
  const statedSupply = firstText(meta.supplyType);
  const inter =
    statedSupply !== undefined
      ? statedSupply === "inter"
      : input.rows.some((row) => row.igstAmt > 0 || row.igstRate > 0);
  const code = firstText(meta.placeOfSupplyStateCode, customer.stateCode);
  const name = firstText(
    meta.placeOfSupplyStateName,
    code !== undefined ? regions.nameOf(code) : undefined,
    customer.stateName,
  );
  const placeOfSupplyText =
    name !== undefined && code !== undefined ? `${name} (${code})` : (name ?? code ?? "");
  const poNo = firstText(meta.poNo);
  const poDate = firstText(meta.poDate);
  const einvoice = asRecord(firstPresent(extras.einvoice, meta.einvoice));
  const docInput = doc as GstDocumentInput;
  return withoutUndefined<PrintGstSection>({
    invoiceKind: (statedKind ?? (input.buyerTaxId.length === 15 ? "B2B" : "B2C")) as "B2B" | "B2C",
    supplyTypeText: inter ? "Inter-State" : "Intra-State",
    placeOfSupplyText,
    reverseChargeText: meta.reverseCharge === true ? "Yes" : "No",
    shipToLines: shipToLinesOf(meta, input.shipping),
    transportLines: transportLinesOf(meta, extras),
    poLine: poNo !== undefined ? `PO No: ${poNo}${poDate !== undefined ? ` dt. ${poDate}` : ""}` : undefined,
    einvoice: hasEinvoiceReference(einvoice) ? (einvoice as PrintEinvoice) : undefined,
    customFields: Array.isArray(meta.customFields) ? (meta.customFields as LabelledValue[]) : [],
    hsnSummary: buildHsnSummary(docInput),
    taxInWords: taxInWords(docInput),
    amountInWordsText: input.words,
    copyLabel: input.copyLabel ?? "Original for Recipient",
  });
}

function amountInWordsOf(amount: number, currency: string, pack: CountryPack): string | undefined {
  try {
    return amountInWords(amount, currency, { numbering: pack.numbering || "international" });
  } catch {
    return undefined;
  }
}

/**
 * A document prepared for printing: every amount, weight, date and label as the text it prints.
 * Accepts the current `SalesDocument`, the earlier browser-storage invoice and plain documents
 * rows; reads no storage and changes none of its arguments. Fails only when the currency is not
 * one the money formatter accepts.
 */
export function buildPrintModel(
  document: PrintableDocument,
  profile?: PrintProfileInput,
  options: PrintModelOptions = {},
): PrintModel {
  const doc = asRecord(document) ?? EMPTY_RECORD;
  const profileRecord = asRecord(profile) ?? EMPTY_RECORD;
  const sources: SellerSources = {
    snapshot: asRecord(doc.businessSnapshot) ?? EMPTY_RECORD,
    profile: profileRecord,
    nested: asRecord(profileRecord.boutique_profile) ?? EMPTY_RECORD,
  };

  // 1-3. Region, currency and dates.
  const packCode =
    firstText(sources.snapshot.packCode, sources.profile.countryCode, sources.nested.countryCode) ?? "US";
  const pack = options.pack ?? getPack(packCode);
  const currency =
    firstText(
      doc.currency,
      asRecord(doc.engineResult)?.currency,
      sources.profile.currency,
      sources.nested.currency,
      pack.currency,
    ) ?? "USD";
  const money = (amount: number) => formatMoney(amount, currency, { locale: pack.locale });
  const dateText = (date: string) => formatDocDate(date, pack.dateFormat || "yyyy-MM-dd");

  // 4-7. Title, composition, number and state, dates.
  const regions = regionsOf(pack);
  const business = buildBusiness(sources, pack, regions);
  const title = titleOf(doc, pack, business.taxId?.value);
  const isComposition =
    title === "BILL OF SUPPLY" || doc.documentKind === "BILL OF SUPPLY" || doc.isComposition === true;
  const givenNumber = firstText(doc.number, doc.invoiceNumber);
  const number = givenNumber ?? DRAFT_NUMBER;
  const isDraft = doc.status === "draft" || doc.status === "DRAFT" || givenNumber === undefined;
  const isVoid = doc.status === "void" || doc.status === "VOID" || doc.paymentStatus === "void";
  const reprints = firstNonZero(doc.reprinted_count, doc.reprintedCount) ?? 0;
  const isCopy = options.isCopy === true || reprints > 0;
  const issueDate = firstText(doc.issueDate, doc.date) ?? todayUtc();
  const dueDate = firstText(doc.dueDate, doc.due_date);

  // 9. The template frozen at issue.
  const extras = recordOrJson(firstPresent(doc.documentExtras, doc.document_extras)) ?? EMPTY_RECORD;
  const templateSnapshot = (asRecord(doc.templateSnapshot) ?? asRecord(extras.templateSnapshot)) as
    TemplateSnapshot | undefined;

  // 10-11. Buyer and ship-to.
  const buyer = buyerRecord(doc);
  const { block: customerBlock, taxId: buyerTaxId } = buildCustomer(doc, buyer, pack, regions);
  const shippingBlock = buildShipping(doc, buyer, customerBlock, regions);

  // 12-15. Rows, totals, trade-ins, payments.
  const lineContext = { doc, currency, money };
  const { rows, totalsRows, taxRows, payable } = buildLinesAndTotals(lineContext);
  const tradeIns = buildTradeIns(lineContext);
  const { info: paymentInfo } = buildPayments(
    doc,
    payable,
    { isVoid, isDraft },
    {
      currency,
      money,
      dateText,
      issueDate,
    },
  );

  // 16. Amount in words.
  const words =
    options.showAmountInWords !== false && payable > 0 ? amountInWordsOf(payable, currency, pack) : undefined;

  // 17-18. Bank and UPI; each follows the shop's own switch. UPI requests rupees only, so a bill
  // in another currency never carries one, whatever the region.
  const { bankDetails, bankBlock } = buildBank(sources, business.name);
  const isIndiaRegion = pack.code === "IN" || currency === "INR" || sources.snapshot.packCode === "IN";
  const upiId = sellerText(sources, "upiId");
  const upiAllowed = sellerSwitch(sources, "showUpiQrOnInvoice", true);
  const upiLink =
    upiAllowed && upiId !== undefined && payable > 0 && currency === "INR"
      ? buildUpiLink({
          vpa: upiId,
          businessName: business.name,
          amount: payable,
          invoiceNumber: number,
          currency,
        })
      : null;

  // 19. GST section.
  const gst =
    isIndiaRegion || asRecord(doc.gstMeta) !== undefined
      ? buildGst({
          doc,
          extras,
          customer: customerBlock,
          buyerTaxId,
          shipping: shippingBlock,
          rows,
          regions,
          words,
          copyLabel: firstText(options.copyLabel),
        })
      : undefined;

  // 20-21. The rest and the flags.
  const issueDateText = dateText(issueDate);
  const paper = firstText(options.paperSize, pack.paperSize) ?? "";
  const lines = Array.isArray(doc.lines) ? doc.lines : [];
  const marginLine = lines.some((line) => asRecord(line)?.taxTreatment === "margin");
  const flags = withoutUndefined<PrintFlags>({
    isVoid,
    isCopy,
    isDraft,
    hideTax: isComposition || (pack.tax?.hideTaxLinesForMargin === true && marginLine),
    showAmountInWords: options.showAmountInWords !== false,
    wordsText: words,
    isComposition,
    compositionDeclaration:
      isGiven(doc.compositionDeclaration) || isComposition ? COMPOSITION_DECLARATION : undefined,
    estimateNotice: title === "ESTIMATE" || doc.documentKind === "ESTIMATE" ? "Not a tax invoice" : undefined,
    originalInvoiceNumber: firstText(doc.originalInvoiceNumber),
    originalInvoiceDate: firstText(doc.originalInvoiceDate),
  });

  return withoutUndefined<PrintModel>({
    title,
    number,
    dates: withoutUndefined({
      issueDate: issueDateText,
      dueDate: dueDate !== undefined ? dateText(dueDate) : undefined,
    }),
    businessBlock: business,
    customerBlock,
    shippingBlock,
    rows,
    totalsRows,
    taxRows,
    paymentInfo,
    tradeIns,
    notes: firstText(doc.notes),
    terms: firstText(
      doc.terms,
      sources.snapshot.termsText,
      sources.profile.termsAndConditions,
      sources.nested.termsAndConditions,
      pack.terms,
    ),
    bankDetails,
    bankBlock,
    upiBlock: { uri: upiLink },
    gst,
    flags,
    currency,
    moneyLocale: pack.locale,
    paperSize: paper.toLowerCase() === "letter" ? "letter" : "a4",
    accentColor:
      firstText(
        options.accentColor,
        sources.snapshot.accentColor,
        sources.profile.accentColor,
        sources.nested.accentColor,
      ) ?? DEFAULT_ACCENT,
    qrData: upiLink ?? [business.name, number, money(payable), issueDateText].join("|"),
    upiQrData: upiLink ?? undefined,
    isIndiaRegion,
    qrReferenceText: upiLink ? "Scan to Pay via UPI" : "Reference",
    templateSnapshot,
  });
}
