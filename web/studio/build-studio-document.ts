// The one document the studio makes from its draft and its screen values: what the preview
// shows, what every save stores and what the issue numbers. Pure, so the same draft always makes
// the same bill.

import { shopCurrency } from "../model/boutique-profile";
import { timestamp } from "../engine/dates";
import { buildTaxProfile } from "../engine/tax-input";
import type {
  BusinessSnapshot,
  CustomerSnapshot,
  GstMeta,
  SalesDocument,
  TradeInEntry,
  WorkshopDocumentKeys,
} from "../model/sales-document";
import { quoteValidityNote } from "../sales/quotations";
import type { BoutiqueProfile } from "../model/boutique-profile";
import type { InvoiceDraftState } from "./invoice-draft";
import { type StudioGstValues, type TemplateSettings, initialGstValues } from "./studio-settings";
import { studioPack, studioSupplyType, studioTotals } from "./studio-totals";

export const WALK_IN_NAME = "Walk-in Client";
const DEFAULT_ACCENT = "#B39252";

export interface StudioSettings {
  profile: BoutiqueProfile;
  quoteMode: boolean;
  /** The screen's title and GST values; each one missing takes its initial value. */
  gst?: Partial<StudioGstValues>;
  templateSettings?: TemplateSettings;
  validUntil?: string;
  lockMetalPrices?: boolean;
  currentUserId?: string | null;
  /** The moment of building, ISO-8601 UTC; now when absent. */
  now?: string;
  /** The document the studio opened, whose other keys (links, extras, workshop keys) are kept. */
  base?: SalesDocument | null;
}

/** The keys the builder decides; every other key of the opened document stays as it was. */
const BUILT_KEYS = [
  "id",
  "docType",
  "documentTitle",
  "documentKind",
  "isComposition",
  "compositionDeclaration",
  "originalInvoiceNumber",
  "originalInvoiceDate",
  "gstMeta",
  "status",
  "number",
  "seriesId",
  "issueDate",
  "dueDate",
  "validUntil",
  "lockMetalPrices",
  "quoteStatus",
  "currency",
  "priceMode",
  "lines",
  "tradeIns",
  "invoiceDiscount",
  "engineResult",
  "customerId",
  "customerSnapshot",
  "businessSnapshot",
  "notes",
  "createdBy",
  "updatedAt",
] as const satisfies readonly (keyof SalesDocument)[];

function text(value: unknown): string {
  return typeof value === "string" ? value.trim() : "";
}

/** Keeps only the keys whose value is set, so an empty field is absent rather than "". */
function present<T extends object>(record: T): T {
  return Object.fromEntries(
    Object.entries(record).filter(([, value]) => value !== undefined && value !== null && value !== ""),
  ) as T;
}

function customerSnapshotOf(
  draft: InvoiceDraftState,
  gst: StudioGstValues,
  packCode: string,
): CustomerSnapshot {
  const customer = draft.customer;
  const address = typeof customer.address === "string" ? customer.address.trim() : customer.address;
  return present<CustomerSnapshot>({
    name: text(customer.name) || WALK_IN_NAME,
    phone: text(customer.phone),
    email: text(customer.email),
    address: address || undefined,
    taxId: text(customer.taxId) || text(customer.gstin),
    shippingAddress: draft.shippingAddress ?? customer.shippingAddress ?? undefined,
    region: gst.placeOfSupply,
    country: packCode,
  });
}

function businessSnapshotOf(
  profile: BoutiqueProfile,
  settings: StudioSettings,
  currency: string,
  priceMode: string,
): BusinessSnapshot {
  const pack = studioPack(profile);
  return present<BusinessSnapshot>({
    name: profile.name,
    address: profile.address,
    taxId: profile.taxId,
    secondaryTaxId: profile.secondaryTaxId,
    logoUrl: profile.logoUrl,
    signatureUrl: profile.signatureUrl,
    packCode: pack.code,
    taxProfile: buildTaxProfile(pack),
    accentColor: settings.templateSettings?.accentColor || profile.accentColor || DEFAULT_ACCENT,
    termsText: profile.termsAndConditions,
    bankDetails: profile.bankDetails,
    bankName: profile.bankName,
    accountNumber: profile.accountNumber,
    ifscOrSwift: profile.ifscOrSwift,
    bankBranch: profile.bankBranch,
    bankHolderName: profile.bankHolderName,
    accountType: profile.accountType,
    upiId: profile.upiId,
    bankNotes: profile.bankNotes,
    extraRegistrations: profile.extraRegistrations,
    showBankDetailsOnInvoice: profile.showBankDetailsOnInvoice,
    showUpiQrOnInvoice: profile.showUpiQrOnInvoice,
    currency,
    priceMode,
  });
}

function placeName(profile: BoutiqueProfile, code: string): string {
  const regions = studioPack(profile).address.regions ?? [];
  return regions.find((region) => region.code === code)?.name ?? code;
}

function gstMetaOf(profile: BoutiqueProfile, gst: StudioGstValues): GstMeta {
  const einvoice = gst.einvoice;
  const hasEinvoice = Boolean(text(einvoice.irn) || text(einvoice.ackNo) || text(einvoice.signedQr));
  return present<GstMeta>({
    invoiceKind: gst.invoiceKind,
    supplyType: studioSupplyType(profile, gst.placeOfSupply) ?? "intra",
    placeOfSupplyStateCode: gst.placeOfSupply,
    placeOfSupplyStateName: placeName(profile, gst.placeOfSupply),
    reverseCharge: gst.reverseCharge,
    shipTo: gst.shipToOn ? gst.shipTo : undefined,
    transport: gst.transport,
    poNo: gst.poNo,
    poDate: gst.poDate,
    einvoice: hasEinvoice ? einvoice : undefined,
    customFields: gst.customFields,
  });
}

/** Whether the bill carries GST details: the Indian pack, or any pack whose tax is named GST. */
export function carriesGst(profile: BoutiqueProfile): boolean {
  const pack = studioPack(profile);
  return pack.code === "IN" || pack.tax.name === "GST";
}

/** A trade-in as stored: a number its dialog could not read is left out rather than kept as NaN. */
function storedTradeIn(entry: TradeInEntry): TradeInEntry {
  return Object.fromEntries(
    Object.entries(entry).filter(([, value]) => typeof value !== "number" || Number.isFinite(value)),
  ) as unknown as TradeInEntry;
}

function baseKeys(base: SalesDocument | null | undefined): Partial<SalesDocument> & WorkshopDocumentKeys {
  if (!base) return {};
  const kept: Record<string, unknown> = { ...base };
  for (const key of BUILT_KEYS) delete kept[key];
  return kept as Partial<SalesDocument>;
}

/** The studio's document: the draft priced and laid over the document it opened, if any. */
export function buildStudioDocument(draft: InvoiceDraftState, settings: StudioSettings): SalesDocument {
  const { profile, quoteMode } = settings;
  const gst: StudioGstValues = { ...initialGstValues(draft.customerState), ...settings.gst };
  const pack = studioPack(profile);
  const currency = shopCurrency(profile);
  const priceMode = profile.priceMode ?? "exclusive";
  const totals = studioTotals(draft, profile, gst.placeOfSupply);
  const now = settings.now ?? timestamp();
  const title = gst.documentTitle;
  const customerSnapshot = customerSnapshotOf(draft, gst, pack.code);
  const notes =
    draft.notes || (quoteMode && settings.validUntil ? quoteValidityNote(settings.validUntil) : "");

  const built: SalesDocument = {
    ...baseKeys(settings.base),
    id: draft.draftId,
    docType: quoteMode ? "quote" : "invoice",
    documentTitle: title,
    documentKind: title,
    isComposition: title === "BILL OF SUPPLY",
    status: "draft",
    number: null,
    seriesId: quoteMode ? "QUOTE" : "INVOICE",
    issueDate: draft.issueDate,
    currency,
    priceMode,
    lines: draft.items,
    tradeIns: (draft.tradeIns.length > 0
      ? draft.tradeIns
      : draft.oldGoldExchange
        ? [draft.oldGoldExchange]
        : []
    ).map(storedTradeIn),
    // What the engine actually took off, so the ledger, the record and the print agree.
    invoiceDiscount: totals.discountTotal,
    engineResult: totals,
    customerSnapshot,
    businessSnapshot: businessSnapshotOf(profile, settings, currency, priceMode),
    createdBy: settings.currentUserId || "owner",
    // A draft resumed keeps the day it was begun.
    createdAt: settings.base?.createdAt || now,
    updatedAt: now,
  };
  if (title === "BILL OF SUPPLY") built.compositionDeclaration = gst.compositionDeclaration;
  if (title === "CREDIT NOTE") {
    built.originalInvoiceNumber = gst.originalInvoiceNumber;
    built.originalInvoiceDate = gst.originalInvoiceDate;
  }
  if (carriesGst(profile)) built.gstMeta = gstMetaOf(profile, gst);
  if (quoteMode) {
    if (settings.validUntil) built.validUntil = settings.validUntil;
    built.lockMetalPrices = settings.lockMetalPrices ?? true;
    built.quoteStatus = "draft";
  } else if (draft.dueDate) {
    built.dueDate = draft.dueDate;
  }
  if (draft.customer.id) built.customerId = draft.customer.id;
  if (notes) built.notes = notes;
  return built;
}
