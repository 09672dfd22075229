import { afterEach, describe, expect, it } from "vitest";
import { ageingBucket } from "./money-reports";
import { periodKey, resolvePeriod, toLocalIsoDate } from "./periods";
import { stockAgeBucket } from "./stock-reports";

const savedZone = process.env.TZ;
afterEach(() => {
  process.env.TZ = savedZone;
});

// Late evening local time: in New York the UTC date is already tomorrow, in Kolkata early
// morning it is still yesterday. The presets must follow the shop's own day either way.
describe.each([
  ["America/New_York", 22],
  ["Asia/Kolkata", 1],
])("period presets in %s at %i:30 local", (zone, hour) => {
  const at = (y: number, m: number, d: number) => new Date(y, m - 1, d, hour, 30);

  it.each([
    ["today", [2026, 3, 7], { from: "2026-03-07", to: "2026-03-07" }],
    ["yesterday", [2026, 3, 1], { from: "2026-02-28", to: "2026-02-28" }],
    ["this_week", [2026, 3, 8], { from: "2026-03-02", to: "2026-03-08" }],
    ["this_week", [2026, 3, 9], { from: "2026-03-09", to: "2026-03-09" }],
    ["this_month", [2026, 3, 7], { from: "2026-03-01", to: "2026-03-07" }],
    ["last_month", [2026, 1, 15], { from: "2025-12-01", to: "2025-12-31" }],
    ["last_month", [2024, 3, 10], { from: "2024-02-01", to: "2024-02-29" }],
    ["this_quarter", [2026, 5, 15], { from: "2026-04-01", to: "2026-05-15" }],
    ["this_year", [2026, 3, 7], { from: "2026-01-01", to: "2026-03-07" }],
    ["nonsense", [2026, 3, 7], { from: "2026-03-07", to: "2026-03-07" }],
  ] as const)("%s on %j", (preset, [y, m, d], expected) => {
    process.env.TZ = zone;
    expect(resolvePeriod(preset, null, null, at(y, m, d))).toEqual(expected);
  });

  it("takes the custom ends, each defaulting to today", () => {
    process.env.TZ = zone;
    const now = at(2026, 3, 7);
    expect(resolvePeriod("custom", "", "", now)).toEqual({ from: "2026-03-07", to: "2026-03-07" });
    expect(resolvePeriod("custom", "2026-01-02", "", now)).toEqual({ from: "2026-01-02", to: "2026-03-07" });
    expect(toLocalIsoDate(now)).toBe("2026-03-07");
  });

  it.each([
    ["2021-01-03", "week", "2020-W53"],
    ["2024-12-30", "week", "2025-W01"],
    ["2027-01-01", "week", "2026-W53"],
    ["2026-03-07", "week", "2026-W10"],
    ["2026-03-07", "month", "2026-03"],
    ["2026-03-07", "day", "2026-03-07"],
    ["2026-03-07", "fortnight", "2026-03-07"],
  ])("periodKey(%s, %s) is %s", (date, grouping, key) => {
    process.env.TZ = zone;
    expect(periodKey(date, grouping)).toBe(key);
  });
});

describe("ageing", () => {
  const now = new Date(2026, 2, 7, 23, 30);
  it.each([
    [null, 0, "current"],
    ["2026-03-07", 0, "current"],
    ["2026-03-20", 0, "current"],
    ["2026-03-06", 1, "1-30"],
    ["2026-02-05", 30, "1-30"],
    ["2026-02-04", 31, "31-60"],
    ["2026-01-06", 60, "31-60"],
    ["2026-01-05", 61, "61-90"],
    ["2025-12-06", 91, "90+"],
  ])("a bill due %s is %i days late: %s", (due, days, bucket) => {
    expect(ageingBucket(due, now)).toEqual({ daysOverdue: days, bucket });
  });

  it.each([
    [0, "0-90"],
    [90, "0-90"],
    [91, "91-180"],
    [180, "91-180"],
    [181, "181-365"],
    [365, "181-365"],
    [366, "365+"],
  ])("a piece %i days in stock is %s", (days, bucket) => {
    expect(stockAgeBucket(days)).toBe(bucket);
  });
});
