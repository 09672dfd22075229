// The sums behind the period reports, taken in SQL: a year of bills folds into a few hundred
// grouped rows here instead of travelling to the page one document at a time. A period's day
// totals add up the sums the database keeps per type and day (schema/report-day-sums.ts).
// Amounts are the stored hundredths summed as integers. Customers group by the rows the database
// keeps per invoice (schema/invoice-buyers.ts), walk-ins by the buyer's name read from the stored
// snapshot the way the page reads it (stored-json-sql.ts).

import type { DbDriver } from "./driver";
import { type ListWindow, limitAndOffset } from "./paging";
import { type DateBounds, LIVE, ORDER_BY, type SalesDocumentOrder } from "./report-repository";
import { buyerField } from "./stored-json-sql";

/** One day's invoices and credit notes, summed apart. */
export interface DailySalesSums {
  date: string;
  invoices_count: number;
  credit_notes_count: number;
  subtotal_minor: number;
  discount_minor: number;
  tax_minor: number;
  invoices_total_minor: number;
  credit_notes_total_minor: number;
  credit_notes_tax_minor: number;
}

/** The stored line list of an invoice and, when asked for, its tax rows. */
export interface InvoiceLists {
  date: string;
  number: string;
  items_json: string | null;
  taxes_json?: string | null;
}

/** One customer's invoices; `snapshot` is the buyer snapshot of the customer's first invoice. */
export interface CustomerSums {
  customer_key: string;
  customer_id: string | null;
  snapshot: string | null;
  orders_count: number;
  spend_minor: number;
  balance_due_minor: number;
  last_date: string;
  /** How many customer groups the whole list holds, whatever window was read. */
  listed_count: number;
}

/** A listed bill of the tax summary, its buyer's name and tax number read from its snapshot. */
export interface TaxListingRow {
  id: string;
  number: string | null;
  date: string;
  type: string;
  customer_name: string;
  customer_tax_id: string;
  subtotal_minor: number | null;
  discount_minor: number | null;
  tax_minor: number | null;
  total_minor: number | null;
}

const SALES = `date BETWEEN ? AND ? AND type IN ('INVOICE', 'CREDIT_NOTE') AND ${LIVE}`;
const INVOICES = `d.date BETWEEN ? AND ? AND d.type = 'INVOICE' AND ${LIVE}`;
/** Periods longer than this many days group customers in customer order rather than by day. */
const LONG_PERIOD_DAYS = 92;
const DAY_MS = 86_400_000;

function spansLongPeriod(bounds: DateBounds): boolean {
  return Date.parse(bounds.to) - Date.parse(bounds.from) > LONG_PERIOD_DAYS * DAY_MS;
}

/** A day's sum of `column` over the documents of `type`, from the day sums the database keeps. */
function sumOf(type: string, column: string): string {
  return `SUM(CASE WHEN type = '${type}' THEN ${column} ELSE 0 END)`;
}

export class ReportSumsRepository {
  constructor(private readonly driver: DbDriver) {}

  /** The invoices and credit notes of each day within the bounds, oldest day first. */
  async dailySales(bounds: DateBounds): Promise<DailySalesSums[]> {
    return this.driver.query<DailySalesSums>(
      `SELECT date, ${sumOf("INVOICE", "documents")} AS invoices_count,
         ${sumOf("CREDIT_NOTE", "documents")} AS credit_notes_count,
         ${sumOf("INVOICE", "subtotal_minor")} AS subtotal_minor,
         ${sumOf("INVOICE", "discount_minor")} AS discount_minor,
         ${sumOf("INVOICE", "tax_minor")} AS tax_minor,
         ${sumOf("INVOICE", "total_minor")} AS invoices_total_minor,
         ${sumOf("CREDIT_NOTE", "total_minor")} AS credit_notes_total_minor,
         ${sumOf("CREDIT_NOTE", "tax_minor")} AS credit_notes_tax_minor
       FROM document_day_sums WHERE type IN ('INVOICE', 'CREDIT_NOTE') AND date BETWEEN ? AND ?
       GROUP BY date ORDER BY date;`,
      [bounds.from, bounds.to],
    );
  }

  /**
   * The stored lists of the invoices within the bounds, oldest or newest first. Only the lists travel:
   * the page reads JSON far faster than the host's SQLite, and a year of whole rows is the slow part.
   */
  invoiceLists(
    bounds: DateBounds,
    options: { withTaxRows?: boolean; order?: SalesDocumentOrder } = {},
  ): Promise<InvoiceLists[]> {
    return this.driver.query<InvoiceLists>(
      `SELECT date, number, items_json${options.withTaxRows ? ", taxes_json" : ""} FROM documents d
       WHERE ${INVOICES} ORDER BY ${ORDER_BY[options.order ?? "oldest"]};`,
      [bounds.from, bounds.to],
    );
  }

  /**
   * The invoices within the bounds by customer (the stored customer, else `walkInPrefix` and the
   * buyer's name), biggest spend first and, at equal spend, in order of first purchase; every
   * group, or only the groups of `window` (each row then still says how many groups there are).
   */
  customerSums(bounds: DateBounds, walkInPrefix: string, window?: ListWindow): Promise<CustomerSums[]> {
    // The buyers' rows the database keeps per invoice (schema/invoice-buyers.ts). Only what the
    // order needs is taken of every group: its spend and first bill. A long period reads the rows
    // in customer order, its groups streaming out unsorted ("+" keeps the day index out); a short
    // one reads only its days and sorts their few rows. The listed groups then count their bills,
    // debts and last day over their own rows alone.
    const days = spansLongPeriod(bounds) ? "+b.date BETWEEN ? AND ?" : "b.date BETWEEN ? AND ?";
    const own =
      "FROM invoice_buyers x WHERE x.customer_id = l.cid AND x.buyer = l.buyer AND x.date BETWEEN ? AND ?";
    const range = [bounds.from, bounds.to];
    return this.driver.query<CustomerSums>(
      `WITH groups AS (
         SELECT b.customer_id AS cid, b.buyer, MIN(b.seen) AS first_seen, COALESCE(SUM(b.total_minor), 0) AS spend_minor
         FROM invoice_buyers b WHERE ${days} GROUP BY b.customer_id, b.buyer),
       listed AS (
         SELECT *, CASE WHEN cid <> '' THEN cid ELSE ? || buyer END AS customer_key, COUNT(*) OVER () AS listed_count
         FROM groups ORDER BY spend_minor DESC, first_seen, customer_key LIMIT ? OFFSET ?)
       SELECT customer_key, NULLIF(cid, '') AS customer_id, (SELECT COUNT(*) ${own}) AS orders_count, spend_minor,
         (SELECT COALESCE(SUM(x.balance_due_minor), 0) ${own}) AS balance_due_minor,
         (SELECT MAX(x.date) ${own}) AS last_date, listed_count,
         (SELECT f.customer_snapshot FROM documents f
          WHERE f.date = substr(first_seen, 1, instr(first_seen, char(1)) - 1)
            AND f.number = substr(first_seen, instr(first_seen, char(1)) + 1)
            AND f.type = 'INVOICE' AND COALESCE(f.customer_id, '') = l.cid AND ${LIVE}
          ORDER BY f.rowid LIMIT 1) AS snapshot
       FROM listed l
       ORDER BY spend_minor DESC, first_seen, customer_key;`,
      [...range, walkInPrefix, ...limitAndOffset(window), ...range, ...range, ...range],
    );
  }

  /**
   * The invoices and credit notes within the bounds as the tax summary lists them, by date and
   * number; only the window's slice when given. The slice is picked from the index by row id
   * first, so only its own rows are read whole and have their buyer read.
   */
  taxListing(bounds: DateBounds, window?: ListWindow): Promise<TaxListingRow[]> {
    return this.driver.query<TaxListingRow>(
      `SELECT id, number, date, type, ${buyerField("customer_snapshot", "name", "'Walk-in Customer'")} AS customer_name,
         ${buyerField("customer_snapshot", "taxId", "''")} AS customer_tax_id,
         subtotal_minor, discount_minor, tax_minor, total_minor
       FROM (SELECT rowid AS row_id FROM documents WHERE ${SALES} ORDER BY date, number, rowid LIMIT ? OFFSET ?) AS listed
         CROSS JOIN documents ON documents.rowid = listed.row_id
       ORDER BY date, number, documents.rowid;`,
      [bounds.from, bounds.to, ...limitAndOffset(window)],
    );
  }
}
