// The long lists of the reports (the tax register, the payments ledger, the sold items, the
// customers and what they owe) show one page at a time on screen; a year can hold a hundred
// thousand entries, far more than a table can show or the page should carry. Exports read the
// whole list.

import type { ListWindow } from "../data/paging";

/** Rows of a long report list shown on one screen page. */
export const REPORT_LIST_PAGE = 200;

/** The first page of a long report list. */
export function firstReportPage(): ListWindow {
  return { limit: REPORT_LIST_PAGE, offset: 0 };
}

const COUNT = new Intl.NumberFormat("en-US");

/** Where a page sits in its list: "Showing 201–400 of 1,250"; past the end, "Showing 0 of 1,250". */
export function pageSpanText(window: ListWindow, listedCount: number): string {
  const first = window.offset + 1;
  const last = Math.min(listedCount, window.offset + window.limit);
  if (first > last) return `Showing 0 of ${COUNT.format(listedCount)}`;
  return `Showing ${COUNT.format(first)}–${COUNT.format(last)} of ${COUNT.format(listedCount)}`;
}

/** The offsets the "Previous" and "Next" buttons go to; null where there is no such page. */
export function neighbourPages(
  window: ListWindow,
  listedCount: number,
): { previous: number | null; next: number | null } {
  const next = window.offset + window.limit;
  return {
    previous: window.offset > 0 ? Math.max(0, window.offset - window.limit) : null,
    next: window.limit > 0 && next < listedCount ? next : null,
  };
}

/** Whether a list needs the pager at all: more entries than one page, or a page other than the first. */
export function needsPager(window: ListWindow, listedCount: number): boolean {
  return window.offset > 0 || listedCount > window.limit;
}
