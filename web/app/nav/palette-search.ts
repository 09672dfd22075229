// The palette's search over documents, customers and stock pieces. The records come through a
// small source so the palette does not care which repositories answer.
import {
  customerRow,
  invoiceRow,
  stockRow,
  type PaletteCustomer,
  type PaletteDocument,
  type PaletteRow,
  type PaletteStockPiece,
} from "./palette-rows";

/** At most this many rows of each kind. */
export const PALETTE_KIND_LIMIT = 4;

/** The wait after the last keystroke before a search runs. */
export const PALETTE_SEARCH_DELAY_MS = 120;

export interface PaletteSearchSource {
  documents(search: string, limit: number): Promise<readonly PaletteDocument[]>;
  customers(search: string, limit: number): Promise<readonly PaletteCustomer[]>;
  stockPieces(search: string, limit: number): Promise<readonly PaletteStockPiece[]>;
}

/** Runs the three lists at once and builds the rows, invoices first. */
export async function searchRecords(source: PaletteSearchSource, search: string): Promise<PaletteRow[]> {
  const [documents, customers, pieces] = await Promise.all([
    source.documents(search, PALETTE_KIND_LIMIT),
    source.customers(search, PALETTE_KIND_LIMIT),
    source.stockPieces(search, PALETTE_KIND_LIMIT),
  ]);
  return [
    ...documents.slice(0, PALETTE_KIND_LIMIT).map(invoiceRow),
    ...customers.slice(0, PALETTE_KIND_LIMIT).map(customerRow),
    ...pieces.slice(0, PALETTE_KIND_LIMIT).map(stockRow),
  ];
}

/**
 * Numbers the searches so only the latest one may show its answer: a slow search that finishes
 * after a newer, quicker one must not replace the newer rows.
 */
export class LatestSearch {
  private latest = 0;

  /** Starts a search and answers its ticket. */
  begin(): number {
    this.latest += 1;
    return this.latest;
  }

  /** Makes every running search stale (the text was emptied, the palette closed). */
  cancel(): void {
    this.latest += 1;
  }

  isCurrent(ticket: number): boolean {
    return ticket === this.latest;
  }
}
