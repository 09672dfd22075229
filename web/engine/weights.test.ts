import { describe, expect, it } from "vitest";
import { WEIGHT_UNITS, formatWeight, fromGrams, roundGrams, toGrams } from "./weights";

describe("weight units", () => {
  it("lists the four units in table order", () => {
    expect(WEIGHT_UNITS).toEqual(["g", "oz_t", "dwt", "tola"]);
  });

  it.each([
    [31.1034768, "oz_t", "1.000 oz t"],
    [10, "g", "10.000 g"],
    [1.0005, "g", "1.001 g"],
    [11.6638038, "tola", "1.000 tola"],
    [1.55517384 * 3, "dwt", "3.000 dwt"],
    [0, "g", "0.000 g"],
    [10, "grain", "10.000 g"],
  ])("formatWeight(%d, %s) is %s", (grams, unit, expected) => {
    expect(formatWeight(grams, unit)).toBe(expected);
  });

  it("converts between grams and units without rounding", () => {
    expect(fromGrams(11.6638038, "tola")).toBe(1);
    expect(toGrams(2, "dwt")).toBe(3.11034768);
    expect(fromGrams(11.6638, "tola")).toBeCloseTo(0.99999967, 8);
    // A rate of 100 per gram is 3,110.34768 per troy ounce, and 1,000 per tola is 85.735324... per gram.
    expect(toGrams(100, "oz_t")).toBeCloseTo(3110.34768, 8);
    expect(fromGrams(1000, "tola")).toBeCloseTo(85.735324, 6);
  });

  it("counts an unknown unit as grams", () => {
    expect(fromGrams(12.5, "grain")).toBe(12.5);
    expect(toGrams(12.5, undefined)).toBe(12.5);
  });

  it.each([
    [10.00005, 10.0001],
    [10.00004, 10],
    [-0.00001, 0],
  ])("roundGrams(%d) is %d", (grams, expected) => {
    expect(roundGrams(grams)).toBe(expected);
  });
});
