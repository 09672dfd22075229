// The reports over money taken and money owed: the payments ledger of a period and the
// receivables ageing as of today.

import type { DbDriver } from "../data/driver";
import type { ListWindow } from "../data/paging";
import {
  type OpenInvoiceRow,
  type PaymentGroupRow,
  type ReceivableBucketsRow,
  ReportRepository,
} from "../data/report-repository";
import { requirePermission } from "../model/permissions";
import { type DateRange, toLocalIsoDate } from "./periods";
import { groupInto, stored } from "./stored-rows";

interface PaymentFigures {
  count: number;
  receivedMinor: number;
  refundsMinor: number;
  netMinor: number;
}

export interface PaymentsLedgerReport {
  range: DateRange;
  totals: { count: number; totalReceivedMinor: number; totalRefundsMinor: number; netReceivedMinor: number };
  byMethod: (PaymentFigures & { method: string })[];
  byDay: (PaymentFigures & { date: string })[];
  ledger: {
    id: string;
    date: string;
    documentId: string;
    documentNumber: string;
    customerName: string;
    method: string;
    kind: string;
    reference: string | null;
    amountMinor: number;
    notes: string | null;
  }[];
  /** Entries of the whole ledger; `ledger` holds only a window of them when one was asked for. */
  listedCount: number;
}

export type AgeingBucket = "current" | "1-30" | "31-60" | "61-90" | "90+";

interface BucketSums {
  currentMinor: number;
  days1_30Minor: number;
  days31_60Minor: number;
  days61_90Minor: number;
  days90PlusMinor: number;
}

export interface ReceivablesAgeingReport {
  asOfDate: string;
  totals: BucketSums & { totalOutstandingMinor: number; invoicesCount: number };
  customers: (BucketSums & {
    customerId: string | null;
    customerName: string;
    phone: string;
    totalOutstandingMinor: number;
    invoices: {
      id: string;
      number: string;
      date: string;
      dueDate: string | null;
      totalMinor: number;
      paidMinor: number;
      balanceDueMinor: number;
      daysOverdue: number;
      bucket: AgeingBucket;
    }[];
  })[];
  /** How many customers owe: the whole list, whatever slice `customers` holds. */
  listedCount: number;
}

/** A deposit moved onto a bill: listed, but the money was counted on the day it was taken. */
export const DEPOSIT_TRANSFER = "deposit_applied";

/**
 * The payments of the period: the sums by method and by day are the whole period's; with a
 * window, the detailed ledger lists only that slice of it.
 */
export async function getPaymentsLedger(
  driver: DbDriver,
  range: DateRange,
  window?: ListWindow,
): Promise<PaymentsLedgerReport> {
  requirePermission("viewReports");
  const reports = new ReportRepository(driver);
  const sums = sumPayments(await reports.paymentGroups(range));
  const ledger = (await reports.payments(range, window)).map((row) => ({
    id: row.id,
    date: row.date,
    documentId: row.document_id,
    documentNumber: row.document_number || "N/A",
    customerName: row.customer_name,
    method: methodOf(row),
    kind: kindOf(row),
    reference: row.reference,
    amountMinor: stored(row.amount_minor),
    notes: row.notes,
  }));
  return { range, ...sums, ledger, listedCount: sums.totals.count };
}

const kindOf = (row: { kind: string | null }) => row.kind || "payment";
const methodOf = (row: { method: string | null }) => (row.method || "cash").toLowerCase();

/**
 * The totals, methods and days of the payments grouped as stored (newest group first). Deposit
 * transfers count in their method and day but not in the money received: that money was counted
 * the day it was taken.
 */
export function sumPayments(
  groups: readonly PaymentGroupRow[],
): Pick<PaymentsLedgerReport, "totals" | "byMethod" | "byDay"> {
  const totals = { count: 0, totalReceivedMinor: 0, totalRefundsMinor: 0, netReceivedMinor: 0 };
  const methods = new Map<string, PaymentFigures & { method: string }>();
  const days = new Map<string, PaymentFigures & { date: string }>();
  for (const row of groups) {
    const kind = kindOf(row);
    const method = methodOf(row);
    const amount = stored(row.amount_minor);
    const isRefund = kind === "refund";
    totals.count += row.count;
    if (isRefund) totals.totalRefundsMinor += amount;
    else if (kind !== DEPOSIT_TRANSFER) totals.totalReceivedMinor += amount;
    const figures = [
      groupInto(methods, method, () => ({ method, ...emptyPaymentFigures() })),
      groupInto(days, row.date, () => ({ date: row.date, ...emptyPaymentFigures() })),
    ];
    for (const group of figures) {
      group.count += row.count;
      if (isRefund) group.refundsMinor += amount;
      else group.receivedMinor += amount;
      group.netMinor = group.receivedMinor - group.refundsMinor;
    }
  }
  totals.netReceivedMinor = totals.totalReceivedMinor - totals.totalRefundsMinor;
  return {
    totals,
    byMethod: [...methods.values()].sort((a, b) => b.netMinor - a.netMinor),
    byDay: [...days.values()].sort((a, b) => a.date.localeCompare(b.date)),
  };
}

function emptyPaymentFigures(): PaymentFigures {
  return { count: 0, receivedMinor: 0, refundsMinor: 0, netMinor: 0 };
}

/** Whole calendar days from one "YYYY-MM-DD" to another. */
export function daysBetween(from: string, to: string): number {
  return Math.floor((Date.parse(`${to}T00:00:00Z`) - Date.parse(`${from}T00:00:00Z`)) / 86_400_000);
}

/** How late a bill due on `dueDate` is on the shop's today. */
export function ageingBucket(
  dueDate: string | null | undefined,
  now: Date = new Date(),
): { daysOverdue: number; bucket: AgeingBucket } {
  if (!dueDate) return { daysOverdue: 0, bucket: "current" };
  const days = daysBetween(dueDate.slice(0, 10), toLocalIsoDate(now));
  if (!Number.isFinite(days) || days <= 0) return { daysOverdue: 0, bucket: "current" };
  if (days <= 30) return { daysOverdue: days, bucket: "1-30" };
  if (days <= 60) return { daysOverdue: days, bucket: "31-60" };
  if (days <= 90) return { daysOverdue: days, bucket: "61-90" };
  return { daysOverdue: days, bucket: "90+" };
}

const BUCKET_KEYS: Readonly<Record<AgeingBucket, keyof BucketSums>> = {
  current: "currentMinor",
  "1-30": "days1_30Minor",
  "31-60": "days31_60Minor",
  "61-90": "days61_90Minor",
  "90+": "days90PlusMinor",
};

function emptyBuckets(): BucketSums {
  return { currentMinor: 0, days1_30Minor: 0, days31_60Minor: 0, days61_90Minor: 0, days90PlusMinor: 0 };
}

type ReceivablesCustomer = ReceivablesAgeingReport["customers"][number];

/** Folds open invoices into their customers, each with its bills, in the order the rows come. */
function customersOwing(rows: readonly OpenInvoiceRow[], now: Date): Map<string, ReceivablesCustomer> {
  const customers = new Map<string, ReceivablesCustomer>();
  for (const row of rows) {
    const owed = row.owed_minor;
    const { daysOverdue, bucket } = ageingBucket(row.due_date, now);
    const customer = groupInto(customers, receivableKey(row), () => ({
      customerId: row.customer_id,
      customerName: row.customer_name,
      phone: row.customer_phone,
      totalOutstandingMinor: 0,
      ...emptyBuckets(),
      invoices: [],
    }));
    customer.totalOutstandingMinor += owed;
    customer[BUCKET_KEYS[bucket]] += owed;
    customer.invoices.push({
      id: row.id,
      number: row.number || "N/A",
      date: row.date,
      dueDate: row.due_date || null,
      totalMinor: stored(row.total_minor),
      paidMinor: stored(row.paid_minor),
      balanceDueMinor: owed,
      daysOverdue,
      bucket,
    });
  }
  return customers;
}

const WALK_IN_KEY = "name:";

function receivableKey(row: Pick<OpenInvoiceRow, "customer_id" | "customer_name">): string {
  return row.customer_id || `${WALK_IN_KEY}${row.customer_name}`;
}

function sumOfCustomers(customers: Iterable<ReceivablesCustomer>): ReceivablesAgeingReport["totals"] {
  const totals = { totalOutstandingMinor: 0, invoicesCount: 0, ...emptyBuckets() };
  for (const customer of customers) {
    totals.totalOutstandingMinor += customer.totalOutstandingMinor;
    for (const key of Object.values(BUCKET_KEYS)) totals[key] += customer[key];
    totals.invoicesCount += customer.invoices.length;
  }
  return totals;
}

/** The whole list: every open invoice read and folded here. */
async function wholeReceivables(driver: DbDriver, now: Date): Promise<ReceivablesAgeingReport> {
  const customers = customersOwing(await new ReportRepository(driver).openInvoices(), now);
  const listed = [...customers.values()].sort((a, b) => b.totalOutstandingMinor - a.totalOutstandingMinor);
  return {
    asOfDate: toLocalIsoDate(now),
    totals: sumOfCustomers(listed),
    customers: listed,
    listedCount: listed.length,
  };
}

/** One window of customers: the sums and the order come from SQL, only the window's invoices are read. */
async function receivablesWindow(
  driver: DbDriver,
  now: Date,
  window: ListWindow,
): Promise<ReceivablesAgeingReport> {
  const reports = new ReportRepository(driver);
  const today = toLocalIsoDate(now);
  const listed = await reports.receivableCustomers(today, window);
  const totals = listed[0]?.whole ?? (await reports.receivableTotals(today));
  const owing = listed.length
    ? customersOwing(
        await reports.openInvoices({
          ids: listed.flatMap((customer) => (customer.customer_id ? [customer.customer_id] : [])),
          walkInNames: listed.flatMap((customer) =>
            customer.customer_id ? [] : [customer.customer_key.slice(WALK_IN_KEY.length)],
          ),
        }),
        now,
      )
    : new Map<string, ReceivablesCustomer>();
  return {
    asOfDate: today,
    totals: { ...bucketSums(totals), invoicesCount: totals.invoices_count },
    customers: listed.flatMap((customer) => owing.get(customer.customer_key) ?? []),
    listedCount: totals.customers_count,
  };
}

function bucketSums(row: ReceivableBucketsRow): BucketSums & { totalOutstandingMinor: number } {
  return {
    totalOutstandingMinor: row.total_minor,
    currentMinor: row.current_minor,
    days1_30Minor: row.days_1_30_minor,
    days31_60Minor: row.days_31_60_minor,
    days61_90Minor: row.days_61_90_minor,
    days90PlusMinor: row.days_90_plus_minor,
  };
}

/**
 * What customers owe as of today: each open bill's balance less its credit notes, by lateness.
 * Without `window` every customer is listed; with it only that slice, every total still of the whole.
 */
export async function getReceivablesAgeing(
  driver: DbDriver,
  now: Date = new Date(),
  window?: ListWindow,
): Promise<ReceivablesAgeingReport> {
  requirePermission("viewReports");
  return window ? receivablesWindow(driver, now, window) : wholeReceivables(driver, now);
}
