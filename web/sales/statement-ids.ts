// Ids of the rows one transaction writes. Timed ids made in the same millisecond differ only by
// their random part, so a batch remembers what it handed out and never repeats an id.

import { timedId } from "../model/record-ids";

const FRESH_TRIES = 20;

export class IdBatch {
  private readonly issued = new Set<string>();

  constructor(private readonly nowMs: number = Date.now()) {}

  /** `prefix`, the batch's epoch milliseconds, "_" and `randomChars` base-36 characters, unique in the batch. */
  next(prefix: string, randomChars: number): string {
    let id = timedId(prefix, randomChars, this.nowMs);
    for (let tries = 1; this.issued.has(id) && tries < FRESH_TRIES; tries += 1) {
      id = timedId(prefix, randomChars, this.nowMs);
    }
    // A random source that keeps repeating itself still gets distinct ids: counted on.
    for (let n = 1; this.issued.has(id); n += 1) id = `${timedId(prefix, randomChars, this.nowMs)}${n}`;
    this.issued.add(id);
    return id;
  }
}
