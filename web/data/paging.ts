// Paged lists: one page of rows and the count of every row that matches. LIMIT and OFFSET are
// always bound as whole numbers, whatever a screen hands in.

export interface ListPage<T> {
  items: T[];
  total: number;
}

export const LIST_PAGE_SIZE = 25;

function wholeNumber(value: unknown, fallback: number): number {
  const number = typeof value === "number" ? value : Number(value);
  return Number.isFinite(number) ? Math.max(0, Math.trunc(number)) : fallback;
}

/** The bound LIMIT and OFFSET: whole and never negative; anything unreadable takes the default. */
export function pageWindow(
  limit: unknown,
  offset: unknown,
  defaultLimit: number = LIST_PAGE_SIZE,
): { limit: number; offset: number } {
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
