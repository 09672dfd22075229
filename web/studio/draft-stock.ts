// The stock pieces of the bill being edited. Releases run in the background, one after another,
// so an Undo that wants a piece back waits for the release of it to finish first; the order of
// the two is then fixed, whatever the timing of the database.

import type { DbDriver } from "../data/driver";
import { getActiveDriver } from "../data/get-driver";
import { StockRepository } from "../data/stock-repository";
import type { PricedLine } from "../engine/pricing";

export interface RestoredLine {
  line: PricedLine;
  /** False when the piece could not be had again and the line came back without it. */
  relinked: boolean;
}

export class DraftStock {
  private queue: Promise<unknown> = Promise.resolve();

  constructor(private readonly driver?: DbDriver) {}

  private async stock(): Promise<StockRepository> {
    return new StockRepository(await getActiveDriver(this.driver));
  }

  private enqueue<T>(work: () => Promise<T>): Promise<T> {
    const next = this.queue.then(work, work);
    this.queue = next.catch(() => undefined);
    return next;
  }

  /** Releases the pieces still reserved for the draft; a failure is only logged. */
  release(references: readonly string[], draftId: string): Promise<void> {
    if (references.length === 0) return this.queue.then(() => undefined);
    return this.enqueue(async () => {
      const stock = await this.stock();
      for (const reference of references) {
        try {
          await stock.releaseForDraft(reference, draftId);
        } catch (error) {
          console.warn(`Failed to release stock item ${reference}:`, error);
        }
      }
    });
  }

  /**
   * A deleted line brought back by Undo: its piece is reserved again for the draft, or, when the
   * piece has gone meanwhile (another bill took it), the line returns without it.
   */
  restore(line: PricedLine, draftId: string): Promise<RestoredLine> {
    const reference = line.stockItemId;
    if (!reference) return Promise.resolve({ line, relinked: true });
    return this.enqueue(async () => {
      let relinked = false;
      try {
        relinked = await (await this.stock()).reserveForDraft(reference, draftId);
      } catch (error) {
        console.warn(`Failed to reserve stock item ${reference} again:`, error);
      }
      if (relinked) return { line, relinked };
      const { stockItemId: _gone, ...unlinked } = line;
      return { line: unlinked as PricedLine, relinked };
    });
  }

  /** Waits for every release sent so far. */
  settled(): Promise<void> {
    return this.queue.then(() => undefined);
  }
}
