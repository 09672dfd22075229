import { describe, expect, it } from "vitest";
import { BUILTIN_TEMPLATES, DEFAULT_TEMPLATE_IDS, getBuiltinTemplate } from "../print/builtin-templates";
import {
  defaultOptions,
  defaultRefusal,
  defaultsWithout,
  draftsWithout,
  readTemplateDefaults,
  readTemplateRules,
  rulesWithout,
  selectedDefault,
} from "./default-templates";

describe("the stored template defaults and rules", () => {
  it.each([
    [undefined, DEFAULT_TEMPLATE_IDS],
    ["classic-gst", DEFAULT_TEMPLATE_IDS],
    [
      { invoice: "tmpl_user_1", quote: 7, receipt: "", bogus: "x" },
      { ...DEFAULT_TEMPLATE_IDS, invoice: "tmpl_user_1" },
    ],
  ])("reads %o as the full map", (stored, expected) => {
    expect(readTemplateDefaults(stored)).toEqual(expected);
  });

  it.each([
    [null, { b2b: null, b2c: null }],
    [
      { b2b: "classic-gst", b2c: 3 },
      { b2b: "classic-gst", b2c: null },
    ],
    [["classic-gst"], { b2b: null, b2c: null }],
  ])("reads the rules %o", (stored, expected) => {
    expect(readTemplateRules(stored)).toEqual(expected);
  });

  it("puts back only what named the removed template", () => {
    const defaults = { ...DEFAULT_TEMPLATE_IDS, invoice: "mine", credit_note: "mine", quote: "other" };
    expect(defaultsWithout(defaults, "mine")).toEqual({ ...DEFAULT_TEMPLATE_IDS, quote: "other" });
    expect(defaultsWithout(defaults, "mine").invoice).toBe("classic-gst");
    expect(rulesWithout({ b2b: "mine", b2c: "other" }, "mine")).toEqual({ b2b: null, b2c: "other" });
    expect(draftsWithout({ mine: 1, "classic-gst": 2, other: 3 }, ["mine", "classic-gst"])).toEqual({
      other: 3,
    });
    expect(draftsWithout("garbage", ["mine"])).toEqual({});
  });
});

describe("the defaults panel's choices", () => {
  it("offers the templates serving the kind or invoices, for the pack", () => {
    const usOnly = { ...getBuiltinTemplate("retail-simple"), id: "us", packs: ["US"] };
    const offered = (kind: "receipt" | "bill_of_supply", pack: string) =>
      defaultOptions([...BUILTIN_TEMPLATES, usOnly], kind, pack).map((def) => def.id);
    expect(offered("bill_of_supply", "IN")).toContain("bill-of-supply");
    expect(offered("receipt", "IN")).not.toContain("us");
    expect(offered("receipt", "US")).toContain("us");
    expect(offered("receipt", "IN")).toHaveLength(11);
    expect(offered("receipt", "IN")).not.toContain("bill-of-supply");
    expect(selectedDefault({}, "receipt", [usOnly])).toBe("us");
    expect(selectedDefault({}, "receipt", [])).toBe("classic-gst");
    expect(selectedDefault({ receipt: "thermal-receipt" }, "receipt", [usOnly])).toBe("thermal-receipt");
  });

  it.each([
    ["modern-minimal", "invoice", "IN", "Missing: Reverse charge indicator"],
    ["modern-minimal", "credit_note", "IN", "Missing: Reverse charge indicator"],
    ["modern-minimal", "quote", "IN", null],
    ["modern-minimal", "invoice", "US", null],
    ["classic-gst", "invoice", "IN", null],
    [
      "elegant-rose",
      "invoice",
      "IN",
      "Missing: HSN code, Tax rate and amount per component, Reverse charge indicator",
    ],
  ] as const)("%s as the %s default in %s", (id, kind, pack, refusal) => {
    expect(defaultRefusal(getBuiltinTemplate(id), kind, pack)).toBe(refusal);
  });
});
