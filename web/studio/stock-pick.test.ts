import { describe, expect, it } from "vitest";
import type { StockItem } from "../data/stock-repository";
import type { MetalRates } from "../model/metal-rates";
import { type ScanLookup, scanOutcome, stockLineOf, stockPriceText, stockStatusText } from "./stock-pick";

const rates = { unit: "g", currency: "₹", lastUpdated: "", rates: { "22K": 7195 } } as MetalRates;

function piece(change: Partial<StockItem> = {}): StockItem {
  return {
    id: "stk_1",
    tag: "TAG-00042",
    name: "Temple Necklace",
    category: "Necklace",
    metal_type: "gold",
    purity: "22K",
    gross_grams: 10,
    stone_deduction_grams: 0.5,
    net_grams: 9.5,
    display_unit: null,
    cost_minor: null,
    currency: "INR",
    pricing_mode: "formula",
    fixed_price_minor: null,
    making_method: null,
    making_rate: 5000,
    wastage_percent: null,
    stones: null,
    certificate: null,
    hallmark_id: "",
    hs_code: null,
    status: "in_stock",
    status_ref: null,
    location: null,
    supplier: null,
    acquired_on: null,
    notes: null,
    is_demo: 0,
    created_at: "2026-12-01T00:00:00.000Z",
    updated_at: "2026-12-01T00:00:00.000Z",
    ...change,
  };
}

describe("a stock piece as a line", () => {
  it("prices at the board rate with the piece's making, one piece, linked to the stock row", () => {
    const line = stockLineOf(piece(), rates, "INR");
    expect(line).toMatchObject({ stockItemId: "stk_1", qty: 1, netGrams: 9.5, ratePerGram: 7195 });
    expect(line).toMatchObject({ makingMethod: "flat", hsCode: "7113.19", pricingMode: "formula" });
    expect(line.lineBase).toBe(68352.5 + 5000);
    expect(line.hallmarkId).toBeUndefined();
  });

  it("a fixed-price piece of 125,000.00 is 125,000.00 whatever the rates", () => {
    const fixed = piece({ pricing_mode: "fixed", fixed_price_minor: 12_500_000, cost_minor: 9_000_000 });
    const line = stockLineOf(fixed, { ...rates, rates: { "22K": 1 } } as MetalRates, "INR");
    expect(line.lineBase).toBe(125000);
    expect(line).toMatchObject({ pricingMode: "fixed", fixedPrice: 125000, purchaseCost: 90000 });
  });

  it("leaves out an unreadable stone list or certificate", () => {
    const line = stockLineOf(piece({ stones: "{oops", certificate: "[1]" }), rates, "INR");
    expect(line.stones).toEqual([]);
    expect(line.certificate).toBeUndefined();
    const certified = stockLineOf(piece({ certificate: '{"lab":"IGI","number":"24901823"}' }), rates, "INR");
    expect(certified.certificate).toEqual({ lab: "IGI", number: "24901823" });
  });

  it.each<[Partial<StockItem>, string]>([
    [{}, "In Stock"],
    [{ status: "memo_out", status_ref: "Ravi Traders" }, "On Memo (Ravi Traders)"],
    [{ status: "sold", status_ref: "INV/2026/0001" }, "Sold (INV/2026/0001)"],
    [{ status: "on_hold", status_ref: null }, "On Hold"],
  ])("status %j reads %s", (change, text) => {
    expect(stockStatusText(piece(change))).toBe(text);
  });

  it("shows a fixed price as it is and estimates the rest", () => {
    expect(
      stockPriceText(piece({ pricing_mode: "fixed", fixed_price_minor: 12_500_000 }), rates, "INR"),
    ).toMatch(/^₹\s?125,000\.00$/);
    expect(stockPriceText(piece(), rates, "INR")).toMatch(/^~₹\s?73,352\.50$/);
  });
});

describe("a scanned tag", () => {
  it.each<[string, ScanLookup, string[], string | null]>([
    ["an in-stock piece is picked", { kind: "found", item: piece() }, [], null],
    [
      "a sold piece names its bill",
      { kind: "found", item: piece({ tag: "TAG-00043", status: "sold", status_ref: "INV/2026/0001" }) },
      [],
      "Tag TAG-00043 is currently sold (INV/2026/0001)",
    ],
    [
      "another status without a reference is held",
      { kind: "found", item: piece({ status: "repair" }) },
      [],
      "Tag TAG-00042 is currently repair (held)",
    ],
    [
      "a piece already on this bill",
      { kind: "found", item: piece({ status: "reserved", status_ref: "d1" }) },
      ["stk_1"],
      "Item TAG-00042 is already on this bill",
    ],
    ["no such tag", { kind: "missing" }, [], "No item with tag TAG-99999"],
    [
      "a failed lookup",
      { kind: "failed", message: "database is locked" },
      [],
      "Could not look up tag TAG-99999: database is locked",
    ],
  ])("%s", (_case, lookup, linked, message) => {
    const outcome = scanOutcome(
      "TAG-99999",
      lookup,
      linked.map((stockItemId) => ({ stockItemId })),
    );
    if (message === null) expect(outcome).toEqual({ pick: (lookup as { item: StockItem }).item });
    else expect(outcome).toEqual({ message });
  });
});
