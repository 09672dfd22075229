import { useEffect, useRef } from "react";
import { BarcodeScanDetector, isTextEntryTarget } from "./barcode-scan-detector";

export interface BarcodeScanListenerOptions {
  /** Listens only while true. */
  enabled: boolean;
  /** Which key presses reach the detector; by default every one outside a text field. */
  accepts?: (event: KeyboardEvent) => boolean;
}

const outsideTextFields = (event: KeyboardEvent) => !isTextEntryTarget(event.target);

/**
 * Feeds the window's key presses to one detector kept for the life of the component and calls
 * `onScan` with each scanned code. The scan's closing Enter is stopped here, so it never presses
 * the focused button, submits the focused form or reaches another key handler of the page.
 */
export function useBarcodeScan(onScan: (code: string) => void, options: BarcodeScanListenerOptions): void {
  const detector = useRef<BarcodeScanDetector | null>(null);
  const latest = useRef({ onScan, accepts: options.accepts ?? outsideTextFields });
  useEffect(() => {
    latest.current = { onScan, accepts: options.accepts ?? outsideTextFields };
  });

  useEffect(() => {
    if (!options.enabled) return;
    detector.current ??= new BarcodeScanDetector({ maxKeyIntervalMs: 50, minScanLength: 3 });
    const scanner = detector.current;
    const onKeyDown = (event: KeyboardEvent) => {
      if (!latest.current.accepts(event)) return;
      let scanned: string | null = null;
      // The event's own time stamp is when the key was pressed, not when a busy page got to it.
      const time = performance.timeOrigin + event.timeStamp;
      if (scanner.processKeyDown({ key: event.key, time }, (code) => (scanned = code))) {
        event.preventDefault();
        event.stopPropagation();
        latest.current.onScan(scanned ?? "");
      }
    };
    // Capture, so the Enter is stopped before any field or button below acts on it.
    window.addEventListener("keydown", onKeyDown, true);
    return () => {
      window.removeEventListener("keydown", onKeyDown, true);
      scanner.clear();
    };
  }, [options.enabled]);
}
