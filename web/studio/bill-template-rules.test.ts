import { describe, expect, it } from "vitest";
import { BUILTIN_TEMPLATES, getBuiltinTemplate } from "../print/builtin-templates";
import type { TemplateDefinition } from "../model/template-definition";
import {
  type AutomaticTemplateInput,
  automaticTemplateId,
  complianceChip,
  fitToWidthZoom,
  isCompatible,
  missingRequirements,
  offeredTemplates,
  templateById,
  templateDefaultsFrom,
  templateKindOf,
  templateRulesFrom,
  zoomIn,
  zoomOut,
} from "./bill-template-rules";

function shopTemplate(id: string, change: Partial<TemplateDefinition>): TemplateDefinition {
  return { ...structuredClone(getBuiltinTemplate("modern-minimal")), id, name: id, ...change };
}

const gulfOnly = shopTemplate("gulf-only", { packs: ["AE"] });
const shopB2b = shopTemplate("shop-b2b", { docTypes: ["invoice"], packs: ["IN"] });
const list = [...BUILTIN_TEMPLATES, gulfOnly, shopB2b];

describe("offered templates", () => {
  it.each<[string, Partial<TemplateDefinition>, string, string, boolean]>([
    ["a template for every region", { packs: "*", docTypes: ["invoice"] }, "invoice", "IN", true],
    ["a region list holding the shop's", { packs: ["IN"], docTypes: ["invoice"] }, "invoice", "IN", true],
    ["a region list holding *", { packs: ["AE", "*"], docTypes: ["invoice"] }, "invoice", "IN", true],
    ["another region only", { packs: ["AE"], docTypes: ["invoice"] }, "invoice", "IN", false],
    ["no region named", { packs: undefined, docTypes: ["invoice"] }, "invoice", "IN", false],
    ["no document kinds: any kind", { packs: "*", docTypes: [] }, "quote", "IN", true],
    ["another kind only", { packs: "*", docTypes: ["receipt"] }, "invoice", "IN", false],
  ])("%s", (_case, def, kind, pack, offered) => {
    expect(isCompatible(def as TemplateDefinition, kind, pack)).toBe(offered);
  });

  it("offers an IN shop's invoice no Gulf-only template and searches names, descriptions and tags", () => {
    expect(offeredTemplates(list, "invoice", "IN").map((d) => d.id)).not.toContain("gulf-only");
    expect(offeredTemplates(list, "invoice", "AE").map((d) => d.id)).toContain("gulf-only");
    expect(offeredTemplates(list, "invoice", "IN", "  BLACK ").map((d) => d.id)).toEqual([
      "luxury-gold-black",
    ]);
    expect(offeredTemplates(list, "bill_of_supply", "IN").map((d) => d.id)).toEqual(["bill-of-supply"]);
  });

  it("finds a shop's own template before the built-in fallback", () => {
    expect(templateById(list, "shop-b2b")).toBe(shopB2b);
    expect(templateById(list, "no-such").id).toBe("modern-minimal");
  });
});

describe("the automatic B2B/B2C template", () => {
  const base: AutomaticTemplateInput = {
    manual: false,
    kind: "invoice",
    taxId: "",
    packCode: "IN",
    rules: { b2b: "shop-b2b", b2c: "retail-simple" },
    defaults: templateDefaultsFrom(null),
    list,
  };
  it.each<[string, Partial<AutomaticTemplateInput>, string | null]>([
    ["a consumer takes the b2c rule", {}, "retail-simple"],
    ["a valid GSTIN takes the b2b rule", { taxId: " 27AABCU9603R1ZN " }, "shop-b2b"],
    ["a GSTIN failing its check stays b2c", { taxId: "27AABCU9603R1ZM" }, "retail-simple"],
    ["a PAN counts as a tax id", { taxId: "AABCU9603R" }, "shop-b2b"],
    ["no rules: the invoice default", { rules: { b2b: null, b2c: null } }, "classic-gst"],
    [
      "a stored invoice default",
      { rules: { b2b: null, b2c: null }, defaults: templateDefaultsFrom({ invoice: "jewellery-detailed" }) },
      "jewellery-detailed",
    ],
    ["a rule naming another region's template", { rules: { b2b: null, b2c: "gulf-only" } }, "classic-gst"],
    ["a rule naming a deleted template", { rules: { b2b: null, b2c: "gone" } }, "classic-gst"],
    [
      "an incompatible default too: classic-gst",
      { rules: { b2b: null, b2c: "gulf-only" }, defaults: { invoice: "bill-of-supply" } },
      "classic-gst",
    ],
    ["a manual pick stops it", { manual: true }, null],
    ["a quotation keeps its template", { kind: "quote" }, null],
  ])("%s", (_case, change, expected) => {
    expect(automaticTemplateId({ ...base, ...change })).toBe(expected);
  });
});

describe("settings, kinds, compliance and zoom", () => {
  it("lays stored defaults over the initial ones and takes rules whole", () => {
    expect(templateDefaultsFrom({ quote: "elegant-rose", x: 3 })).toMatchObject({
      invoice: "classic-gst",
      quote: "elegant-rose",
      bill_of_supply: "bill-of-supply",
    });
    expect(templateRulesFrom({ b2b: "corporate-blue" })).toEqual({ b2b: "corporate-blue", b2c: null });
    expect(templateRulesFrom("junk")).toEqual({ b2b: null, b2c: null });
  });

  it.each<[string, boolean, string]>([
    ["TAX INVOICE", false, "invoice"],
    ["BILL OF SUPPLY", false, "bill_of_supply"],
    ["CREDIT NOTE", false, "credit_note"],
    ["RETAIL INVOICE", false, "invoice"],
    ["TAX INVOICE", true, "quote"],
  ])("%s (quotation %s) takes %s templates", (title, quote, kind) => {
    expect(templateKindOf(title, quote)).toBe(kind);
  });

  it("names the first missing GST element and counts the others", () => {
    const bare = shopTemplate("bare", { blocks: [] });
    const missing = missingRequirements(bare, "IN", "invoice");
    expect(missing.length).toBeGreaterThan(1);
    const chip = complianceChip(missing)!;
    expect(chip.text).toBe(`This bill style is missing: ${missing[0].label} (+${missing.length - 1})`);
    expect(chip.tooltip.split("\n")[0]).toBe("Missing Indian GST requirement(s):");
    expect(chip.tooltip).toContain(`• ${missing[1].label}`);
    expect(missingRequirements(getBuiltinTemplate("classic-gst"), "IN", "invoice")).toEqual([]);
    expect(missingRequirements(bare, "AE", "invoice")).toEqual([]);
    expect(missingRequirements(bare, "IN", "quote")).toEqual([]);
    expect(complianceChip([])).toBeNull();
  });

  it.each<[number, number]>([
    [940, 100],
    [2000, 115],
    [400, 60],
    [1026, 110],
  ])("Fit to Width in %d px gives %d percent", (width, zoom) => {
    expect(fitToWidthZoom(width)).toBe(zoom);
  });

  it("zooms in tens between 50 and 130", () => {
    expect([zoomIn(85), zoomIn(125), zoomOut(85), zoomOut(55)]).toEqual([95, 130, 75, 50]);
  });
});
