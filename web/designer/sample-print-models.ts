// Bills to show a template with before the shop has issued one: fixed Indian samples (a retail
// invoice, a business invoice with every optional block, a bill of supply), a generated 40-line
// invoice for pagination, and the shop's own latest invoice when there is one.

import { amountInWords } from "../engine/words";
import type { PrintModel, PrintPayment } from "../print/print-model";
import type { PrintRow } from "../print/print-rows";

export type SampleModelId = "b2c_intra" | "b2b_inter" | "bill_of_supply" | "long_40" | "last_invoice";

export const SAMPLE_PRINT_MODELS: ReadonlyArray<{ id: SampleModelId; label: string }> = [
  { id: "b2c_intra", label: "B2C Intra-State Sample" },
  { id: "b2b_inter", label: "B2B Inter-State Sample" },
  { id: "bill_of_supply", label: "Bill of Supply Sample" },
  { id: "long_40", label: "Long Invoice (40 lines)" },
  { id: "last_invoice", label: "My Last Invoice" },
];

const SHOP_NAME = "Orvelline Fine Jewellery Atelier";
const UPI_ID = "orvellineatelier@okbank";

function deepFreeze<T>(value: T): T {
  if (typeof value === "object" && value !== null) {
    for (const member of Object.values(value)) deepFreeze(member);
    Object.freeze(value);
  }
  return value;
}

/** Whole rupees in the Indian grouping with paise: 566624 -> "₹5,66,624.00". */
export function rupees(amount: number): string {
  return `₹${new Intl.NumberFormat("en-IN", { minimumFractionDigits: 2, maximumFractionDigits: 2 }).format(amount)}`;
}

function row(fields: Partial<PrintRow> & Pick<PrintRow, "index" | "name" | "amountText">): PrintRow {
  return {
    qty: 1,
    uqc: "GMS",
    originalItem: {},
    cgstRate: 0,
    cgstAmt: 0,
    sgstRate: 0,
    sgstAmt: 0,
    igstRate: 0,
    igstAmt: 0,
    taxRate: 0,
    taxAmt: 0,
    ...fields,
  };
}

function intraStateTax(taxable: number) {
  const half = Math.round(taxable * 1.5) / 100;
  return {
    cgstRate: 1.5,
    cgstAmt: half,
    sgstRate: 1.5,
    sgstAmt: half,
    taxRate: 3,
    taxAmt: Math.round(half * 200) / 100,
  };
}

const payment = (date: string, method: string, amount: number, receiptNumber: string): PrintPayment => ({
  date,
  method,
  amountText: rupees(amount),
  receiptNumber,
});

const retailRows: PrintRow[] = [
  row({
    index: 1,
    name: "Bridal Choker Necklace (22K)",
    subline: "Gross: 48.500g | Net: 46.200g | Purity: 22K (916) | HUID: AB12CD",
    hsCode: "7113",
    hallmarkId: "AB12CD",
    grossWeightText: "48.500 g",
    netWeightText: "46.200 g",
    rateText: "₹7,850.00/g",
    metalValueText: "₹3,62,670.00",
    makingText: "₹18,480.00",
    wastageText: "Nil",
    stoneText: "₹12,500.00",
    amountText: "₹3,93,650.00",
    taxableText: "₹3,93,650.00",
    lineTotalText: "₹4,05,459.50",
    ...intraStateTax(393650),
  }),
  row({
    index: 2,
    name: "Jhumka Earrings Pair (22K)",
    subline: "Gross: 18.200g | Net: 18.200g | Purity: 22K (916) | HUID: EF34GH",
    hsCode: "7113",
    hallmarkId: "EF34GH",
    grossWeightText: "18.200 g",
    netWeightText: "18.200 g",
    rateText: "₹7,850.00/g",
    metalValueText: "₹1,42,870.00",
    makingText: "₹9,100.00",
    wastageText: "Nil",
    stoneText: "₹4,500.00",
    amountText: "₹1,56,470.00",
    taxableText: "₹1,56,470.00",
    lineTotalText: "₹1,61,164.10",
    ...intraStateTax(156470),
  }),
];

const RETAIL_WORDS = "INR Five Lakh Sixty-Six Thousand Six Hundred Twenty-Four Only";

export const SAMPLE_B2C_INTRA_MODEL: PrintModel = deepFreeze({
  title: "TAX INVOICE",
  number: "INV-2026-0842",
  dates: { issueDate: "25 Oct 2026", dueDate: "25 Oct 2026" },
  businessBlock: {
    name: SHOP_NAME,
    addressLines: ["14 Zaveri Bazaar, Kalbadevi", "Mumbai, Maharashtra 400002"],
    taxId: { label: "GSTIN", value: "27AAACO1234F1Z5" },
    secondaryId: { label: "PAN", value: "AAACO1234F" },
    pan: "AAACO1234F",
    extraRegistrations: [],
    phone: "+91 22 4000 1234",
    email: "atelier@orvelline.example",
    website: "www.orvelline.example",
    logoUrl: "",
    printSignatureOnBills: false,
  },
  customerBlock: {
    name: "Ananya Deshpande",
    addressLines: ["Flat 702, Sea Breeze Towers", "Bandra West, Mumbai 400050"],
    phone: "+91 98200 12345",
    email: "ananya.d@example.in",
    stateName: "Maharashtra",
    stateCode: "27",
  },
  rows: retailRows,
  totalsRows: [
    { label: "Taxable Amount", amountText: "₹5,50,120.00" },
    { label: "CGST (1.5%)", amountText: "₹8,251.80" },
    { label: "SGST (1.5%)", amountText: "₹8,251.80" },
    { label: "Total Amount Due", amountText: "₹5,66,623.60", emphasis: true },
    { label: "Rounded Grand Total", amountText: "₹5,66,624.00", emphasis: true },
  ],
  taxRows: [
    { label: "CGST", rateText: "1.5%", amountText: "₹8,251.80" },
    { label: "SGST", rateText: "1.5%", amountText: "₹8,251.80" },
  ],
  paymentInfo: {
    statusText: "PAID",
    paidText: "₹5,66,624.00",
    balanceText: "₹0.00",
    payments: [payment("25 Oct 2026", "UPI", 566624, "UPI/629811234567")],
  },
  terms: [
    "1. Gold purity certified with government hallmark.",
    "2. Goods once sold can be exchanged within 7 days in original condition.",
    "3. Making charges non-refundable on buyback.",
  ].join("\n"),
  bankDetails: {
    bankName: "State Bank of India",
    accountName: SHOP_NAME,
    accountNumber: "30481234567890",
    ifscOrRouting: "SBIN0000300",
    bankBranch: "Kalbadevi, Mumbai",
    upiId: UPI_ID,
  },
  bankBlock: {
    accountHolder: SHOP_NAME,
    bankName: "State Bank of India",
    accountNumber: "30481234567890",
    ifsc: "SBIN0000300",
    branch: "Kalbadevi, Mumbai",
    upiId: UPI_ID,
  },
  upiBlock: {
    uri: `upi://pay?pa=${UPI_ID}&pn=${encodeURIComponent(SHOP_NAME)}&am=566624.00&cu=INR`,
  },
  gst: {
    invoiceKind: "B2C",
    supplyTypeText: "Intra-State",
    placeOfSupplyText: "27-Maharashtra",
    reverseChargeText: "No",
    customFields: [],
    hsnSummary: {
      rows: [
        {
          hsn: "7113",
          description: "Articles of jewellery & parts thereof",
          uqc: "GMS",
          totalQty: 64.4,
          taxableValue: 550120,
          cgstRate: 1.5,
          cgstAmount: 8251.8,
          sgstRate: 1.5,
          sgstAmount: 8251.8,
          igstRate: 0,
          igstAmount: 0,
          totalTax: 16503.6,
        },
      ],
      totals: {
        totalQty: 64.4,
        taxableValue: 550120,
        cgstAmount: 8251.8,
        sgstAmount: 8251.8,
        igstAmount: 0,
        totalTax: 16503.6,
      },
    },
    taxInWords: "INR Sixteen Thousand Five Hundred Three and Sixty Paise Only",
    amountInWordsText: RETAIL_WORDS,
    copyLabel: "",
  },
  flags: {
    isVoid: false,
    isCopy: false,
    isDraft: false,
    hideTax: false,
    showAmountInWords: true,
    wordsText: RETAIL_WORDS,
    isComposition: false,
  },
  currency: "INR",
  moneyLocale: "en-IN",
  paperSize: "a4",
  accentColor: "#111111",
  qrData: "",
  isIndiaRegion: true,
  qrReferenceText: "INV-2026-0842",
});

const B2B_WORDS = "INR Eight Lakh Seventy Thousand Three Hundred Fifty Only";

export const SAMPLE_B2B_INTER_MODEL: PrintModel = deepFreeze({
  ...SAMPLE_B2C_INTRA_MODEL,
  number: "INV-2026-B2B-019",
  title: "TAX INVOICE",
  customerBlock: {
    name: "Kaveri Luxe Retail Pvt. Ltd.",
    addressLines: ["3rd Floor, Prestige Meridian, MG Road", "Bengaluru, Karnataka 560001"],
    phone: "+91 80 4111 2233",
    taxId: { label: "GSTIN", value: "29AABCK5678L1Z2" },
    stateName: "Karnataka",
    stateCode: "29",
  },
  shippingBlock: {
    name: "Kaveri Luxe Central Warehouse",
    addressLines: ["Plot 21, Peenya Industrial Area", "Bengaluru, Karnataka 560058"],
    phone: "+91 80 4111 2299",
  },
  rows: [
    row({
      index: 1,
      name: "Diamond Bangle (18K)",
      subline: "Gross: 32.400g | Net: 29.900g | Purity: 18K (750) | HUID: JK56LM | Cert: IGI-LG-5523817",
      hsCode: "7113",
      hallmarkId: "JK56LM",
      certificate: "IGI-LG-5523817",
      grossWeightText: "32.400 g",
      netWeightText: "29.900 g",
      rateText: "₹6,450.00/g",
      metalValueText: "₹1,92,855.00",
      makingText: "₹35,000.00",
      wastageText: "Nil",
      stoneText: "₹6,17,145.00",
      amountText: "₹8,45,000.00",
      taxableText: "₹8,45,000.00",
      lineTotalText: "₹8,70,350.00",
      igstRate: 3,
      igstAmt: 25350,
      taxRate: 3,
      taxAmt: 25350,
    }),
  ],
  totalsRows: [
    { label: "Taxable Amount", amountText: "₹8,45,000.00" },
    { label: "IGST (3.0%)", amountText: "₹25,350.00" },
    { label: "Total Invoice Value", amountText: "₹8,70,350.00", emphasis: true },
  ],
  taxRows: [{ label: "IGST", rateText: "3%", amountText: "₹25,350.00" }],
  paymentInfo: {
    statusText: "PARTIAL",
    paidText: "₹5,00,000.00",
    balanceText: "₹3,70,350.00",
    payments: [payment("24 Oct 2026", "RTGS", 500000, "SBINR52026102400123")],
  },
  gst: {
    invoiceKind: "B2B",
    supplyTypeText: "Inter-State",
    placeOfSupplyText: "29-Karnataka",
    reverseChargeText: "No",
    shipToLines: [
      "Kaveri Luxe Central Warehouse",
      "Plot 21, Peenya Industrial Area",
      "Bengaluru, Karnataka 560058",
    ],
    transportLines: [
      "Mode: Road | Transporter: Sahyadri Secure Logistics",
      "Vehicle No: MH-01-AB-4521 | LR No: SSL-88213",
      "E-Way Bill: 3310 4521 8876 (Valid till 28 Oct 2026)",
    ],
    poLine: "PO No: KLR/PO/2026/1187 (Dated: 20 Oct 2026)",
    einvoice: {
      irn: "a3f1c9e27b4d8e05f6a2b1c3d4e5f60718293a4b5c6d7e8f9012a3b4c5d6e7f8",
      ackNo: "112233445566",
      ackDate: "25/10/2026 14:15:00",
      signedQr: "SAMPLE_E_INVOICE_SIGNED_QR_PAYLOAD_ORVELINE_2026",
    },
    customFields: [],
    hsnSummary: {
      rows: [
        {
          hsn: "7113",
          description: "Diamond studded gold jewellery",
          uqc: "GMS",
          totalQty: 32.4,
          taxableValue: 845000,
          cgstRate: 0,
          cgstAmount: 0,
          sgstRate: 0,
          sgstAmount: 0,
          igstRate: 3,
          igstAmount: 25350,
          totalTax: 25350,
        },
      ],
      totals: {
        totalQty: 32.4,
        taxableValue: 845000,
        cgstAmount: 0,
        sgstAmount: 0,
        igstAmount: 25350,
        totalTax: 25350,
      },
    },
    taxInWords: "INR Twenty-Five Thousand Three Hundred Fifty Only",
    amountInWordsText: B2B_WORDS,
    copyLabel: "",
  },
  flags: { ...SAMPLE_B2C_INTRA_MODEL.flags, wordsText: B2B_WORDS },
  qrReferenceText: "INV-2026-B2B-019",
});

const SUPPLY_WORDS = "INR Thirty-Five Thousand Seven Hundred Fifty Only";

export const SAMPLE_BILL_OF_SUPPLY_MODEL: PrintModel = deepFreeze({
  ...SAMPLE_B2C_INTRA_MODEL,
  title: "BILL OF SUPPLY",
  number: "BOS-2026-0038",
  rows: [
    row({
      index: 1,
      name: "Puja Thali Set (999 Fine Silver)",
      subline: "Gross: 350.000g | Net: 350.000g | Purity: 999 Fine Silver",
      hsCode: "7114",
      grossWeightText: "350.000 g",
      netWeightText: "350.000 g",
      rateText: "₹95.00/g",
      metalValueText: "₹33,250.00",
      makingText: "₹2,500.00",
      wastageText: "5.000 g (1.5%)",
      stoneText: "-",
      amountText: "₹35,750.00",
    }),
  ],
  totalsRows: [{ label: "Total Value of Supply", amountText: "₹35,750.00", emphasis: true }],
  taxRows: [],
  gst: {
    invoiceKind: "B2C",
    placeOfSupplyText: "27-Maharashtra",
    amountInWordsText: SUPPLY_WORDS,
  } as PrintModel["gst"],
  flags: { ...SAMPLE_B2C_INTRA_MODEL.flags, hideTax: true, wordsText: SUPPLY_WORDS },
  qrReferenceText: "BOS-2026-0038",
});

const roundHalfUp = (value: number) => Math.round(value + 1e-9);
const grouped = (amount: number) => new Intl.NumberFormat("en-IN").format(amount);

/** Line t (1 to 40) of the long sample: weights cycle so pages hold rows of several heights. */
export function longSampleRow(t: number): PrintRow {
  const grams = 5 + (t % 10) * 1.5;
  const amount = roundHalfUp(grams * 8200);
  const tax = roundHalfUp(grams * 8200 * 0.03);
  const half = roundHalfUp(grams * 8200 * 0.015);
  const weight = grams.toFixed(3);
  return row({
    index: t,
    name: `Gold Ornament Item #${t} (22K Hallmarked)`,
    subline: `Weight: ${weight}g | Purity: 22K (916) | HUID: HUID${1000 + t}`,
    hsCode: "7113",
    hallmarkId: `HUID${1000 + t}`,
    grossWeightText: `${weight} g`,
    netWeightText: `${weight} g`,
    rateText: "₹7,850.00/g",
    metalValueText: `₹${grouped(roundHalfUp(grams * 7850))}.00`,
    makingText: `₹${grouped(roundHalfUp(grams * 350))}.00`,
    wastageText: `${(grams * 0.025).toFixed(3)} g (2.5%)`,
    stoneText: "-",
    amountText: `₹${grouped(amount)}.00`,
    taxableText: `₹${grouped(amount)}.00`,
    lineTotalText: `₹${grouped(amount + tax)}.00`,
    cgstRate: 1.5,
    cgstAmt: half,
    sgstRate: 1.5,
    sgstAmt: half,
    taxRate: 3,
    taxAmt: tax,
  });
}

export function buildLongSampleModel(): PrintModel {
  const rows = Array.from({ length: 40 }, (_, i) => longSampleRow(i + 1));
  const taxable = rows.reduce((sum, r) => sum + roundHalfUp(Number(r.amountText.replace(/[₹,]/g, ""))), 0);
  const half = rows.reduce((sum, r) => sum + r.cgstAmt, 0);
  const retail = structuredClone(SAMPLE_B2C_INTRA_MODEL) as PrintModel;
  return {
    ...retail,
    number: "INV-2026-LONG40",
    rows,
    totalsRows: [
      { label: "Subtotal (40 Items)", amountText: rupees(taxable) },
      { label: "CGST (1.5%)", amountText: rupees(half) },
      { label: "SGST (1.5%)", amountText: rupees(half) },
      { label: "Grand Total", amountText: rupees(taxable + 2 * half), emphasis: true },
    ],
    gst: {
      ...retail.gst!,
      taxInWords: amountInWords(2 * half, "INR", { numbering: "indian" }),
      amountInWordsText: amountInWords(taxable + 2 * half, "INR", { numbering: "indian" }),
    },
    qrReferenceText: "INV-2026-LONG40",
  };
}

/** The sample for the picker's id; the fixed samples are shared and frozen. */
export function getSamplePrintModel(id: string, latestInvoice?: PrintModel | null): PrintModel {
  switch (id) {
    case "b2b_inter":
      return SAMPLE_B2B_INTER_MODEL;
    case "bill_of_supply":
      return SAMPLE_BILL_OF_SUPPLY_MODEL;
    case "long_40":
      return buildLongSampleModel();
    case "last_invoice":
      return latestInvoice ?? SAMPLE_B2B_INTER_MODEL;
    default:
      return SAMPLE_B2C_INTRA_MODEL;
  }
}
