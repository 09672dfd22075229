import { describe, expect, it } from "vitest";
import { getPack } from "./packs";
import { buildTaxInput, buildTaxProfile } from "./tax-input";
import { computeTotals } from "./totals";

describe("buildTaxProfile", () => {
  it("keys each code by id with its label, and the default code again under default", () => {
    const profile = buildTaxProfile(getPack("IN"));
    expect(Object.keys(profile)).toEqual(["JEWEL_3", "JOBWORK_5", "EXEMPT", "FREE", "default"]);
    expect(profile.JOBWORK_5).toEqual({
      name: "Job work / making only 5%",
      components: [{ name: "GST", rate: 5 }],
    });
    expect(profile.default).toEqual({ name: "Jewellery 3%", components: [{ name: "GST", rate: 3 }] });
  });

  it("taxes at 0 under the pack's tax name when the pack has no codes", () => {
    const pack = getPack("US");
    const bare = { ...pack, tax: { ...pack.tax, codes: [] } };
    expect(buildTaxProfile(bare)).toEqual({
      default: { name: "Sales Tax", components: [{ name: "Sales Tax", rate: 0 }] },
    });
  });
});

describe("buildTaxInput", () => {
  it("splits India's tax by the document's supply type", () => {
    const intra = buildTaxInput(getPack("IN"), "intra");
    expect(intra).toMatchObject({
      priceMode: "exclusive",
      rounding: { method: "per_line" },
      supplyType: "intra",
      tradeInReducesTaxableBase: false,
      hideTaxLinesForMargin: true,
    });
    expect(intra.interIntraSplit?.intra.map((part) => part.name)).toEqual(["CGST", "SGST"]);
    expect(buildTaxInput(getPack("IN"), undefined).supplyType).toBe("intra");
    expect(buildTaxInput(getPack("IN"), "inter").supplyType).toBe("inter");
  });

  it("leaves the supply type and split out where the tax does not split", () => {
    const gb = buildTaxInput(getPack("GB"), "inter");
    expect(gb.interIntraSplit).toBeNull();
    expect("supplyType" in gb).toBe(false);
    expect(gb.priceMode).toBe("inclusive");
  });

  it("asks for payable rounding only when told to", () => {
    expect(buildTaxInput(getPack("AU")).rounding).toEqual({ method: "per_invoice_by_component" });
    expect(buildTaxInput(getPack("AU"), null, { payableRounding: true }).rounding).toEqual({
      method: "per_invoice_by_component",
      enablePayableRounding: true,
      payableStep: 0.05,
    });
    expect(buildTaxInput(getPack("GB"), null, { payableRounding: true }).rounding).toEqual({
      method: "per_invoice_by_component",
    });
  });

  it("taxes a credit note with the invoice's stored profile exactly as the invoice", () => {
    const pack = getPack("IN");
    const lines = [
      { id: "a", lineBase: 10000, taxCodeId: "JOBWORK_5" },
      { id: "b", lineBase: 5000 },
    ];
    const invoice = computeTotals({ ...buildTaxInput(pack, "inter"), lines, currency: "INR" });
    const storedProfile = JSON.parse(JSON.stringify(buildTaxProfile(pack)));
    const credit = computeTotals({
      ...buildTaxInput(pack, "inter", { taxProfile: storedProfile, priceMode: "exclusive" }),
      lines,
      currency: "INR",
    });
    expect(credit.taxSummary).toEqual(invoice.taxSummary);
    expect(credit.taxSummary).toEqual([
      { componentName: "IGST", ratePercent: 5, taxableBase: 10000, taxAmount: 500 },
      { componentName: "IGST", ratePercent: 3, taxableBase: 5000, taxAmount: 150 },
    ]);
  });

  it("keeps the shop's own price mode and trade-in setting over the pack's", () => {
    const input = buildTaxInput(getPack("GB"), null, {
      priceMode: "exclusive",
      tradeInReducesTaxableBase: true,
    });
    expect(input).toMatchObject({ priceMode: "exclusive", tradeInReducesTaxableBase: true });
  });

  it("gives the custom pack's documents a tax line of 0", () => {
    const result = computeTotals({ ...buildTaxInput(getPack("XX")), lines: [{ id: "a", lineBase: 99 }] });
    expect(result.taxSummary).toEqual([
      { componentName: "Tax", ratePercent: 0, taxableBase: 99, taxAmount: 0 },
    ]);
  });
});
