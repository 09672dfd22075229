import { beforeAll, describe, expect, it } from "vitest";
import {
  isStaleBannerShown,
  promptRateText,
  ratesDay,
  savedRatesDateText,
  staleBannerText,
} from "./rate-prompts";

// A shop east of UTC: its evening and early morning fall on different UTC days.
beforeAll(() => {
  process.env.TZ = "Asia/Kolkata";
});

describe("the stale banner", () => {
  it("dates the rates by the shop's own calendar day", () => {
    // 02:00 on 10 March in the shop is still 9 March in UTC.
    expect(ratesDay({ lastUpdated: "2025-03-09T20:30:00.000Z" })).toBe("2025-03-10");
    expect(ratesDay({ lastUpdated: "2025-03-09T18:00:00.000Z" })).toBe("2025-03-09");
  });

  it.each([
    ["unreadable", "soon"],
    ["missing", ""],
  ])("has no day for a time that is %s", (_case, lastUpdated) => {
    expect(ratesDay({ lastUpdated })).toBe("");
  });

  it.each([
    ["set today", "2025-03-10", null, false],
    ["set yesterday", "2025-03-09", null, true],
    ["set on an unknown day", "", null, true],
    ["set yesterday, dismissed today", "2025-03-09", "2025-03-10", false],
    ["set yesterday, dismissed yesterday", "2025-03-09", "2025-03-09", true],
  ])("with rates %s it shows: %j", (_case, day, dismissedOn, shown) => {
    expect(isStaleBannerShown(day, "2025-03-10", dismissedOn)).toBe(shown);
  });

  it("says when the rates were set, or that it was earlier", () => {
    expect(staleBannerText("2025-03-09")).toBe(
      "Metal rates were last updated 2025-03-09. Update today's benchmark rates?",
    );
    expect(staleBannerText("")).toBe(
      "Metal rates were last updated previously. Update today's benchmark rates?",
    );
  });
});

describe("the outdated prompt", () => {
  it("gives the saved time in the shop's time, or Unknown date", () => {
    expect(savedRatesDateText({ lastUpdated: "2025-03-09T20:30:00.000Z" })).toBe("Mar 10, 2025, 2:00 AM");
    expect(savedRatesDateText({ lastUpdated: "not a time" })).toBe("Unknown date");
  });

  it("shows rates per gram to 2 decimals after the symbol", () => {
    expect(promptRateText("₹", 7850)).toBe("₹7850.00 /g");
    expect(promptRateText("$", 70.735)).toBe("$70.74 /g");
  });
});
