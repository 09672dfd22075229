import { describe, expect, it } from "vitest";
import { PX_PER_MM, pageGeometry } from "./geometry";

const margins = (all: number) => ({ top: all, right: all, bottom: all, left: all });

describe("pageGeometry", () => {
  it.each([
    ["A4", "portrait", 210, 297],
    ["A4", "landscape", 297, 210],
    ["A5", "portrait", 148, 210],
    ["A5", "landscape", 210, 148],
    ["Letter", "portrait", 215.9, 279.4],
    ["Letter", "landscape", 279.4, 215.9],
    ["ROLL80", "landscape", 80, 297],
    ["ROLL58", "portrait", 58, 297],
    ["B5", "landscape", 210, 297],
    ["", "portrait", 210, 297],
  ])("%s %s is %d x %d mm", (size, orientation, widthMm, heightMm) => {
    const g = pageGeometry(size, orientation, margins(0));
    expect([g.widthMm, g.heightMm]).toEqual([widthMm, heightMm]);
    expect(g.widthPx).toBeCloseTo(widthMm * PX_PER_MM, 9);
    expect(g.heightPx).toBeCloseTo(heightMm * PX_PER_MM, 9);
  });

  it("takes the margins off the printable area, never below 10 mm", () => {
    const g = pageGeometry("A4", "portrait", { top: 8, right: 10, bottom: 12, left: 14 });
    expect([g.printableWidthMm, g.printableHeightMm]).toEqual([186, 277]);
    expect(g.printableHeightPx).toBeCloseTo(277 * PX_PER_MM, 9);
    const squeezed = pageGeometry("ROLL58", "portrait", { top: 150, right: 30, bottom: 150, left: 30 });
    expect([squeezed.printableWidthMm, squeezed.printableHeightMm]).toEqual([10, 10]);
  });

  it("draws 96 pixels to the inch", () => {
    expect(PX_PER_MM * 25.4).toBeCloseTo(96, 12);
  });
});
