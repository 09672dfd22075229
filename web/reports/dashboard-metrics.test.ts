import { describe, expect, it } from "vitest";
import { compareWithYesterday, daysUntilNext, milestones, salesDays } from "./dashboard-metrics";

describe("today against yesterday", () => {
  it.each([
    [25000, 0, null, "neutral", undefined],
    [25000, 20000, 25, "up", "vs yesterday +25%"],
    [20000, 20000, 0, "up", "vs yesterday +0%"],
    [0, 20000, -100, "down", "vs yesterday -100%"],
    [19000, 20000, -5, "down", "vs yesterday -5%"],
  ])("%i against %i", (today, yesterday, percent, direction, text) => {
    const stat = compareWithYesterday("SALES TODAY", today, yesterday);
    expect([stat.deltaPercent, stat.deltaDirection, stat.deltaText]).toEqual([percent, direction, text]);
  });
});

describe("milestones", () => {
  it.each([
    ["1990-03-07", "2026-03-07", 0],
    ["03-08", "2026-03-07", 1],
    ["1985-02-29", "2026-02-27", 2],
    ["1990-03-06", "2026-03-07", 364],
    ["12-31", "2026-12-31", 0],
    ["01-01", "2026-12-31", 1],
    ["birthday", "2026-03-07", null],
  ])("%s from %s is %s days away", (text, today, days) => {
    expect(daysUntilNext(text, today)).toBe(days);
  });

  it("lists events within 30 days, soonest first, at most five", () => {
    const customer = (id: string, data: object | string) => ({
      id,
      name: id,
      phone: null,
      data: typeof data === "string" ? data : JSON.stringify(data),
    });
    const events = milestones(
      [
        customer("a", { birthday: "04-06", anniversary: "04-06" }),
        customer("b", { birthday: "2000-04-07" }),
        customer("c", "{broken"),
        customer("d", { birthday: "03-08" }),
        customer("e", { anniversary: "03-09", birthday: "03-20" }),
        customer("f", { birthday: "03-07" }),
      ],
      "2026-03-07",
    );
    expect(events.map((event) => [event.id, event.daysUntil])).toEqual([
      ["f_bday", 0],
      ["d_bday", 1],
      ["e_anniv", 2],
      ["e_bday", 13],
      ["a_bday", 30],
    ]);
  });

  it("gives thirty days ending today with credit-heavy days floored at 0", () => {
    const days = salesDays(
      "2026-03-07",
      new Map([
        ["2026-03-06", -500],
        ["2026-03-07", 100],
      ]),
    );
    expect(days).toHaveLength(30);
    expect(days[0].date).toBe("2026-02-06");
    expect(days.slice(-2).map((day) => [day.amountMinor, day.isToday])).toEqual([
      [0, false],
      [100, true],
    ]);
  });
});
