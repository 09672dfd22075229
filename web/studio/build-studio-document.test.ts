import { describe, expect, it } from "vitest";
import { type LineInput, priceLine } from "../engine/pricing";
import type { SalesDocument } from "../model/sales-document";
import type { BoutiqueProfile } from "../model/boutique-profile";
import { type StudioSettings, buildStudioDocument } from "./build-studio-document";
import { type InvoiceDraftState, createInvoiceDraft } from "./invoice-draft";
import { requestedDiscount, shopStateCode, studioTotals, tradeInCredit } from "./studio-totals";

const SHOP: BoutiqueProfile = {
  name: "Orvelline Jewels",
  countryCode: "IN",
  currency: "INR",
  taxId: "27ABCDE1234F1Z5",
  address: { line1: "1 MG Road", line2: "", city: "Pune", region: "27", postalCode: "411001", country: "IN" },
};
const NOW = "2026-05-05T10:00:00.000Z";

const fixed = (price: number, extra: Partial<LineInput> = {}) =>
  priceLine({ name: "Ring", pricingMode: "fixed", fixedPrice: price, ...extra }, { currency: "INR" });

/** The bill of the worked example: a fixed piece of 125,000 and an 18K ring of 33,155. */
const ring18k = priceLine(
  {
    name: "Ring",
    purity: "18K",
    grossGrams: 5,
    stoneDeductionGrams: 0.25,
    ratePerGram: 6000,
    makingMethod: "per_unit",
    makingRate: 500,
    wastagePercent: 8,
  },
  { currency: "INR" },
);

function draftOf(changes: Partial<InvoiceDraftState> = {}): InvoiceDraftState {
  return { ...createInvoiceDraft({ draftId: "draft_1", issueDate: "2026-05-05" }), ...changes };
}

function build(draft: InvoiceDraftState, settings: Partial<StudioSettings> = {}): SalesDocument {
  return buildStudioDocument(draft, { profile: SHOP, quoteMode: false, now: NOW, ...settings });
}

describe("the studio's totals", () => {
  it("taxes the worked example at 3 %, split in state and whole across states", () => {
    const draft = draftOf({ items: [fixed(125000), ring18k] });
    expect(ring18k.lineBase).toBe(33155);
    const local = studioTotals(draft, SHOP, "27");
    expect(local.taxSummary.map((r) => [r.componentName, r.taxAmount])).toEqual([
      ["CGST", 2372.33],
      ["SGST", 2372.33],
    ]);
    expect(local.grandTotal).toBe(162899.66);
    const away = studioTotals(draft, SHOP, "29");
    expect(away.taxSummary.map((r) => [r.componentName, r.ratePercent])).toEqual([["IGST", 3]]);
  });

  it.each<[string, Partial<InvoiceDraftState>, number]>([
    ["10 % of 1,000.00 and 555.55", { discountType: "percent", discountValue: 10 }, 155.56],
    ["a percentage above 100 is held at 100", { discountType: "percent", discountValue: 250 }, 1555.55],
    ["an amount as given", { discountType: "amount", discountValue: 40 }, 40],
    ["a negative amount as 0", { discountType: "amount", discountValue: -4 }, 0],
  ])("discounts %s", (_name, changes, expected) => {
    expect(requestedDiscount(draftOf({ items: [fixed(1000), fixed(555.55)], ...changes }))).toBe(expected);
  });

  it.each<[string, Partial<InvoiceDraftState>, number]>([
    [
      "sums the trade-ins' valuations",
      {
        tradeIns: [
          { description: "A", valuation: 100 },
          { description: "B", totalValuation: 50 },
        ],
      },
      150,
    ],
    [
      "takes the single exchange when there is no list",
      { oldGoldExchange: { description: "A", totalValuation: 70 } },
      70,
    ],
    ["gives 0 without either", {}, 0],
  ])("credit %s", (_name, changes, expected) => {
    expect(tradeInCredit(draftOf(changes))).toBe(expected);
  });

  it.each<[string, Partial<BoutiqueProfile>, string]>([
    ["the address's region", {}, "27"],
    ["the tax id's first two characters", { address: "1 MG Road", taxId: "29XYZ" }, "29"],
    ["the older GST number", { address: undefined, taxId: "", gstin: "33ABC" }, "33"],
    ["nothing", { address: undefined, taxId: "", gstin: "" }, ""],
  ])("finds the shop's state from %s", (_name, changes, expected) => {
    expect(shopStateCode({ ...SHOP, ...changes })).toBe(expected);
  });
});

describe("buildStudioDocument", () => {
  it("makes an invoice draft of a walk-in buyer with the engine's discount", () => {
    const document = build(
      draftOf({ items: [fixed(1000), fixed(555.55)], discountType: "percent", discountValue: 10 }),
    );
    expect(document).toMatchObject({
      id: "draft_1",
      docType: "invoice",
      status: "draft",
      number: null,
      seriesId: "INVOICE",
      documentTitle: "TAX INVOICE",
      documentKind: "TAX INVOICE",
      currency: "INR",
      priceMode: "exclusive",
      invoiceDiscount: 155.56,
      customerSnapshot: { name: "Walk-in Client", region: "27", country: "IN" },
      businessSnapshot: { name: "Orvelline Jewels", packCode: "IN", accentColor: "#B39252", currency: "INR" },
      gstMeta: {
        invoiceKind: "B2C",
        supplyType: "intra",
        placeOfSupplyStateName: "Maharashtra",
        customFields: [],
      },
      createdBy: "owner",
      updatedAt: NOW,
    });
    expect(document.engineResult.discountTotal).toBe(155.56);
    expect(document.customerId).toBeUndefined();
    expect(document.notes).toBeUndefined();
    expect(document.gstMeta?.einvoice).toBeUndefined();
  });

  it("holds no NaN or Infinity however the fields were filled", () => {
    const broken = fixed(Number.NaN, { itemDiscount: Infinity, qty: Number.NaN });
    const document = build(
      draftOf({
        items: [broken],
        discountValue: Number.NaN,
        tradeIns: [{ description: "x", valuation: Infinity }],
      }),
    );
    const numbers: number[] = [];
    JSON.stringify(document, (_key, value: unknown) => {
      if (typeof value === "number") numbers.push(value);
      return value;
    });
    expect(numbers.every(Number.isFinite)).toBe(true);
  });

  it("makes a quotation with its validity and no due date", () => {
    const document = build(draftOf({ dueDate: "2026-06-01" }), { quoteMode: true, validUntil: "2026-05-19" });
    expect(document).toMatchObject({
      docType: "quote",
      seriesId: "QUOTE",
      quoteStatus: "draft",
      validUntil: "2026-05-19",
      lockMetalPrices: true,
      notes: "Prices are valid until 2026-05-19. Metal prices may change after this date.",
    });
    expect(document.dueDate).toBeUndefined();
  });

  it.each<[string, Partial<StudioSettings["gst"]>, Partial<SalesDocument>]>([
    [
      "a credit-note title stays an invoice with the original invoice",
      { documentTitle: "CREDIT NOTE", originalInvoiceNumber: "INV/1", originalInvoiceDate: "2026-04-01" },
      {
        docType: "invoice",
        seriesId: "INVOICE",
        originalInvoiceNumber: "INV/1",
        originalInvoiceDate: "2026-04-01",
      },
    ],
    [
      "a bill of supply carries the composition box",
      { documentTitle: "BILL OF SUPPLY", compositionDeclaration: true },
      { isComposition: true, compositionDeclaration: true },
    ],
    [
      "ship-to travels only while it is on",
      { shipToOn: true, shipTo: { name: "Dock" } },
      { gstMeta: expect.objectContaining({ shipTo: { name: "Dock" } }) as never },
    ],
  ])("%s", (_name, gst, expected) => {
    expect(build(draftOf(), { gst })).toMatchObject(expected);
  });

  it("keeps an e-invoice only when its IRN, acknowledgement or QR is typed", () => {
    const ackDateOnly = build(draftOf(), { gst: { einvoice: { ackDate: "2026-05-05" } } });
    expect(ackDateOnly.gstMeta?.einvoice).toBeUndefined();
    const acked = build(draftOf(), { gst: { einvoice: { ackNo: "112" } } });
    expect(acked.gstMeta?.einvoice).toEqual({ ackNo: "112" });
  });

  it("names the buyer, trimmed, with the ship-to and their id", () => {
    const draft = draftOf({
      customer: {
        id: "cust_7",
        name: "  Ana  ",
        phone: "98",
        address: "",
        taxId: "",
        gstin: "29ABCDE1234F1Z5",
      },
      shippingAddress: "Dock 2",
    });
    const document = build(draft, { gst: { placeOfSupply: "29" } });
    expect(document.customerId).toBe("cust_7");
    expect(document.customerSnapshot).toEqual({
      name: "Ana",
      phone: "98",
      taxId: "29ABCDE1234F1Z5",
      shippingAddress: "Dock 2",
      region: "29",
      country: "IN",
    });
    expect(document.gstMeta?.supplyType).toBe("inter");
  });

  it("lays its fields over the opened document, keeping links, extras and workshop keys", () => {
    const base = {
      ...build(draftOf()),
      relatedId: "quote_1",
      replacesId: "inv_0",
      documentExtras: { note: "kept" },
      orderBrief: "Custom ring",
      payments: [{ amount: 1 }],
      createdAt: "2026-05-01T08:00:00.000Z",
      dueDate: "2026-05-30",
    } as SalesDocument;
    const document = build(draftOf({ notes: "New" }), { base });
    expect(document).toMatchObject({
      relatedId: "quote_1",
      replacesId: "inv_0",
      documentExtras: { note: "kept" },
      orderBrief: "Custom ring",
      payments: [{ amount: 1 }],
      createdAt: "2026-05-01T08:00:00.000Z",
      notes: "New",
    });
    // The draft decides the due date: one the user cleared does not come back from the base.
    expect(document.dueDate).toBeUndefined();
  });

  it("outside GST packs carries no GST details", () => {
    const document = build(draftOf(), { profile: { countryCode: "US", currency: "USD" } });
    expect(document.gstMeta).toBeUndefined();
    expect(document.customerSnapshot?.country).toBe("US");
  });
});
