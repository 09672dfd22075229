// A layaway's payment plan: the due dates (calendar arithmetic on the date text itself, the same
// in every time zone), the amounts (whole hundredths, the remainder on the last instalment) and
// how the money received so far covers the instalments in order.

import { today as shopToday } from "../engine/dates";
import { toMinor } from "../engine/money";
import type { Instalment, InstalmentPlan } from "../model/sales-document";

export type InstalmentFrequency = InstalmentPlan["frequency"];

export const INSTALMENT_FREQUENCIES: readonly { id: InstalmentFrequency; label: string }[] = [
  { id: "weekly", label: "Weekly" },
  { id: "fortnightly", label: "Fortnightly" },
  { id: "monthly", label: "Monthly" },
];

export const MAX_INSTALMENTS = 24;

const DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

function utcDateText(millis: number): string {
  return new Date(millis).toISOString().slice(0, 10);
}

/**
 * The date `steps` intervals after `date`. A month later keeps the day of the month; a day the
 * target month lacks runs on into the next month (31 January + 1 month = 3 March, 2 in a leap year).
 */
export function addScheduleInterval(date: string, frequency: string, steps = 1): string {
  const match = DATE.exec(date);
  if (!match) throw new Error(`Not a calendar date (YYYY-MM-DD): "${date}"`);
  const [year, month, day] = [Number(match[1]), Number(match[2]) - 1, Number(match[3])];
  if (frequency === "weekly") return utcDateText(Date.UTC(year, month, day + 7 * steps));
  if (frequency === "fortnightly") return utcDateText(Date.UTC(year, month, day + 14 * steps));
  return utcDateText(Date.UTC(year, month + steps, day));
}

/** The number of instalments a plan really has: the count rounded, held to 1..24. */
export function instalmentCount(count: number | null | undefined): number {
  const rounded = Math.floor((Number.isFinite(count) ? (count as number) : 1) + 0.5);
  return Math.min(MAX_INSTALMENTS, Math.max(1, rounded));
}

/** The plan's instalments: equal amounts rounded down, the remainder on the last one. */
export function buildInstalmentSchedule(
  total: number,
  count: number | null | undefined,
  frequency: string,
  firstDueDate: string,
): Instalment[] {
  const n = instalmentCount(count);
  const totalMinor = Number.isFinite(total) ? toMinor(total) : 0;
  const base = Math.floor(totalMinor / n);
  const remainder = totalMinor - base * n;
  return Array.from({ length: n }, (_, i) => ({
    index: i + 1,
    dueDate: i === 0 ? firstDueDate : addScheduleInterval(firstDueDate, frequency, i),
    amountMinor: i === n - 1 ? base + remainder : base,
    paidMinor: 0,
    status: "due" as const,
  }));
}

/**
 * The schedule with what was paid set against each instalment in order. An instalment not fully
 * covered is overdue once its due date has passed (the due day itself is still "due"). `today` is
 * the shop's own calendar day unless given: near midnight the UTC day is already another one.
 */
export function allocateInstalmentPayments(
  schedule: readonly Instalment[],
  paidMinor: number,
  today: string = shopToday(),
): Instalment[] {
  let left = Math.max(0, paidMinor);
  return schedule.map((row) => {
    const paid = Math.min(left, row.amountMinor);
    left -= paid;
    const status = paid >= row.amountMinor ? "paid" : today > row.dueDate ? "overdue" : "due";
    return { ...row, paidMinor: paid, status };
  });
}
