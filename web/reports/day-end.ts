// The day-end (Z) report: the till reconciliation of one trading day, and its close. Closing
// issues a locked DAY_END document that keeps the report as it stood, with the float and the
// cash counted; a closed day shows that stored report, and says so when the live figures have
// moved since (a late refund, a void). Reopening needs a reason and is logged.

import { businessDayBounds, isBusinessDate, timestamp } from "../engine/dates";
import type { DbDriver } from "../data/driver";
import { type DayEndRow, ReportRepository } from "../data/report-repository";
import { holdPageWide } from "../data/series-lock";
import { getCurrentUser, requirePermission } from "../model/permissions";
import { type SalesDocument, dayEndDocumentId, lifecycleErrors } from "../model/sales-document";
import { issueDocument } from "../sales/issue-document";
import { toLocalIsoDate } from "./periods";
import { groupInto, parseObject, piecesOf, stored, storedTaxRows } from "./stored-rows";

export type VarianceStatus = "matched" | "over" | "short";

export interface DayEndSales {
  invoicesCount: number;
  grossSalesMinor: number;
  discountMinor: number;
  netSalesMinor: number;
  taxMinor: number;
  creditNotesCount: number;
  creditNotesTotalMinor: number;
  totalNetRevenueMinor: number;
  taxByComponent: { label: string; amountMinor: number }[];
}

export interface MethodTotals {
  method: string;
  receivedMinor: number;
  refundsMinor: number;
  netMinor: number;
}

export interface DayEndPayments {
  byMethod: MethodTotals[];
  totalReceivedMinor: number;
  totalRefundsMinor: number;
  totalNetPaymentsMinor: number;
  cashSalesMinor: number;
  cashRefundsMinor: number;
  /** Cash handed to sellers for old gold on the day's purchase slips, which have no payment rows. */
  cashPaidForOldGoldMinor: number;
}

/** The cash that went into or out of the till during the day. */
export type CashMovements = Pick<
  DayEndPayments,
  "cashSalesMinor" | "cashRefundsMinor" | "cashPaidForOldGoldMinor"
>;

export interface DayEndReport {
  date: string;
  isClosed: boolean;
  closedNumber?: string;
  closedAt?: string;
  /** A closed day only: the live figures no longer match those stored at closing. */
  figuresChangedSinceClosing?: boolean;
  openingFloatMinor: number;
  cashCountedMinor: number;
  expectedCashMinor: number;
  varianceMinor: number;
  varianceStatus: VarianceStatus;
  sales: DayEndSales;
  payments: DayEndPayments;
  voidedInvoices: { count: number; totalMinor: number };
  tradeIns: { count: number; totalScrapValueMinor: number };
  newCustomersCount: number;
  itemsSoldCount: number;
}

/** A deposit moved onto a bill: listed, but the money was counted on the day it was taken. */
const DEPOSIT_TRANSFER = "deposit_applied";

export function varianceStatusOf(varianceMinor: number): VarianceStatus {
  if (varianceMinor > 0) return "over";
  if (varianceMinor < 0) return "short";
  return "matched";
}

/**
 * The drawer's expected cash and the count's variance: the float, plus cash taken, less cash
 * refunded and cash paid out for old gold.
 */
export function cashDrawer(
  openingFloatMinor: number,
  cashCountedMinor: number,
  cash: CashMovements,
): Pick<DayEndReport, "expectedCashMinor" | "varianceMinor" | "varianceStatus"> {
  const expectedCashMinor =
    openingFloatMinor + cash.cashSalesMinor - cash.cashRefundsMinor - cash.cashPaidForOldGoldMinor;
  const varianceMinor = cashCountedMinor - expectedCashMinor;
  return { expectedCashMinor, varianceMinor, varianceStatus: varianceStatusOf(varianceMinor) };
}

async function daySales(
  reports: ReportRepository,
  date: string,
): Promise<{ sales: DayEndSales; pieces: number }> {
  const rows = await reports.salesDocuments({ from: date, to: date }, ["INVOICE", "CREDIT_NOTE"]);
  const sales: DayEndSales = {
    invoicesCount: 0,
    grossSalesMinor: 0,
    discountMinor: 0,
    netSalesMinor: 0,
    taxMinor: 0,
    creditNotesCount: 0,
    creditNotesTotalMinor: 0,
    totalNetRevenueMinor: 0,
    taxByComponent: [],
  };
  const components = new Map<string, { label: string; amountMinor: number }>();
  let pieces = 0;
  for (const row of rows) {
    if (row.type === "CREDIT_NOTE") {
      sales.creditNotesCount += 1;
      sales.creditNotesTotalMinor += stored(row.total_minor);
      sales.totalNetRevenueMinor -= stored(row.total_minor);
      continue;
    }
    const subtotal = stored(row.subtotal_minor);
    const discount = stored(row.discount_minor);
    sales.invoicesCount += 1;
    sales.grossSalesMinor += subtotal;
    sales.discountMinor += discount;
    sales.netSalesMinor += subtotal - discount;
    sales.taxMinor += stored(row.tax_minor);
    // The ledger's revenue is the stored totals, round-off and trade-in credit included.
    sales.totalNetRevenueMinor += stored(row.total_minor);
    pieces += piecesOf(row.items_json);
    for (const tax of storedTaxRows(row.taxes_json)) {
      const label = tax.name ?? "Tax";
      groupInto(components, label, () => ({ label, amountMinor: 0 })).amountMinor += tax.amountMinor;
    }
  }
  sales.taxByComponent = [...components.values()];
  return { sales, pieces };
}

async function dayPayments(reports: ReportRepository, date: string): Promise<DayEndPayments> {
  const rows = [...(await reports.payments({ from: date, to: date }))].reverse();
  const cashPaidForOldGoldMinor = await reports.cashPaidForOldGold(date);
  const methods = new Map<string, MethodTotals>();
  const totals: DayEndPayments = {
    byMethod: [],
    totalReceivedMinor: 0,
    totalRefundsMinor: 0,
    totalNetPaymentsMinor: 0,
    cashSalesMinor: 0,
    cashRefundsMinor: 0,
    cashPaidForOldGoldMinor,
  };
  for (const row of rows) {
    const method = (row.method || "cash").toLowerCase();
    const amount = stored(row.amount_minor);
    const group = groupInto(methods, method, () => ({
      method,
      receivedMinor: 0,
      refundsMinor: 0,
      netMinor: 0,
    }));
    if (row.kind === "refund") {
      group.refundsMinor += amount;
      totals.totalRefundsMinor += amount;
      if (method === "cash") totals.cashRefundsMinor += amount;
    } else {
      group.receivedMinor += amount;
      if (row.kind !== DEPOSIT_TRANSFER) totals.totalReceivedMinor += amount;
      if (method === "cash") totals.cashSalesMinor += amount;
    }
    group.netMinor = group.receivedMinor - group.refundsMinor;
  }
  totals.byMethod = [...methods.values()];
  totals.totalNetPaymentsMinor = totals.totalReceivedMinor - totals.totalRefundsMinor;
  return totals;
}

/** The day's figures as the rows stand now, with the given float and count. */
async function liveDayEnd(
  driver: DbDriver,
  date: string,
  openingFloatMinor: number,
  cashCountedMinor: number,
): Promise<DayEndReport> {
  const reports = new ReportRepository(driver);
  const { sales, pieces } = await daySales(reports, date);
  const payments = await dayPayments(reports, date);
  const voidedInvoices = await reports.voidedInvoices(date);
  const dayBounds = businessDayBounds(date);
  const scrap = await reports.scrapTotals(dayBounds);
  const newCustomersCount = await reports.customerCount(dayBounds);
  return {
    date,
    isClosed: false,
    openingFloatMinor,
    cashCountedMinor,
    ...cashDrawer(openingFloatMinor, cashCountedMinor, payments),
    sales,
    payments,
    voidedInvoices,
    tradeIns: { count: scrap.count, totalScrapValueMinor: scrap.valuationMinor },
    newCustomersCount,
    itemsSoldCount: pieces,
  };
}

/** The parts of a report that come from the stored rows, to see whether a closed day moved. */
function figuresOf(report: DayEndReport): string {
  const { sales, payments, voidedInvoices, tradeIns, newCustomersCount, itemsSoldCount } = report;
  return JSON.stringify({ sales, payments, voidedInvoices, tradeIns, newCustomersCount, itemsSoldCount });
}

function storedSnapshot(row: DayEndRow): DayEndReport | null {
  const snapshot = parseObject(row.notes);
  if (!snapshot || typeof snapshot.sales !== "object" || typeof snapshot.payments !== "object") return null;
  const report = { ...(snapshot as unknown as DayEndReport) };
  // A day closed before old-gold payouts were counted stored none.
  const paidOut = (report.payments as Partial<DayEndPayments>).cashPaidForOldGoldMinor ?? 0;
  report.payments = { ...report.payments, cashPaidForOldGoldMinor: paidOut };
  delete (report as Partial<Record<"notes" | "closedBy", unknown>>).notes;
  delete (report as Partial<Record<"notes" | "closedBy", unknown>>).closedBy;
  return report;
}

function checkDate(date: string): void {
  if (!isBusinessDate(date)) throw new Error(`Not a calendar date (YYYY-MM-DD): "${date}"`);
}

/**
 * The Z report of one day. An open day is computed live with the given float and count; a
 * closed day answers what was stored at closing and flags live figures that differ.
 */
export async function computeDayEnd(
  driver: DbDriver,
  date: string,
  openingFloatMinor = 0,
  cashCountedMinor = 0,
): Promise<DayEndReport> {
  requirePermission("viewReports");
  checkDate(date);
  const live = await liveDayEnd(driver, date, openingFloatMinor, cashCountedMinor);
  const closed = await new ReportRepository(driver).closedDayEnd(date);
  if (!closed) return live;
  const snapshot = storedSnapshot(closed);
  const closedMarks = {
    isClosed: true,
    closedNumber: closed.number ?? undefined,
    closedAt: closed.issued_at ?? undefined,
  };
  if (!snapshot) return { ...live, ...closedMarks };
  return {
    ...snapshot,
    ...closedMarks,
    figuresChangedSinceClosing: figuresOf(snapshot) !== figuresOf(live),
  };
}

function dayEndDocument(report: DayEndReport, notes: string, userId: string, now: string): SalesDocument {
  const total = report.sales.totalNetRevenueMinor / 100;
  const snapshot = { ...report, notes: notes.trim() === "" ? null : notes, closedBy: userId };
  return {
    id: dayEndDocumentId(report.date),
    docType: "day_end",
    status: "draft",
    number: null,
    seriesId: "DAY_END",
    issueDate: report.date,
    currency: "USD",
    priceMode: "exclusive",
    lines: [],
    tradeIns: [],
    engineResult: {
      lines: [],
      subtotal: 0,
      discountTotal: 0,
      taxSummary: [],
      exemptBase: 0,
      zeroRatedBase: 0,
      marginSchemeTax: 0,
      taxTotal: 0,
      roundOff: 0,
      grandTotal: total,
      tradeInApplied: 0,
      tradeInLeftover: 0,
      creditCarryOver: 0,
      amountPayable: total,
    },
    notes: JSON.stringify(snapshot),
    createdBy: userId,
    createdAt: now,
    updatedAt: now,
  };
}

/**
 * Closes the day: issues its locked Z report under the next ZR number and answers the report as
 * closed. Two closes of one day run one after the other, so the second finds the first and is
 * refused; a day that has not begun cannot be closed.
 */
export async function closeDay(
  driver: DbDriver,
  date: string,
  openingFloatMinor: number,
  cashCountedMinor: number,
  notes = "",
  userId: string = getCurrentUser().id,
  now: Date = new Date(),
): Promise<DayEndReport> {
  requirePermission("closeDay");
  checkDate(date);
  if (date > toLocalIsoDate(now)) throw new Error(`Day ${date} has not begun yet, so it cannot be closed.`);
  const release = await holdPageWide(driver, `day_end:${date}`, `The close of day ${date}`);
  try {
    const closed = await new ReportRepository(driver).closedDayEnd(date);
    if (closed) throw lifecycleErrors.alreadyClosed(date, closed.number ?? "");
    const report = await liveDayEnd(driver, date, openingFloatMinor, cashCountedMinor);
    const closedAt = timestamp(now);
    const issued = await issueDocument(
      dayEndDocument(report, notes, userId, closedAt),
      { now, userId },
      driver,
    );
    return { ...report, isClosed: true, closedNumber: issued.number ?? undefined, closedAt };
  } finally {
    release();
  }
}

export const REOPEN_REASON_REQUIRED = "A valid reason is required to reopen a closed day-end report.";

/** Reopens a closed day with a reason, which the activity log keeps. */
export async function reopenDay(
  driver: DbDriver,
  date: string,
  reason: string,
  userId: string = getCurrentUser().id,
  now: Date = new Date(),
): Promise<void> {
  requirePermission("closeDay");
  if (reason.trim() === "") throw new Error(REOPEN_REASON_REQUIRED);
  const release = await holdPageWide(driver, `day_end:${date}`, `The reopening of day ${date}`);
  try {
    const reports = new ReportRepository(driver);
    const closed = await reports.closedDayEnd(date);
    if (!closed) throw new Error(`No closed day-end report found for date ${date}.`);
    await reports.reopenDayEnd(closed, { date, number: closed.number, reason }, userId, timestamp(now));
  } finally {
    release();
  }
}
