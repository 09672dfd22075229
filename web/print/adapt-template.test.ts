import { describe, expect, it } from "vitest";
import { adaptTemplateForPack, adaptTemplateForPaper, adaptTemplateForPrint } from "./adapt-template";
import { BUILTIN_TEMPLATES, BUILTIN_TEMPLATES_BY_ID, getBuiltinTemplate } from "./builtin-templates";
import { INDIA_ONLY_COLUMN_IDS, type TemplateDefinition } from "../model/template-definition";

const width = (def: TemplateDefinition, id: string) => def.columns.find((c) => c.id === id)?.widthPct;
const visibleWidthSum = (def: TemplateDefinition) =>
  def.columns.filter((c) => c.visible).reduce((sum, c) => sum + c.widthPct, 0);

describe("adaptTemplateForPack", () => {
  it("returns an India template untouched for pack IN", () => {
    const def = getBuiltinTemplate("classic-gst");
    expect(adaptTemplateForPack(def, "IN")).toBe(def);
  });

  it.each([
    ["classic-gst", 36, 20],
    ["modern-minimal", 28, 15],
    ["luxury-gold-black", 28, 15],
    ["heritage-traditional", 37, 16],
    ["compact-a5-tearpad", 28, 17],
    ["bilingual-en-hi", 36, 20],
    ["corporate-blue", 36, 20],
    ["jewellery-detailed", 24, 12],
    ["bill-of-supply", 33, 21],
    ["thermal-receipt", 34, 20],
    ["retail-simple", 30, 19],
    ["elegant-rose", 24, 16],
  ])("%s outside India: description %d, line total %d, widths still 100", (id, description, lineTotal) => {
    const adapted = adaptTemplateForPack(BUILTIN_TEMPLATES_BY_ID[id], "US");
    expect(width(adapted, "description")).toBe(description);
    expect(width(adapted, "lineTotal")).toBe(lineTotal);
    expect(visibleWidthSum(adapted)).toBeCloseTo(100, 9);
    for (const c of adapted.columns.filter((c) => INDIA_ONLY_COLUMN_IDS.includes(c.id))) {
      expect(c).toMatchObject({ visible: false, widthPct: 0 });
    }
  });

  it("hides the HSN summary and puts a tax summary right after the items", () => {
    const adapted = adaptTemplateForPack(BUILTIN_TEMPLATES_BY_ID["classic-gst"], "GB");
    expect(adapted.blocks.find((b) => b.id === "hsn")?.visible).toBe(false);
    const itemsAt = adapted.blocks.findIndex((b) => b.type === "items");
    expect(adapted.blocks[itemsAt + 1]).toEqual({
      id: "taxSummary_auto",
      type: "taxSummary",
      visible: true,
      locked: false,
      keepTogether: false,
      style: { marginTopMm: 2 },
      props: {},
    });
    expect(adapted.blocks).toHaveLength(BUILTIN_TEMPLATES_BY_ID["classic-gst"].blocks.length + 1);
  });

  it("keeps the thermal receipt's own tax summary and inserts none", () => {
    const def = BUILTIN_TEMPLATES_BY_ID["thermal-receipt"];
    const adapted = adaptTemplateForPack(def, "US");
    expect(adapted.blocks.map((b) => b.id)).toEqual(def.blocks.map((b) => b.id));
    expect(adapted.columns).toEqual(def.columns);
  });

  it("shows a hidden tax summary instead of inserting one", () => {
    const def = BUILTIN_TEMPLATES_BY_ID["thermal-receipt"];
    const hidden = {
      ...def,
      blocks: def.blocks.map((b) => (b.type === "taxSummary" ? { ...b, visible: false } : b)),
    };
    const adapted = adaptTemplateForPack(hidden, "AE");
    expect(adapted.blocks.filter((b) => b.type === "taxSummary")).toEqual([
      expect.objectContaining({ id: "taxSummary", visible: true }),
    ]);
  });

  it("hides the corporate e-invoice block, leaving the title alone in its row group", () => {
    const adapted = adaptTemplateForPack(BUILTIN_TEMPLATES_BY_ID["corporate-blue"], "US");
    expect(adapted.blocks.find((b) => b.id === "einv")?.visible).toBe(false);
    expect(adapted.blocks.find((b) => b.id === "ttl")).toMatchObject({ visible: true, rowWidths: [60, 40] });
  });

  it("stands the tax summary between the items and the jewellery template's totals row", () => {
    const adapted = adaptTemplateForPack(BUILTIN_TEMPLATES_BY_ID["jewellery-detailed"], "US");
    const visible = adapted.blocks.filter((b) => b.visible).map((b) => b.id);
    expect(visible.slice(4, 7)).toEqual(["items", "taxSummary_auto", "totals"]);
  });

  it("inserts nothing into a template without an items block", () => {
    const def = BUILTIN_TEMPLATES_BY_ID["modern-minimal"];
    const noItems = { ...def, blocks: def.blocks.filter((b) => b.type !== "items") };
    expect(adaptTemplateForPack(noItems, "US").blocks.some((b) => b.type === "taxSummary")).toBe(false);
  });

  it("gives a hidden line-total column its share all the same", () => {
    const def = BUILTIN_TEMPLATES_BY_ID["classic-gst"];
    const noTotal = {
      ...def,
      columns: def.columns.map((c) => (c.id === "lineTotal" ? { ...c, visible: false } : c)),
    };
    const adapted = adaptTemplateForPack(noTotal, "US");
    expect(adapted.columns.find((c) => c.id === "lineTotal")).toMatchObject({ visible: false, widthPct: 20 });
  });

  it("never changes the definition it is given", () => {
    for (const def of BUILTIN_TEMPLATES) {
      const before = JSON.stringify(def);
      adaptTemplateForPack(def, "US");
      expect(JSON.stringify(def)).toBe(before);
    }
  });
});

describe("adaptTemplateForPaper", () => {
  it.each([
    ["classic-gst", "letter", "Letter", "portrait"],
    ["classic-gst", "a4", "A4", "portrait"],
    ["jewellery-detailed", "letter", "A4", "landscape"],
    ["compact-a5-tearpad", "letter", "A5", "landscape"],
    ["thermal-receipt", "letter", "ROLL80", "portrait"],
  ] as const)("%s on %s paper prints on %s %s", (id, paper, size, orientation) => {
    const def = BUILTIN_TEMPLATES_BY_ID[id];
    const adapted = adaptTemplateForPaper(def, paper);
    expect(adapted.page).toMatchObject({ size, orientation, marginMm: def.page.marginMm });
  });

  it("adapts region and paper together for a print model", () => {
    const def = BUILTIN_TEMPLATES_BY_ID["modern-minimal"];
    const usLetter = adaptTemplateForPrint(def, { isIndiaRegion: false, paperSize: "letter" });
    expect(usLetter.page.size).toBe("Letter");
    expect(usLetter.columns.find((c) => c.id === "hsn")?.visible).toBe(false);
    const india = adaptTemplateForPrint(def, { isIndiaRegion: true, paperSize: "a4" });
    expect(india).toBe(def);
  });
});
