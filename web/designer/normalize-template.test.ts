import { describe, expect, it } from "vitest";
import { BUILTIN_TEMPLATES, classicGstTemplate } from "../print/builtin-templates";
import type { TemplateDefinition } from "../model/template-definition";
import { normalizeImportedTemplate } from "./normalize-template";
import { sanitizeTemplateProps, sanitizeTemplateText } from "./template-text";
import { validateTemplateSchema } from "./validate-template-schema";

/** A template as a hostile file may hold it: any member of any type. */
// eslint-disable-next-line @typescript-eslint/no-explicit-any
type RawTemplate = Record<string, any>;

/** A sound template to vary one member at a time. */
function base(): TemplateDefinition {
  return structuredClone(classicGstTemplate) as TemplateDefinition;
}

function normalizeWith(change: (raw: RawTemplate) => void) {
  const raw = base() as unknown as RawTemplate;
  change(raw);
  return normalizeImportedTemplate(raw);
}

function columns(...specs: Array<[id: string, visible: boolean, widthPct: number]>) {
  return specs.map(([id, visible, widthPct]) => ({ id, visible, widthPct }));
}

describe("sanitizeTemplateText", () => {
  it.each([
    ["plain", 500, "plain", false],
    ["<b>Gold</b>", 500, "bGold/b", true],
    ["x".repeat(70), 60, "x".repeat(60), true],
    ["a<>b", 2, "ab", true],
  ])("%s at %i", (text, max, expected, modified) => {
    expect(sanitizeTemplateText(text, max)).toEqual({ text: expected, modified });
  });

  it("cleans props: texts with a warning naming the key, lists silently, nested objects too", () => {
    const warnings: string[] = [];
    const props = sanitizeTemplateProps(
      { text: "y".repeat(600), fields: ["<i>", 3], nested: { label: "<x>" }, on: true },
      warnings,
    );
    expect(props).toEqual({ text: "y".repeat(500), fields: ["i", 3], nested: { label: "x" }, on: true });
    expect(warnings).toEqual([
      'Sanitized property "text" to strip unsafe HTML tags or excessive length.',
      'Sanitized property "label" to strip unsafe HTML tags or excessive length.',
    ]);
  });
});

describe("normalizeImportedTemplate", () => {
  it("refuses a value that is not an object, and a null block", () => {
    expect(() => normalizeImportedTemplate([1])).toThrow("Template definition must be an object");
    expect(() => normalizeImportedTemplate({ blocks: [null] })).toThrow(
      "Block 1 of the template is not an object",
    );
  });

  it("fills every default from an empty object", () => {
    const { def, warnings } = normalizeImportedTemplate({ id: "t" });
    expect(def.page).toEqual({
      size: "A4",
      orientation: "portrait",
      marginMm: { top: 8, right: 8, bottom: 8, left: 8 },
    });
    expect(def.theme.fonts).toEqual({ heading: "inter", body: "inter", numbers: "jetbrains-mono" });
    expect(def.theme.colors.zebraBg).toBeNull();
    expect(def.columns).toEqual([
      { id: "description", visible: true, widthPct: 100, align: "left", labelEn: "Item Description" },
    ]);
    expect(warnings).toEqual([
      'Unsupported page size "undefined", default to A4.',
      'Font "undefined" not in allowed offline whitelist, defaulted to "inter".',
      'Font "undefined" not in allowed offline whitelist, defaulted to "inter".',
      'Font "undefined" not in allowed offline whitelist, defaulted to "jetbrains-mono".',
      'Added mandatory "description" column.',
      "Auto-normalized column widths from 25.0% to 100%.",
    ]);
    expect(validateTemplateSchema(def)).toEqual({ ok: true });
  });

  it.each<[string, (raw: RawTemplate) => void, (def: TemplateDefinition) => unknown, unknown]>([
    ["baseFontPt 0 becomes 9", (r) => (r.theme.baseFontPt = 0), (d) => d.theme.baseFontPt, 9],
    ["baseFontPt 14 becomes 12", (r) => (r.theme.baseFontPt = 14), (d) => d.theme.baseFontPt, 12],
    ["baseFontPt text 10 becomes 10", (r) => (r.theme.baseFontPt = "10"), (d) => d.theme.baseFontPt, 10],
    ["insetMm 0 stays 0", (r) => (r.theme.frame.insetMm = 0), (d) => d.theme.frame.insetMm, 0],
    ["widthPt 0 becomes 0.5", (r) => (r.theme.frame.widthPt = 0), (d) => d.theme.frame.widthPt, 0.5],
    [
      "rowHeightPx 12 becomes 24",
      (r) => (r.theme.table.rowHeightPx = 12),
      (d) => d.theme.table.rowHeightPx,
      24,
    ],
    [
      "fontScale 2 becomes 1.4",
      (r) => (r.blocks[0].style = { fontScale: 2 }),
      (d) => d.blocks[0]!.style,
      { fontScale: 1.4 },
    ],
    ["fontScale 0 is dropped", (r) => (r.blocks[0].style = { fontScale: 0 }), (d) => d.blocks[0]!.style, {}],
    [
      "heightMm text 30 becomes null",
      (r) => (r.blocks[0].style = { heightMm: "30" }),
      (d) => d.blocks[0]!.style,
      { heightMm: null },
    ],
    ["missing zebraBg stays null", (r) => delete r.theme.colors.zebraBg, (d) => d.theme.colors.zebraBg, null],
    [
      "five-digit zebraBg",
      (r) => (r.theme.colors.zebraBg = "#12345"),
      (d) => d.theme.colors.zebraBg,
      "#F9FAFB",
    ],
    ["margin given as text", (r) => (r.page.marginMm.top = "5"), (d) => d.page.marginMm.top, 8],
    ["margin above 30", (r) => (r.page.marginMm.left = 45), (d) => d.page.marginMm.left, 30],
    [
      "unknown style member dropped",
      (r) => (r.blocks[0].style = { align: "justify", onclick: "x", borderStyle: "box" }),
      (d) => d.blocks[0]!.style,
      { borderStyle: "box" },
    ],
    [
      "style colours repaired",
      (r) => (r.blocks[0].style = { bg: "red", borderColor: "" }),
      (d) => d.blocks[0]!.style,
      { bg: "#FFFFFF" },
    ],
    ["styleTags keep only texts", (r) => (r.styleTags = [{}, "gold", 3]), (d) => d.styleTags, ["gold"]],
    [
      "docTypes keep only the five kinds",
      (r) => (r.docTypes = ["invoice", "poster", 7]),
      (d) => d.docTypes,
      ["invoice"],
    ],
    ["packs keep only texts", (r) => (r.packs = ["IN", null]), (d) => d.packs, ["IN"]],
    [
      "rowWidths keep finite 0 to 100",
      (r) => (r.blocks[0].rowWidths = [50, -1, 101, "40", 50]),
      (d) => d.blocks[0]!.rowWidths,
      [50, 50],
    ],
    ["blocks that are not a list count as empty", (r) => (r.blocks = { a: 1 }), (d) => d.blocks, []],
    ["unknown top-level member dropped", (r) => (r.script = "alert(1)"), (d) => "script" in d, false],
  ])("%s", (_name, change, read, expected) => {
    expect(read(normalizeWith(change).def)).toEqual(expected);
  });

  it("repairs names, cutting them at 60 and reporting it", () => {
    const marked = normalizeWith((r) => (r.name = "<b>Gold</b> Invoice"));
    expect(marked.def.name).toBe("bGold/b Invoice");
    expect(marked.warnings).toContain("Template name was sanitized.");
    expect(normalizeWith((r) => (r.name = "n".repeat(70))).def.name).toHaveLength(60);
  });

  it("keeps the first 40 of 45 blocks", () => {
    const { def, warnings } = normalizeWith((r) => {
      r.blocks = Array.from({ length: 45 }, (_, i) => ({ id: `b${i}`, type: "spacer" }));
    });
    expect(def.blocks).toHaveLength(40);
    expect(warnings).toContain("Template had 45 blocks, clamped to maximum allowed 40 blocks.");
  });

  it("drops props of the wrong type and clamps numbers to what a page holds", () => {
    const { def, warnings } = normalizeWith((r) => {
      r.blocks = [
        { id: "terms", type: "terms", props: { text: 123 } },
        { id: "gap", type: "spacer", props: { heightMm: 80 } },
        { id: "hdr", type: "header", props: { nameSizePt: 2, logoMaxHeightMm: Infinity, showLogo: "yes" } },
      ];
    });
    expect(def.blocks.map((b) => b.props)).toEqual([{}, { heightMm: 50 }, { nameSizePt: 8 }]);
    expect(warnings.filter((w) => w.startsWith("Sanitized property"))).toHaveLength(5);
  });

  it.each([
    [
      "30, 30, 30 with the description first",
      columns(["description", true, 30], ["qty", true, 30], ["lineTotal", true, 30]),
      [33.4, 33.3, 33.3],
      "Auto-normalized column widths from 90.0% to 100%.",
    ],
    [
      "a sum of 100.4 is left alone",
      columns(["description", true, 50.4], ["qty", true, 50]),
      [50.4, 50],
      undefined,
    ],
    [
      "a sum of 99.4 is rescaled",
      columns(["description", true, 49.4], ["qty", true, 50]),
      [49.7, 50.3],
      "Auto-normalized column widths from 99.4% to 100%.",
    ],
    [
      "only the description, width 25",
      columns(["description", true, 25], ["qty", false, 20]),
      [100, 20],
      "Auto-normalized column widths from 25.0% to 100%.",
    ],
  ])("fits column widths: %s", (_name, input, widths, warning) => {
    const { def, warnings } = normalizeWith((r) => (r.columns = input));
    expect(def.columns.map((c) => c.widthPct)).toEqual(widths.map((w) => Math.round(w * 10) / 10));
    if (warning) expect(warnings).toContain(warning);
    else expect(warnings.some((w) => w.startsWith("Auto-normalized"))).toBe(false);
    expect(validateTemplateSchema(def)).toEqual({ ok: true });
  });

  it("shows a hidden description column", () => {
    const { def, warnings } = normalizeWith(
      (r) => (r.columns = columns(["description", false, 50], ["qty", true, 50])),
    );
    expect(def.columns[0]!.visible).toBe(true);
    expect(warnings).toContain('Enabled mandatory "description" column.');
  });

  it("returns a sound template unchanged, and repairs each built-in to a fixed point without warnings", () => {
    expect(JSON.stringify(normalizeImportedTemplate(base()).def)).toBe(JSON.stringify(classicGstTemplate));
    for (const template of BUILTIN_TEMPLATES) {
      const once = normalizeImportedTemplate(structuredClone(template));
      const twice = normalizeImportedTemplate(structuredClone(once.def));
      expect([template.id, once.warnings, twice.warnings]).toEqual([template.id, [], []]);
      expect(JSON.stringify(twice.def)).toBe(JSON.stringify(once.def));
    }
  });

  it("is idempotent on a repaired definition", () => {
    const once = normalizeImportedTemplate({
      name: "<x>",
      blocks: [{ type: "spacer", style: { fontScale: 3 } }],
    }).def;
    const twice = normalizeImportedTemplate(structuredClone(once));
    expect(twice.warnings).toEqual([]);
    expect(JSON.stringify(twice.def)).toBe(JSON.stringify(once));
  });
});

describe("validateTemplateSchema", () => {
  it("finds all twelve built-ins valid", () => {
    for (const template of BUILTIN_TEMPLATES)
      expect([template.id, validateTemplateSchema(template)]).toEqual([template.id, { ok: true }]);
  });

  it("refuses a value that is not an object at once", () => {
    expect(validateTemplateSchema("x")).toEqual({
      ok: false,
      errors: ["Template definition must be an object"],
    });
  });

  it("lists every broken rule in order", () => {
    const result = validateTemplateSchema({
      schemaVersion: 2,
      id: "",
      name: "n",
      description: 4,
      packs: "IN",
      page: { size: "B5", orientation: "up", marginMm: { top: -1 } },
      theme: {
        fonts: { heading: "comic", body: "inter", numbers: "inter" },
        baseFontPt: 20,
        lineHeight: 1.3,
        colors: { ...classicGstTemplate.theme.colors, primary: "red", zebraBg: undefined },
        frame: { style: "wavy", color: "#000" },
        table: { grid: "full", header: "filled", rowHeightPx: 9 },
        language: "fr",
      },
      blocks: [
        { id: "a", type: "bogus", style: { fontScale: 3, bg: "blue", borderColor: "#12" } },
        { id: "a", type: "spacer" },
        { type: "title" },
      ],
      columns: [
        { id: "description", visible: false, widthPct: 50 },
        { id: "weight", visible: true, widthPct: 40 },
      ],
    });
    expect(result).toEqual({
      ok: false,
      errors: [
        "schemaVersion must be 1, received: 2",
        "id is required and must be a non-empty string",
        "description must be a string",
        'packs must be "*" or an array of string pack codes',
        "Invalid page size: B5",
        "Invalid page orientation: up",
        "page.marginMm must contain non-negative top, right, bottom, left numbers",
        "Unknown heading font: comic",
        "theme.baseFontPt must be between 7 and 12, received: 20",
        "theme.colors.primary must be a valid #RRGGBB hex string, received: red",
        "theme.colors.zebraBg must be null or valid #RRGGBB hex, received: undefined",
        "Invalid frame style: wavy",
        "theme.frame.color must be valid hex, received: #000",
        "theme.table.rowHeightPx must be >= 10, received: 9",
        "Invalid language: fr",
        "Unknown block type: bogus",
        "Block a fontScale must be between 0.8 and 1.4",
        "Block a bg must be valid hex: blue",
        "Block a borderColor must be valid hex: #12",
        "Duplicate block id: a",
        "Block id must be a string, found block type: title",
        "description column is mandatory and cannot be hidden",
        "Unknown column id: weight",
        "Visible column widths must sum to 100% (+/- 0.5%), current sum: 40.00%",
      ],
    });
  });

  it("holds an India invoice template to its required blocks", () => {
    const def = base();
    def.blocks = def.blocks.map((b) => (b.type === "signature" ? { ...b, visible: false } : b));
    const normalized = normalizeImportedTemplate(def).def;
    expect(normalized.blocks.find((b) => b.type === "signature")!.visible).toBe(false);
    expect(validateTemplateSchema(normalized)).toEqual({
      ok: false,
      errors: ["Block signature (sig) is mandatory for India tax invoice and cannot be hidden"],
    });
  });

  it("rejects a visible sum of 99.4 that the repair would have fixed", () => {
    const def = base();
    def.columns = columns(["description", true, 49.4], ["qty", true, 50]) as TemplateDefinition["columns"];
    expect(validateTemplateSchema(def)).toEqual({
      ok: false,
      errors: ["Visible column widths must sum to 100% (+/- 0.5%), current sum: 99.40%"],
    });
  });
});
