// Page-wide holds, per database and key. A number series is held from the moment a number is
// worked out until the caller's transaction has settled, so nobody else is handed the same
// number; a document is held while a payment is checked against its balance and written, so two
// payments can never both pass the same check. Whichever repository instance asks, one queue.

/** A hold not released by then is given up with a warning, so one lost caller cannot stall the till. */
export const SERIES_HOLD_LIMIT_MS = 60_000;

const queues = new WeakMap<object, Map<string, Promise<void>>>();

/**
 * Waits until `key` is free on `database`, holds it, and answers the function that releases it.
 * `what` names the holder in the warning of a hold given up.
 */
export async function holdPageWide(database: object, key: string, what: string): Promise<() => void> {
  let queue = queues.get(database);
  if (!queue) {
    queue = new Map();
    queues.set(database, queue);
  }
  const previous = queue.get(key) ?? Promise.resolve();
  let open!: () => void;
  const held = new Promise<void>((resolve) => (open = resolve));
  const tail = previous.then(() => held);
  queue.set(key, tail);
  await previous;

  let released = false;
  const release = () => {
    if (released) return;
    released = true;
    clearTimeout(watchdog);
    open();
    if (queue.get(key) === tail) queue.delete(key);
  };
  const watchdog = setTimeout(() => {
    console.warn(`${what} was not released in time; releasing it.`);
    release();
  }, SERIES_HOLD_LIMIT_MS);
  (watchdog as { unref?: () => void }).unref?.();
  return release;
}

/** Waits for the series to be free, holds it, and answers the function that releases it. */
export function holdSeries(database: object, seriesId: string): Promise<() => void> {
  return holdPageWide(database, `series:${seriesId}`, `The number allocation of series ${seriesId}`);
}

/**
 * Runs `work` while the documents are held. Several documents are taken in one fixed order, so
 * two callers holding overlapping sets can never wait on each other.
 */
export async function withDocumentsHeld<T>(
  database: object,
  documentIds: readonly string[],
  work: () => Promise<T>,
): Promise<T> {
  const releases: (() => void)[] = [];
  try {
    for (const id of [...new Set(documentIds)].sort()) {
      releases.push(await holdPageWide(database, `document:${id}`, `The hold on document ${id}`));
    }
    return await work();
  } finally {
    for (const release of releases.reverse()) release();
  }
}
