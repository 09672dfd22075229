import { describe, expect, it } from "vitest";
import { areRatesStale, DEFAULT_METAL_RATES, getDefaultRates } from "./metal-rates";

const NOW = new Date("2025-03-01T12:00:00.000Z");
const HOUR = 3_600_000;

describe("getDefaultRates", () => {
  it.each([
    ["INR", "₹", 7850, 90.65, 3030],
    ["inr", "₹", 7850, 90.65, 3030],
    ["AED", "AED", 312.5, 3.6, 118],
    ["GBP", "£", 66.5, 0.78, 25.1],
    ["USD", "$", 85.5, 1.15, 32.7],
    ["EUR", "$", 85.5, 1.15, 32.7],
  ])("gives %s the table labelled %j (24K %d, 925 silver %d, PT900 %d)", (code, label, k24, s925, pt900) => {
    const table = getDefaultRates(code, NOW);
    expect(table).toMatchObject({ unit: "g", currency: label, lastUpdated: NOW.toISOString() });
    expect(table.rates).toMatchObject({ "24K": k24, "925_SILVER": s925, PT900: pt900 });
    expect(Object.keys(table.rates)).toHaveLength(11);
  });

  it("is stamped when it is made, so a shop starting from it is not asked to refresh", () => {
    expect(areRatesStale(getDefaultRates("INR"))).toBe(false);
  });

  it("gives each caller its own table", () => {
    const first = getDefaultRates("INR", NOW);
    first.rates["24K"] = 1;
    expect(getDefaultRates("INR", NOW).rates["24K"]).toBe(7850);
  });

  it("uses the US-dollar figures for the earlier version's fallback table", () => {
    expect(DEFAULT_METAL_RATES.rates).toEqual(getDefaultRates("USD").rates);
    expect(DEFAULT_METAL_RATES.currency).toBe("$");
  });
});

describe("areRatesStale", () => {
  const setAgo = (ms: number) => ({ lastUpdated: new Date(NOW.getTime() - ms).toISOString() });

  it.each([
    ["set exactly 18 hours ago", setAgo(18 * HOUR), true],
    ["set 17 h 59 min ago", setAgo(18 * HOUR - 60_000), false],
    ["set just now", setAgo(0), false],
    ["set two days ago", setAgo(48 * HOUR), true],
    ["dated with a text that is not a time", { lastUpdated: "yesterday" }, true],
    ["undated", { lastUpdated: "" }, true],
    ["absent", null, true],
  ])("a table %s is stale: %j", (_case, table, stale) => {
    expect(areRatesStale(table, undefined, NOW)).toBe(stale);
  });

  it("takes another threshold in hours", () => {
    expect(areRatesStale(setAgo(2 * HOUR), 2, NOW)).toBe(true);
    expect(areRatesStale(setAgo(2 * HOUR), 3, NOW)).toBe(false);
  });
});
