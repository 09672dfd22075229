// Ids of the rows one transaction writes. Timed ids made in the same millisecond differ only by
// their random part, so a batch remembers what it handed out and never repeats an id.

import { timedId } from "../data/record-ids";

export class IdBatch {
  private readonly issued = new Set<string>();

  constructor(private readonly nowMs: number = Date.now()) {}

  /** `prefix`, the batch's epoch milliseconds, "_" and `randomChars` base-36 characters, unique in the batch. */
  next(prefix: string, randomChars: number): string {
    for (;;) {
      const id = timedId(prefix, randomChars, this.nowMs);
      if (!this.issued.has(id)) {
        this.issued.add(id);
        return id;
      }
    }
  }
}
