import { describe, expect, it } from "vitest";
import type { StockItem } from "../data/stock-repository";
import {
  changeStone,
  emptyPieceForm,
  formForNextPiece,
  netGrams,
  newStoneRow,
  photoChoiceProblem,
  pieceFormFromItem,
  pieceFormProblem,
  pieceInputOf,
  shopRatePerGram,
  stonesFromJson,
  stonesToJson,
  withMainPhoto,
} from "./piece-form";

const form = (patch: Partial<ReturnType<typeof emptyPieceForm>> = {}) => ({
  ...emptyPieceForm("g", "2026-12-17"),
  name: "Ring",
  gross: 5,
  ...patch,
});

describe("piece form", () => {
  it.each([
    [5, 6, 0],
    [3.45678, 0.00001, 3.4568],
    [4.25, 0.3, 3.95],
  ])("gross %d less stone %d nets %d", (gross, stone, expected) => {
    expect(netGrams(gross, stone)).toBe(expected);
  });

  it.each([
    [{ name: "  " }, "Please enter an item name."],
    [{ gross: 0 }, "Please enter a valid gross weight."],
    [{ gross: -1 }, "Please enter a valid gross weight."],
    [{}, null],
  ])("problem of %j", (patch, expected) => {
    expect(pieceFormProblem(form(patch))).toBe(expected);
  });

  it.each<[string, Partial<ReturnType<typeof emptyPieceForm>>, Record<string, unknown>]>([
    [
      "fixed price 0 keeps the mode without a price",
      { pricingMode: "fixed", fixedPrice: 0 },
      { pricing_mode: "fixed", fixed_price_minor: null },
    ],
    [
      "fixed price in minor units",
      { pricingMode: "fixed", fixedPrice: 1234.56 },
      { fixed_price_minor: 123456 },
    ],
    [
      "formula ignores a typed price",
      { pricingMode: "formula", fixedPrice: 99 },
      { fixed_price_minor: null },
    ],
    ["a blank HS code is 7113", { hsCode: "   " }, { hs_code: "7113" }],
    [
      "a certificate with only a date",
      { certDate: "2026-01-02" },
      { certificate: '{"lab":"","number":"","date":"2026-01-02"}' },
    ],
    ["no certificate", {}, { certificate: null, stones: null, cost_minor: null, hallmark_id: null }],
    ["trimmed name and tag", { name: " Band ", tag: " TAG-9 " }, { name: "Band", tag: "TAG-9" }],
  ])("save record: %s", (_case, patch, expected) => {
    expect(pieceInputOf(form(patch), "INR")).toMatchObject(expected);
  });

  it("sends photos only when given, and no tag when none was typed", () => {
    const input = pieceInputOf(form(), "USD");
    expect(input).not.toHaveProperty("photos");
    expect(input).not.toHaveProperty("tag");
    expect(pieceInputOf(form(), "USD", []).photos).toEqual([]);
  });

  it("stores a stone's price and its filled descriptions only", () => {
    const stone = changeStone(
      { ...newStoneRow(1, () => 0), cut: "", clarity: "VS1", color: "" },
      { carat: 0.25, ratePerCarat: 1999 },
    );
    expect(stone.amount).toBe(499.75);
    expect(JSON.parse(stonesToJson([stone])!)).toEqual([
      {
        id: "st_1_0000",
        type: "Diamond",
        carats: 0.25,
        count: 1,
        cut: "",
        clarity: "VS1",
        color: "",
        ratePerCarat: 1999,
        price: 499.75,
        clarityColor: "VS1",
      },
    ]);
    expect(stonesToJson([])).toBeNull();
  });

  it("reads stored stones in either spelling, and ignores what is no list", () => {
    expect(stonesFromJson('[{"carats":0.5,"count":2,"price":100}]')[0]).toMatchObject({
      type: "Diamond",
      pieces: 2,
      carat: 0.5,
      ratePerCarat: 200,
      amount: 100,
    });
    expect(stonesFromJson("{oops")).toEqual([]);
    expect(stonesFromJson('{"a":1}')).toEqual([]);
  });

  it("opens a stored piece with the fallbacks", () => {
    const item = {
      tag: "T-1",
      name: "Old",
      category: null,
      metal_type: "",
      purity: null,
      fixed_price_minor: 245000,
      cost_minor: null,
      certificate: "null",
      stones: null,
      hs_code: null,
      acquired_on: null,
    } as unknown as StockItem;
    expect(pieceFormFromItem(item, "tola", "2026-12-17")).toMatchObject({
      category: "Rings",
      metal: "Gold",
      purity: "22K",
      displayUnit: "tola",
      fixedPrice: 2450,
      hsCode: "7113",
      acquiredOn: "2026-12-17",
      certLab: "",
    });
  });

  it("keeps the shop's habits for the next piece", () => {
    const next = formForNextPiece(
      form({ category: "Chains", location: "Tray 4", tag: "X", fixedPrice: 9, supplier: "Rao" }),
    );
    expect(next).toMatchObject({
      category: "Chains",
      location: "Tray 4",
      supplier: "Rao",
      tag: "",
      name: "",
      fixedPrice: 0,
      gross: 0,
    });
  });

  it("moves a photo to the front and bounds the count", () => {
    expect(withMainPhoto(["A", "B", "C"], 2)).toEqual(["C", "A", "B"]);
    expect(photoChoiceProblem(4, 3)).toBe("Maximum 6 photos allowed per item.");
    expect(photoChoiceProblem(4, 2)).toBeNull();
  });

  it("takes the rate of the purity, else 24K, else 0", () => {
    const rates = { unit: "g", currency: "₹", lastUpdated: "", rates: { "24K": 7000, "22K": 6400 } } as const;
    expect(shopRatePerGram(rates, "22K")).toBe(6400);
    expect(shopRatePerGram(rates, "PT950")).toBe(7000);
    expect(shopRatePerGram(undefined, "22K")).toBe(0);
  });
});
