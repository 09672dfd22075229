// The second pass of pagination, from the heights the browser actually drew. The first pass
// (`paginate`) works from estimates; a long description, a wrapped address or a late font can make
// a page taller than estimated, and a bill must never lose a row at a page edge.

import { LAST_PAGE_ROW_RESERVE, MAX_PAGE_SEARCH, type PaginationResult, slicePages } from "./paginate";
import type { BlockDef } from "../model/template-definition";
import type { PrintRow } from "./print-rows";

/** Heights in CSS pixels, as measured on the drawn pages. */
export interface MeasuredHeights {
  /** The content box of one page (the page less its margins). */
  pageContentPx: number;
  /** Above the table on the first page. */
  beforePx: number;
  /** The line that opens every later page. */
  continuationPx: number;
  tableHeaderPx: number;
  /** What a page's table adds besides its header and rows (its subtotal row, borders). */
  tableExtraPx: number;
  /** Below the content on every page (the page-number line). */
  pageFooterPx: number;
  /** Below the table on the last page. */
  afterPx: number;
  /** One height per item row, in document order. */
  rowHeightsPx: number[];
}

export type MeasuredPagination = { ok: true; result: PaginationResult } | { ok: false; error: string };

// Heights are fractional; half a pixel of slack keeps rounding from pushing a row over.
const SLACK_PX = 0.5;

function rowCapacity(m: MeasuredHeights, firstPage: boolean): number {
  const opening = firstPage ? m.beforePx : m.continuationPx;
  return m.pageContentPx - m.pageFooterPx - opening - m.tableHeaderPx - m.tableExtraPx + SLACK_PX;
}

/** Fills pages with rows in order, each page taking as many as fit. */
function fillPages(m: MeasuredHeights): number[] | string {
  const takes: number[] = [];
  let page: number[] = [];
  let used = 0;
  for (const [i, height] of m.rowHeightsPx.entries()) {
    const capacity = rowCapacity(m, takes.length === 0);
    if (height > capacity) return `Item row ${i + 1} is taller than a page`;
    if (used + height > capacity) {
      takes.push(page.length);
      page = [];
      used = 0;
    }
    page.push(height);
    used += height;
  }
  takes.push(page.length);
  return takes;
}

/** True when the whole bill fits one page: a page of its own carries no page-number line. */
function fitsOnePage(m: MeasuredHeights): boolean {
  const rows = m.rowHeightsPx.reduce((a, b) => a + b, 0);
  return m.beforePx + m.tableHeaderPx + m.tableExtraPx + rows + m.afterPx <= m.pageContentPx + SLACK_PX;
}

/** Room left on the last page that carries rows, below its table. */
function roomBelowTable(m: MeasuredHeights, takes: number[]): number {
  const last = takes.length - 1;
  const start = takes.slice(0, last).reduce((a, b) => a + b, 0);
  const used = m.rowHeightsPx.slice(start, start + takes[last]).reduce((a, b) => a + b, 0);
  return rowCapacity(m, last === 0) - used;
}

/**
 * When the blocks below the table do not fit under the last rows, they move to a page of their
 * own, taking up to three rows along so the totals never stand alone.
 */
function placeAfterBlocks(m: MeasuredHeights, takes: number[]): number[] {
  if (m.afterPx <= roomBelowTable(m, takes)) return takes;
  const lastRows = takes[takes.length - 1];
  const end = m.rowHeightsPx.length;
  const room = rowCapacity(m, false) - m.afterPx;
  let moved = 0;
  let movedHeight = 0;
  while (moved < Math.min(LAST_PAGE_ROW_RESERVE, lastRows - 1)) {
    const next = m.rowHeightsPx[end - moved - 1];
    if (movedHeight + next > room) break;
    movedHeight += next;
    moved += 1;
  }
  return [...takes.slice(0, -1), lastRows - moved, moved];
}

/** Pages for the rows from the measured heights; refused when the bill passes the page cap. */
export function paginateMeasured(
  rows: PrintRow[],
  before: BlockDef[],
  after: BlockDef[],
  heights: MeasuredHeights,
): MeasuredPagination {
  if (rows.length === 0 || fitsOnePage(heights))
    return { ok: true, result: { pages: slicePages(rows, [rows.length], before, after), totalPages: 1 } };
  const filled = fillPages(heights);
  if (typeof filled === "string") return { ok: false, error: filled };
  const takes = placeAfterBlocks(heights, filled);
  if (takes.length > MAX_PAGE_SEARCH)
    return { ok: false, error: `The bill needs ${takes.length} pages; at most ${MAX_PAGE_SEARCH} can print` };
  return { ok: true, result: { pages: slicePages(rows, takes, before, after), totalPages: takes.length } };
}
