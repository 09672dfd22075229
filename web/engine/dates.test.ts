import { afterEach, describe, expect, it } from "vitest";
import {
  addDays,
  businessDate,
  businessDateOf,
  businessDayBounds,
  calendarDateProblem,
  isBusinessDate,
  timestamp,
} from "./dates";

describe("business dates are the shop's local calendar days", () => {
  const zone = process.env.TZ;
  afterEach(() => {
    process.env.TZ = zone;
  });

  it.each([
    // An evening sale in New York is dated that evening, though UTC is already on the next day.
    ["America/New_York", "2026-05-06T03:30:00.000Z", "2026-05-05"],
    // A morning sale in Mumbai is dated that morning, though UTC is still on the day before.
    ["Asia/Kolkata", "2026-05-05T20:00:00.000Z", "2026-05-06"],
    ["UTC", "2026-05-05T23:59:59.999Z", "2026-05-05"],
  ])("in %s the moment %s falls on %s", (tz, moment, day) => {
    process.env.TZ = tz;
    expect(businessDate(new Date(moment))).toBe(day);
    expect(businessDateOf(moment)).toBe(day);
    expect(timestamp(new Date(moment))).toBe(moment);
  });

  it("bounds a local day by the UTC timestamps of its first and last millisecond", () => {
    process.env.TZ = "America/New_York";
    expect(businessDayBounds("2026-03-08")).toEqual({
      // The day the clocks go forward is 23 hours long.
      start: "2026-03-08T05:00:00.000Z",
      end: "2026-03-09T03:59:59.999Z",
    });
  });

  it("adds calendar days across month ends and clock changes", () => {
    process.env.TZ = "America/New_York";
    expect(addDays("2026-03-07", 1)).toBe("2026-03-08");
    expect(addDays("2026-03-08", 1)).toBe("2026-03-09");
    expect(addDays("2026-12-31", 1)).toBe("2027-01-01");
    expect(addDays("2028-03-01", -1)).toBe("2028-02-29");
    expect(addDays("2026-05-05", 30)).toBe("2026-06-04");
  });

  it.each([
    ["2026-05-05", true],
    ["2026-02-29", false],
    ["2028-02-29", true],
    ["2026-5-5", false],
    ["2026-05-05T00:00:00Z", false],
  ])("%s is a business date: %s", (text, valid) => {
    expect(isBusinessDate(text)).toBe(valid);
  });
});

describe("calendarDateProblem", () => {
  it.each([
    ["", null],
    ["1985-02-14", null],
    ["1900-01-01", null],
    ["2100-12-31", null],
    ["0025-12-12", "Birthday must be a real date between 1900-01-01 and 2100-12-31."],
    ["1899-12-31", "Birthday must be a real date between 1900-01-01 and 2100-12-31."],
    ["2101-01-01", "Birthday must be a real date between 1900-01-01 and 2100-12-31."],
    ["2023-02-29", "Birthday must be a real date between 1900-01-01 and 2100-12-31."],
    ["14/02/1985", "Birthday must be a real date between 1900-01-01 and 2100-12-31."],
    ["1985-2-14", "Birthday must be a real date between 1900-01-01 and 2100-12-31."],
  ])("a birthday typed as %j: %j", (text, problem) => {
    expect(calendarDateProblem("Birthday", text)).toBe(problem);
  });
});
