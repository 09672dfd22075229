// The dashboard's figures: today against yesterday, the last 30 days, what needs attention,
// client milestones, slow stock and the rates' freshness. Days are the shop's local days.

import { addDays, businessDateOf, businessDayBounds } from "../engine/dates";
import { formatMinor } from "../engine/money";
import type { DbDriver } from "../data/driver";
import { DocumentRepository } from "../data/document-repository";
import { ReportRepository, type ReportDocumentRow } from "../data/report-repository";
import { ReportLinesRepository } from "../data/report-lines-repository";
import { isAllowed } from "../model/permissions";
import { daysBetween } from "./money-reports";
import { toLocalIsoDate } from "./periods";
import { parseObject, stored, storedBuyer } from "./stored-rows";

export type DeltaDirection = "up" | "down" | "neutral";

export interface DashboardStat {
  label: string;
  valueMinor?: number;
  countValue?: number;
  deltaPercent: number | null;
  deltaText?: string;
  deltaDirection: DeltaDirection;
}

export interface SalesDay {
  date: string;
  dayLabel: string;
  amountMinor: number;
  isToday: boolean;
}

export type AttentionType =
  "overdue_invoice" | "order_due" | "repair_due" | "expiring_quote" | "item_on_hold";

export interface AttentionItem {
  id: string;
  type: AttentionType;
  title: string;
  subtitle: string;
  meta: string;
  route: "sales" | "orders" | "stock";
}

export interface CustomerEvent {
  id: string;
  name: string;
  phone: string;
  eventType: "birthday" | "anniversary";
  eventDate: string;
  daysUntil: number;
}

export interface SlowMover {
  id: string;
  tag: string;
  name: string;
  category: string;
  /** Null for staff who may not see cost. */
  costMinor: number | null;
  daysInStock: number;
}

export interface DashboardMetrics {
  stats: {
    salesToday: DashboardStat;
    paymentsToday: DashboardStat;
    outstanding: DashboardStat;
    piecesThisMonth: DashboardStat;
  };
  sales30Days: SalesDay[];
  attentionItems: AttentionItem[];
  customerEvents: CustomerEvent[];
  slowMovers: SlowMover[];
  backupAndRates: { lastRateUpdate: string | null; ratesFresh: boolean; gold24kRate: number };
}

/** Pipeline states after which an order or repair is no longer waiting on the shop. */
export const FINISHED_JOB_STATUSES = [
  "completed",
  "delivered",
  "collected",
  "cancelled",
  "declined",
] as const;
const DEFAULT_GOLD_24K = 88.5;
const SLOW_AFTER_DAYS = 180;
const MILESTONE_WINDOW = 30;

/** Today against yesterday as a whole percent, when yesterday had anything to compare with. */
export function compareWithYesterday(
  label: string,
  todayMinor: number,
  yesterdayMinor: number,
): DashboardStat {
  if (yesterdayMinor <= 0)
    return { label, valueMinor: todayMinor, deltaPercent: null, deltaDirection: "neutral" };
  const deltaPercent = Math.round(((todayMinor - yesterdayMinor) / yesterdayMinor) * 100);
  const up = deltaPercent >= 0;
  return {
    label,
    valueMinor: todayMinor,
    deltaPercent,
    deltaText: `vs yesterday ${up ? "+" : ""}${deltaPercent}%`,
    deltaDirection: up ? "up" : "down",
  };
}

const dayLabelFormat = new Intl.DateTimeFormat("en-US", {
  weekday: "short",
  month: "short",
  day: "numeric",
  timeZone: "UTC",
});

export function salesDays(today: string, revenue: ReadonlyMap<string, number>): SalesDay[] {
  return Array.from({ length: 30 }, (_, index) => {
    const date = addDays(today, index - 29);
    return {
      date,
      dayLabel: dayLabelFormat.format(new Date(`${date}T00:00:00Z`)),
      amountMinor: Math.max(0, revenue.get(date) ?? 0),
      isToday: date === today,
    };
  });
}

/** The next time a month and day comes round, from today; 29 February falls on 1 March. */
export function daysUntilNext(monthDay: string, today: string): number | null {
  const parts = monthDay.split("-");
  if (parts.length < 2) return null;
  const month = Number(parts[parts.length - 2]);
  const day = Number(parts[parts.length - 1]);
  if (!Number.isInteger(month) || !Number.isInteger(day) || month < 1 || month > 12 || day < 1 || day > 31)
    return null;
  const year = Number(today.slice(0, 4));
  const occurrence = (y: number) => {
    const date = new Date(Date.UTC(y, month - 1, day));
    // A day that does not exist that year (29 February) rolls to the next one.
    return date.toISOString().slice(0, 10);
  };
  const thisYear = occurrence(year);
  const next = thisYear >= today ? thisYear : occurrence(year + 1);
  return daysBetween(today, next);
}

function pad(value: number): string {
  return String(value).padStart(2, "0");
}

export function milestones(
  customers: readonly { id: string; name: string; phone: string | null; data: string | null }[],
  today: string,
): CustomerEvent[] {
  const events: CustomerEvent[] = [];
  for (const customer of customers) {
    const data = parseObject(customer.data);
    if (!data) continue;
    for (const [key, eventType, suffix] of [
      ["birthday", "birthday", "_bday"],
      ["anniversary", "anniversary", "_anniv"],
    ] as const) {
      const text = data[key];
      if (typeof text !== "string") continue;
      const daysUntil = daysUntilNext(text, today);
      if (daysUntil === null || daysUntil > MILESTONE_WINDOW) continue;
      const parts = text.split("-");
      events.push({
        id: `${customer.id}${suffix}`,
        name: customer.name,
        phone: customer.phone ?? "",
        eventType,
        eventDate: `${pad(Number(parts[parts.length - 2]))}-${pad(Number(parts[parts.length - 1]))}`,
        daysUntil,
      });
    }
  }
  // A stable sort keeps customer order, and a birthday before the same customer's anniversary.
  return events.sort((a, b) => a.daysUntil - b.daysUntil).slice(0, 5);
}

function gold24k(ratesJson: string | null | undefined): number {
  const table = parseObject(ratesJson);
  const direct = table?.["24K"];
  if (typeof direct === "number") return direct;
  const nested = table?.rates;
  const rate =
    typeof nested === "object" && nested !== null ? (nested as Record<string, unknown>)["24K"] : undefined;
  return typeof rate === "number" ? rate : DEFAULT_GOLD_24K;
}

function jobItem(row: ReportDocumentRow): AttentionItem {
  const isOrder = row.type === "ORDER";
  return {
    id: row.id,
    type: isOrder ? "order_due" : "repair_due",
    title: `${isOrder ? "Bespoke Order" : "Repair"} #${row.number}`,
    subtitle: `${storedBuyer(row.customer_snapshot, "Client").name} - ${row.pipeline_status || "In Progress"}`,
    meta: `Due ${row.due_date}`,
    route: "orders",
  };
}

/** Every figure of the dashboard; `currency` is the shop's, for the amounts written into texts. */
export async function getDashboardMetrics(
  driver: DbDriver,
  now: Date = new Date(),
  currency = "USD",
): Promise<DashboardMetrics> {
  const reports = new ReportRepository(driver);
  const today = toLocalIsoDate(now);
  const yesterday = addDays(today, -1);
  const monthStart = `${today.slice(0, 8)}01`;

  const revenue = await reports.revenueByDate({ from: addDays(today, -29), to: today });
  const receipts = await reports.receiptsByDate({ from: yesterday, to: today });
  const owed = await new DocumentRepository(driver).outstanding(today);
  const pieces = await new ReportLinesRepository(driver).piecesSold({ from: monthStart, to: today });
  const soon = addDays(today, 7);
  const overdue = await reports.overdueInvoices(today, 5);
  const jobs = await reports.jobsDue(soon, FINISHED_JOB_STATUSES, 5);
  const quotes = await reports.expiringQuotes(soon, 3);
  const onHold = await reports.piecesOnHold(3);
  const customers = await reports.customersWithData(100);
  const slowBy = addDays(today, -SLOW_AFTER_DAYS);
  const slow = await reports.slowMovers(slowBy, businessDayBounds(slowBy).end, 5);
  const rates = await reports.latestRateSnapshot();
  const canViewCost = isAllowed("viewCost");

  const attentionItems: AttentionItem[] = [
    ...overdue.map((row) => ({
      id: row.id,
      type: "overdue_invoice" as const,
      title: `Invoice #${row.number} Overdue`,
      subtitle: `${storedBuyer(row.customer_snapshot, "Customer").name} - Balance Due: ${formatMinor(stored(row.owed_minor), currency)}`,
      meta: `Due ${row.due_date}`,
      route: "sales" as const,
    })),
    ...jobs.map(jobItem),
    ...quotes.map((row) => ({
      id: row.id,
      type: "expiring_quote" as const,
      title: `Quote #${row.number} Expiring`,
      subtitle: storedBuyer(row.customer_snapshot, "Client").name,
      meta: `Valid until ${row.due_date}`,
      route: "sales" as const,
    })),
    ...onHold.map((piece) => ({
      id: piece.id,
      type: "item_on_hold" as const,
      title: `Item on Hold: ${piece.tag}`,
      subtitle: piece.name,
      meta: "Reserved",
      route: "stock" as const,
    })),
  ];

  const fetchedAt = rates ? Date.parse(rates.fetched_at) : Number.NaN;
  return {
    stats: {
      salesToday: compareWithYesterday("SALES TODAY", revenue.get(today) ?? 0, revenue.get(yesterday) ?? 0),
      paymentsToday: compareWithYesterday(
        "PAYMENTS RECEIVED TODAY",
        receipts.get(today) ?? 0,
        receipts.get(yesterday) ?? 0,
      ),
      outstanding: {
        label: "OUTSTANDING",
        valueMinor: owed.outstandingMinor,
        deltaPercent: null,
        deltaText:
          owed.owingInvoices > 0 ? `${owed.owingInvoices} invoices with balance` : "All invoices settled",
        deltaDirection: "neutral",
      },
      piecesThisMonth: {
        label: "PIECES SOLD THIS MONTH",
        countValue: pieces,
        deltaPercent: null,
        deltaText: "Current billing cycle",
        deltaDirection: "neutral",
      },
    },
    sales30Days: salesDays(today, revenue),
    attentionItems,
    customerEvents: milestones(customers, today),
    slowMovers: slow.map((piece) => ({
      id: piece.id,
      tag: piece.tag,
      name: piece.name,
      category: piece.category || "General",
      costMinor: canViewCost ? stored(piece.cost_minor) : null,
      daysInStock: Math.max(
        0,
        daysBetween(
          piece.acquired_on ? piece.acquired_on.slice(0, 10) : businessDateOf(piece.created_at),
          today,
        ) || 0,
      ),
    })),
    backupAndRates: {
      lastRateUpdate: rates?.fetched_at ?? null,
      ratesFresh: Number.isFinite(fetchedAt) && now.getTime() - fetchedAt < 86_400_000,
      gold24kRate: rates ? gold24k(rates.rates_json) : DEFAULT_GOLD_24K,
    },
  };
}
