import { describe, expect, it } from "vitest";
import { COUNTRY_PACKS, defaultTaxCode, getPack, listPacks } from "./packs";
import { INDIA_GST_STATES, US_STATES } from "./regions";

describe("regional packs", () => {
  it("lists the eight packs in choice order", () => {
    expect(listPacks().map((pack) => pack.code)).toEqual(["IN", "US", "CA", "GB", "AU", "AE", "EU", "XX"]);
  });

  it.each([
    ["in", "IN"],
    [" gb ", "GB"],
    ["FR", "XX"],
    ["", "XX"],
    [undefined, "XX"],
    [null, "XX"],
  ])("getPack(%s) is the %s pack", (code, expected) => {
    expect(getPack(code).code).toBe(expected);
  });

  it("falls back to the custom pack in US dollars", () => {
    expect(getPack("FR")).toMatchObject({
      name: "Other Country / Custom",
      flag: "UN",
      currency: "USD",
      locale: "en",
    });
  });

  it.each([
    ["IN", "INR", "en-IN", "indian", "dd/MM/yyyy", "A4", "TAX INVOICE", "INVOICE"],
    ["US", "USD", "en-US", "international", "MM/dd/yyyy", "Letter", "INVOICE", "INVOICE"],
    ["CA", "CAD", "en-CA", "international", "yyyy-MM-dd", "Letter", "TAX INVOICE", "INVOICE"],
    ["GB", "GBP", "en-GB", "international", "dd/MM/yyyy", "A4", "VAT INVOICE", "INVOICE"],
    ["AU", "AUD", "en-AU", "international", "dd/MM/yyyy", "A4", "TAX INVOICE", "INVOICE"],
    ["AE", "AED", "en-AE", "international", "dd/MM/yyyy", "A4", "TAX INVOICE", "INVOICE"],
    ["EU", "EUR", "en-IE", "international", "dd/MM/yyyy", "A4", "VAT INVOICE", "INVOICE"],
    ["XX", "USD", "en", "international", "yyyy-MM-dd", "A4", "TAX INVOICE", "INVOICE"],
  ])(
    "%s prints %s in %s, %s words, %s dates on %s, titled %s / %s",
    (code, currency, locale, numbering, dateFormat, paperSize, registered, unregistered) => {
      const pack = getPack(code);
      expect(pack).toMatchObject({
        currency,
        locale,
        numbering,
        dateFormat,
        paperSize,
        defaultWeightUnit: "g",
      });
      expect(pack.tax).toMatchObject({
        invoiceTitleRegistered: registered,
        invoiceTitleUnregistered: unregistered,
      });
    },
  );

  it("marks exactly one default code per pack, and it comes first", () => {
    for (const pack of listPacks()) {
      expect(pack.tax.codes.filter((code) => code.default)).toHaveLength(1);
      expect(defaultTaxCode(pack)).toBe(pack.tax.codes[0]);
      expect(pack.tax).toMatchObject({ tradeInReducesTaxableBase: false, hideTaxLinesForMargin: true });
    }
    expect(getPack("XX").tax.codes[0].components).toEqual([{ name: "Tax", rate: 0 }]);
    expect(getPack("CA").tax.codes.find((code) => code.id === "EXEMPT")?.treatment).toBe("zero_rated");
  });

  it("gives only India a supply split and only Canada provinces' rates", () => {
    expect(
      listPacks()
        .filter((pack) => pack.tax.interIntraSplit !== null)
        .map((pack) => pack.code),
    ).toEqual(["IN"]);
    expect(
      listPacks()
        .filter((pack) => pack.tax.jurisdictions !== null)
        .map((pack) => pack.code),
    ).toEqual(["CA"]);
    expect(getPack("CA").tax.jurisdictions?.find((j) => j.code === "QC")?.components).toEqual([
      { name: "GST", rate: 5 },
      { name: "QST", rate: 9.975 },
    ]);
    expect(getPack("AU").tax.rounding).toEqual({ method: "per_invoice_by_component", payableStep: 0.05 });
    expect(getPack("IN").tax.rounding).toEqual({ method: "per_line", payableStep: 1 });
  });

  it.each<[string, string, boolean]>([
    ["IN", "27AABCU9603R1ZM", true],
    ["IN", "27AABCU9603R1Z", false],
    ["CA", "123456789", true],
    ["CA", "123456789RT0001", true],
    ["CA", "123456789RT01", false],
    ["GB", "123456789", true],
    ["GB", "GB123456789012", true],
    ["GB", "GB1234567890", false],
    ["AE", "100294812345003", true],
    ["AE", "10029481234500", false],
    ["AU", "12345678901", true],
    ["EU", "IE1234567WA", true],
  ])("the %s identifier pattern on %s is %s", (code, id, valid) => {
    const pattern = getPack(code).tax.idPattern;
    expect(pattern).not.toBeNull();
    expect(new RegExp(pattern ?? "").test(id)).toBe(valid);
  });

  it("asks India for a PAN besides the GSTIN", () => {
    const pan = getPack("IN").fields.secondaryTaxId;
    expect(pan?.label).toBe("PAN");
    expect(new RegExp(pan?.pattern ?? "").test("AABCU9603R")).toBe(true);
    expect(
      listPacks()
        .filter((pack) => pack.fields.hallmarkId)
        .map((pack) => pack.code),
    ).toEqual(["IN"]);
  });

  it("lists the region lists of each pack", () => {
    expect(INDIA_GST_STATES).toHaveLength(36);
    expect(INDIA_GST_STATES.map((state) => state.code)).not.toContain("25");
    expect(INDIA_GST_STATES.at(-1)).toEqual({ code: "38", name: "Ladakh" });
    expect(US_STATES).toHaveLength(51);
    const names = US_STATES.map((state) => state.name);
    expect(names).toEqual([...names].sort());
    expect(names.slice(7, 10)).toEqual(["Delaware", "District of Columbia", "Florida"]);
    expect(getPack("CA").address.regions).toHaveLength(13);
    expect(getPack("AU").address.regions).toHaveLength(8);
    expect(getPack("AE").address.regions?.map((r) => r.code)).toEqual([
      "DXB",
      "AUH",
      "SHJ",
      "AJM",
      "RAK",
      "FUJ",
      "UAQ",
    ]);
    expect(["GB", "EU", "XX"].map((code) => getPack(code).address.regions)).toEqual([null, null, null]);
  });

  it("gives each pack its address labels", () => {
    const labels = (code: string) =>
      getPack(code).address.fields.map((f) => `${f.key}:${f.label}:${f.required}`);
    expect(labels("IN")).toEqual([
      "line1:Shop / Building / Street address:true",
      "line2:Area / Locality / Landmark:false",
      "city:City / Town:true",
      "region:State:true",
      "postalCode:PIN Code:true",
    ]);
    expect(labels("EU").at(-1)).toBe("country:EU Member Country:true");
    expect(labels("AE")).toContain("postalCode:P.O. Box:false");
  });

  it("carries the compliance figures and terms", () => {
    expect(getPack("IN").compliance).toMatchObject({
      cashAlertAmount: 200000,
      verify: true,
      reviewedOn: "2026-10-24",
    });
    expect(getPack("AE").compliance.cashAlertAmount).toBe(55000);
    expect(getPack("XX").compliance).toMatchObject({ cashAlertAmount: null, cashAlertText: "" });
    expect(getPack("EU").compliance.notice).toMatch(
      /^Some EU countries require certified fiscal cash registers/,
    );
    expect(getPack("IN").terms.split("\n")).toHaveLength(4);
    expect(getPack("IN").terms.split("\n")[1]).toBe("2. Gold purity and net weight certified as hallmarked.");
  });

  it("cannot be changed at run time", () => {
    expect(() => {
      (COUNTRY_PACKS.IN.tax.codes[0].components[0] as { rate: number }).rate = 18;
    }).toThrow(TypeError);
  });
});
