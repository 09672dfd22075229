import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { getPack } from "../engine/packs";
import { type LineInput, priceLine } from "../engine/pricing";
import { buildTaxInput } from "../engine/tax-input";
import { computeTotals } from "../engine/totals";
import type { SalesDocument, TradeInEntry } from "../model/sales-document";
import { BUILTIN_TEMPLATES_BY_ID } from "./builtin-templates";
import { type PrintModel, buildPrintModel } from "./print-model";
import { SAMPLE_INVOICE } from "../data/legacy-samples";
import { type BoutiqueProfile, DEFAULT_BOUTIQUE_PROFILE } from "../model/boutique-profile";

// ---------------------------------------------------------------------------------------------
// Fixtures: documents priced and totalled by the engine, as the invoice studio makes them.

const RING: LineInput = {
  name: "Gold Ring",
  purity: "22K",
  metalType: "gold",
  hsCode: "7113.19",
  grossGrams: 10,
  stoneDeductionGrams: 0.5,
  ratePerGram: 6000,
  makingMethod: "flat",
  makingRate: 5000,
  hallmarkId: "AB12CD",
  certificate: { lab: "IGI", number: "C-77" },
};

const SELLER = {
  packCode: "IN",
  name: "Lakshmi Jewellers",
  taxId: "27AAAAA0000A1Z5",
  secondaryTaxId: "AAAAA0000A",
  address: { line1: "1 Zaveri Bazaar", city: "Mumbai", region: "27" },
  upiId: "shop@okaxis",
  bankName: "HDFC Bank",
  accountNumber: "50100012345",
  ifscOrSwift: "HDFC0000123",
};

const BUYER = {
  name: "Asha Rao",
  phone: "+91 98200 00000",
  taxId: "27ABCDE1234F1Z5",
  address: { line1: "12 MG Road", city: "Pune", region: "27", postalCode: "411001" },
};

interface DocSpec {
  lines?: LineInput[];
  supplyType?: "intra" | "inter";
  tradeIns?: TradeInEntry[];
  currency?: string;
  packCode?: string;
  extra?: Partial<SalesDocument>;
}

function salesDocument(spec: DocSpec = {}): SalesDocument {
  const currency = spec.currency ?? "INR";
  const pack = getPack(spec.packCode ?? "IN");
  const lines = (spec.lines ?? [RING]).map((line) => priceLine(line, { currency }));
  const tradeInCredit = (spec.tradeIns ?? []).reduce((sum, t) => sum + (t.valuation ?? 0), 0);
  const engineResult = computeTotals({
    lines,
    currency,
    tradeInCredit,
    ...buildTaxInput(pack, spec.supplyType ?? "intra"),
  });
  return {
    id: "doc_1",
    docType: "invoice",
    status: "issued",
    number: "INV/2026/0001",
    issueDate: "2026-01-15",
    currency,
    lines,
    tradeIns: spec.tradeIns ?? [],
    engineResult,
    customerSnapshot: BUYER,
    businessSnapshot: { ...SELLER, packCode: spec.packCode ?? "IN" },
    gstMeta: { supplyType: spec.supplyType ?? "intra" },
    documentTitle: "TAX INVOICE",
    documentKind: "TAX INVOICE",
    ...spec.extra,
  };
}

const labelled = (rows: { label: string; amountText: string }[]) =>
  rows.map((r) => `${r.label}: ${r.amountText}`);

// Freeze the clock so documents without a date print a known "today".
beforeEach(() => {
  vi.useFakeTimers();
  vi.setSystemTime(new Date("2026-03-04T10:00:00Z"));
});
afterEach(() => {
  vi.useRealTimers();
});

// ---------------------------------------------------------------------------------------------

describe("buildPrintModel, current documents", () => {
  it("prints an intra-state GST invoice", () => {
    const model = buildPrintModel(salesDocument(), {});
    expect(model.title).toBe("TAX INVOICE");
    expect(model.number).toBe("INV/2026/0001");
    expect(model.dates).toEqual({ issueDate: "15/01/2026" });
    expect(model.rows).toHaveLength(1);
    expect(model.rows[0]).toMatchObject({
      index: 1,
      name: "Gold Ring",
      subline: "22K · Gold · 9.500 g net · HUID: AB12CD · Cert: IGI C-77",
      hsCode: "7113.19",
      hallmarkId: "AB12CD",
      certificate: "C-77",
      weightText: "10.000 g",
      grossWeightText: "10.000 g",
      netWeightText: "9.500 g",
      qty: 1,
      rateText: "₹6,000.00/g",
      makingText: "₹5,000.00",
      metalValueText: "₹57,000.00",
      amountText: "₹62,000.00",
      taxableText: "₹62,000.00",
      lineTotalText: "₹63,860.00",
      uqc: "PCS",
      cgstRate: 1.5,
      cgstAmt: 930,
      sgstRate: 1.5,
      sgstAmt: 930,
      igstAmt: 0,
      taxRate: 3,
      taxAmt: 1860,
    });
    expect(labelled(model.totalsRows)).toEqual([
      "Subtotal: ₹62,000.00",
      "CGST (1.5%): ₹930.00",
      "SGST (1.5%): ₹930.00",
      "Total: ₹63,860.00",
    ]);
    expect(model.totalsRows.filter((r) => r.emphasis).map((r) => r.label)).toEqual(["Total"]);
    expect(model.taxRows).toEqual([
      { label: "CGST", rateText: "1.5%", amountText: "₹930.00" },
      { label: "SGST", rateText: "1.5%", amountText: "₹930.00" },
    ]);
    expect(model.gst).toMatchObject({
      invoiceKind: "B2B",
      supplyTypeText: "Intra-State",
      placeOfSupplyText: "Maharashtra (27)",
      reverseChargeText: "No",
      taxInWords: "One Thousand Eight Hundred Sixty Rupees Only",
      amountInWordsText: "Sixty Three Thousand Eight Hundred Sixty Rupees Only",
      copyLabel: "Original for Recipient",
    });
    expect(model.gst?.hsnSummary.rows).toHaveLength(1);
    expect(model.paymentInfo).toEqual({
      statusText: "UNPAID",
      paidText: "₹0.00",
      balanceText: "₹63,860.00",
      payments: [],
    });
    expect(model.upiBlock.uri).toBe(
      "upi://pay?pa=shop@okaxis&pn=Lakshmi%20Jewellers&am=63860.00&cu=INR&tn=INV%2F2026%2F0001",
    );
    expect(model.upiQrData).toBe(model.upiBlock.uri);
    expect(model.qrData).toBe(model.upiBlock.uri);
    expect(model.qrReferenceText).toBe("Scan to Pay via UPI");
    expect(model.isIndiaRegion).toBe(true);
    expect(model.businessBlock).toMatchObject({
      name: "Lakshmi Jewellers",
      addressLines: ["1 Zaveri Bazaar", "Mumbai, Maharashtra"],
      taxId: { label: "GSTIN", value: "27AAAAA0000A1Z5" },
      secondaryId: { label: "PAN", value: "AAAAA0000A" },
      pan: "AAAAA0000A",
      logoUrl: "/logo.png",
      printSignatureOnBills: true,
    });
    expect(model.customerBlock).toEqual({
      name: "Asha Rao",
      addressLines: ["12 MG Road", "Pune, Maharashtra, 411001"],
      phone: "+91 98200 00000",
      taxId: { label: "GSTIN", value: "27ABCDE1234F1Z5" },
      stateName: "Maharashtra",
      stateCode: "27",
    });
    expect(model.paperSize).toBe("a4");
    expect(model.accentColor).toBe("#B39252");
    expect(model.rows[0].originalItem).toBe(salesDocumentLine(model));
  });

  it("prints an inter-state GST invoice with IGST", () => {
    const model = buildPrintModel(salesDocument({ supplyType: "inter" }), {});
    expect(labelled(model.totalsRows)).toEqual([
      "Subtotal: ₹62,000.00",
      "IGST (3%): ₹1,860.00",
      "Total: ₹63,860.00",
    ]);
    expect(model.taxRows).toEqual([{ label: "IGST", rateText: "3%", amountText: "₹1,860.00" }]);
    expect(model.rows[0]).toMatchObject({ cgstAmt: 0, sgstAmt: 0, igstRate: 3, igstAmt: 1860 });
    expect(model.gst?.supplyTypeText).toBe("Inter-State");
  });

  it("infers an inter-state supply from the rows when the document states none", () => {
    const doc = salesDocument({ supplyType: "inter" });
    const model = buildPrintModel({ ...doc, gstMeta: { placeOfSupplyStateCode: "29" } }, {});
    expect(model.gst?.supplyTypeText).toBe("Inter-State");
    // The recorded place of supply wins over the buyer's own state.
    expect(model.gst?.placeOfSupplyText).toBe("Karnataka (29)");
  });

  it.each<[string, Partial<SalesDocument>, Partial<PrintModel>, Partial<PrintModel["flags"]>]>([
    [
      "a bill of supply",
      { documentTitle: "BILL OF SUPPLY", documentKind: "BILL OF SUPPLY", isComposition: true },
      { title: "BILL OF SUPPLY" },
      {
        isComposition: true,
        hideTax: true,
        compositionDeclaration: "Composition taxable person, not eligible to collect tax on supplies",
      },
    ],
    [
      "a credit note",
      {
        docType: "credit_note",
        documentTitle: undefined,
        documentKind: undefined,
        originalInvoiceNumber: "INV/2025/0042",
        originalInvoiceDate: "2025-12-01",
      },
      { title: "CREDIT NOTE" },
      { originalInvoiceNumber: "INV/2025/0042", originalInvoiceDate: "2025-12-01", hideTax: false },
    ],
    [
      "a draft quotation",
      { docType: "quote", status: "draft", number: null, documentTitle: undefined, documentKind: undefined },
      { title: "QUOTATION", number: "— (Draft)" },
      { isDraft: true },
    ],
    [
      "an estimate",
      { documentTitle: "ESTIMATE", documentKind: "ESTIMATE" },
      { title: "ESTIMATE" },
      { estimateNotice: "Not a tax invoice" },
    ],
    ["a void invoice", { status: "void" }, {}, { isVoid: true }],
    ["a reprint", { reprintedCount: 2 }, {}, { isCopy: true }],
  ])("prints %s", (_name, extra, expected, flags) => {
    const model = buildPrintModel(salesDocument({ extra }), {});
    expect(model).toMatchObject(expected);
    expect(model.flags).toMatchObject(flags);
  });

  it.each([
    ["order", "CUSTOM ORDER"],
    ["repair", "REPAIR TICKET"],
    ["layaway", "LAYAWAY AGREEMENT"],
    ["appraisal", "VALUATION CERTIFICATE"],
  ])("titles a %s document %s", (docType, title) => {
    const extra = { docType, documentTitle: undefined, documentKind: undefined };
    expect(buildPrintModel(salesDocument({ extra }), {}).title).toBe(title);
  });

  it("prints a draft's number and status as a draft, and names it in the UPI note", () => {
    const model = buildPrintModel(salesDocument({ extra: { status: "draft", number: null } }), {});
    expect(model.number).toBe("— (Draft)");
    expect(model.paymentInfo.statusText).toBe("DRAFT");
    expect(model.upiBlock.uri).toContain(`&tn=${encodeURIComponent("— (Draft)")}`);
  });

  it("prints a trade-in as an allowance and the amount payable after it", () => {
    const tradeIns = [{ description: "Old bangle", netGrams: 5, purity: "22K", valuation: 25000 }];
    const model = buildPrintModel(salesDocument({ tradeIns }), {});
    expect(labelled(model.totalsRows)).toEqual([
      "Subtotal: ₹62,000.00",
      "CGST (1.5%): ₹930.00",
      "SGST (1.5%): ₹930.00",
      "Total: ₹63,860.00",
      "Trade-in Allowance: -₹25,000.00",
      "Amount Payable: ₹38,860.00",
    ]);
    expect(model.totalsRows.filter((r) => r.emphasis).map((r) => r.label)).toEqual([
      "Total",
      "Amount Payable",
    ]);
    expect(model.tradeIns).toEqual([
      { description: "Old bangle", netWeightText: "5.000 g", purityText: "22K", amountText: "₹25,000.00" },
    ]);
    expect(model.paymentInfo.balanceText).toBe("₹38,860.00");
    expect(model.flags.wordsText).toBe("Thirty Eight Thousand Eight Hundred Sixty Rupees Only");
    expect(model.upiBlock.uri).toContain("&am=38860.00&");
  });

  it("prints nothing to pay when the trade-in covers the whole bill", () => {
    const tradeIns = [{ description: "Old necklace", netWeight: 12, valuation: 63860 }];
    const model = buildPrintModel(salesDocument({ tradeIns }), {});
    expect(model.totalsRows.at(-1)).toEqual({ label: "Amount Payable", amountText: "₹0.00", emphasis: true });
    expect(model.paymentInfo.balanceText).toBe("₹0.00");
    expect(model.flags.wordsText).toBeUndefined();
    expect(model.gst?.amountInWordsText).toBeUndefined();
    expect(model.upiBlock.uri).toBeNull();
    expect(model.upiQrData).toBeUndefined();
    expect(model.qrReferenceText).toBe("Reference");
    expect(model.tradeIns?.[0]).toMatchObject({ netWeightText: "12.000 g", purityText: "" });
  });

  it("prints a foreign-currency bill with the region's formats and no GST section", () => {
    const model = buildPrintModel(
      salesDocument({
        currency: "USD",
        packCode: "US",
        extra: { gstMeta: undefined, documentTitle: undefined, documentKind: undefined },
      }),
      {},
    );
    expect(model.currency).toBe("USD");
    expect(model.isIndiaRegion).toBe(false);
    expect(model.gst).toBeUndefined();
    expect(model.title).toBe("INVOICE");
    expect(model.dates.issueDate).toBe("01/15/2026");
    expect(model.rows[0].amountText).toBe("$62,000.00");
    expect(model.paperSize).toBe("letter");
    expect(model.upiBlock.uri).toBeNull();
    // The pack's default sales tax applies: 8 % on $62,000.
    expect(model.totalsRows.at(-1)).toEqual({ label: "Total", amountText: "$66,960.00", emphasis: true });
    expect(model.qrData).toBe("Lakshmi Jewellers|INV/2026/0001|$66,960.00|01/15/2026");
    expect(model.businessBlock.taxId?.label).toBe(getPack("US").tax.idLabel);
  });

  it("never asks for a rupee payment on an Indian shop's bill in another currency", () => {
    const model = buildPrintModel(salesDocument({ currency: "AED" }), {});
    expect(model.isIndiaRegion).toBe(true);
    expect(model.gst).toBeDefined();
    expect(model.upiBlock.uri).toBeNull();
    expect(model.upiQrData).toBeUndefined();
    expect(model.qrReferenceText).toBe("Reference");
  });

  it("prints a document with nothing but its defaults", () => {
    const model = buildPrintModel({}, undefined);
    expect(model).toMatchObject({
      title: "INVOICE",
      number: "— (Draft)",
      dates: { issueDate: "03/04/2026" },
      rows: [],
      taxRows: [],
      currency: "USD",
      paperSize: "letter",
      accentColor: "#B39252",
      isIndiaRegion: false,
      upiBlock: { uri: null },
      qrReferenceText: "Reference",
      qrData: "Orvelline Boutique|— (Draft)|$0.00|03/04/2026",
    });
    expect(model.businessBlock).toEqual({
      name: "Orvelline Boutique",
      addressLines: [],
      extraRegistrations: [],
      logoUrl: "/logo.png",
      printSignatureOnBills: true,
    });
    expect(model.customerBlock).toEqual({
      name: "Walk-in Client",
      addressLines: [],
      stateName: "",
      stateCode: "",
    });
    expect(labelled(model.totalsRows)).toEqual(["Subtotal: $0.00", "Total: $0.00"]);
    expect(model.paymentInfo.statusText).toBe("DRAFT");
    for (const key of [
      "shippingBlock",
      "tradeIns",
      "notes",
      "bankDetails",
      "bankBlock",
      "gst",
      "templateSnapshot",
    ]) {
      expect(model).not.toHaveProperty(key);
    }
    expect(model.terms).toBe(getPack("US").terms);
  });

  it("totals the lines itself when a draft has not been priced into totals yet", () => {
    const doc = salesDocument();
    const model = buildPrintModel({ ...doc, engineResult: undefined }, {});
    expect(labelled(model.totalsRows)).toEqual(["Subtotal: ₹62,000.00", "Total: ₹62,000.00"]);
    expect(model.taxRows).toEqual([]);
  });
});

function salesDocumentLine(model: PrintModel): unknown {
  return model.rows[0].originalItem;
}

describe("buildPrintModel, row texts", () => {
  const rowOf = (line: LineInput & Record<string, unknown>) =>
    buildPrintModel(salesDocument({ lines: [line] }), {}).rows[0];

  it.each<[string, LineInput & Record<string, unknown>, Record<string, unknown>]>([
    [
      "per-gram making and wastage percent",
      { ...RING, makingMethod: "per_unit", makingRate: 500, wastagePercent: 8 },
      { makingText: "₹4,750.00" },
    ],
    [
      "a fixed-price piece without rate",
      { name: "Pearl Pendant", pricingMode: "fixed", fixedPrice: 15000, ratePerGram: 6000, grossGrams: 2 },
      { rateText: undefined, amountText: "₹15,000.00" },
    ],
    [
      "a nameless piece without weights",
      { name: "", grossGrams: 0, ratePerGram: 0, makingRate: 100 },
      {
        name: "Piece #1",
        weightText: undefined,
        netWeightText: undefined,
        rateText: undefined,
        subline: "18K · Gold · 0.000 g net",
      },
    ],
    [
      "stones",
      { ...RING, stones: [{ type: "Diamond", price: 12500 }] },
      { stoneText: "₹12,500.00", amountText: "₹74,500.00" },
    ],
  ])("%s", (_name, line, expected) => {
    const row = rowOf(line);
    for (const [key, value] of Object.entries(expected))
      expect(row[key as keyof typeof row], key).toBe(value);
  });

  it("prints making and wastage from rates when a line carries no amounts", () => {
    const doc = salesDocument();
    const bare = {
      name: "Chain",
      netGrams: 2,
      ratePerGram: 100,
      makingRate: 40,
      makingMethod: "per_unit",
      wastagePercent: 5,
      lineGross: 999,
    };
    const row = buildPrintModel({ ...doc, lines: [bare as never] }, {}).rows[0];
    expect(row).toMatchObject({
      makingText: "₹40.00/g",
      wastageText: "5%",
      metalValueText: "₹200.00",
      amountText: "₹200.00",
      lineTotalText: "₹999.00",
    });
    const grams = buildPrintModel({ ...doc, lines: [{ name: "Chain", wastageGrams: 0.25 } as never] }, {})
      .rows[0];
    expect(grams.wastageText).toBe("0.250 g");
  });
});

describe("buildPrintModel, older documents", () => {
  const legacyInvoice = {
    id: "inv_sample_001",
    invoiceNumber: "INV-0001",
    issueDate: "22 Oct 2026",
    customer: { name: "Meera Shah", phone: "+1 212 555 0100", address: "5 Park Ave\nNew York" },
    items: [
      {
        name: "Diamond Ring",
        purity: "18K",
        metalType: "gold",
        netWeight: 3.95,
        grossWeight: 4.25,
        huid: "GIA-24901842",
        certificateNumber: "GIA-1",
        hsnCode: "7113.19",
        quantity: 1,
        ratePerGram: 64.1,
        finalPrice: 6303.2,
      },
      { purity: "22K" },
    ],
    invoiceDiscount: 0,
    taxableAmount: 6303.2,
    cgstAmount: 94.55,
    sgstAmount: 94.55,
    grandTotal: 6492.3,
    finalNetPayable: 5492.3,
    paymentStatus: "paid",
    oldGoldExchange: { totalValuation: 1000, netWeight: 2 },
  };

  it("prints the earlier version's invoice", () => {
    const model = buildPrintModel(legacyInvoice, { countryCode: "IN", currency: "INR" });
    expect(model.number).toBe("INV-0001");
    expect(model.dates.issueDate).toBe("22 Oct 2026");
    expect(model.title).toBe("INVOICE");
    expect(model.customerBlock).toMatchObject({
      name: "Meera Shah",
      phone: "+1 212 555 0100",
      addressLines: ["5 Park Ave", "New York"],
    });
    expect(model.rows[0]).toMatchObject({
      name: "Diamond Ring",
      subline: "18K · Gold · 3.950 g net · HUID: GIA-24901842 · Cert: GIA-1",
      hsCode: "7113.19",
      hallmarkId: "GIA-24901842",
      certificate: "GIA-1",
      grossWeightText: "4.250 g",
      qty: 1,
      rateText: "₹64.10/g",
      amountText: "₹6,303.20",
    });
    expect(model.rows[0].makingText).toBeUndefined();
    expect(model.rows[0].lineTotalText).toBeUndefined();
    expect(model.rows[1]).toMatchObject({ name: "Jewellery Piece #2", amountText: "₹0.00", qty: 1 });
    expect(labelled(model.totalsRows)).toEqual([
      "Subtotal: ₹6,303.20",
      "CGST (1.5%): ₹94.55",
      "SGST (1.5%): ₹94.55",
      "Total: ₹6,492.30",
      "Trade-in Allowance: -₹1,000.00",
      "Amount Payable: ₹5,492.30",
    ]);
    expect(model.tradeIns).toEqual([
      {
        description: "Old Gold Exchange",
        netWeightText: "2.000 g",
        purityText: "Scrap",
        amountText: "₹1,000.00",
      },
    ]);
    expect(model.paymentInfo).toMatchObject({
      statusText: "PAID",
      paidText: "₹0.00",
      balanceText: "₹5,492.30",
    });
    expect(model.flags.wordsText).toBe("Five Thousand Four Hundred Ninety Two Rupees and Thirty Paise Only");
  });

  it("prints the designer's sample invoice with the default shop profile", () => {
    const model = buildPrintModel(SAMPLE_INVOICE, DEFAULT_BOUTIQUE_PROFILE);
    expect(model).toMatchObject({ number: "INV-0001", currency: "INR", dates: { issueDate: "22 Oct 2026" } });
    expect(model.customerBlock.addressLines).toEqual(["118 West 57th Street, Apt 12B, New York, NY 10019"]);
    expect(model.rows[0]).toMatchObject({ hallmarkId: "GIA-24901842", amountText: "₹6,303.20", qty: 1 });
    expect(labelled(model.totalsRows)).toEqual([
      "Subtotal: ₹6,303.20",
      "IGST (8%): ₹504.26",
      "Total: ₹6,808.00",
    ]);
    expect(model.paymentInfo.statusText).toBe("PAID");
  });

  it("works the payable out when an old invoice stored none", () => {
    const { finalNetPayable: _dropped, ...withoutPayable } = legacyInvoice;
    const model = buildPrintModel(
      { ...withoutPayable, igstAmount: 0 },
      { countryCode: "IN", currency: "INR" },
    );
    expect(model.totalsRows.at(-1)).toEqual({
      label: "Amount Payable",
      amountText: "₹5,492.30",
      emphasis: true,
    });
  });

  it.each<[string, Record<string, unknown>, string[]]>([
    ["IGST without a rate", { igstAmount: 30 }, ["IGST (3%): ₹30.00"]],
    [
      "CGST and SGST at their own rates",
      { cgstAmount: 15, cgstRate: 1.5, sgstAmount: 15, sgstRate: 1.5 },
      ["CGST (1.5%): ₹15.00", "SGST (1.5%): ₹15.00"],
    ],
    ["a lone SGST", { sgstAmount: 15 }, ["SGST (1.5%): ₹15.00"]],
    ["a tax total alone", { totalTax: 30 }, ["Tax: ₹30.00"]],
    ["tax in hundredths", { tax_minor: 3000 }, ["Tax: ₹30.00"]],
  ])("writes the older taxes: %s", (_name, taxes, rows) => {
    const model = buildPrintModel({ invoiceNumber: "X-1", currency: "INR", ...taxes }, { countryCode: "IN" });
    const taxLabels = labelled(model.totalsRows).filter(
      (r) => !r.startsWith("Subtotal") && !r.startsWith("Total"),
    );
    expect(taxLabels).toEqual(rows);
    expect(model.taxRows.map((r) => r.label)).toEqual(rows.map((r) => r.split(" ")[0].replace(":", "")));
  });

  it("prints a documents row", () => {
    const row = {
      number: "INV/2026/0007",
      type: "INVOICE",
      date: "2026-02-01",
      due_date: "2026-02-15",
      currency: "INR",
      customer_name: "Dev Patel",
      customer_phone: "98200 11111",
      customer_address: "12 MG Road\nPune",
      shipping_address: "Warehouse 4\nMumbai",
      subtotal_minor: 100000,
      discount_minor: 5000,
      tax_minor: 2850,
      total_minor: 97850,
      paid_minor: 50000,
      reprinted_count: 1,
      status: "PARTIALLY_PAID",
    };
    const model = buildPrintModel(row, { countryCode: "IN" });
    expect(model.dates).toEqual({ issueDate: "01/02/2026", dueDate: "15/02/2026" });
    expect(labelled(model.totalsRows)).toEqual([
      "Subtotal: ₹1,000.00",
      "Discount: -₹50.00",
      "Tax: ₹28.50",
      "Total: ₹978.50",
    ]);
    expect(model.taxRows).toEqual([{ label: "Tax", amountText: "₹28.50" }]);
    expect(model.paymentInfo).toEqual({
      statusText: "PARTIAL",
      paidText: "₹500.00",
      balanceText: "₹478.50",
      payments: [],
    });
    expect(model.flags.isCopy).toBe(true);
    expect(model.customerBlock).toMatchObject({
      name: "Dev Patel",
      phone: "98200 11111",
      addressLines: ["12 MG Road", "Pune"],
    });
    expect(model.shippingBlock).toEqual({
      name: "Dev Patel",
      addressLines: ["Warehouse 4", "Mumbai"],
      phone: "98200 11111",
    });
    expect(model.gst?.shipToLines).toEqual(["Warehouse 4", "Mumbai"]);
  });

  it("reads the buyer and the frozen template from a row's JSON columns", () => {
    const snapshot = {
      templateId: "classic-gst",
      def: BUILTIN_TEMPLATES_BY_ID["classic-gst"],
      designerVersion: 1,
      snapshotAt: "2026-02-01T10:00:00.000Z",
    };
    const model = buildPrintModel(
      {
        number: "INV-9",
        currency: "INR",
        customer_snapshot: JSON.stringify({ name: "Kiran", taxId: "29ABCDE1234F1Z5" }),
        document_extras: JSON.stringify({ templateSnapshot: snapshot, einvoice: { irn: "a".repeat(64) } }),
      },
      { countryCode: "IN" },
    );
    expect(model.customerBlock).toMatchObject({ name: "Kiran", stateCode: "29", stateName: "Karnataka" });
    expect(model.templateSnapshot).toEqual(snapshot);
    expect(model.gst?.einvoice).toEqual({ irn: "a".repeat(64) });
  });
});

describe("buildPrintModel: void, buyer's state, ship-to and signature", () => {
  const base = () => salesDocument();

  it("prints VOID for a void document even when it is fully paid", () => {
    const doc = {
      ...base(),
      status: "void" as const,
      payments: [{ amount: 63860, date: "2026-01-15", method: "UPI" }],
    };
    expect(buildPrintModel(doc, {}).paymentInfo.statusText).toBe("VOID");
  });

  it("reads the buyer's state from a tax id with blanks round it and keeps the blanks in print", () => {
    const doc = { ...base(), customerSnapshot: { name: "Firm", taxId: " 27ABCDE1234F1Z5 " }, gstMeta: {} };
    const model = buildPrintModel(doc, {});
    expect(model.customerBlock).toMatchObject({
      stateCode: "27",
      stateName: "Maharashtra",
      taxId: { label: "GSTIN", value: " 27ABCDE1234F1Z5 " },
    });
    expect(model.gst?.invoiceKind).toBe("B2B");
  });

  it.each([
    ["place of supply", { placeOfSupplyStateCode: "29", placeOfSupplyStateName: "" }, "29", "Karnataka"],
    [
      "place of supply with its own name",
      { placeOfSupplyStateCode: "07", placeOfSupplyStateName: "NCT Delhi" },
      "07",
      "NCT Delhi",
    ],
  ])("reads the buyer's state from the %s when the tax id gives none", (_name, gstMeta, code, name) => {
    const doc = { ...base(), customerSnapshot: { name: "Walk-in" }, gstMeta };
    const model = buildPrintModel(doc, {});
    expect(model.customerBlock).toMatchObject({ stateCode: code, stateName: name });
    expect(model.gst?.placeOfSupplyText).toBe(`${name} (${code})`);
    expect(model.gst?.invoiceKind).toBe("B2C");
  });

  it("reads the buyer's state from the address region, by code or by name", () => {
    const byName = {
      ...base(),
      customerSnapshot: { name: "A", address: { region: "karnataka" } },
      gstMeta: {},
    };
    expect(buildPrintModel(byName, {}).customerBlock).toMatchObject({
      stateCode: "29",
      stateName: "Karnataka",
    });
    const unknown = {
      ...base(),
      customerSnapshot: { name: "A", address: { region: "Atlantis" } },
      gstMeta: {},
    };
    expect(buildPrintModel(unknown, {}).customerBlock).toMatchObject({
      stateCode: "",
      stateName: "Atlantis",
    });
  });

  it("prints no ship-to party when the shipping lines equal the billing lines", () => {
    const doc = { ...base(), customerSnapshot: { ...BUYER, shippingAddress: { ...BUYER.address } } };
    expect(buildPrintModel(doc, {})).not.toHaveProperty("shippingBlock");
    const elsewhere = { ...base(), customerSnapshot: { ...BUYER, shippingAddress: "Site 9\nNashik" } };
    expect(buildPrintModel(elsewhere, {}).shippingBlock?.addressLines).toEqual(["Site 9", "Nashik"]);
  });

  it("prints no signature when the profile switches it off and the snapshot is silent", () => {
    const doc = { ...base(), businessSnapshot: { ...SELLER, signatureUrl: "data:image/png;base64,AA" } };
    const model = buildPrintModel(doc, { printSignatureOnBills: false, stampUrl: "data:stamp" });
    expect(model.businessBlock.printSignatureOnBills).toBe(false);
    expect(model.businessBlock).not.toHaveProperty("signatureUrl");
    expect(model.businessBlock.stampUrl).toBe("data:stamp");
    expect(buildPrintModel(doc, {}).businessBlock.signatureUrl).toBe("data:image/png;base64,AA");
  });

  it("prints payments in hundredths as currency units, CASH when no method is given", () => {
    const doc = {
      ...base(),
      payments: [
        { amount_minor: 12345, receipt_number: "RCPT-1" },
        { amount: 100, date: "2026-01-20", method: "CARD", receiptNumber: "RCPT-2", reference: "auth 55" },
      ],
    };
    const model = buildPrintModel(doc, {});
    expect(model.paymentInfo.payments).toEqual([
      { date: "15/01/2026", method: "CASH", amountText: "₹123.45", receiptNumber: "RCPT-1" },
      {
        date: "20/01/2026",
        method: "CARD",
        amountText: "₹100.00",
        receiptNumber: "RCPT-2",
        reference: "auth 55",
      },
    ]);
    expect(model.paymentInfo).toMatchObject({
      statusText: "PARTIAL",
      paidText: "₹223.45",
      balanceText: "₹63,636.55",
    });
  });

  it.each<[string, Record<string, unknown>, BoutiqueProfile | undefined, string]>([
    ["the document's own", { currency: "EUR" }, { currency: "GBP" }, "EUR"],
    ["the profile's", {}, { currency: "GBP", countryCode: "IN" }, "GBP"],
    ["the pack's", {}, { countryCode: "AU" }, "AUD"],
    ["US dollars with nothing given", {}, undefined, "USD"],
  ])("takes %s currency", (_name, doc, profile, currency) => {
    expect(buildPrintModel({ number: "1", ...doc }, profile).currency).toBe(currency);
  });

  it("takes dollars when even the pack names no currency", () => {
    const pack = { ...getPack("XX"), currency: "" };
    expect(buildPrintModel({ number: "1" }, undefined, { pack }).currency).toBe("USD");
  });

  it("prints with the generic pack for an unknown pack code", () => {
    const model = buildPrintModel(
      { number: "1", issueDate: "2026-05-06" },
      { countryCode: "ZZ", taxId: "T-1" },
    );
    expect(model.title).toBe("TAX INVOICE");
    expect(model.dates.issueDate).toBe("2026-05-06");
    expect(model.currency).toBe("USD");
    expect(model.paperSize).toBe("a4");
  });

  it("reads a profile kept under boutique_profile", () => {
    const model = buildPrintModel(
      { number: "1" },
      { boutique_profile: { name: "Nested", countryCode: "GB", taxId: "GB1" } },
    );
    expect(model.businessBlock.name).toBe("Nested");
    expect(model.title).toBe("VAT INVOICE");
    expect(model.currency).toBe("GBP");
  });

  it("sets hideTax for a margin-scheme line in every region", () => {
    for (const packCode of ["IN", "GB", "US"]) {
      const doc = salesDocument({ packCode, lines: [{ ...RING, taxTreatment: "margin" }] });
      expect(buildPrintModel(doc, {}).flags.hideTax, packCode).toBe(true);
    }
    expect(buildPrintModel(salesDocument(), {}).flags.hideTax).toBe(false);
  });

  it.each([
    ["Letter", "IN", "letter"],
    ["A5", "US", "a4"],
    [undefined, "IN", "a4"],
    [undefined, "CA", "letter"],
  ])("prints on paper option %s (pack %s) as %s", (paperSize, packCode, expected) => {
    expect(buildPrintModel({}, { countryCode: packCode }, { paperSize }).paperSize).toBe(expected);
  });
});

describe("buildPrintModel, the shop's switches", () => {
  it.each<[string, Record<string, unknown>, BoutiqueProfile, boolean]>([
    ["printed by default", {}, {}, true],
    ["left out when the snapshot switches them off", { showBankDetailsOnInvoice: false }, {}, false],
    ["left out when the profile switches them off", {}, { showBankDetailsOnInvoice: false }, false],
    [
      "printed when the snapshot keeps them on over the profile",
      { showBankDetailsOnInvoice: true },
      { showBankDetailsOnInvoice: false },
      true,
    ],
  ])("bank details are %s", (_name, snapshot, profile, printed) => {
    const doc = { ...salesDocument(), businessSnapshot: { ...SELLER, ...snapshot } };
    const model = buildPrintModel(doc, profile);
    expect(model.bankDetails !== undefined, "bankDetails").toBe(printed);
    expect(model.bankBlock !== undefined, "bankBlock").toBe(printed);
  });

  it("keeps the UPI link when only the bank details are switched off", () => {
    const doc = { ...salesDocument(), businessSnapshot: { ...SELLER, showBankDetailsOnInvoice: false } };
    expect(buildPrintModel(doc, {}).upiBlock.uri).toMatch(/^upi:\/\/pay\?/);
  });

  it.each<[string, Record<string, unknown>, BoutiqueProfile]>([
    ["the snapshot", { showUpiQrOnInvoice: false }, {}],
    ["the profile", {}, { showUpiQrOnInvoice: false }],
  ])("makes no UPI link when %s switches the code off", (_name, snapshot, profile) => {
    const doc = { ...salesDocument(), businessSnapshot: { ...SELLER, ...snapshot } };
    const model = buildPrintModel(doc, profile);
    expect(model.upiBlock.uri).toBeNull();
    expect(model).not.toHaveProperty("upiQrData");
    expect(model.qrReferenceText).toBe("Reference");
    expect(model.qrData).toBe("Lakshmi Jewellers|INV/2026/0001|₹63,860.00|15/01/2026");
    expect(model.bankBlock?.upiId).toBe("shop@okaxis");
  });

  it("builds both bank records from the profile's fields", () => {
    const doc = { ...salesDocument(), businessSnapshot: { packCode: "IN", name: "Shop" } };
    const model = buildPrintModel(doc, {
      bankName: "SBI",
      bankHolderName: "Shop Pvt Ltd",
      accountNumber: "111",
      ifscOrSwift: "SBIN0000001",
      bankBranch: "Fort",
      accountType: "Current",
      bankDetails: "Cheques to Shop Pvt Ltd",
    });
    expect(model.bankDetails).toEqual({
      bankName: "SBI",
      accountName: "Shop Pvt Ltd",
      accountNumber: "111",
      ifscOrRouting: "SBIN0000001",
      bankBranch: "Fort",
      rawText: "Cheques to Shop Pvt Ltd",
    });
    expect(model.bankBlock).toEqual({
      accountHolder: "Shop Pvt Ltd",
      bankName: "SBI",
      accountNumber: "111",
      ifsc: "SBIN0000001",
      branch: "Fort",
      accountType: "Current",
      notes: "Cheques to Shop Pvt Ltd",
    });
  });
});

describe("buildPrintModel, the GST section", () => {
  it("prints the GST details the studio recorded", () => {
    const doc = {
      ...salesDocument(),
      gstMeta: {
        invoiceKind: "B2C" as const,
        supplyType: "intra" as const,
        reverseCharge: true,
        shipTo: {
          name: "Site office",
          line1: "Plot 4",
          city: "Thane",
          stateCode: "27",
          postalCode: "400601",
        },
        transport: { mode: "Road", vehicleNo: "MH01AB1234", lrNo: "LR-9", dispatchDate: "2026-01-15" },
        poNo: "PO-77",
        poDate: "2026-01-10",
        einvoice: { ackNo: "112233" },
        customFields: [{ label: "Vehicle No", value: "MH01" }],
      },
      documentExtras: { ewayBillNo: "EWB-1" },
    };
    const gst = buildPrintModel(doc, {}).gst;
    expect(gst).toMatchObject({
      invoiceKind: "B2C",
      reverseChargeText: "Yes",
      shipToLines: ["Site office", "Plot 4", "Thane, 27, 400601"],
      transportLines: [
        "Mode: Road",
        "Vehicle No: MH01AB1234",
        "LR No: LR-9",
        "Date: 2026-01-15",
        "E-Way Bill: EWB-1",
      ],
      poLine: "PO No: PO-77 dt. 2026-01-10",
      einvoice: { ackNo: "112233" },
      customFields: [{ label: "Vehicle No", value: "MH01" }],
    });
    expect(gst?.customFields).toBe(doc.gstMeta.customFields);
  });

  it("leaves out an e-invoice record without a reference and a PO line without a number", () => {
    const doc = {
      ...salesDocument(),
      gstMeta: { einvoice: { ackDate: "2026-01-15" }, poDate: "2026-01-10" },
    };
    const gst = buildPrintModel(doc, {}).gst;
    expect(gst).not.toHaveProperty("einvoice");
    expect(gst).not.toHaveProperty("poLine");
    expect(gst).not.toHaveProperty("transportLines");
  });

  it("is made outside India when the document carries GST details", () => {
    const doc = salesDocument({ currency: "USD", packCode: "US" });
    expect(buildPrintModel(doc, {}).gst).toBeDefined();
  });

  it("takes the copy label from the options", () => {
    expect(
      buildPrintModel(salesDocument(), {}, { copyLabel: "Duplicate for Transporter" }).gst?.copyLabel,
    ).toBe("Duplicate for Transporter");
  });
});

describe("buildPrintModel, the rest", () => {
  it("takes the first of the document's, the snapshot's, the profile's and the pack's terms", () => {
    const doc = salesDocument();
    expect(buildPrintModel({ ...doc, terms: "Own" }, { termsAndConditions: "Profile" }).terms).toBe("Own");
    const withSnapshot = { ...doc, businessSnapshot: { ...SELLER, termsText: "Snapshot" } };
    expect(buildPrintModel(withSnapshot, { termsAndConditions: "Profile" }).terms).toBe("Snapshot");
    expect(buildPrintModel(doc, { termsAndConditions: "Profile" }).terms).toBe("Profile");
  });

  it("takes the first of the option's, the snapshot's and the profile's accent colour", () => {
    const doc = { ...salesDocument(), businessSnapshot: { ...SELLER, accentColor: "#112233" } };
    expect(buildPrintModel(doc, { accentColor: "#445566" }, { accentColor: "#778899" }).accentColor).toBe(
      "#778899",
    );
    expect(buildPrintModel(doc, { accentColor: "#445566" }).accentColor).toBe("#112233");
    expect(buildPrintModel(salesDocument(), { accentColor: "#445566" }).accentColor).toBe("#445566");
  });

  it("leaves the words out when asked", () => {
    const model = buildPrintModel(salesDocument(), {}, { showAmountInWords: false });
    expect(model.flags.showAmountInWords).toBe(false);
    expect(model.flags).not.toHaveProperty("wordsText");
    expect(model.gst).not.toHaveProperty("amountInWordsText");
  });

  it("treats a copy option, a reprint count and a row's count alike", () => {
    expect(buildPrintModel(salesDocument(), {}, { isCopy: true }).flags.isCopy).toBe(true);
    expect(buildPrintModel({ ...salesDocument(), reprintedCount: 0 }, {}).flags.isCopy).toBe(false);
  });

  it("reads the frozen template from the extras, record or JSON text; unreadable text gives none", () => {
    const snapshot = {
      templateId: "t",
      def: BUILTIN_TEMPLATES_BY_ID["retail-simple"],
      designerVersion: 1,
      snapshotAt: "x",
    };
    const record = buildPrintModel(
      { ...salesDocument(), documentExtras: { templateSnapshot: snapshot } as never },
      {},
    );
    expect(record.templateSnapshot).toBe(snapshot);
    const text = buildPrintModel(
      { ...salesDocument(), documentExtras: JSON.stringify({ templateSnapshot: snapshot }) as never },
      {},
    );
    expect(text.templateSnapshot).toEqual(snapshot);
    const broken = buildPrintModel({ ...salesDocument(), documentExtras: "{not json" as never }, {});
    expect(broken).not.toHaveProperty("templateSnapshot");
  });

  it("takes a buyer written as text that is not JSON as a buyer of that name", () => {
    const model = buildPrintModel({ ...salesDocument(), customerSnapshot: "Ravi Kumar" as never }, {});
    expect(model.customerBlock.name).toBe("Ravi Kumar");
  });

  it("changes none of its arguments", () => {
    const deepFreeze = <T>(value: T): T => {
      if (value && typeof value === "object") {
        Object.freeze(value);
        Object.values(value).forEach(deepFreeze);
      }
      return value;
    };
    const doc = deepFreeze(
      salesDocument({
        tradeIns: [{ description: "Old ring", netGrams: 1, valuation: 100 }],
        extra: { payments: [{ amount: 5 }] } as never,
      }),
    );
    const profile = deepFreeze({ name: "Shop", extraRegistrations: [{ label: "MSME", value: "UDYAM-1" }] });
    const before = JSON.stringify([doc, profile]);
    expect(() => buildPrintModel(doc, profile, { accentColor: "#000000" })).not.toThrow();
    expect(JSON.stringify([doc, profile])).toBe(before);
  });

  it("fails with the formatter's error on a currency code it refuses", () => {
    expect(() => buildPrintModel({ currency: "₹" }, {})).toThrow(RangeError);
  });
});
