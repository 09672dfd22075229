// Page-wide serialisation of number allocation, per database and series: from the moment a
// number is worked out until the caller's transaction has settled, nobody else is handed the
// same number, whichever repository instance asks.

/** A hold not released by then is given up with a warning, so one lost caller cannot stall the till. */
export const SERIES_HOLD_LIMIT_MS = 60_000;

const queues = new WeakMap<object, Map<string, Promise<void>>>();

/** Waits for the series to be free, holds it, and answers the function that releases it. */
export async function holdSeries(database: object, seriesId: string): Promise<() => void> {
  let queue = queues.get(database);
  if (!queue) {
    queue = new Map();
    queues.set(database, queue);
  }
  const previous = queue.get(seriesId) ?? Promise.resolve();
  let open!: () => void;
  const held = new Promise<void>((resolve) => (open = resolve));
  const tail = previous.then(() => held);
  queue.set(seriesId, tail);
  await previous;

  let released = false;
  const release = () => {
    if (released) return;
    released = true;
    clearTimeout(watchdog);
    open();
    if (queue.get(seriesId) === tail) queue.delete(seriesId);
  };
  const watchdog = setTimeout(() => {
    console.warn(`The number allocation of series ${seriesId} was not released in time; releasing it.`);
    release();
  }, SERIES_HOLD_LIMIT_MS);
  (watchdog as { unref?: () => void }).unref?.();
  return release;
}
