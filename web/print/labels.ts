// The printed wording of the bill's headings in English and Hindi, and the names of the copies.
// A bilingual bill prints the Hindi line under the English one wherever a heading has both.

export interface BilingualText {
  en: string;
  hi?: string;
}

export const BILINGUAL_LABELS = {
  taxInvoice: { en: "Tax Invoice", hi: "कर चालान" },
  billOfSupply: { en: "Bill of Supply", hi: "आपूर्ति बिल" },
  invoiceCumBill: { en: "Invoice-cum-Bill of Supply", hi: "चालान सह आपूर्ति बिल" },
  retailInvoice: { en: "Retail Invoice", hi: "खुदरा चालान" },
  creditNote: { en: "Credit Note", hi: "क्रेडिट नोट" },
  estimate: { en: "Estimate / Quotation", hi: "अनुमान / कोटेशन" },
  invoiceNo: { en: "Invoice No.", hi: "बिल संख्या" },
  date: { en: "Date", hi: "दिनांक" },
  dueDate: { en: "Due Date", hi: "नियत दिनांक" },
  billTo: { en: "Bill to", hi: "ग्राहक" },
  shipTo: { en: "Ship to", hi: "डिलीवरी पता" },
  seller: { en: "Seller", hi: "विक्रेता" },
  description: { en: "Description", hi: "विवरण" },
  hsn: { en: "HSN", hi: "एचएसएन" },
  huid: { en: "HUID", hi: "एचयूआईडी" },
  certificate: { en: "Cert No.", hi: "प्रमाणपत्र" },
  tagNo: { en: "Tag No.", hi: "टैग संख्या" },
  purity: { en: "Purity", hi: "शुद्धता" },
  qty: { en: "Qty", hi: "मात्रा" },
  rate: { en: "Rate", hi: "दर" },
  amount: { en: "Amount", hi: "राशि" },
  taxableValue: { en: "Taxable value", hi: "कर योग्य मूल्य" },
  subtotal: { en: "Subtotal", hi: "उप-योग" },
  discount: { en: "Discount", hi: "छूट" },
  roundOff: { en: "Round off", hi: "पूर्णांकन" },
  total: { en: "Total", hi: "कुल" },
  grandTotal: { en: "Grand total", hi: "कुल देय राशि" },
  amountInWords: { en: "Amount in words", hi: "शब्दों में राशि" },
  taxInWords: { en: "Tax amount in words", hi: "कर राशि शब्दों में" },
  termsAndConditions: { en: "Terms and conditions", hi: "नियम व शर्तें" },
  declaration: { en: "Declaration", hi: "घोषणा" },
  authorisedSignatory: { en: "Authorised signatory", hi: "अधिकृत हस्ताक्षरकर्ता" },
  receiversSignature: { en: "Receiver's signature", hi: "प्राप्तकर्ता के हस्ताक्षर" },
  thankYou: { en: "Thank you", hi: "धन्यवाद" },
  grossWeight: { en: "Gross weight", hi: "कुल वज़न" },
  netWeight: { en: "Net weight", hi: "शुद्ध वज़न" },
  makingCharges: { en: "Making charges", hi: "मेकिंग चार्ज" },
  wastage: { en: "Wastage", hi: "छीजन / वेस्टेज" },
  stone: { en: "Stone", hi: "नग / स्टोन" },
  oldGoldExchange: { en: "Old gold exchange", hi: "पुराना सोना" },
  amountPayable: { en: "Amount payable", hi: "देय राशि" },
  balanceDue: { en: "Balance due", hi: "शेष राशि" },
  paidAmount: { en: "Paid amount", hi: "भुगतान की गई राशि" },
  placeOfSupply: { en: "Place of supply", hi: "आपूर्ति का स्थान" },
  supplyType: { en: "Supply type", hi: "आपूर्ति का प्रकार" },
  reverseCharge: { en: "Reverse charge", hi: "रिवर्स चार्ज" },
  invoiceKind: { en: "Invoice kind", hi: "चालान प्रकार" },
  bankDetails: { en: "Bank details", hi: "बैंक विवरण" },
  subjectToJurisdiction: { en: "Subject to jurisdiction", hi: "क्षेत्राधिकार के अधीन" },
  eAndOE: { en: "E & O.E.", hi: "भूल चूक लेनी देनी" },
  computerGeneratedNote: { en: "This is a computer generated invoice", hi: "यह कंप्यूटर जनरेटेड चालान है" },
  scanToPay: { en: "Scan to pay", hi: "भुगतान हेतु स्कैन करें" },
  hsnSummary: { en: "HSN / SAC summary", hi: "एचएसएन / एसएसी सारांश" },
  taxRate: { en: "Tax rate", hi: "कर दर" },
  taxAmount: { en: "Tax amount", hi: "कर राशि" },
  cgst: { en: "CGST", hi: "सीजीएसटी" },
  sgst: { en: "SGST", hi: "एसजीएसटी" },
  igst: { en: "IGST", hi: "आईजीएसटी" },
  sno: { en: "S.No.", hi: "क्र.सं." },
} as const satisfies Record<string, Required<BilingualText>>;

export type BilingualLabelKey = keyof typeof BILINGUAL_LABELS;

const LABEL_ENTRIES = Object.entries(BILINGUAL_LABELS) as [BilingualLabelKey, Required<BilingualText>][];

/**
 * The wording for a key, or for a text that reads like one of the labels ("TAX INVOICE" finds
 * "Tax Invoice"); any other text is its own English wording, with no Hindi.
 */
export function lookupLabel(keyOrText: string): BilingualText {
  if (Object.hasOwn(BILINGUAL_LABELS, keyOrText)) return BILINGUAL_LABELS[keyOrText as BilingualLabelKey];
  const wanted = keyOrText.trim().toLowerCase();
  const byText = LABEL_ENTRIES.find(([, label]) => label.en.toLowerCase() === wanted);
  return byText ? byText[1] : { en: keyOrText };
}

/** The printed names of the three statutory copies; office copies print under their own names. */
export const COPY_LABELS = {
  original: "Original for Recipient",
  duplicate: "Duplicate for Transporter",
  triplicate: "Triplicate for Supplier",
} as const;

export function copyLabelText(copy: string): string {
  return Object.hasOwn(COPY_LABELS, copy) ? COPY_LABELS[copy as keyof typeof COPY_LABELS] : copy;
}
