import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { type LineInput, priceLine } from "./pricing";
import { PURITIES, PURITY_CODES } from "./purities";

describe("purities", () => {
  it("holds the eleven purities in table order", () => {
    expect(PURITY_CODES).toEqual("24K 22K 21K 18K 14K 10K 9K 925_SILVER 999_SILVER PT950 PT900".split(" "));
    expect(PURITY_CODES.map((code) => PURITIES[code].fineness)).toEqual([
      999, 916.6, 875, 750, 585, 417, 375, 925, 999, 950, 900,
    ]);
    expect(PURITIES["18K"]).toEqual({ fineness: 750, metal: "gold", label: "18K Gold (750 Fine)" });
    expect(PURITIES.PT900.metal).toBe("platinum");
  });
});

describe("priceLine", () => {
  const base: LineInput = { id: "line_1", grossGrams: 10, ratePerGram: 100 };

  it.each<[string, LineInput, string | undefined, Record<string, unknown>]>([
    [
      "stone deduction above gross: no metal, flat making still charged",
      { grossGrams: 5, stoneDeductionGrams: 7, ratePerGram: 6000, makingMethod: "flat", makingRate: 250 },
      "INR",
      { netGrams: 0, metalAmount: 0, makingAmount: 250, lineBase: 250 },
    ],
    [
      "tola making: 11.6638 g at 10 per tola is 10.00",
      { grossGrams: 11.6638, displayUnit: "tola", makingMethod: "per_unit", makingRate: 10 },
      "INR",
      { netGrams: 11.6638, makingAmount: 10 },
    ],
    ["net weight to 4 decimals, down", { grossGrams: 10.00004 }, "INR", { netGrams: 10 }],
    ["net weight to 4 decimals, up", { grossGrams: 10.00005 }, "INR", { netGrams: 10.0001 }],
    [
      "percent making and wastage of the metal",
      { grossGrams: 10, ratePerGram: 100, makingMethod: "percent", makingRate: 12, wastagePercent: 10 },
      "INR",
      { metalAmount: 1000, makingAmount: 120, wastageAmount: 100, wastagePercent: 10, lineBase: 1220 },
    ],
    [
      "wastage amount wins over percent",
      { grossGrams: 10, ratePerGram: 100, wastageAmount: 50, wastagePercent: 10 },
      "INR",
      { wastageAmount: 50, lineBase: 1050 },
    ],
    ["quantity 2.9 is 2 pieces", { ...base, qty: 2.9 }, "INR", { qty: 2, lineBase: 2000 }],
    ["quantity 0 is 1 piece", { ...base, qty: 0 }, "INR", { qty: 1, lineBase: 1000 }],
    ["negative quantity is 1 piece", { ...base, qty: -3 }, "INR", { qty: 1 }],
    ["absent quantity is 1 piece", base, "INR", { qty: 1 }],
    [
      "fixed price rounded to the currency",
      { ...base, pricingMode: "fixed", fixedPrice: 999.999 },
      "INR",
      { fixedPrice: 1000, metalAmount: 1000, lineBase: 1000 },
    ],
    [
      "fixed mode without a price prices by formula",
      { ...base, pricingMode: "fixed" },
      "INR",
      { lineBase: 1000 },
    ],
    [
      "fixed price ignores the formula amounts but still shows them",
      { ...base, pricingMode: "fixed", fixedPrice: 450, qty: 2, makingMethod: "flat", makingRate: 75 },
      "INR",
      { metalAmount: 1000, makingAmount: 75, lineBase: 900 },
    ],
    ["discount above the line gives 0", { ...base, itemDiscount: 5000 }, "INR", { lineBase: 0 }],
    [
      "discount applies to the whole line, not per piece",
      { ...base, qty: 3, itemDiscount: 100.005 },
      "INR",
      { itemDiscount: 100.01, lineBase: 2899.99 },
    ],
    [
      "stones add exactly",
      { stones: [{ price: 0.1 }, { price: 0.2 }, { price: undefined }] },
      "INR",
      { stonesAmount: 0.3, lineBase: 0.3 },
    ],
    ["JPY amounts are whole yen", { grossGrams: 3.3333, ratePerGram: 10.5 }, "JPY", { metalAmount: 35 }],
    ["KWD amounts have 3 decimals", { grossGrams: 3.3333, ratePerGram: 10.5 }, "KWD", { metalAmount: 35 }],
    ["KWD keeps the third decimal", { grossGrams: 1.2345, ratePerGram: 10 }, "KWD", { metalAmount: 12.345 }],
    [
      "the product is taken on the decimal values: 1.5 g at 0.7 is 1.05",
      { grossGrams: 1.5, ratePerGram: 0.7 },
      "INR",
      { metalAmount: 1.05 },
    ],
    [
      "grams subtract on their decimal values",
      { grossGrams: 5.3, stoneDeductionGrams: 0.1 },
      "INR",
      { netGrams: 5.2 },
    ],
    [
      "per-unit making in grams",
      { grossGrams: 2.5, makingMethod: "per_unit", makingRate: 300 },
      "INR",
      { makingAmount: 750 },
    ],
    [
      "per-unit making with an unknown unit counts grams",
      { grossGrams: 2, displayUnit: "grain", makingMethod: "per_unit", makingRate: 3 },
      "INR",
      { makingAmount: 6 },
    ],
    [
      "unknown making method charges nothing",
      { makingMethod: "per_hour", makingRate: 90 },
      "INR",
      { makingAmount: 0 },
    ],
    [
      "no making method is recorded as flat",
      { makingRate: 90 },
      "INR",
      { makingMethod: "flat", makingAmount: 90 },
    ],
  ])("%s", (_name, input, currency, expected) => {
    expect(priceLine(input, { currency })).toMatchObject(expected);
  });

  it("fills the defaults and keeps the other input keys", () => {
    const priced = priceLine({ stockItemId: "stk_1", hallmarkId: "AB12CD", rateOverridden: true });
    expect(priced).toMatchObject({
      name: "Fine Jewellery Item",
      category: "Ring",
      metalType: "gold",
      purity: "18K",
      hsCode: "7113.19",
      makingMethod: "flat",
      taxTreatment: "standard",
      pricingMode: "formula",
      stones: [],
      stockItemId: "stk_1",
      hallmarkId: "AB12CD",
      rateOverridden: true,
    });
    expect(priced.id).toMatch(/^line_\d+_[0-9a-z]{5}$/);
    expect(priceLine({ id: "line_keep" }).id).toBe("line_keep");
  });

  it("treats emptied number fields (NaN) as absent, so nothing stored is NaN", () => {
    const priced = priceLine(
      {
        qty: Number.NaN,
        grossGrams: Number.NaN,
        stoneDeductionGrams: Number.NaN,
        ratePerGram: Number.NaN,
        makingMethod: "percent",
        makingRate: Number.NaN,
        wastagePercent: Number.NaN,
        wastageAmount: Number.NaN,
        itemDiscount: Number.NaN,
        pricingMode: "fixed",
        fixedPrice: Number.NaN,
        purchaseCost: Number.POSITIVE_INFINITY,
        stones: [{ price: Number.NaN }, { price: 20 }],
      },
      { currency: "INR" },
    );
    for (const [key, value] of Object.entries(priced)) {
      if (typeof value === "number") expect(Number.isFinite(value), key).toBe(true);
    }
    expect(priced).toMatchObject({ qty: 1, netGrams: 0, stonesAmount: 20, lineBase: 20 });
    expect(priced.fixedPrice).toBeUndefined();
    expect(priced.purchaseCost).toBeUndefined();
    expect(JSON.stringify(priced)).not.toContain("null");
  });

  it("never prices a line below zero and always in the currency's decimals", () => {
    fc.assert(
      fc.property(
        fc.record({
          grossGrams: fc.double({ min: -10, max: 1000, noNaN: true }),
          stoneDeductionGrams: fc.double({ min: -10, max: 100, noNaN: true }),
          ratePerGram: fc.double({ min: 0, max: 20000, noNaN: true }),
          makingMethod: fc.constantFrom("per_unit", "flat", "percent"),
          makingRate: fc.double({ min: 0, max: 5000, noNaN: true }),
          displayUnit: fc.constantFrom("g", "oz_t", "dwt", "tola"),
          qty: fc.double({ min: -5, max: 50, noNaN: true }),
          itemDiscount: fc.double({ min: 0, max: 1e6, noNaN: true }),
        }),
        fc.constantFrom("INR", "JPY", "KWD"),
        (input, currency) => {
          const priced = priceLine(input, { currency });
          const decimals = currency === "JPY" ? 0 : currency === "KWD" ? 3 : 2;
          for (const amount of [
            priced.metalAmount,
            priced.makingAmount,
            priced.wastageAmount,
            priced.lineBase,
          ]) {
            expect(amount).toBeGreaterThanOrEqual(0);
            expect(Object.is(amount, -0)).toBe(false);
            expect(Number(amount.toFixed(decimals))).toBe(amount);
          }
          expect(Number.isInteger(priced.qty) && priced.qty >= 1).toBe(true);
        },
      ),
    );
  });
});
