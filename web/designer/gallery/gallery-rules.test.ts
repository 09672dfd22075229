import { describe, expect, it } from "vitest";
import type { TemplatePage } from "../../model/template-definition";
import { BUILTIN_TEMPLATES, getBuiltinTemplate } from "../../print/builtin-templates";
import {
  activePackOf,
  bestForText,
  cardDocType,
  complianceBox,
  filterTemplates,
  galleryTemplates,
  leadStyleTag,
  previewDefaultButton,
  previewScale,
  putFirst,
  thumbnailScale,
} from "./gallery-rules";

const page = (size: TemplatePage["size"], orientation: TemplatePage["orientation"]): TemplatePage => ({
  size,
  orientation,
  marginMm: { top: 10, right: 10, bottom: 10, left: 10 },
});

describe("the gallery's cards", () => {
  it("keeps the templates serving the filtered kind, built-ins first", () => {
    const mine = { ...getBuiltinTemplate("thermal-receipt"), id: "tmpl_user_1", name: "Counter Roll" };
    const all = galleryTemplates([mine]);
    expect(all).toHaveLength(13);
    expect(filterTemplates(all, "all")).toEqual(all);
    expect(filterTemplates(all, "receipt").map((def) => def.id)).toEqual([
      "modern-minimal",
      "thermal-receipt",
      "retail-simple",
      "tmpl_user_1",
    ]);
    expect(filterTemplates([{ ...mine, docTypes: undefined as never }], "receipt")).toEqual([]);
  });

  it.each([
    ["all", "invoice"],
    ["receipt", "receipt"],
    ["bill_of_supply", "bill_of_supply"],
  ] as const)("a card under the filter %s speaks for the %s", (filter, kind) => {
    expect(cardDocType(filter)).toBe(kind);
  });

  it.each([
    [page("ROLL80", "portrait"), 0.3, 0.75],
    [page("ROLL58", "landscape"), 0.3, 0.75],
    [page("A5", "landscape"), 0.28, 0.42],
    [page("A5", "portrait"), 0.28, 0.56],
    [page("A4", "landscape"), 0.2, 0.42],
    [page("Letter", "portrait"), 0.205, 0.56],
  ])("draws %o at %s on a card and %s in the preview", (shape, thumb, preview) => {
    expect(thumbnailScale(shape)).toBe(thumb);
    expect(previewScale(shape)).toBe(preview);
  });

  it.each([
    [{ taxRegime: "india_gst", countryCode: "US" }, "IN"],
    [{ taxRegime: "us_sales_tax", countryCode: "US" }, "US"],
    [{ taxRegime: undefined, countryCode: undefined }, "IN"],
  ])("a shop with %o bills under the pack %s", (profile, pack) => {
    expect(activePackOf(profile)).toBe(pack);
  });

  it("names what each template is best for and its first style tag", () => {
    expect(bestForText("thermal-receipt")).toBe(
      "Rapid daily counter billing on 80mm/58mm thermal receipt rolls.",
    );
    expect(bestForText("tmpl_user_1")).toBe("Boutique jewellery sales and custom billing.");
    expect(bestForText("constructor")).toBe("Boutique jewellery sales and custom billing.");
    expect(BUILTIN_TEMPLATES.every((def) => bestForText(def.id) !== bestForText("x"))).toBe(true);
    expect(leadStyleTag({ styleTags: ["luxury", "gold"] })).toBe("Luxury");
    expect(leadStyleTag({ styleTags: [] })).toBe("");
  });

  it("puts a new template first and replaces one of the same id", () => {
    const a = { ...getBuiltinTemplate("classic-gst"), id: "a" };
    const b = { ...getBuiltinTemplate("classic-gst"), id: "b" };
    expect(putFirst([a, b], { ...b, name: "B2" }).map((def) => [def.id, def.name])).toEqual([
      ["b", "B2"],
      ["a", "Classic Tax Invoice"],
    ]);
  });
});

describe("the preview's compliance box and default button", () => {
  it.each([
    ["classic-gst", "IN", "invoice", "Ready for GST invoicing in India", false, undefined],
    [
      "modern-minimal",
      "IN",
      "invoice",
      "Missing required fields: Reverse charge indicator",
      true,
      "Cannot set as default: missing Reverse charge indicator",
    ],
    [
      "thermal-receipt",
      "IN",
      "invoice",
      "Missing required fields: Buyer name and address, Buyer GSTIN or unregistered state with code, HSN code...",
      true,
      "Cannot set as default: missing Buyer name and address, Buyer GSTIN or unregistered state with code, HSN code, Taxable value, Tax rate and amount per component, Place of supply, Reverse charge indicator",
    ],
    ["modern-minimal", "US", "invoice", undefined, false, undefined],
  ] as const)("%s in %s for the %s", (id, pack, kind, verdict, disabled, title) => {
    const def = getBuiltinTemplate(id);
    if (verdict) expect(complianceBox(def, pack, kind).verdict).toBe(verdict);
    expect(previewDefaultButton(def, kind, false, pack)).toEqual({
      label: "Use as default for invoice",
      disabled,
      ...(title ? { title } : {}),
    });
  });

  it("counts the required checks and names the active default", () => {
    expect(complianceBox(getBuiltinTemplate("modern-minimal"), "IN", "invoice")).toMatchObject({
      counts: "13 of 14 required",
      passes: false,
    });
    expect(previewDefaultButton(getBuiltinTemplate("bill-of-supply"), "bill_of_supply", true, "IN")).toEqual({
      label: "Active Default for bill of supply",
      disabled: true,
    });
  });
});

describe("the preview's default button for kinds that are not tax invoices", () => {
  it.each(["receipt", "quote"] as const)("lets a template short of the GST checks serve the %s", (kind) => {
    expect(previewDefaultButton(getBuiltinTemplate("thermal-receipt"), kind, false, "IN")).toEqual({
      label: `Use as default for ${kind}`,
      disabled: false,
    });
  });
});
