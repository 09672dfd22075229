// The sums over the invoices' priced lines and tax rows, taken in SQL from the narrow tables the
// database keeps beside the documents (schema/report-rows.ts) and their sums per day and group
// (schema/report-day-sums.ts): a year of lines folds into a few grouped rows instead of
// travelling to the page as JSON. Amounts are stored hundredths summed as integers. The rare
// entry whose amount only the page can read exactly is stored without one: the grouped sums
// leave it out and count it, and `unpricedLines` and `unsettledTaxRows` hand it over with its
// document's JSON, for the page to add in.

import type { DbDriver } from "./driver";
import { type DateBounds, LIVE } from "./report-repository";

/** The invoices' lines of one category and tax treatment ('' for none). */
export interface LineSums {
  category: string;
  tax_treatment: string;
  items_count: number;
  sales_minor: number;
  /** How many of the lines have an amount only the page can read (left out of `sales_minor`). */
  unpriced: number;
  /** Sort key of the first such line in date, number and line order. */
  first_seen: string;
}

/** A line whose amount the page reads from its invoice's stored lines. */
export interface UnpricedLine {
  category: string;
  tax_treatment: string;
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
  /** How many of the rows have a base or amount only the page can read (left out of the sums). */
  unsettled: number;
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

const INVOICE_ROWS = `type = 'INVOICE' AND date BETWEEN ? AND ? AND ${LIVE}`;
/** The day sums of the live invoices within the bounds (the sums hold live documents only). */
const INVOICE_DAYS = "type = 'INVOICE' AND date BETWEEN ? AND ?";
const TAX_NAME = "COALESCE(NULLIF(name, ''), 'Standard Tax')";

function stored(list: "items_json" | "taxes_json", table: string): string {
  return `(SELECT d.${list} FROM documents d WHERE d.id = ${table}.document_id)`;
}

/** The grouped lines, with the few the page must price itself. */
export interface LineGroups {
  sums: LineSums[];
  unpriced: UnpricedLine[];
}

/** The grouped tax rows, with the few the page must read itself. */
export interface TaxRowGroups {
  sums: TaxComponentSums[];
  unsettled: UnsettledTaxRow[];
}

export class ReportLinesRepository {
  constructor(private readonly driver: DbDriver) {}

  /** `lineSums`, and `unpricedLines` when any line needs the page. */
  async lineGroups(bounds: DateBounds): Promise<LineGroups> {
    const sums = await this.lineSums(bounds);
    const unpriced = sums.some((group) => group.unpriced > 0) ? await this.unpricedLines(bounds) : [];
    return { sums, unpriced };
  }

  /** `taxComponentSums`, and `unsettledTaxRows` when any row needs the page. */
  async taxRowGroups(bounds: DateBounds): Promise<TaxRowGroups> {
    const sums = await this.taxComponentSums(bounds);
    const unsettled = sums.some((group) => group.unsettled > 0) ? await this.unsettledTaxRows(bounds) : [];
    return { sums, unsettled };
  }

  /** The live invoices' lines within the bounds, by category and tax treatment. */
  lineSums(bounds: DateBounds): Promise<LineSums[]> {
    return this.driver.query<LineSums>(
      `SELECT category, tax_treatment, SUM(quantity) AS items_count, COALESCE(SUM(amount_minor), 0) AS sales_minor,
         SUM(unpriced) AS unpriced, MIN(first_seen) AS first_seen
       FROM document_line_day_sums WHERE ${INVOICE_DAYS} GROUP BY category, tax_treatment;`,
      [bounds.from, bounds.to],
    );
  }

  /** The lines `lineSums` left out of its amounts. */
  unpricedLines(bounds: DateBounds): Promise<UnpricedLine[]> {
    return this.driver.query<UnpricedLine>(
      `SELECT category, tax_treatment, position, ${stored("items_json", "document_lines")} AS items_json, seen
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
         COALESCE(SUM(amount_minor), 0) AS amount_minor, SUM(unsettled) AS unsettled, MIN(first_seen) AS first_seen
       FROM document_tax_row_day_sums WHERE ${INVOICE_DAYS} GROUP BY ${TAX_NAME}, rate_percent;`,
      [bounds.from, bounds.to],
    );
  }

  /** The tax rows `taxComponentSums` left out of its base or amount. */
  unsettledTaxRows(bounds: DateBounds): Promise<UnsettledTaxRow[]> {
    return this.driver.query<UnsettledTaxRow>(
      `SELECT ${TAX_NAME} AS name, rate_percent, position, base_minor, amount_minor,
         ${stored("taxes_json", "document_tax_rows")} AS taxes_json, seen
       FROM document_tax_rows WHERE ${INVOICE_ROWS} AND (base_minor IS NULL OR amount_minor IS NULL);`,
      [bounds.from, bounds.to],
    );
  }
}
