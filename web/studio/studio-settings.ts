// The bill's values the studio keeps beside the draft: its title, the GST and delivery details an
// Indian tax invoice prints, and the shop's bill look. Each starts from a fixed initial value and
// a stored document or setting lays its own over it.

import type {
  CustomField,
  EinvoiceDetails,
  GstShipTo,
  GstTransport,
  SalesDocument,
} from "../model/sales-document";

export const DOCUMENT_TITLES = [
  "TAX INVOICE",
  "BILL OF SUPPLY",
  "INVOICE-CUM-BILL OF SUPPLY",
  "RETAIL INVOICE",
  "CREDIT NOTE",
  "ESTIMATE",
] as const;

/** The short list of Indian states the customer card offers as place of supply. */
export const GST_STATE_CODES: readonly { code: string; name: string }[] = [
  { code: "01", name: "Jammu & Kashmir" },
  { code: "02", name: "Himachal Pradesh" },
  { code: "03", name: "Punjab" },
  { code: "04", name: "Chandigarh" },
  { code: "06", name: "Haryana" },
  { code: "07", name: "Delhi" },
  { code: "08", name: "Rajasthan" },
  { code: "09", name: "Uttar Pradesh" },
  { code: "10", name: "Bihar" },
  { code: "19", name: "West Bengal" },
  { code: "24", name: "Gujarat" },
  { code: "27", name: "Maharashtra" },
  { code: "29", name: "Karnataka" },
  { code: "32", name: "Kerala" },
  { code: "33", name: "Tamil Nadu" },
  { code: "36", name: "Telangana" },
  { code: "37", name: "Andhra Pradesh" },
];

/** The document nature and GST details of the bill, as the screen holds them. */
export interface StudioGstValues {
  documentTitle: string;
  compositionDeclaration: boolean;
  originalInvoiceNumber: string;
  originalInvoiceDate: string;
  invoiceKind: "B2B" | "B2C";
  placeOfSupply: string;
  reverseCharge: boolean;
  shipToOn: boolean;
  shipTo: GstShipTo;
  transport: GstTransport;
  poNo: string;
  poDate: string;
  einvoice: EinvoiceDetails;
  customFields: CustomField[];
}

/** The values of a new bill; the place of supply starts at the buyer's state. */
export function initialGstValues(customerState: string): StudioGstValues {
  return {
    documentTitle: "TAX INVOICE",
    compositionDeclaration: false,
    originalInvoiceNumber: "",
    originalInvoiceDate: "",
    invoiceKind: "B2C",
    placeOfSupply: customerState,
    reverseCharge: false,
    shipToOn: false,
    shipTo: { name: "", line1: "", line2: "", city: "", stateCode: "", postalCode: "" },
    transport: { mode: "Road", vehicleNo: "", lrNo: "", ewayBillNo: "", dispatchDate: "" },
    poNo: "",
    poDate: "",
    einvoice: { irn: "", ackNo: "", ackDate: "", signedQr: "" },
    customFields: [],
  };
}

/** The values a stored document carries, laid over those of a new bill. */
export function gstValuesOf(document: SalesDocument, customerState: string): StudioGstValues {
  const values = initialGstValues(customerState);
  const meta = document.gstMeta ?? {};
  const title = document.documentKind || document.documentTitle;
  if (title) values.documentTitle = title;
  if (
    typeof document.compositionDeclaration === "string" ||
    typeof document.compositionDeclaration === "boolean"
  )
    values.compositionDeclaration = Boolean(document.compositionDeclaration);
  if (document.originalInvoiceNumber) values.originalInvoiceNumber = document.originalInvoiceNumber;
  if (document.originalInvoiceDate) values.originalInvoiceDate = document.originalInvoiceDate;
  if (meta.invoiceKind) values.invoiceKind = meta.invoiceKind;
  if (meta.placeOfSupplyStateCode) values.placeOfSupply = meta.placeOfSupplyStateCode;
  if (meta.reverseCharge !== undefined) values.reverseCharge = meta.reverseCharge;
  if (meta.shipTo) {
    values.shipTo = { ...values.shipTo, ...meta.shipTo };
    values.shipToOn = true;
  }
  if (meta.transport) values.transport = { ...values.transport, ...meta.transport };
  if (meta.poNo) values.poNo = meta.poNo;
  if (meta.poDate) values.poDate = meta.poDate;
  if (meta.einvoice) values.einvoice = { ...values.einvoice, ...meta.einvoice };
  if (meta.customFields) values.customFields = meta.customFields;
  return values;
}

/** The shop's bill look as the studio keeps it (setting `templateSettings`). */
export interface TemplateSettings {
  templateId?: string;
  accentColor?: string;
  logoPosition?: string;
  showMakingBreakdown?: boolean;
  showAmountInWords?: boolean;
  [key: string]: unknown;
}

export const DEFAULT_TEMPLATE_SETTINGS: Readonly<TemplateSettings> = Object.freeze({
  templateId: "modern-minimal",
  accentColor: "#B39252",
  logoPosition: "left",
  showMakingBreakdown: true,
  showAmountInWords: true,
  showHsCode: true,
  showHallmarkAndCertificate: true,
  showWeights: true,
  showStoneDetails: true,
  showBankDetails: true,
  showQr: true,
  showUpiQr: true,
  showSignature: true,
  showTerms: true,
  footerText: "Thank you for your valued patronage.",
  markReprintsAsCopy: true,
});

/**
 * A stored record replaces the default whole: keys it lacks stay missing, so a template's own
 * colour shows when no accent is stored. Anything but a record keeps the default.
 */
export function templateSettingsFrom(stored: unknown): TemplateSettings {
  return stored !== null && typeof stored === "object" && !Array.isArray(stored)
    ? (stored as TemplateSettings)
    : { ...DEFAULT_TEMPLATE_SETTINGS };
}

/** The logo position as templates spell it. */
export function logoLayout(position: string | undefined): string | undefined {
  return position === "centre" ? "center" : position;
}
