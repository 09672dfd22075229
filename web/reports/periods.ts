// Report periods: the presets the reports screen offers, and the keys the sales summary groups by.
// Every day here is the shop's local calendar day, the same day the stored `date` columns hold.

import { addDays, businessDate } from "../engine/dates";

/** A span of calendar days, "YYYY-MM-DD", both ends included. */
export interface DateRange {
  from: string;
  to: string;
}

export const PERIOD_PRESETS = [
  { key: "today", label: "Today" },
  { key: "yesterday", label: "Yesterday" },
  { key: "this_week", label: "This Week" },
  { key: "this_month", label: "This Month" },
  { key: "last_month", label: "Last Month" },
  { key: "this_quarter", label: "This Quarter" },
  { key: "this_year", label: "This Year" },
  { key: "custom", label: "Custom Range" },
] as const;

export type PeriodPreset = (typeof PERIOD_PRESETS)[number]["key"];

export type Grouping = "day" | "week" | "month";

/** The local calendar day of a moment. */
export const toLocalIsoDate = businessDate;

function pad(value: number): string {
  return String(value).padStart(2, "0");
}

function firstOfMonth(year: number, monthIndex: number): string {
  return businessDate(new Date(year, monthIndex, 1));
}

/** The days a preset covers at `now`; an unknown preset is today alone. */
export function resolvePeriod(
  preset: string,
  customFrom?: string | null,
  customTo?: string | null,
  now: Date = new Date(),
): DateRange {
  const today = toLocalIsoDate(now);
  const year = now.getFullYear();
  const month = now.getMonth();
  switch (preset) {
    case "yesterday": {
      const day = addDays(today, -1);
      return { from: day, to: day };
    }
    case "this_week": {
      // Weeks start on Monday; a Sunday belongs to the week that began six days earlier.
      const sinceMonday = (now.getDay() + 6) % 7;
      return { from: addDays(today, -sinceMonday), to: today };
    }
    case "this_month":
      return { from: firstOfMonth(year, month), to: today };
    case "last_month":
      return { from: firstOfMonth(year, month - 1), to: addDays(firstOfMonth(year, month), -1) };
    case "this_quarter":
      return { from: firstOfMonth(year, month - (month % 3)), to: today };
    case "this_year":
      return { from: `${year}-01-01`, to: today };
    case "custom":
      return { from: customFrom || today, to: customTo || today };
    default:
      return { from: today, to: today };
  }
}

/** The ISO-8601 week of a calendar date, such as "2026-W01"; weeks belong to their Thursday's year. */
function isoWeekKey(date: string): string {
  const day = new Date(`${date}T00:00:00Z`);
  const weekday = (day.getUTCDay() + 6) % 7;
  const thursday = new Date(day.getTime() + (3 - weekday) * 86_400_000);
  const weekYear = thursday.getUTCFullYear();
  const firstThursday = Date.UTC(weekYear, 0, 4);
  const firstWeekMonday = firstThursday - ((new Date(firstThursday).getUTCDay() + 6) % 7) * 86_400_000;
  const week = Math.floor((thursday.getTime() - firstWeekMonday) / (7 * 86_400_000)) + 1;
  return `${weekYear}-W${pad(week)}`;
}

/** The group a calendar date falls in: itself, its ISO week or its month. */
export function periodKey(date: string, grouping: string): string {
  if (grouping === "month") return date.slice(0, 7);
  if (grouping === "week") return isoWeekKey(date);
  return date;
}
