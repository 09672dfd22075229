import { describe, expect, it } from "vitest";
import type { MetalRates } from "../model/metal-rates";
import {
  deriveFrom24K,
  historyLine,
  inputsFromRates,
  lastUpdatedText,
  perGramText,
  snapshotRates,
  tableFromBoard,
  unitLabel,
} from "./rate-board";

const SAVED_AT = new Date("2025-03-01T09:30:00.000Z");

function table(unit: MetalRates["unit"], rates: MetalRates["rates"]): MetalRates {
  return { unit, currency: "₹", lastUpdated: "2025-02-27T08:15:42.000Z", rates };
}

describe("the board's figures per display unit", () => {
  it("shows 24K at 7,000 a gram as 81,646.63 a tola, and saving it unchanged stores 7,000.0003 a gram", () => {
    const tola = table("tola", { "24K": 7000 });
    const inputs = inputsFromRates(tola.rates, "tola");
    expect(inputs["24K"]).toBe(81646.63);
    expect(tableFromBoard(tola, inputs, SAVED_AT).rates["24K"]).toBe(7000.0003);
  });

  it.each([
    ["g", 77.16, 77.16],
    ["oz_t", 77.16, 2399.94],
    ["dwt", 77.16, 120],
  ])("shows a rate per gram in %s", (unit, perGram, shown) => {
    expect(inputsFromRates({ "24K": perGram }, unit)["24K"]).toBe(shown);
  });

  it("leaves a rate of 0, or none, as an empty input", () => {
    const inputs = inputsFromRates({ "24K": 0, "22K": 70.73 }, "g");
    expect(inputs["24K"]).toBeUndefined();
    expect(inputs["9K"]).toBeUndefined();
    expect(inputs["22K"]).toBe(70.73);
  });

  it("saves every purity, an empty input as 0, dated now, keeping the table's other fields", () => {
    const open = table("oz_t", { "24K": 77.16 });
    const saved = tableFromBoard(open, { "24K": 2400, "22K": undefined }, SAVED_AT);
    expect(saved).toMatchObject({ unit: "oz_t", currency: "₹", lastUpdated: "2025-03-01T09:30:00.000Z" });
    expect(saved.rates["24K"]).toBe(77.1618);
    expect(saved.rates["22K"]).toBe(0);
    expect(Object.keys(saved.rates)).toHaveLength(11);
  });

  it("shows each input back per gram in the board's currency", () => {
    expect(perGramText(81646.63, "tola", "INR")).toBe("₹7,000.00/g");
    expect(perGramText(undefined, "g", "USD")).toBe("$0.00/g");
    expect(perGramText(12.5, "g", "not a code")).toBe("$12.50/g");
  });

  it.each([
    ["tola", "tola"],
    ["oz_t", "oz t"],
    ["carat", "g"],
  ])("labels unit %s as %j", (unit, label) => {
    expect(unitLabel(unit)).toBe(label);
  });
});

describe("deriveFrom24K", () => {
  it("takes every gold purity from 24K by its fineness and leaves silver and platinum alone", () => {
    const derived = deriveFrom24K({ "24K": 100, "22K": 1, "999_SILVER": 1.25, PT950: 34.5 });
    expect(derived).toEqual({
      "24K": 100,
      "22K": 91.66,
      "21K": 87.5,
      "18K": 75,
      "14K": 58.5,
      "10K": 41.7,
      "9K": 37.5,
      "999_SILVER": 1.25,
      PT950: 34.5,
    });
  });

  it.each([
    ["empty", undefined],
    ["0", 0],
  ])("changes nothing while 24K is %s", (_case, k24) => {
    const inputs = { "24K": k24, "22K": 5 };
    expect(deriveFrom24K(inputs)).toEqual(inputs);
  });
});

describe("the board's history", () => {
  const snapshot = (rates_json: string) => ({
    id: "s1",
    fetched_at: "2025-02-27T08:15:42.123Z",
    rates_json,
    source: "API",
  });

  it("lists a snapshot by its minute and source", () => {
    expect(historyLine(snapshot("{}"))).toBe("2025-02-27 08:15 · API");
  });

  it.each([
    ["a recorded table", JSON.stringify(table("g", { "24K": 77.16 })), { "24K": 77.16 }],
    ["JSON that does not parse", "{not json", null],
    ["a table without rates", JSON.stringify({ unit: "g" }), null],
    ["rates that are a list", JSON.stringify({ rates: [1, 2] }), null],
    ["null", "null", null],
  ])("restores from %s", (_case, json, rates) => {
    expect(snapshotRates(snapshot(json))).toEqual(rates);
  });

  it("says when the open table was set, or Never", () => {
    expect(lastUpdatedText(table("g", {}))).toBe("Last updated: 2025-02-27 08:15");
    expect(lastUpdatedText({ lastUpdated: "" })).toBe("Last updated: Never");
  });
});
