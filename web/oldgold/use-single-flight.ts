import { useCallback, useRef, useState } from "react";

/**
 * Runs one task at a time: a second call while one runs is dropped, so a double click issues
 * one slip or certificate. `busy` follows the running task for the button.
 */
export function useSingleFlight() {
  const running = useRef(false);
  const [busy, setBusy] = useState(false);
  const run = useCallback(async (task: () => Promise<void>) => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    try {
      await task();
    } finally {
      running.current = false;
      setBusy(false);
    }
  }, []);
  return { busy, run };
}
