import { describe, expect, it } from "vitest";
import {
  expandLabels,
  labelCopies,
  labelDetails,
  labelPrice,
  labelPrintCss,
  labelQrSideMm,
  labelSizeMm,
} from "./labels";

describe("labels", () => {
  it.each([
    ["", 1],
    ["0", 1],
    ["-3", 1],
    ["abc", 1],
    ["2.7", 2],
    ["50", 50],
    ["80", 50],
  ])("copies typed as %j print %i", (text, expected) => {
    expect(labelCopies(text)).toBe(expected);
  });

  it("prints all copies of one piece before the next", () => {
    expect(expandLabels(["A", "B", "C"], 2)).toEqual(["A", "A", "B", "B", "C", "C"]);
    expect(expandLabels([], 3)).toEqual([]);
  });

  it.each<[Parameters<typeof labelSizeMm>, { width: number; height: number }]>([
    [["50x25", "", ""], { width: 50, height: 25 }],
    [["40x20", "99", "99"], { width: 40, height: 20 }],
    [["2x1in", "", ""], { width: 50.8, height: 25.4 }],
    [["custom", "", "30"], { width: 50, height: 30 }],
    [["custom", "0", "abc"], { width: 50, height: 25 }],
    [["custom", "5", "900"], { width: 10, height: 200 }],
    [["custom", "-40", "38.5"], { width: 10, height: 38.5 }],
    [["custom", "60mm; } body { display:none", "25"], { width: 60, height: 25 }],
  ])("size of %j", (args, expected) => {
    expect(labelSizeMm(...args)).toEqual(expected);
  });

  it("writes only numbers into the print rules", () => {
    const css = labelPrintCss(50.8, 25.4);
    expect(css).toContain("@page { size: 50.8mm 25.4mm; margin: 0; }");
    // A hair shorter than the page, so no label spills onto a blank page.
    expect(css).toContain(".print-label-item { width: 50.8mm; height: calc(25.4mm - 0.5mm);");
    expect(labelPrintCss(Number.NaN, 1e9)).toContain("size: 10mm 200mm");
  });

  // The code takes what the label leaves above its foot line, within a size that still scans.
  it.each([
    [25, 17],
    [20, 12],
    [25.4, 17.4],
    [40, 22],
    [10, 6],
  ])("a QR code on a label %d mm tall is %d mm", (heightMm, sideMm) => {
    expect(labelQrSideMm(heightMm)).toBe(sideMm);
  });

  it.each([
    [{ pricing_mode: "fixed", fixed_price_minor: 245000 }, "$2,450.00"],
    [{ pricing_mode: "fixed", fixed_price_minor: null }, null],
    [{ pricing_mode: "formula", fixed_price_minor: 245000 }, null],
  ])("price of %j", (item, expected) => {
    expect(labelPrice(item, "USD")).toBe(expected);
  });

  it("shows purity and the net weight to three decimals", () => {
    const piece = { purity: "22K", net_grams: 3.95 };
    expect(labelDetails(piece, { purity: true, weight: true })).toBe("22K 3.950g");
    expect(labelDetails(piece, { purity: false, weight: true })).toBe("3.950g");
    expect(labelDetails(piece, { purity: true, weight: false })).toBe("22K");
  });
});
