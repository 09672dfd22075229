// Paged lists: one page of rows and the count of every row that matches. LIMIT and OFFSET are
// always bound as whole numbers, whatever a screen hands in.

import type { DbDriver } from "./driver";

export interface ListPage<T> {
  items: T[];
  total: number;
}

export const LIST_PAGE_SIZE = 25;

/** A slice of a long list: the screen asks for one page at a time, an export for the whole list. */
export interface ListWindow {
  limit: number;
  offset: number;
}

function wholeNumber(value: unknown, fallback: number): number {
  const number = typeof value === "number" ? value : Number(value);
  return Number.isFinite(number) ? Math.max(0, Math.trunc(number)) : fallback;
}

/** The bound LIMIT and OFFSET: whole and never negative; anything unreadable takes the default. */
export function pageWindow(
  limit: unknown,
  offset: unknown,
  defaultLimit: number = LIST_PAGE_SIZE,
): ListWindow {
  return {
    limit: limit == null ? defaultLimit : wholeNumber(limit, defaultLimit),
    offset: offset == null ? 0 : wholeNumber(offset, 0),
  };
}

/** The trimmed search text wrapped in "%", or null when nothing is left after trimming. */
export function likePattern(search: unknown): string | null {
  const text = typeof search === "string" ? search.trim() : "";
  return text ? `%${text}%` : null;
}

/** A WHERE clause from conditions joined with AND; empty when there are none. */
export function whereClause(conditions: readonly string[]): string {
  return conditions.length > 0 ? ` WHERE ${conditions.join(" AND ")}` : "";
}

/** The first row's `count` column as a number; 0 for no row. */
export function countOf(rows: readonly { count?: unknown }[]): number {
  return Number(rows[0]?.count ?? 0);
}

/**
 * A search that finds at most this many rows reads them by row id; one that finds more is read
 * in the list's own order instead, where a page's worth of matches turns up early.
 */
export const FEW_SEARCH_MATCHES = 200;

/**
 * The row ids of a search's matches, or null when it finds more than a few. `sql` selects
 * `row_id` and ends in "LIMIT ?"; one row past a few is asked for, so that "more" shows.
 */
export async function fewMatches(
  driver: DbDriver,
  sql: string,
  params: readonly unknown[],
): Promise<number[] | null> {
  const rows = await driver.query<{ row_id: unknown }>(sql, [...params, FEW_SEARCH_MATCHES + 1]);
  return rows.length > FEW_SEARCH_MATCHES ? null : rows.map((row) => Number(row.row_id));
}

/** A list's conditions: the rows they pick from (under the list's alias), its WHERE clause and values. */
export interface ListConditions {
  from: string;
  where: string;
  params: unknown[];
}

/**
 * A FROM clause in which rows already found drive the read, one seek by row id each, bound as
 * one JSON array. Given the ids as a mere condition, SQLite may prefer an index on another
 * condition (a tab's type, a status) and test every row of it against the few ids.
 */
export function foundRowsFrom(table: string, alias: string): string {
  return `json_each(?) AS found CROSS JOIN ${table} ${alias} ON ${alias}.rowid = found.value`;
}

/** A table searched for text anywhere in any of some columns (written with the list's alias). */
export interface SearchedTable {
  table: string;
  alias: string;
  columns: readonly string[];
}

/**
 * A list's conditions with its search: one pass over the table finds a few matching rows, which
 * are then read by row id; many are left to the list's own order, where a page's worth turns up
 * early.
 */
export async function searchedConditions(
  driver: DbDriver,
  { table, alias, columns }: SearchedTable,
  search: unknown,
  conditions: readonly string[],
  params: readonly unknown[],
): Promise<ListConditions> {
  const pattern = likePattern(search);
  const from = `${table} ${alias}`;
  if (!pattern) return { from, where: whereClause(conditions), params: [...params] };
  const holds = `(${columns.map((column) => `${column} LIKE ?`).join(" OR ")})`;
  const patterns = columns.map(() => pattern);
  const found = await fewMatches(
    driver,
    `SELECT ${alias}.rowid AS row_id FROM ${from} WHERE ${holds} LIMIT ?;`,
    patterns,
  );
  if (found) {
    return {
      from: foundRowsFrom(table, alias),
      where: whereClause(conditions),
      params: [JSON.stringify(found), ...params],
    };
  }
  return { from, where: whereClause([...conditions, holds]), params: [...params, ...patterns] };
}

/** The LIMIT and OFFSET to bind for a read of a list: the window's, or the whole list without one. */
export function limitAndOffset(window?: ListWindow): [number, number] {
  if (!window) return [-1, 0];
  const bound = pageWindow(window.limit, window.offset);
  return [bound.limit, bound.offset];
}
