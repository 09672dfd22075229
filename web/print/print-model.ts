// A bill prints texts, not numbers: every amount, weight, date and label is worked out once, here,
// before layout. The model is independent of any template; blocks only place its texts and
// pagination only counts its rows.

import type { TemplateSnapshot } from "./template-definition";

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

export interface PrintRow {
  index: number;
  name: string;
  subline?: string;
  hsCode?: string;
  hallmarkId?: string;
  certificate?: string;
  weightText?: string;
  grossWeightText?: string;
  netWeightText?: string;
  qty: number;
  rateText?: string;
  makingText?: string;
  wastageText?: string;
  stoneText?: string;
  metalValueText?: string;
  amountText: string;
  taxableText?: string;
  lineTotalText?: string;
  /** The document's own line, for blocks that need a field the row does not carry. */
  originalItem: unknown;
  uqc: string;
  cgstRate: number;
  cgstAmt: number;
  sgstRate: number;
  sgstAmt: number;
  igstRate: number;
  igstAmt: number;
  taxRate: number;
  taxAmt: number;
}

export interface PrintTotalsRow {
  label: string;
  amountText: string;
  emphasis?: true;
}

export interface PrintTaxRow {
  label: string;
  rateText?: string;
  amountText: string;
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

export interface PrintHsnSummaryRow {
  hsn: string;
  description?: string;
  uqc?: string;
  totalQty: number;
  taxableValue: number;
  cgstRate: number;
  cgstAmount: number;
  sgstRate: number;
  sgstAmount: number;
  igstRate: number;
  igstAmount: number;
  totalTax: number;
  adjustedBy?: number;
}

export interface PrintHsnSummary {
  rows: PrintHsnSummaryRow[];
  totals: {
    totalQty: number;
    taxableValue: number;
    cgstAmount: number;
    sgstAmount: number;
    igstAmount: number;
    totalTax: number;
  };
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
  hsnSummary: PrintHsnSummary;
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
  paperSize: "a4" | "letter";
  accentColor: string;
  qrData: string;
  upiQrData?: string;
  isIndiaRegion: boolean;
  qrReferenceText: string;
  templateSnapshot?: TemplateSnapshot;
}
