// The sums over the invoices' priced lines and tax rows, taken in SQL from the narrow tables the
// database keeps beside the documents (schema/report-rows.ts): a year of lines folds into a few
// grouped rows instead of travelling to the page as JSON. Amounts are stored hundredths summed as
// integers. The rare entry whose amount only the page can read exactly is stored without one:
// the grouped sums leave it out, and the `unpriced...` reads hand it over with its document's
// JSON, for the page to add in.

import type { DbDriver } from "./driver";
import { type DateBounds, LIVE } from "./report-repository";

/** The invoices' lines of one category and tax treatment. */
export interface LineSums {
  category: string;
  tax_treatment: string | null;
  items_count: number;
  sales_minor: number;
  /** Sort key of the first such line in date, number and line order. */
  first_seen: string;
}

/** A line whose amount the page reads from its invoice's stored lines. */
export interface UnpricedLine {
  category: string;
  tax_treatment: string | null;
  position: number;
  items_json: string;
  seen: string;
}

/** The invoices' tax rows of one component and rate. */
export interface TaxComponentSums {
  name: string;
  rate_percent: number;
  base_minor: number;
  amount_minor: number;
  first_seen: string;
}

/** A tax row with an amount (or base) the page reads from its invoice's stored tax rows. */
export interface UnsettledTaxRow {
  name: string;
  rate_percent: number;
  position: number;
  base_minor: number | null;
  amount_minor: number | null;
  taxes_json: string;
  seen: string;
}

/** A line sold, as the sold items list shows it; `items_json` only when its amount is not stored. */
export interface SoldLineRow {
  date: string;
  number: string;
  position: number;
  name: string;
  category: string;
  metal_type: string | null;
  purity: string | null;
  quantity: number;
  amount_minor: number | null;
  stock_item_id: string | null;
  items_json: string | null;
}

const INVOICE_ROWS = `type = 'INVOICE' AND date BETWEEN ? AND ? AND ${LIVE}`;
/** Date, number and entry order as one sortable text (char(1) and char(2) sort below any character of a number). */
const SEEN = "date || char(1) || number || char(2) || printf('%09d', position)";
const TAX_NAME = "COALESCE(name, 'Standard Tax')";

function stored(list: "items_json" | "taxes_json", table: string): string {
  return `(SELECT d.${list} FROM documents d WHERE d.id = ${table}.document_id)`;
}

export class ReportLinesRepository {
  constructor(private readonly driver: DbDriver) {}

  /** The live invoices' lines within the bounds, by category and tax treatment. */
  lineSums(bounds: DateBounds): Promise<LineSums[]> {
    return this.driver.query<LineSums>(
      `SELECT category, tax_treatment, SUM(quantity) AS items_count, COALESCE(SUM(amount_minor), 0) AS sales_minor,
         MIN(${SEEN}) AS first_seen
       FROM document_lines WHERE ${INVOICE_ROWS} GROUP BY category, tax_treatment;`,
      [bounds.from, bounds.to],
    );
  }

  /** The lines `lineSums` left out of its amounts. */
  unpricedLines(bounds: DateBounds): Promise<UnpricedLine[]> {
    return this.driver.query<UnpricedLine>(
      `SELECT category, tax_treatment, position, ${stored("items_json", "document_lines")} AS items_json,
         ${SEEN} AS seen
       FROM document_lines WHERE ${INVOICE_ROWS} AND amount_minor IS NULL;`,
      [bounds.from, bounds.to],
    );
  }

  /** The pieces on the live invoices within the bounds. */
  async piecesSold(bounds: DateBounds): Promise<number> {
    const [row] = await this.driver.query<{ pieces: number | null }>(
      `SELECT SUM(quantity) AS pieces FROM document_lines WHERE ${INVOICE_ROWS};`,
      [bounds.from, bounds.to],
    );
    return Number(row?.pieces ?? 0);
  }

  /** The live invoices' tax rows within the bounds, by component name (unnamed: "Standard Tax") and rate. */
  taxComponentSums(bounds: DateBounds): Promise<TaxComponentSums[]> {
    return this.driver.query<TaxComponentSums>(
      `SELECT ${TAX_NAME} AS name, rate_percent, COALESCE(SUM(base_minor), 0) AS base_minor,
         COALESCE(SUM(amount_minor), 0) AS amount_minor, MIN(${SEEN}) AS first_seen
       FROM document_tax_rows WHERE ${INVOICE_ROWS} GROUP BY ${TAX_NAME}, rate_percent;`,
      [bounds.from, bounds.to],
    );
  }

  /** The tax rows `taxComponentSums` left out of its base or amount. */
  unsettledTaxRows(bounds: DateBounds): Promise<UnsettledTaxRow[]> {
    return this.driver.query<UnsettledTaxRow>(
      `SELECT ${TAX_NAME} AS name, rate_percent, position, base_minor, amount_minor,
         ${stored("taxes_json", "document_tax_rows")} AS taxes_json, ${SEEN} AS seen
       FROM document_tax_rows WHERE ${INVOICE_ROWS} AND (base_minor IS NULL OR amount_minor IS NULL);`,
      [bounds.from, bounds.to],
    );
  }

  /** Every line of the live invoices within the bounds, newest invoice first, each invoice's lines in order. */
  soldLines(bounds: DateBounds): Promise<SoldLineRow[]> {
    return this.driver.query<SoldLineRow>(
      `SELECT date, number, position, name, category, metal_type, purity, quantity, amount_minor, stock_item_id,
         CASE WHEN amount_minor IS NULL THEN ${stored("items_json", "document_lines")} END AS items_json
       FROM document_lines WHERE ${INVOICE_ROWS}
       ORDER BY date DESC, number DESC, position;`,
      [bounds.from, bounds.to],
    );
  }
}
