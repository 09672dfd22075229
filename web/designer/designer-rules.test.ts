import { describe, expect, it } from "vitest";
import {
  BUILTIN_TEMPLATES_BY_ID,
  DEFAULT_TEMPLATE_IDS,
  classicGstTemplate,
} from "../print/builtin-templates";
import type { ColumnDef, TemplateDefinition } from "../model/template-definition";
import { autoFitColumns, visibleWidthSum, widthsFit } from "./column-widths";
import {
  HISTORY_LIMIT,
  blockEditKey,
  canRedo,
  canUndo,
  currentDef,
  isDirty,
  markSaved,
  pushDef,
  redo,
  startHistory,
  undo,
} from "./template-history";
import { PALETTE_PRESETS, applyPalettePreset, contrastLabel, contrastRatio } from "./theme-colors";

const named = (name: string): TemplateDefinition => ({ ...classicGstTemplate, name });

describe("template history", () => {
  it("merges edits with one key less than 600 ms apart into one step", () => {
    const key = blockEditKey("terms", ["props"]);
    let history = startHistory(named("a"));
    history = pushDef(history, named("ab"), key, 1000);
    history = pushDef(history, named("abc"), key, 1599);
    expect([history.states.length, currentDef(history).name]).toEqual([2, "abc"]);
    history = pushDef(history, named("abcd"), key, 2199);
    expect(history.states.map((s) => s.name)).toEqual(["a", "abc", "abcd"]);
    history = pushDef(history, named("x"), "", 2200);
    history = pushDef(history, named("y"), "", 2201);
    expect(history.states).toHaveLength(5);
  });

  it("keeps 50 states after 51 edits", () => {
    let history = startHistory(named("0"));
    for (let i = 1; i <= 51; i++) history = pushDef(history, named(String(i)), "", i * 1000);
    expect([history.states.length, history.index, history.states[0]!.name, currentDef(history).name]).toEqual(
      [HISTORY_LIMIT, 49, "2", "51"],
    );
  });

  it("undoes and redoes, and a new edit drops the redo", () => {
    let history = pushDef(pushDef(startHistory(named("a")), named("b"), "", 1), named("c"), "", 1000);
    history = undo(undo(history));
    expect([currentDef(history).name, canUndo(history), canRedo(history)]).toEqual(["a", false, true]);
    history = redo(history);
    history = pushDef(history, named("d"), "", 5000);
    expect([history.states.map((s) => s.name), canRedo(history)]).toEqual([["a", "b", "d"], false]);
  });

  it("is clean again when undone back to the saved state", () => {
    let history = markSaved(startHistory(named("a")), named("a"));
    history = pushDef(history, named("b"), "name", 1);
    expect(isDirty(history)).toBe(true);
    expect(isDirty(undo(history))).toBe(false);
  });
});

describe("theme colours", () => {
  it.each([
    [18.9, "18.9:1 (AAA)", true],
    [4.5, "4.5:1 (AA)", true],
    [4.49, "4.5:1 (Fail)", false],
  ])("labels a ratio of %d", (ratio, text, passes) => {
    expect(contrastLabel(ratio)).toEqual({ text, passes });
  });

  it("measures white on near-black as about 18.88", () => {
    expect(contrastRatio("#FFFFFF", "#111111")).toBeCloseTo(18.88, 2);
    expect(contrastLabel(contrastRatio("#FFFFFF", "#111111")).text).toBe("18.9:1 (AAA)");
  });

  it.each([
    ["Rose Gold", "#111111", "#E6CCD0"],
    ["Slate", "#FFFFFF", "#B8BDC4"],
  ])("applies %s", (name, headerText, border) => {
    const preset = PALETTE_PRESETS.find((p) => p.name === name)!;
    const colors = applyPalettePreset(preset.primary, preset.secondary, preset.accentTint, true);
    expect(colors).toEqual({
      primary: preset.primary,
      secondary: preset.secondary,
      accentTint: preset.accentTint,
      tableHeaderBg: preset.primary,
      tableHeaderText: headerText,
      zebraBg: preset.accentTint,
      border,
    });
    expect(applyPalettePreset(preset.primary, preset.secondary, preset.accentTint, false).zebraBg).toBeNull();
  });
});

describe("column widths", () => {
  const cols = (...specs: Array<[string, boolean, number]>) =>
    specs.map(([id, visible, widthPct]) => ({ id, visible, widthPct }) as ColumnDef);

  it("auto-fits 20/20/40 to 25/25/50 and leaves hidden columns alone", () => {
    const fitted = autoFitColumns(
      cols(["sno", true, 20], ["description", true, 20], ["qty", false, 7], ["lineTotal", true, 40]),
    );
    expect(fitted.map((c) => c.widthPct)).toEqual([25, 25, 7, 50]);
  });

  it.each([
    [100.1, true],
    [100.2, false],
  ])("treats a visible sum of %d as fitting: %s", (sum, fits) => {
    const columns = cols(["description", true, sum - 50], ["qty", true, 50]);
    expect([visibleWidthSum(columns), widthsFit(columns)]).toEqual([sum, fits]);
  });
});

describe("default templates", () => {
  it("names a built-in for every kind of document", () => {
    for (const id of Object.values(DEFAULT_TEMPLATE_IDS)) expect(BUILTIN_TEMPLATES_BY_ID[id]).toBeDefined();
  });
});
