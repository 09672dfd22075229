import { describe, expect, it } from "vitest";
import { type GstDocumentInput, type GstLineInput, buildHsnSummary, gstLineBreakup, taxInWords } from "./gst";
import { getPack } from "./packs";
import { buildTaxInput, buildTaxProfile } from "./tax-input";
import { computeTotals } from "./totals";

const intraDoc: GstDocumentInput = { currency: "INR", gstMeta: { supplyType: "intra" } };
const interDoc: GstDocumentInput = { currency: "INR", gstMeta: { supplyType: "inter" } };

describe("gstLineBreakup", () => {
  it("puts the whole rate on IGST across states and half each on CGST and SGST within one", () => {
    expect(gstLineBreakup({ lineBase: 10000 }, interDoc)).toEqual({
      hsn: "-",
      uqc: "PCS",
      qty: 1,
      taxableValue: 10000,
      cgstRate: 0,
      cgstAmt: 0,
      sgstRate: 0,
      sgstAmt: 0,
      igstRate: 3,
      igstAmt: 300,
      taxRate: 3,
      taxAmt: 300,
    });
    expect(gstLineBreakup({ lineBase: 10000 }, intraDoc)).toMatchObject({
      cgstRate: 1.5,
      cgstAmt: 150,
      sgstRate: 1.5,
      sgstAmt: 150,
      igstAmt: 0,
      taxAmt: 300,
    });
  });

  it.each<[string, GstLineInput, GstDocumentInput, number]>([
    ["the line's own rate", { lineBase: 100, taxRate: 18, taxCodeId: "JEWEL_3" }, intraDoc, 18],
    ["the job-work code", { lineBase: 100, taxCodeId: "JOBWORK_5" }, intraDoc, 5],
    ["an exempt code", { lineBase: 100, taxCodeId: "EXEMPT" }, intraDoc, 0],
    [
      "another code from the seller's profile",
      { lineBase: 100, taxCodeId: "GOLD_COIN" },
      {
        ...intraDoc,
        businessSnapshot: { taxProfile: { GOLD_COIN: { components: [{ name: "GST", rate: 1.5 }] } } },
      },
      1.5,
    ],
    [
      "a code the profile lacks",
      { lineBase: 100, taxCodeId: "GOLD_COIN" },
      { ...intraDoc, businessSnapshot: { taxProfile: buildTaxProfile(getPack("IN")) } },
      3,
    ],
    [
      "the profile's default entry",
      { lineBase: 100 },
      {
        ...intraDoc,
        businessSnapshot: { taxProfile: { default: { components: [{ name: "GST", rate: 5 }] } } },
      },
      5,
    ],
    [
      "a single-code profile",
      { lineBase: 100 },
      { ...intraDoc, businessSnapshot: { taxProfile: { components: [{ name: "GST", rate: 0.25 }] } } },
      0.25,
    ],
    ["no rate, code or profile", { lineBase: 100 }, {}, 3],
    [
      "a zero-rated line, whatever its code",
      { lineBase: 100, taxTreatment: "zero_rated", taxRate: 5 },
      intraDoc,
      0,
    ],
  ])("takes the rate from %s", (_name, line, document, rate) => {
    expect(gstLineBreakup(line, document).taxRate).toBe(rate);
  });

  it("reads the earlier version's line fields", () => {
    const breakup = gstLineBreakup(
      { quantity: 2, ratePerGram: 6000.5, netWeight: 2.5, hsnCode: " 7113 ", unitCode: "GMS" },
      interDoc,
    );
    expect(breakup).toMatchObject({
      hsn: "7113",
      uqc: "GMS",
      qty: 2,
      taxableValue: 30002.5,
      igstAmt: 900.08,
    });
    expect(gstLineBreakup({ taxableAmount: 99.999, hsn: "7117" }, interDoc)).toMatchObject({
      hsn: "7117",
      taxableValue: 100,
    });
  });

  it.each<[string, GstDocumentInput, "cgstRate" | "igstRate"]>([
    [
      "the place of supply against the seller's state",
      { gstMeta: { placeOfSupplyStateCode: "29" }, businessSnapshot: { address: { region: "27" } } },
      "igstRate",
    ],
    [
      "the buyer's address region",
      { customerSnapshot: { address: { region: "27" } }, businessSnapshot: { address: { region: "27" } } },
      "cgstRate",
    ],
    ["the buyer's GST number", { customerSnapshot: { taxId: "29AABCU9603R1ZM" } }, "igstRate"],
    ["no buyer value: a local sale", { businessSnapshot: { address: "Pune" } }, "cgstRate"],
  ])("tells the supply from %s", (_name, document, charged) => {
    expect(gstLineBreakup({ lineBase: 100 }, document)[charged]).toBeGreaterThan(0);
  });
});

describe("buildHsnSummary", () => {
  it("groups lines by HSN code and rate, in order of first appearance", () => {
    const summary = buildHsnSummary({
      ...intraDoc,
      lines: [
        { name: "Ring", hsCode: "7113", lineBase: 1000, qty: 1 },
        { name: "Making", hsCode: "7113", lineBase: 200, qty: 1, taxCodeId: "JOBWORK_5" },
        { name: "Chain", hsCode: "7113", lineBase: 500, qty: 2 },
      ],
    });
    expect(
      summary.rows.map((row) => [row.hsn, row.description, row.totalQty, row.taxableValue, row.totalTax]),
    ).toEqual([
      ["7113", "Ring", 3, 1500, 45],
      ["7113", "Making", 1, 200, 10],
    ]);
    expect(summary.totals).toEqual({
      totalQty: 4,
      taxableValue: 1700,
      cgstAmount: 27.5,
      sgstAmount: 27.5,
      igstAmount: 0,
      totalTax: 55,
    });
  });

  it("reconciles the rows to the engine's tax, rounded once per group", () => {
    const lines = [0.5, 0.5, 0.5].map((lineBase, i) => ({
      id: `l${i}`,
      name: "Stud",
      hsCode: "7113",
      lineBase,
    }));
    const engineResult = computeTotals({
      ...buildTaxInput(getPack("IN"), "intra"),
      rounding: { method: "per_invoice_by_component" },
      lines,
      currency: "INR",
    });
    expect(engineResult.taxSummary.map((row) => row.taxAmount)).toEqual([0.02, 0.02]);

    const summary = buildHsnSummary({ ...intraDoc, lines, engineResult });
    // Each line's 0.0075 rounds to 0.01, so the rows alone would show 0.03 per component;
    // both CGST and SGST are lowered to the engine's 0.02 on the one row.
    expect(summary.rows).toEqual([
      {
        hsn: "7113",
        description: "Stud",
        uqc: "PCS",
        totalQty: 3,
        taxableValue: 1.5,
        cgstRate: 1.5,
        cgstAmount: 0.02,
        sgstRate: 1.5,
        sgstAmount: 0.02,
        igstRate: 0,
        igstAmount: 0,
        totalTax: 0.04,
        adjustedBy: -0.02,
      },
    ]);
    expect(summary.totals.totalTax).toBe(engineResult.taxTotal);
  });

  it("puts a difference on the row with the largest taxable value that charges the tax", () => {
    const summary = buildHsnSummary({
      ...intraDoc,
      cgstAmount: 37.51,
      items: [
        { hsn: "7113", taxableBase: 500 },
        { hsn: "7117", taxableBase: 1000, taxTreatment: "exempt" },
        { hsn: "7114", taxableBase: 1000 },
        { hsn: "7115", taxableBase: 1000 },
      ],
    });
    expect(summary.rows.map((row) => row.adjustedBy)).toEqual([undefined, undefined, 0.01, undefined]);
    expect(summary.rows[2]).toMatchObject({ cgstAmount: 15.01, totalTax: 30.01 });
    expect(summary.totals.cgstAmount).toBe(37.51);
  });

  it("leaves rows alone when the document states no reference", () => {
    const summary = buildHsnSummary({ ...intraDoc, lines: [{ lineBase: 0.5 }, { lineBase: 0.5 }] });
    expect(summary.rows[0].adjustedBy).toBeUndefined();
    expect(summary.totals.totalTax).toBe(0.04);
  });

  it("gives no rows for a document without lines", () => {
    expect(buildHsnSummary({ cgstAmount: 5 })).toEqual({
      rows: [],
      totals: { totalQty: 0, taxableValue: 0, cgstAmount: 0, sgstAmount: 0, igstAmount: 0, totalTax: 0 },
    });
  });
});

describe("taxInWords", () => {
  it.each<[GstDocumentInput, string]>([
    [{ engineResult: { taxTotal: 405 }, totalTax: 1 }, "Four Hundred Five Rupees Only"],
    [{ totalTax: 202.5 }, "Two Hundred Two Rupees and Fifty Paise Only"],
    [{ tax_minor: 12345 }, "One Hundred Twenty Three Rupees and Forty Five Paise Only"],
    [{ cgstAmount: 0.1, sgstAmount: 0.2 }, "Thirty Paise Only"],
    [{}, "Zero Rupees Only"],
    [{ currency: "USD", totalTax: 150000 }, "One Lakh Fifty Thousand Dollars Only"],
  ])("taxInWords(%o) is %s", (document, expected) => {
    expect(taxInWords(document)).toBe(expected);
  });
});
