// Work the page must finish before its window closes (a draft not yet saved). The desktop host
// calls `window.__orvellineFlushBeforeClose()` when the user closes the window and waits for it,
// for a bounded time, before it lets the window go.

type Flush = () => Promise<unknown> | unknown;

const flushes = new Set<Flush>();

declare global {
  interface Window {
    __orvellineFlushBeforeClose?: () => Promise<void>;
  }
}

/** Runs every registered flush; a failing one does not stop the others. */
export async function flushBeforeClose(): Promise<void> {
  await Promise.allSettled([...flushes].map(async (flush) => flush()));
}

/** Registers work to finish before the window closes; answers the function that takes it off. */
export function registerFlushBeforeClose(flush: Flush): () => void {
  flushes.add(flush);
  if (typeof window !== "undefined") window.__orvellineFlushBeforeClose = flushBeforeClose;
  return () => flushes.delete(flush);
}
