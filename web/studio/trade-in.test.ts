import { describe, expect, it } from "vitest";
import type { MetalRates } from "../model/metal-rates";
import {
  type TradeInRow,
  appliedTradeIns,
  benchmarkOf,
  buyBackRate,
  editRow,
  entryOfRow,
  netGramsOf,
  openingRows,
  repriceRows,
  rowOfEntry,
  tradeInId,
  tradeInTotal,
} from "./trade-in";

const rates = {
  unit: "g",
  currency: "₹",
  lastUpdated: "",
  rates: { "22K": 7195, "18K": 6000 },
} as MetalRates;

function row(change: Partial<TradeInRow> = {}): TradeInRow {
  return { ...openingRows([], rates, 100, "INR")[0], ...change };
}

describe("trade-in rows", () => {
  it("a new row buys 22K back at the board rate and 10 g less 0.5 g is worth 68,352.50", () => {
    const fresh = row();
    expect(fresh).toMatchObject({ description: "Old Scrap Jewellery", purity: "22K", ratePerGram: 7195 });
    expect(fresh.rateOverridden).toBe(false);
    const entry = entryOfRow({ ...fresh, grossGrams: 10, impurityDeductionGrams: 0.5 }, "INR");
    expect(entry).toMatchObject({
      netGrams: 9.5,
      valuation: 68352.5,
      metalType: "gold",
      testMethod: "Acid test",
    });
    expect(entry).toMatchObject({
      grossWeight: 10,
      meltingLossWeight: 0.5,
      netWeight: 9.5,
      totalValuation: 68352.5,
    });
  });

  it.each<[string, Partial<TradeInRow>, number, number]>([
    ["a loss above the gross leaves nothing", { grossGrams: 2, impurityDeductionGrams: 3 }, 0, 0],
    ["a negative gross counts as 0", { grossGrams: -5 }, 0, 0],
    ["a negative loss counts as 0", { grossGrams: 1, impurityDeductionGrams: -1 }, 1, 7195],
    ["a NaN rate counts as 0", { grossGrams: 1, ratePerGram: Number.NaN }, 1, 0],
    ["an infinite weight counts as 0", { grossGrams: Number.POSITIVE_INFINITY }, 0, 0],
    ["a negative rate counts as 0", { grossGrams: 1, ratePerGram: -7195 }, 1, 0],
    ["nets to four decimals", { grossGrams: 1.00004, impurityDeductionGrams: 0.00001 }, 1, 7195],
  ])("%s", (_case, change, net, valuation) => {
    const entry = entryOfRow(row(change), "INR");
    expect(netGramsOf(row(change))).toBe(net);
    expect(entry.valuation).toBe(valuation);
    expect(Object.values(entry).every((v) => typeof v !== "number" || Number.isFinite(v))).toBe(true);
  });

  it.each<[string, string, string]>([
    ["925_SILVER", "silver", "925_SILVER Scrap Metal"],
    ["PT900", "platinum", "PT900 Scrap Metal"],
    ["22K", "gold", "22K Scrap Metal"],
  ])("purity %s is %s and a blank description becomes its scrap name", (purity, metal, description) => {
    expect(entryOfRow(row({ purity, description: "  " }), "INR")).toMatchObject({
      metalType: metal,
      description,
    });
  });

  it("opens a single-exchange item with its loss worked out and its rate kept as Custom", () => {
    const loaded = rowOfEntry({ description: "", netWeight: 4, grossWeight: 4.4, rateApplied: 5000 });
    expect(loaded).toMatchObject({ grossGrams: 4.4, impurityDeductionGrams: 0.4, ratePerGram: 5000 });
    expect(loaded).toMatchObject({ rateOverridden: true, description: "Old Scrap Jewellery", purity: "22K" });
  });

  it("reprices on a new purity only while the rate follows the benchmark", () => {
    const reprice = (purity: string) => buyBackRate(rates, purity, 100, "INR");
    expect(editRow(row(), { purity: "18K" }, reprice).ratePerGram).toBe(6000);
    const typed = editRow(row(), { ratePerGram: 7000 }, reprice);
    expect(typed.rateOverridden).toBe(true);
    expect(editRow(typed, { purity: "18K" }, reprice).ratePerGram).toBe(7000);
  });

  it("a new benchmark reprices the rows that follow it and keeps what was typed", () => {
    const reprice = (purity: string) => buyBackRate(rates, purity, 95, "INR");
    const [following, custom] = repriceRows(
      [row({ description: "Bangle", grossGrams: 12 }), row({ ratePerGram: 7000, rateOverridden: true })],
      reprice,
    );
    expect(following).toMatchObject({ description: "Bangle", grossGrams: 12, ratePerGram: 6835.25 });
    expect(custom.ratePerGram).toBe(7000);
  });

  it.each<[unknown, number]>([
    [95, 95],
    [200, 150],
    [-5, 1],
    ["", 100],
    [0, 100],
    ["abc", 100],
    ["97.5", 97.5],
  ])("benchmark %j is kept as %d", (typed, kept) => {
    expect(benchmarkOf(typed)).toBe(kept);
  });

  it("applies only rows with a weight or a value, and totals them exactly", () => {
    const rows = [
      row({ grossGrams: 10, impurityDeductionGrams: 0.5 }),
      row({ grossGrams: 0, ratePerGram: 0 }),
    ];
    expect(appliedTradeIns(rows, "INR")).toHaveLength(1);
    expect(tradeInTotal(rows, "INR")).toBe(68352.5);
    expect(appliedTradeIns([row({ grossGrams: 0 })], "INR")).toEqual([]);
  });

  it("names items ti_<ms>_<four base-36 characters>", () => {
    expect(tradeInId(1700000000000, () => 0.999)).toBe("ti_1700000000000_zzzz");
    expect(tradeInId()).toMatch(/^ti_\d+_[0-9a-z]{4}$/);
  });
});
