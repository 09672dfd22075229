import { describe, expect, it } from "vitest";
import type { ColumnDef, TemplateDefinition } from "../../../model/template-definition";
import { classicGstTemplate, getBuiltinTemplate } from "../../../print/builtin-templates";
import { normalizeImportedTemplate } from "../../normalize-template";
import { PALETTE_PRESETS } from "../../theme-colors";
import { contrastReading, readTypedColor } from "./color-text";
import { changeColumn, columnName, columnTooNarrow, listColumns, moveColumn } from "./column-rules";
import { planComplianceFix } from "./compliance-fix";
import { marginChange, optionIsOn, paperSizeChange } from "./page-rules";
import { frameChange, presetChange, scalarChange, tableChange, zebraChange } from "./theme-rules";

const preset = (name: string) => PALETTE_PRESETS.find((p) => p.name === name)!;
const theme = classicGstTemplate.theme;

describe("colour fields", () => {
  it.each([
    ["b76e79", "#B76E79"],
    ["  #abcdef ", "#ABCDEF"],
    ["#C4A66A", "#C4A66A"],
    ["abcd", undefined],
    ["#12345G", undefined],
    ["#1234567", undefined],
    ["#", undefined],
    ["", undefined],
  ])("reads %j as %s", (typed, color) => {
    expect(readTypedColor(typed)).toBe(color);
  });

  it.each([
    ["#FFFFFF", "#111111", "18.9:1 (AAA)", "Contrast with text: 18.9:1 (AAA)", true],
    ["#767676", "#FFFFFF", "4.5:1 (AA)", "Contrast with text: 4.5:1 (AA)", true],
    ["#777777", "#FFFFFF", "4.5:1 (Fail)", "Contrast with text: 4.5:1 (Below 4.5:1 min)", false],
  ])("grades %s on %s", (value, paired, fieldText, panelText, passes) => {
    expect(contrastReading(value, paired)).toMatchObject({ fieldText, panelText, passes });
  });

  it.each([
    ["#FFF", "#111111"],
    ["#FFFFFF", undefined],
    ["#FFFFFF", "navy"],
  ])("shows no contrast for %s with %s", (value, paired) => {
    expect(contrastReading(value, paired)).toBeUndefined();
  });
});

describe("theme changes", () => {
  it.each([
    [true, "#F5F5F5"],
    [false, null],
  ])("Monochrome with zebra %s sets the stripe colour to %s and keeps the body text", (zebra, zebraBg) => {
    const striped = {
      ...theme,
      table: { ...theme.table, zebra },
      colors: { ...theme.colors, text: "#252923" },
    };
    const { colors } = presetChange(striped, preset("Monochrome"));
    expect([colors!.zebraBg, colors!.text, colors!.primary]).toEqual([zebraBg, "#252923", "#111111"]);
  });

  it("stripes with the accent tint as it is when zebra rows go on, and clears it when off", () => {
    const afterPreset = { ...theme, colors: presetChange(theme, preset("Forest")).colors! };
    const on = zebraChange(afterPreset, true);
    expect([on.table!.zebra, on.colors!.zebraBg]).toEqual([true, "#EEF5EE"]);
    expect(zebraChange(afterPreset, false).colors!.zebraBg).toBeNull();
  });

  it.each([
    ["base font 20", scalarChange("baseFontPt", 20), { baseFontPt: 12 }],
    ["base font 5", scalarChange("baseFontPt", 5), { baseFontPt: 7 }],
    ["line height 3", scalarChange("lineHeight", 3), { lineHeight: 1.6 }],
    ["radius -4", scalarChange("radiusPx", -4), { radiusPx: 0 }],
  ])("holds %s to the importer's range", (_case, change, expected) => {
    expect(change).toEqual(expected);
  });

  it("holds frame and row numbers to their ranges and keeps the other members", () => {
    expect(frameChange(theme, { widthPt: 3, insetMm: 40 }).frame).toEqual({
      ...theme.frame,
      widthPt: 2,
      insetMm: 12,
    });
    expect(tableChange(theme, { rowHeightPx: 80 }).table).toEqual({ ...theme.table, rowHeightPx: 64 });
  });
});

describe("column rules", () => {
  const cols = (...ids: string[]) =>
    ids.map((id) => ({ id, visible: true, widthPct: 10, align: "left" }) as ColumnDef);

  it("lists the GST columns apart outside India and moves a column within the full list", () => {
    const columns = cols("sno", "description", "hsn", "cgstAmt", "qty", "lineTotal");
    const outside = listColumns(columns, false);
    expect(outside.main.map((e) => e.column.id)).toEqual(["sno", "description", "qty", "lineTotal"]);
    expect(outside.gst.map((e) => e.index)).toEqual([2, 3]);
    expect(listColumns(columns, true).main).toHaveLength(6);
    const qty = outside.main.find((e) => e.column.id === "qty")!;
    expect(moveColumn(columns, qty.index, 1)!.map((c) => c.id)).toEqual([
      "sno",
      "description",
      "hsn",
      "cgstAmt",
      "lineTotal",
      "qty",
    ]);
    expect(moveColumn(columns, qty.index, -1)![3]!.id).toBe("qty");
  });

  it.each([
    [0, -1],
    [5, 1],
  ])("does not move the column at %d by %d", (index, direction) => {
    expect(moveColumn(cols("sno", "b", "c", "d", "e", "f"), index, direction as -1 | 1)).toBeUndefined();
  });

  it.each([
    [80, 60],
    [1, 2],
    [12.5, 12.5],
  ])("stores a typed width of %d as %d", (typed, stored) => {
    expect(changeColumn(cols("sno", "qty"), 1, { widthPct: typed })[1]!.widthPct).toBe(stored);
  });

  it("names a column by its label, its catalogue name or its id, and warns when figures cannot fit", () => {
    const [sno] = cols("sno");
    expect([columnName(sno!), columnName({ ...sno!, labelEn: "No." })]).toEqual(["S.No", "No."]);
    expect(columnTooNarrow({ ...sno!, minWidthMm: 8, widthPct: 4.5 })).toBe(true);
    expect(columnTooNarrow({ ...sno!, widthPct: 4.5 })).toBe(false);
  });
});

describe("page rules", () => {
  const margins = { top: 8, right: 8, bottom: 10, left: 8 };

  it.each([
    ["ROLL58", { size: "ROLL58", orientation: "portrait" }],
    ["ROLL80", { size: "ROLL80", orientation: "portrait" }],
    ["A4", { size: "A4" }],
  ] as const)("choosing %s changes %j", (size, change) => {
    expect(paperSizeChange(size)).toEqual(change);
  });

  it.each([
    [true, 45, { top: 30, right: 30, bottom: 30, left: 30 }],
    [false, 45, { ...margins, top: 30 }],
    [false, -2, { ...margins, top: 0 }],
    [true, 12, { top: 12, right: 12, bottom: 12, left: 12 }],
  ])("linked %s, typing %d into the top margin", (linked, typed, marginMm) => {
    expect(marginChange(margins, "top", typed, linked)).toEqual({ marginMm });
  });

  it("shows page numbers unless switched off and the other options only once on", () => {
    expect([
      optionIsOn({}, "showPageNumbers"),
      optionIsOn({ showPageNumbers: false }, "showPageNumbers"),
    ]).toEqual([true, false]);
    expect([optionIsOn({}, "eAndOE"), optionIsOn({ eAndOE: true }, "eAndOE")]).toEqual([false, true]);
  });
});

describe("checklist fixes", () => {
  const def: TemplateDefinition = {
    ...classicGstTemplate,
    blocks: classicGstTemplate.blocks
      .filter((b) => b.type !== "amountInWords")
      .map((b) => (b.type === "signature" ? { ...b, visible: false } : b))
      .concat({
        id: "amountInWords_1000",
        type: "customText",
        visible: true,
        locked: false,
        keepTogether: false,
        style: {},
        props: {},
      }),
  };

  it("shows the first block of a kind, or adds a visible one under a fresh id", () => {
    const signature = def.blocks.find((b) => b.type === "signature")!;
    expect(planComplianceFix(def, { type: "showBlock", target: "signature" }, 1000)).toEqual({
      kind: "showBlock",
      blockId: signature.id,
    });
    expect(planComplianceFix(def, { type: "showBlock", target: "amountInWords" }, 1000)).toEqual({
      kind: "addBlock",
      block: {
        id: "amountInWords_1000_2",
        type: "amountInWords",
        visible: true,
        locked: false,
        keepTogether: false,
        style: {},
        props: {},
      },
    });
  });

  it("shows every column with the id, and sends settings to the page tab", () => {
    const hidden = {
      ...def,
      columns: def.columns.map((c) => (c.id === "hsn" ? { ...c, visible: false } : c)),
    };
    const step = planComplianceFix(hidden, { type: "showColumn", target: "hsn" }, 0);
    expect(step.kind === "showColumn" && step.columns.find((c) => c.id === "hsn")!.visible).toBe(true);
    expect(planComplianceFix(def, { type: "openSettings", target: "page" }, 0)).toEqual({ kind: "openPage" });
  });
});

describe("designed templates stay importable", () => {
  it("keeps a template edited at every field's limit unchanged through the importer", () => {
    const base = getBuiltinTemplate("modern-minimal");
    const edited: TemplateDefinition = {
      ...base,
      theme: {
        ...base.theme,
        ...scalarChange("baseFontPt", 99),
        ...scalarChange("lineHeight", 0),
        ...scalarChange("radiusPx", 99),
        ...frameChange(base.theme, { style: "double", widthPt: 0, insetMm: 99 }),
        ...tableChange(base.theme, { rowHeightPx: 1 }),
        ...presetChange(base.theme, preset("Rose Gold")),
      },
      page: {
        ...base.page,
        ...paperSizeChange("ROLL58"),
        ...marginChange(base.page.marginMm, "left", 99, false),
      },
      columns: changeColumn(base.columns, 0, { widthPct: 99 }),
    };
    const { def, warnings } = normalizeImportedTemplate(JSON.parse(JSON.stringify(edited)));
    // Only the column row is refitted (one width at 60 % breaks the 100 % sum): the theme and page survive.
    expect(warnings.filter((w) => !w.startsWith("Auto-normalized column widths"))).toEqual([]);
    expect([def.theme, def.page]).toEqual([edited.theme, edited.page]);
  });
});
