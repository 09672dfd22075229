// The sold items report's reads: one page of the invoices' lines from their narrow table
// (schema/report-rows.ts), newest invoice first, and the sums by category, costed in SQL from the
// day sums by category and piece (schema/report-day-sums.ts), so a year's screen moves a page of
// rows and a few sums instead of every invoice's JSON or every line. The rare line whose amount
// only the page can read is handed over with its invoice's stored lines, as the other line sums do.

import type { DbDriver } from "./driver";
import { type ListWindow, limitAndOffset } from "./paging";
import { type DateBounds, LIVE } from "./report-repository";

/** A line of a live invoice; `items_json` only where the amount is left to the page. */
export interface SoldLineRow {
  date: string;
  number: string;
  position: number;
  quantity: number;
  amount_minor: number | null;
  name: string;
  category: string;
  metal_type: string | null;
  purity: string | null;
  stock_item_id: string | null;
  items_json: string | null;
}

/** The lines of one category: pieces, sales and cost. */
export interface SoldCategorySums {
  category: string;
  lines_count: number;
  items_count: number;
  sales_minor: number;
  cost_minor: number;
  /**
   * How many of the lines have an amount only the page can read: left out of sales, and out of
   * cost unless a piece gives it.
   */
  unpriced: number;
}

/**
 * A line whose amount only the page can read; `has_piece` 1 when a stock piece gives its cost
 * (already in the sums), 0 when its cost follows from the amount.
 */
export interface UnpricedSoldLine {
  category: string;
  position: number;
  items_json: string;
  has_piece: number;
}

/** A stock piece as sold lines find it, by id or else by tag. */
export interface PieceCost {
  id: string;
  tag: string;
  cost_minor: number | null;
}

// Unqualified, the number and status of LIVE are the line's own (its table is the only one read).
const SOLD_LINES = `l.type = 'INVOICE' AND l.date BETWEEN ? AND ? AND ${LIVE}`;
const NEWEST_LINES_FIRST = "ORDER BY l.date DESC, l.number DESC, l.position";
/** Sorts the lines newest first (the list's order) as text: the newest line has the greatest key. */
const NEWEST_KEY = "l.date || char(1) || l.number || char(2) || printf('%09d', 999999999 - l.position)";
/** The stock piece (its row id) that `named` names: the piece of that id, else the first piece of that tag. */
const pieceNamed = (named: string) => `COALESCE((SELECT s.rowid FROM stock_items s WHERE s.id = ${named}),
  (SELECT s.rowid FROM stock_items s WHERE s.tag = ${named} ORDER BY s.rowid LIMIT 1))`;
/**
 * Share of cost a hand-typed line is taken to have when no stock piece tells its real cost. The
 * day sums by piece hold each line's share as written with 0.7: a new share needs a new migration.
 */
export const ASSUMED_COST_SHARE = 0.7;
/** The cost, as it is now, of the piece `named` names (0 when the piece has none); NULL when it names none. */
const costOfPieceNamed = (named: string) => `COALESCE(
  (SELECT COALESCE(s.cost_minor, 0) FROM stock_items s WHERE s.id = ${named}),
  (SELECT COALESCE(s.cost_minor, 0) FROM stock_items s WHERE s.tag = ${named} ORDER BY s.rowid LIMIT 1))`;

export class SoldLinesRepository {
  constructor(private readonly driver: DbDriver) {}

  /** The live invoices' lines within the bounds, newest invoice first and in each its own order; a window's slice. */
  lines(bounds: DateBounds, window?: ListWindow): Promise<SoldLineRow[]> {
    return this.driver.query<SoldLineRow>(
      `SELECT l.date, l.number, l.position, l.quantity, l.amount_minor, l.name, l.category, l.metal_type, l.purity,
         l.stock_item_id,
         CASE WHEN l.amount_minor IS NULL THEN (SELECT d.items_json FROM documents d WHERE d.id = l.document_id) END
           AS items_json
       FROM document_lines l WHERE ${SOLD_LINES} ${NEWEST_LINES_FIRST} LIMIT ? OFFSET ?;`,
      [bounds.from, bounds.to, ...limitAndOffset(window)],
    );
  }

  /**
   * The lines by category, priced and costed in SQL; unpriced lines are left out of sales, and out
   * of cost unless a piece gives it. Read from the day sums by category and piece: the inner sums
   * follow the table's order (day, then category), so only the days' category sums are sorted,
   * and each row's piece cost stands once in the sum, so SQLite looks it up once.
   */
  categorySums(bounds: DateBounds): Promise<SoldCategorySums[]> {
    return this.driver.query<SoldCategorySums>(
      `SELECT category, SUM(lines) AS lines_count, SUM(quantity) AS items_count, SUM(amount_minor) AS sales_minor,
         SUM(cost_minor) AS cost_minor, SUM(unpriced) AS unpriced
       FROM (SELECT date, category, SUM(lines) AS lines, SUM(quantity) AS quantity, SUM(amount_minor) AS amount_minor,
               SUM(COALESCE(${costOfPieceNamed("NULLIF(p.stock_item_id, '')")} * quantity, assumed_cost_minor)) AS cost_minor,
               SUM(unpriced) AS unpriced
             FROM document_line_piece_day_sums p WHERE type = 'INVOICE' AND date BETWEEN ? AND ?
             GROUP BY date, category)
       GROUP BY category;`,
      [bounds.from, bounds.to],
    );
  }

  /** The lines `categorySums` could not price, with their invoice's stored lines. */
  unpricedLines(bounds: DateBounds): Promise<UnpricedSoldLine[]> {
    return this.driver.query<UnpricedSoldLine>(
      `SELECT l.category, l.position, (SELECT d.items_json FROM documents d WHERE d.id = l.document_id) AS items_json,
         ${pieceNamed("l.stock_item_id")} IS NOT NULL AS has_piece
       FROM document_lines l WHERE ${SOLD_LINES} AND l.amount_minor IS NULL;`,
      [bounds.from, bounds.to],
    );
  }

  /**
   * The sort key of each named category's newest line (the greatest key is the list's first
   * line), for ordering categories of equal sales as the list meets them; few are ever asked for.
   */
  newestLines(
    bounds: DateBounds,
    categories: readonly string[],
  ): Promise<{ category: string; newest: string }[]> {
    return this.driver.query(
      `SELECT l.category, MAX(${NEWEST_KEY}) AS newest FROM document_lines l
       WHERE ${SOLD_LINES} AND l.category IN (SELECT value FROM json_each(?)) GROUP BY l.category;`,
      [bounds.from, bounds.to, JSON.stringify(categories)],
    );
  }

  /** The stock pieces that ids or tags name, in the order they were stored. */
  piecesNamed(names: readonly string[]): Promise<PieceCost[]> {
    const named = JSON.stringify([...new Set(names)]);
    return this.driver.query<PieceCost>(
      `SELECT id, tag, cost_minor FROM stock_items
       WHERE id IN (SELECT value FROM json_each(?)) OR tag IN (SELECT value FROM json_each(?)) ORDER BY rowid;`,
      [named, named],
    );
  }
}
