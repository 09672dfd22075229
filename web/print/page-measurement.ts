// Reading the drawn pages back: whether any page's content runs past its edge, and the heights
// the second pagination pass needs. Works on the first page set only; copies repeat it.

import type { MeasuredHeights } from "./measured-pagination";
import { PX_PER_MM } from "./geometry";

function pagesOf(set: Element): HTMLElement[] {
  return [...set.querySelectorAll<HTMLElement>(".invoice-page")];
}

/**
 * How much a transform above the pages (a zoomed designer canvas, a small gallery card) shrinks
 * or grows them on screen. Drawn heights are divided by it, so a bill paginates the same at any
 * zoom; without it a shrunken preview packed too many rows on a page and cut them off.
 */
function drawnScale(set: Element): number {
  const page = pagesOf(set)[0];
  // The page box is border-box sized, so its computed height is its laid-out height, unrounded.
  const laidOut = page ? parseFloat(getComputedStyle(page).height) : NaN;
  const scale = page ? page.getBoundingClientRect().height / laidOut : NaN;
  return Number.isFinite(scale) && scale > 0 ? scale : 1;
}

/** An element's height as laid out, before any transform above it. */
function layoutHeight(element: Element, scale: number): number {
  return element.getBoundingClientRect().height / scale;
}

function outerHeight(element: Element | null, scale: number, margins = { top: true }): number {
  if (!element) return 0;
  const style = getComputedStyle(element);
  const top = margins.top ? parseFloat(style.marginTop) || 0 : 0;
  return layoutHeight(element, scale) + top + (parseFloat(style.marginBottom) || 0);
}

/**
 * The room a page gives its content and page-number line: the sheet less its margins. Read from
 * the page box, not from the content beside a drawn page-number line, so a bill drawn on two
 * pages measures the same room as one drawn on one; otherwise a bill that fits one page only
 * without that line stayed on two once it was drawn on two.
 */
function pageRoom(page: HTMLElement): number {
  const style = getComputedStyle(page);
  return (
    parseFloat(style.height) - (parseFloat(style.paddingTop) || 0) - (parseFloat(style.paddingBottom) || 0)
  );
}

/** True when some page's content is taller than the page leaves room for. */
export function pagesOverflow(set: Element): boolean {
  return pagesOf(set).some((page) => {
    const content = page.querySelector<HTMLElement>("[data-page-content]");
    return content !== null && content.scrollHeight > content.clientHeight + 1;
  });
}

/** The tallest page of a set in millimetres: a roll's printed length. */
export function tallestPageMm(set: Element): number {
  const scale = drawnScale(set);
  const heights = pagesOf(set).map((page) => layoutHeight(page, scale));
  return heights.length > 0 ? Math.max(...heights) / PX_PER_MM : 0;
}

export function measureHeights(set: Element, rowCount: number): MeasuredHeights {
  const pages = pagesOf(set);
  const scale = drawnScale(set);
  const first = pages[0];
  const last = pages[pages.length - 1];
  const rowHeightsPx = new Array<number>(rowCount).fill(0);
  for (const row of set.querySelectorAll<HTMLElement>("tr[data-row-index]")) {
    const position = Number(row.dataset.rowIndex);
    if (position >= 0 && position < rowCount) rowHeightsPx[position] = layoutHeight(row, scale);
  }
  const table = first.querySelector("[data-block-type='items']");
  const header = first.querySelector("tr[data-items-header]");
  const firstRows = [...first.querySelectorAll("tr[data-row-index]")].reduce(
    (sum, row) => sum + layoutHeight(row, scale),
    0,
  );
  const continuation =
    pages.length > 1 ? outerHeight(pages[1].querySelector("[data-continuation-header]"), scale) : 0;
  return {
    pageContentPx: pageRoom(first),
    beforePx: outerHeight(first.querySelector("[data-before-blocks]"), scale),
    // A bill drawn on one page has no continuation line yet; its height is the line's fixed size.
    continuationPx: continuation || 36,
    tableHeaderPx: outerHeight(header, scale),
    tableExtraPx: Math.max(0, outerHeight(table, scale) - outerHeight(header, scale) - firstRows),
    pageFooterPx: outerHeight(first.querySelector("[data-page-number]"), scale),
    // Not its top margin: that is the free room above it, which pushes it to the page's foot.
    afterPx: outerHeight(last.querySelector("[data-after-blocks]"), scale, { top: false }),
    rowHeightsPx,
  };
}
