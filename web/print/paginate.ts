// Which item rows go on which page. This is a first pass from fixed height estimates, not from the
// drawn page: every block has an estimate, every item row is one table row of the template's row
// height, and blocks are never split across pages; only the item rows are.

import type { BlockDef, TemplateDefinition, TemplateTableStyle } from "../model/template-definition";
import { isRollPageSize } from "../model/template-definition";
import { PX_PER_MM, pageGeometry } from "./geometry";
import type { PrintModel } from "./print-model";
import type { PrintRow } from "./print-rows";

/** Row height used when a template's own is missing, not a number or not above 0. */
export const DEFAULT_ROW_HEIGHT_PX = 32;
/** Rows held back for the last page that carries rows, so the totals never stand alone. */
export const LAST_PAGE_ROW_RESERVE = 3;
/** The page-count search stops once it passes this many pages. */
export const MAX_PAGE_SEARCH = 100;
/** A roll is never cut shorter than this. */
export const MIN_ROLL_LENGTH_MM = 60;
/** Height of the line that opens every page after the first, above the repeated table header. */
export const CONTINUATION_HEADER_PX = 36;

export interface PageSlice {
  pageNumber: number;
  totalPages: number;
  rows: PrintRow[];
  isFirstPage: boolean;
  isLastPage: boolean;
  /** Blocks above the items table; only on the first page. */
  beforeBlocks: BlockDef[];
  /** Blocks below the items table; only on the last page. */
  afterBlocks: BlockDef[];
}

export interface PaginationResult {
  pages: PageSlice[];
  totalPages: number;
  /** Roll sizes only: the length of the single roll page. */
  rollHeightMm?: number;
}

/** The height of one item row; a height that is missing, not finite or not above 0 counts as 32. */
export function tableRowHeightPx(
  table: Partial<Pick<TemplateTableStyle, "rowHeightPx">> | undefined,
): number {
  const height = table?.rowHeightPx;
  return typeof height === "number" && Number.isFinite(height) && height > 0 ? height : DEFAULT_ROW_HEIGHT_PX;
}

/** The items table's header row: 1.2 item rows, to the nearest pixel. */
export function tableHeaderHeightPx(rowHeightPx: number): number {
  return Math.round(rowHeightPx * 1.2);
}

function isBlank(text: unknown): boolean {
  return typeof text !== "string" || text.trim() === "";
}

/** A block's own text prop, else the model's text; an empty prop counts as missing. */
function textOf(block: BlockDef, fallback: string | undefined): string | undefined {
  const own = block.props.text;
  return typeof own === "string" && own !== "" ? own : fallback;
}

function positiveNumber(value: unknown): number | undefined {
  return typeof value === "number" && Number.isFinite(value) && value > 0 ? value : undefined;
}

function headerHeight(block: BlockDef, model: PrintModel): number {
  const withLogo = block.props.showLogo !== false && !isBlank(model.businessBlock.logoUrl);
  if (block.props.layout === "center") return withLogo ? 120 : 85;
  return withLogo ? 95 : 75;
}

function termsHeight(block: BlockDef, model: PrintModel): number {
  const text = textOf(block, model.terms);
  if (text === undefined || isBlank(text)) return 0;
  // Lines are counted before trimming, as the estimate always has; a line of blanks counts.
  const lines = text.split(/\r?\n/).filter((line) => line.length > 0).length;
  return 25 + Math.min(lines, 8) * 14;
}

function hasEinvoice(model: PrintModel): boolean {
  const e = model.gst?.einvoice;
  return e !== undefined && !(isBlank(e.irn) && isBlank(e.ackNo) && isBlank(e.signedQr));
}

/** The estimated height of one block in CSS pixels; a hidden block takes none. */
export function estimateBlockHeight(block: BlockDef, model: PrintModel): number {
  if (block.visible === false) return 0;
  switch (block.type) {
    case "invocation":
      return 22;
    case "header":
      return headerHeight(block, model);
    case "title":
      return 36;
    case "meta":
      return block.props.layout === "list" ? 90 : block.props.layout === "grid2" ? 60 : 45;
    case "parties":
      return block.props.layout === "stacked" ? 120 : 70;
    case "hsnSummary": {
      const rows = model.gst?.hsnSummary.rows.length ?? 0;
      return rows === 0 ? 0 : 35 + (rows + 1) * 24;
    }
    case "taxSummary":
      return model.taxRows.length === 0 ? 0 : 30 + model.taxRows.length * 20;
    case "totals":
      return (model.totalsRows.length || 4) * 26 + 15;
    case "oldGold": {
      const count = model.tradeIns?.length ?? 0;
      return count === 0 ? 0 : 35 + count * 24;
    }
    case "amountInWords":
      return isBlank(model.gst?.amountInWordsText || model.flags.wordsText) ? 0 : 24;
    case "taxInWords":
      return isBlank(model.gst?.taxInWords) ? 0 : 24;
    case "einvoice":
      return hasEinvoice(model) ? 40 * PX_PER_MM : 0;
    case "payment":
      return model.paymentInfo.payments.length > 0 ? 55 : 35;
    case "bankUpi": {
      const hasBank = model.bankBlock !== undefined || model.bankDetails !== undefined;
      const hasUpi = !isBlank(model.upiBlock.uri) || !isBlank(model.upiQrData);
      return hasBank || hasUpi ? Math.max(30 * PX_PER_MM, 85) : 0;
    }
    case "terms":
      return termsHeight(block, model);
    case "declaration":
      return 35;
    case "signature":
      return 26 * PX_PER_MM;
    case "notes":
      return isBlank(textOf(block, model.notes)) ? 0 : 35;
    case "customText":
      return 30;
    case "customFields":
      return (model.gst?.customFields.length ?? 0) > 0 ? 30 : 0;
    case "divider":
      return 8;
    case "spacer": {
      const mm = positiveNumber(block.props.heightMm) ?? positiveNumber(block.style.heightMm) ?? 4;
      return mm * PX_PER_MM;
    }
    case "footer":
      return 45;
    default:
      return 30;
  }
}

interface BlockGroups {
  before: BlockDef[];
  after: BlockDef[];
  /** Whether an items table is drawn at all; without one there are no rows to place. */
  hasVisibleItems: boolean;
}

function splitAtItems(blocks: readonly BlockDef[]): BlockGroups {
  const itemsAt = blocks.findIndex((b) => b.type === "items");
  const visible = (b: BlockDef) => b.visible !== false;
  if (itemsAt < 0) return { before: [], after: blocks.filter(visible), hasVisibleItems: false };
  return {
    before: blocks.slice(0, itemsAt).filter(visible),
    after: blocks.slice(itemsAt + 1).filter(visible),
    hasVisibleItems: visible(blocks[itemsAt]),
  };
}

function sumHeights(blocks: readonly BlockDef[], model: PrintModel): number {
  return blocks.reduce((sum, b) => sum + estimateBlockHeight(b, model), 0);
}

function onePage(rows: PrintRow[], before: BlockDef[], after: BlockDef[]): PageSlice {
  return {
    pageNumber: 1,
    totalPages: 1,
    rows,
    isFirstPage: true,
    isLastPage: true,
    beforeBlocks: before,
    afterBlocks: after,
  };
}

/**
 * Splits a print model's item rows over pages of the template as it will be drawn (after the pack,
 * paper and studio adaptations). Pure: the caller draws the pages.
 */
export function paginate(def: TemplateDefinition, model: PrintModel): PaginationResult {
  const { before, after, hasVisibleItems } = splitAtItems(def.blocks);
  const rows = hasVisibleItems ? model.rows : [];
  const beforeHeight = sumHeights(before, model);
  const afterHeight = sumHeights(after, model);
  const rowHeight = tableRowHeightPx(def.theme?.table);
  const tableHeader = tableHeaderHeightPx(rowHeight);

  if (isRollPageSize(def.page.size)) {
    const contentMm = Math.ceil(
      (beforeHeight + tableHeader + rows.length * rowHeight + afterHeight + 16) / PX_PER_MM,
    );
    const rollHeightMm = Math.max(
      MIN_ROLL_LENGTH_MM,
      contentMm + def.page.marginMm.top + def.page.marginMm.bottom,
    );
    return { pages: [onePage(rows, before, after)], totalPages: 1, rollHeightMm };
  }

  const H = pageGeometry(def.page.size, def.page.orientation, def.page.marginMm).printableHeightPx;
  const continuationHeader = CONTINUATION_HEADER_PX + tableHeader;
  const singlePageCapacity = Math.floor((H - beforeHeight - tableHeader - afterHeight) / rowHeight);
  if (rows.length === 0 || singlePageCapacity >= rows.length) {
    return { pages: [onePage(rows, before, after)], totalPages: 1 };
  }

  const first = Math.max(1, Math.floor((H - beforeHeight - tableHeader) / rowHeight));
  const middle = Math.max(1, Math.floor((H - continuationHeader) / rowHeight));
  const last = Math.floor((H - continuationHeader - afterHeight) / rowHeight);
  const reserve = Math.min(LAST_PAGE_ROW_RESERVE, rows.length);

  let pageCount = 2;
  while (pageCount <= MAX_PAGE_SEARCH && first + (pageCount - 2) * middle + Math.max(0, last) < rows.length) {
    pageCount += 1;
  }
  // When the after-blocks leave the last page no room for the reserve, they get a page of their own.
  const afterBlocksAlone = last < reserve;
  if (afterBlocksAlone) pageCount += 1;
  const lastRowPage = afterBlocksAlone ? pageCount - 1 : pageCount;

  const takes: number[] = [];
  let remaining = rows.length;
  for (let pageNumber = 1; pageNumber <= pageCount; pageNumber += 1) {
    let take: number;
    if (pageNumber > lastRowPage) take = 0;
    else if (pageNumber === lastRowPage) take = remaining;
    else if (pageNumber === 1) take = Math.min(first, Math.max(0, remaining - reserve));
    else take = Math.min(middle, Math.max(0, remaining - reserve));
    takes.push(take);
    remaining -= take;
  }
  // The page count above reckons with rows beside the after-blocks; once those move to a page of
  // their own, holding back the reserve can leave a middle page without rows, which would print
  // nothing but a continuation header. Such pages are dropped.
  const kept = takes.filter((take, i) => take > 0 || i === 0 || i === takes.length - 1);
  return { pages: slicePages(rows, kept, before, after), totalPages: kept.length };
}

/** Cuts the rows into pages of the given row counts, the blocks going to the first and last page. */
export function slicePages(
  rows: PrintRow[],
  takes: number[],
  before: BlockDef[],
  after: BlockDef[],
): PageSlice[] {
  let next = 0;
  return takes.map((take, i) => {
    const page: PageSlice = {
      pageNumber: i + 1,
      totalPages: takes.length,
      rows: rows.slice(next, next + take),
      isFirstPage: i === 0,
      isLastPage: i === takes.length - 1,
      beforeBlocks: i === 0 ? before : [],
      afterBlocks: i === takes.length - 1 ? after : [],
    };
    next += take;
    return page;
  });
}
