// The reads behind the reports, the day-end (Z) close and the dashboard. Every read is one query
// over the stored rows; the folding into figures happens in the reports feature.
//
// A sales document counts only once it is numbered and standing (issued, paid or part paid): a row
// without a number is a draft, whatever status a payment on it left behind.

import { auditEntryStatement } from "./audit-repository";
import { CREDITS_BY_INVOICE_SQL } from "./document-repository";
import { addDays } from "../engine/dates";
import { buyerField } from "./stored-json-sql";
import type { DbDriver, StatementInput } from "./driver";
import { type ListWindow, limitAndOffset } from "./paging";

/** A document row as the reports read it; amounts are stored hundredths. */
export interface ReportDocumentRow {
  id: string;
  number: string | null;
  type: string;
  date: string;
  due_date: string | null;
  customer_id: string | null;
  customer_snapshot: string | null;
  subtotal_minor: number | null;
  discount_minor: number | null;
  tax_minor: number | null;
  total_minor: number | null;
  paid_minor: number | null;
  balance_due_minor: number | null;
  status: string;
  pipeline_status: string | null;
  items_json: string | null;
  taxes_json: string | null;
}

export interface ReportPaymentRow {
  id: string;
  date: string;
  document_id: string;
  document_number: string | null;
  /** The buyer's name on the document, "Walk-in Customer" when none. */
  customer_name: string;
  method: string | null;
  kind: string | null;
  reference: string | null;
  notes: string | null;
  amount_minor: number | null;
}

/** The payments of one day, method and kind as stored; `newest` is the time of its newest payment. */
export interface PaymentGroupRow {
  date: string;
  method: string | null;
  kind: string | null;
  count: number;
  amount_minor: number | null;
  newest: string;
}

/** The ledger's order, newest payment first, of the payments under `alias`. */
const newestPaymentsFirst = (alias: string) =>
  `ORDER BY ${alias}.date DESC, ${alias}.created_at DESC, ${alias}.id DESC`;

/** An open invoice with what is still owed on it after its credit notes, and its buyer. */
export type OpenInvoiceRow = Pick<
  ReportDocumentRow,
  "id" | "number" | "date" | "due_date" | "customer_id" | "total_minor" | "paid_minor"
> & { owed_minor: number; customer_name: string; customer_phone: string };

/** The stored customers and walk-in names whose open invoices are read. */
export interface ReceivableCustomerKeys {
  ids: string[];
  walkInNames: string[];
}

/** Owed money in all and by lateness (days overdue 0, 1-30, 31-60, 61-90, over 90). */
export interface ReceivableBucketsRow {
  total_minor: number;
  current_minor: number;
  days_1_30_minor: number;
  days_31_60_minor: number;
  days_61_90_minor: number;
  days_90_plus_minor: number;
}

export interface ReceivableTotalsRow extends ReceivableBucketsRow {
  invoices_count: number;
  customers_count: number;
}

/** A customer owing money; `customer_key` is the stored customer, else "name:" and the buyer's name. */
export interface ReceivableCustomerRow extends ReceivableBucketsRow {
  customer_key: string;
  customer_id: string | null;
}

export interface ReportScrapRow {
  id: string;
  seller_snapshot: string | null;
  description: string | null;
  metal_type: string | null;
  purity: string | null;
  gross_grams: number | null;
  net_grams: number | null;
  rate_per_gram: number | null;
  valuation_minor: number | null;
  source: string | null;
  created_at: string;
}

export interface ReportStockRow {
  id: string;
  tag: string;
  name: string;
  category: string | null;
  gross_grams: number | null;
  net_grams: number | null;
  cost_minor: number | null;
  fixed_price_minor: number | null;
  acquired_on: string | null;
  created_at: string;
}

export interface DayEndRow {
  id: string;
  number: string | null;
  issued_at: string | null;
  notes: string | null;
}

export interface CustomerMilestoneRow {
  id: string;
  name: string;
  phone: string | null;
  data: string | null;
}

/** Inclusive "YYYY-MM-DD" bounds of a period. */
export interface DateBounds {
  from: string;
  to: string;
}

/** Inclusive UTC timestamp bounds, for rows that carry only a creation time. */
export interface TimeBounds {
  start: string;
  end: string;
}

/**
 * A numbered, standing sales document (the conditions name no table, so any alias reads them).
 * The status as stored is tried first: a year of rows then rarely needs the case folded.
 */
export const LIVE = `number IS NOT NULL AND number <> ''
  AND (status IN ('ISSUED', 'PAID', 'PARTIALLY_PAID') OR UPPER(status) IN ('ISSUED', 'PAID', 'PARTIALLY_PAID'))`;
// "<> 0" adds nothing to "> 0" but lets the index of non-zero balances answer.
const OPEN_INVOICE = `type = 'INVOICE' AND number IS NOT NULL AND number <> ''
  AND UPPER(status) IN ('ISSUED', 'PARTIALLY_PAID') AND balance_due_minor > 0 AND balance_due_minor <> 0`;
const DOCUMENT_COLUMNS = `id, number, type, date, due_date, customer_id, customer_snapshot, subtotal_minor,
  discount_minor, tax_minor, total_minor, paid_minor, balance_due_minor, status, pipeline_status, items_json, taxes_json`;

// Each invoice's credit notes, joined by id (a lookup per invoice would scan every document for
// each one).
const CREDITS_BY_INVOICE = `(${CREDITS_BY_INVOICE_SQL}) credits ON credits.invoice_id = documents.id`;
const CREDITED = "COALESCE(credits.credited_minor, 0)";

const BUYER_NAME = buyerField("customer_snapshot", "name", "'Walk-in Customer'");
const OPEN_INVOICE_ORDER = [
  "CASE WHEN due_date IS NULL OR due_date = '' THEN 0 ELSE 1 END",
  "due_date",
  "date",
  "id",
];

/**
 * A bill's lateness bucket (0 current, 1 for 1-30 days overdue, 2 for 31-60, 3 for 61-90, 4
 * beyond), from its due date against the bound first days of each bucket: today, and 30, 60 and
 * 90 days before. "YYYY-MM-DD" texts compare as their days do; a due date that is no such date is
 * current.
 */
const LATENESS = `CASE WHEN NOT COALESCE(due_date, '') GLOB '[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]*' OR due_date >= ? THEN 0
  WHEN due_date >= ? THEN 1 WHEN due_date >= ? THEN 2 WHEN due_date >= ? THEN 3 ELSE 4 END`;

/** The bound days of `LATENESS` for a given today ("YYYY-MM-DD"). */
function latenessEdges(today: string): string[] {
  return [today, addDays(today, -30), addDays(today, -60), addDays(today, -90)];
}

/**
 * The open invoices still owing, each with what it owes, its lateness as of the bound days and
 * its customer's key (the stored customer, else "name:" and the buyer's name). Only a walk-in's
 * snapshot is read, by row id, for its name.
 */
function agedInvoices(columns = ""): string {
  return `(SELECT owed_minor, lateness${columns ? `, ${columns}` : ""},
      customer_id, CASE WHEN COALESCE(customer_id, '') <> '' THEN customer_id
        ELSE 'name:' || (SELECT ${buyerField("w.customer_snapshot", "name", "'Walk-in Customer'")}
                         FROM documents w WHERE w.rowid = row_id) END AS customer_key
    FROM (SELECT documents.rowid AS row_id, id, date, due_date, customer_id,
            MAX(0, balance_due_minor - ${CREDITED}) AS owed_minor, ${LATENESS} AS lateness
          FROM documents LEFT JOIN ${CREDITS_BY_INVOICE}
          WHERE ${OPEN_INVOICE})
    WHERE owed_minor > 0)`;
}

/**
 * The condition picking the invoices of some customers. Each kind of key is asked for only when
 * there is one: stored customers are found through their index, while walk-ins need every open
 * invoice's snapshot read.
 */
function invoicesOf(customers: ReceivableCustomerKeys): { only: string; params: string[] } {
  const picks: string[] = [];
  const params: string[] = [];
  if (customers.ids.length > 0) {
    picks.push("customer_id IN (SELECT value FROM json_each(?))");
    params.push(JSON.stringify(customers.ids));
  }
  if (customers.walkInNames.length > 0) {
    picks.push(`(COALESCE(customer_id, '') = '' AND ${BUYER_NAME} IN (SELECT value FROM json_each(?)))`);
    params.push(JSON.stringify(customers.walkInNames));
  }
  return { only: `AND (${picks.join(" OR ") || "0"})`, params };
}

function owedWhen(condition: string): string {
  return `COALESCE(SUM(CASE WHEN ${condition} THEN owed_minor END), 0)`;
}

/** The sums of owed money in all and by lateness; the edges are those of web/reports `ageingBucket`. */
const BUCKET_SUMS = `COALESCE(SUM(owed_minor), 0) AS total_minor,
  ${owedWhen("lateness = 0")} AS current_minor,
  ${owedWhen("lateness = 1")} AS days_1_30_minor,
  ${owedWhen("lateness = 2")} AS days_31_60_minor,
  ${owedWhen("lateness = 3")} AS days_61_90_minor,
  ${owedWhen("lateness = 4")} AS days_90_plus_minor`;

const BUCKET_COLUMNS = [
  "total_minor",
  "current_minor",
  "days_1_30_minor",
  "days_31_60_minor",
  "days_61_90_minor",
  "days_90_plus_minor",
] as const satisfies readonly (keyof ReceivableBucketsRow)[];
const WHOLE_COLUMNS = ["invoices_count", ...BUCKET_COLUMNS] as const;

/** The bucket sums of a row, read from its columns named with `prefix`. */
function bucketColumns(row: Record<string, unknown>, prefix: string): ReceivableBucketsRow {
  return Object.fromEntries(
    BUCKET_COLUMNS.map((column) => [column, Number(row[`${prefix}${column}`] ?? 0)]),
  ) as unknown as ReceivableBucketsRow;
}

/** Oldest first (then by number), or newest first (highest number first within a day). */
export type SalesDocumentOrder = "oldest" | "newest";

export const ORDER_BY: Readonly<Record<SalesDocumentOrder, string>> = {
  oldest: "date ASC, number ASC",
  newest: "date DESC, number DESC",
};

function placeholders(values: readonly unknown[]): string {
  return values.map(() => "?").join(", ");
}

export class ReportRepository {
  constructor(private readonly driver: DbDriver) {}

  /** Numbered, standing documents of the given types dated within the bounds. */
  salesDocuments(
    bounds: DateBounds,
    types: readonly string[],
    order: SalesDocumentOrder = "oldest",
  ): Promise<ReportDocumentRow[]> {
    return this.driver.query<ReportDocumentRow>(
      `SELECT ${DOCUMENT_COLUMNS} FROM documents
       WHERE date BETWEEN ? AND ? AND type IN (${placeholders(types)}) AND ${LIVE}
       ORDER BY ${ORDER_BY[order]};`,
      [bounds.from, bounds.to, ...types],
    );
  }

  /** Invoices of the day that were voided or cancelled after issue. */
  async voidedInvoices(date: string): Promise<{ count: number; totalMinor: number }> {
    const [row] = await this.driver.query<{ count: number; total: number }>(
      `SELECT COUNT(*) AS count, COALESCE(SUM(total_minor), 0) AS total FROM documents
       WHERE date = ? AND type = 'INVOICE' AND number IS NOT NULL AND number <> ''
         AND UPPER(status) IN ('VOID', 'CANCELLED');`,
      [date],
    );
    return { count: Number(row?.count ?? 0), totalMinor: Number(row?.total ?? 0) };
  }

  /**
   * The cash handed to sellers on the day's standing purchase slips: a slip pays its seller in
   * cash at the counter and writes no payment row, so the till's count has to read it here.
   */
  async cashPaidForOldGold(date: string): Promise<number> {
    const [row] = await this.driver.query<{ paid: number }>(
      `SELECT COALESCE(SUM(paid_minor), 0) AS paid FROM documents
       WHERE date = ? AND type = 'PURCHASE_SLIP' AND ${LIVE};`,
      [date],
    );
    return Number(row?.paid ?? 0);
  }

  /**
   * Payment rows dated within the bounds with their document's number and buyer, newest first
   * (only what the ledger shows); only the window's slice when given. The slice is picked by row
   * id first, so only its own rows are joined to their documents.
   */
  payments(bounds: DateBounds, window?: ListWindow): Promise<ReportPaymentRow[]> {
    return this.driver.query<ReportPaymentRow>(
      `SELECT p.id, p.date, p.document_id, d.number AS document_number,
         ${buyerField("d.customer_snapshot", "name", "'Walk-in Customer'")} AS customer_name, p.method, p.kind,
         p.reference, p.notes, p.amount_minor
       FROM (SELECT rowid AS row_id FROM payments q WHERE q.date BETWEEN ? AND ? ${newestPaymentsFirst("q")}
             LIMIT ? OFFSET ?) AS listed
         CROSS JOIN payments p ON p.rowid = listed.row_id
         LEFT JOIN documents d ON d.id = p.document_id
       ${newestPaymentsFirst("p")};`,
      [bounds.from, bounds.to, ...limitAndOffset(window)],
    );
  }

  /**
   * The payments dated within the bounds summed by day, method and kind as stored, newest group
   * first (by day, then the time of its newest payment), so groups fold in the ledger's order.
   */
  paymentGroups(bounds: DateBounds): Promise<PaymentGroupRow[]> {
    return this.driver.query<PaymentGroupRow>(
      `SELECT date, method, kind, COUNT(*) AS count, SUM(amount_minor) AS amount_minor, MAX(created_at) AS newest
       FROM payments WHERE date BETWEEN ? AND ? GROUP BY date, method, kind ORDER BY date DESC, newest DESC;`,
      [bounds.from, bounds.to],
    );
  }

  /**
   * Invoices still owing after their credit notes, with their buyer's name and phone; undated due
   * dates first. With `customers`, only the invoices of those stored customers and walk-in names.
   */
  openInvoices(customers?: ReceivableCustomerKeys): Promise<OpenInvoiceRow[]> {
    const { only, params } = customers ? invoicesOf(customers) : { only: "", params: [] };
    return this.driver.query<OpenInvoiceRow>(
      `SELECT * FROM (SELECT id, number, date, due_date, customer_id, ${BUYER_NAME} AS customer_name,
           ${buyerField("customer_snapshot", "phone", "''")} AS customer_phone, total_minor, paid_minor,
           MAX(0, balance_due_minor - ${CREDITED}) AS owed_minor
         FROM documents LEFT JOIN ${CREDITS_BY_INVOICE}
         WHERE ${OPEN_INVOICE} ${only})
       WHERE owed_minor > 0
       ORDER BY ${OPEN_INVOICE_ORDER.join(", ")};`,
      params,
    );
  }

  /** What is owed on open invoices as of `today` ("YYYY-MM-DD"): how many, by lateness, and by how many customers. */
  async receivableTotals(today: string): Promise<ReceivableTotalsRow> {
    const [row] = await this.driver.query<ReceivableTotalsRow>(
      `SELECT COUNT(*) AS invoices_count, COUNT(DISTINCT customer_key) AS customers_count, ${BUCKET_SUMS}
       FROM ${agedInvoices()};`,
      latenessEdges(today),
    );
    return row;
  }

  /**
   * The customers owing on open invoices as of `today`, most owed first and, at equal sums, in
   * order of their first invoice as `openInvoices` lists them; only those of `window`. Each row
   * also carries the totals of every customer (`whole`), so one pass over the open invoices
   * answers both; a window past the end has no row to carry them (`receivableTotals` then).
   */
  async receivableCustomers(
    today: string,
    window: ListWindow,
  ): Promise<(ReceivableCustomerRow & { whole: ReceivableTotalsRow })[]> {
    const rows = await this.driver.query<ReceivableCustomerRow & Record<string, number>>(
      `SELECT *, COUNT(*) OVER () AS whole_customers_count,
         ${WHOLE_COLUMNS.map((column) => `SUM(${column}) OVER () AS whole_${column}`).join(", ")}
       FROM (SELECT customer_key, MIN(NULLIF(customer_id, '')) AS customer_id, COUNT(*) AS invoices_count,
               ${BUCKET_SUMS}, MIN(listed_at) AS listed_at
             FROM ${agedInvoices(`(CASE WHEN due_date IS NULL OR due_date = '' THEN '0' ELSE '1' || due_date END)
                 || char(1) || date || char(1) || id AS listed_at`)}
             GROUP BY customer_key)
       ORDER BY total_minor DESC, listed_at LIMIT ? OFFSET ?;`,
      [...latenessEdges(today), ...limitAndOffset(window)],
    );
    return rows.map((row) => ({
      customer_key: row.customer_key,
      customer_id: row.customer_id,
      ...bucketColumns(row, ""),
      whole: {
        ...bucketColumns(row, "whole_"),
        invoices_count: row.whole_invoices_count,
        customers_count: row.whole_customers_count,
      },
    }));
  }

  /** The closed Z report of the day, if any. */
  async closedDayEnd(date: string): Promise<DayEndRow | null> {
    const [row] = await this.driver.query<DayEndRow>(
      `SELECT id, number, issued_at, notes FROM documents
       WHERE type = 'DAY_END' AND date = ? AND UPPER(status) IN ('ISSUED', 'PAID') ORDER BY issued_at LIMIT 1;`,
      [date],
    );
    return row ?? null;
  }

  /**
   * Unlocks a closed Z report so the day counts as open again, and logs why, in one transaction:
   * a reopen without its log entry can never be stored.
   */
  reopenDayEnd(
    row: DayEndRow,
    payload: { date: string; number: string | null; reason: string },
    userId: string,
    now: string,
  ): Promise<void> {
    const statements: StatementInput[] = [
      {
        sql: "UPDATE documents SET is_locked = 0, status = 'draft', updated_at = ? WHERE id = ?;",
        params: [now, row.id],
      },
      auditEntryStatement(
        { entityType: "day_end", entityId: row.id, action: "day_end.reopened", payload, userId },
        { at: now },
      ),
    ];
    return this.driver.tx(statements);
  }

  scrapEntries(bounds: TimeBounds): Promise<ReportScrapRow[]> {
    return this.driver.query<ReportScrapRow>(
      `SELECT id, seller_snapshot, description, metal_type, purity, gross_grams, net_grams, rate_per_gram,
         valuation_minor, source, created_at
       FROM scrap_register WHERE created_at BETWEEN ? AND ? ORDER BY created_at DESC, id DESC;`,
      [bounds.start, bounds.end],
    );
  }

  async scrapTotals(bounds: TimeBounds): Promise<{ count: number; valuationMinor: number }> {
    const [row] = await this.driver.query<{ count: number; total: number }>(
      `SELECT COUNT(*) AS count, COALESCE(SUM(valuation_minor), 0) AS total FROM scrap_register
       WHERE created_at BETWEEN ? AND ?;`,
      [bounds.start, bounds.end],
    );
    return { count: Number(row?.count ?? 0), valuationMinor: Number(row?.total ?? 0) };
  }

  async customerCount(bounds?: TimeBounds): Promise<number> {
    const [row] = bounds
      ? await this.driver.query<{ count: number }>(
          "SELECT COUNT(*) AS count FROM customers WHERE created_at BETWEEN ? AND ?;",
          [bounds.start, bounds.end],
        )
      : await this.driver.query<{ count: number }>("SELECT COUNT(*) AS count FROM customers;");
    return Number(row?.count ?? 0);
  }

  /** Creation times of the customers created within the bounds, oldest first. */
  async customerCreationTimes(bounds: TimeBounds): Promise<string[]> {
    const rows = await this.driver.query<{ created_at: string }>(
      "SELECT created_at FROM customers WHERE created_at BETWEEN ? AND ? ORDER BY created_at;",
      [bounds.start, bounds.end],
    );
    return rows.map((row) => row.created_at);
  }

  inStockPieces(): Promise<ReportStockRow[]> {
    return this.driver.query<ReportStockRow>(
      `SELECT id, tag, name, category, gross_grams, net_grams, cost_minor, fixed_price_minor, acquired_on, created_at
       FROM stock_items WHERE status = 'in_stock';`,
    );
  }

  /** Every piece's id, tag and cost, to price the lines sold from stock. */
  pieceCosts(): Promise<{ id: string; tag: string; cost_minor: number | null }[]> {
    return this.driver.query("SELECT id, tag, cost_minor FROM stock_items;");
  }

  // ---- The dashboard's reads ----------------------------------------------------------------

  /** Net revenue per date (invoices' totals less credit notes'), for the dates within the bounds. */
  async revenueByDate(bounds: DateBounds): Promise<Map<string, number>> {
    const rows = await this.driver.query<{ date: string; revenue: number }>(
      `SELECT date, SUM(CASE WHEN type = 'CREDIT_NOTE' THEN -total_minor ELSE total_minor END) AS revenue
       FROM documents WHERE date BETWEEN ? AND ? AND type IN ('INVOICE', 'CREDIT_NOTE') AND ${LIVE}
       GROUP BY date;`,
      [bounds.from, bounds.to],
    );
    return new Map(rows.map((row) => [row.date, Number(row.revenue ?? 0)]));
  }

  /** Money taken per date: refunds subtract, deposits moved onto a bill were counted when taken. */
  async receiptsByDate(bounds: DateBounds): Promise<Map<string, number>> {
    const rows = await this.driver.query<{ date: string; net: number }>(
      `SELECT date, SUM(CASE WHEN kind = 'refund' THEN -amount_minor ELSE amount_minor END) AS net
       FROM payments WHERE date BETWEEN ? AND ? AND COALESCE(kind, 'payment') <> 'deposit_applied'
       GROUP BY date;`,
      [bounds.from, bounds.to],
    );
    return new Map(rows.map((row) => [row.date, Number(row.net ?? 0)]));
  }

  /** Open invoices past their due date, with what is still owed after credit notes. */
  overdueInvoices(today: string, limit: number): Promise<(ReportDocumentRow & { owed_minor: number })[]> {
    return this.driver.query<ReportDocumentRow & { owed_minor: number }>(
      `SELECT * FROM (SELECT ${DOCUMENT_COLUMNS}, MAX(0, balance_due_minor - ${CREDITED}) AS owed_minor
         FROM documents LEFT JOIN ${CREDITS_BY_INVOICE} WHERE ${OPEN_INVOICE} AND due_date IS NOT NULL AND due_date <> '' AND due_date < ?)
       WHERE owed_minor > 0 ORDER BY due_date, date LIMIT ?;`,
      [today, limit],
    );
  }

  /** Orders and repairs in progress due by `until`, overdue ones included. */
  jobsDue(until: string, closedStatuses: readonly string[], limit: number): Promise<ReportDocumentRow[]> {
    return this.driver.query<ReportDocumentRow>(
      `SELECT ${DOCUMENT_COLUMNS} FROM documents
       WHERE type IN ('ORDER', 'REPAIR') AND ${LIVE} AND due_date IS NOT NULL AND due_date <> '' AND due_date <= ?
         AND LOWER(COALESCE(pipeline_status, '')) NOT IN (${placeholders(closedStatuses)})
       ORDER BY due_date, date LIMIT ?;`,
      [until, ...closedStatuses, limit],
    );
  }

  expiringQuotes(until: string, limit: number): Promise<ReportDocumentRow[]> {
    return this.driver.query<ReportDocumentRow>(
      `SELECT ${DOCUMENT_COLUMNS} FROM documents
       WHERE type = 'QUOTE' AND ${LIVE} AND due_date IS NOT NULL AND due_date <> '' AND due_date <= ?
         AND LOWER(COALESCE(pipeline_status, '')) IN ('sent', '')
       ORDER BY due_date, date LIMIT ?;`,
      [until, limit],
    );
  }

  piecesOnHold(limit: number): Promise<{ id: string; tag: string; name: string }[]> {
    return this.driver.query("SELECT id, tag, name FROM stock_items WHERE status = 'on_hold' LIMIT ?;", [
      limit,
    ]);
  }

  customersWithData(limit: number): Promise<CustomerMilestoneRow[]> {
    return this.driver.query<CustomerMilestoneRow>(
      "SELECT id, name, phone, data FROM customers WHERE data IS NOT NULL AND data <> '' LIMIT ?;",
      [limit],
    );
  }

  /** In-stock pieces acquired on or before `acquiredBy` (else created by `createdBy`), dearest first. */
  slowMovers(acquiredBy: string, createdBy: string, limit: number): Promise<ReportStockRow[]> {
    return this.driver.query<ReportStockRow>(
      `SELECT id, tag, name, category, gross_grams, net_grams, cost_minor, fixed_price_minor, acquired_on, created_at
       FROM stock_items WHERE status = 'in_stock'
         AND ((acquired_on IS NOT NULL AND acquired_on <> '' AND acquired_on <= ?)
           OR ((acquired_on IS NULL OR acquired_on = '') AND created_at <= ?))
       ORDER BY COALESCE(cost_minor, 0) DESC LIMIT ?;`,
      [acquiredBy, createdBy, limit],
    );
  }

  async latestRateSnapshot(): Promise<{ fetched_at: string; rates_json: string } | null> {
    const [row] = await this.driver.query<{ fetched_at: string; rates_json: string }>(
      "SELECT fetched_at, rates_json FROM rate_snapshots ORDER BY fetched_at DESC LIMIT 1;",
    );
    return row ?? null;
  }
}
