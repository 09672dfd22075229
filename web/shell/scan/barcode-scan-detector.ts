// A barcode scanner is a keyboard that types a whole tag within a few milliseconds and ends it
// with Enter. The detector tells such a burst from a person typing, from nothing but the keys and
// their times, so a screen can answer a scan wherever the focus happens to be.

export interface ScanDetectorOptions {
  /** The longest pause allowed between two characters of one scan. */
  maxKeyIntervalMs?: number;
  /** The fewest characters a scan has, counted before blanks are trimmed. */
  minScanLength?: number;
}

export interface ScanKey {
  /** The key's name as keyboard events give it: one character, or a word such as "Enter". */
  key: string;
  /** Milliseconds; now when absent. */
  time?: number;
}

interface BufferedKey {
  char: string;
  time: number;
}

export class BarcodeScanDetector {
  private readonly maxKeyIntervalMs: number;
  private readonly minScanLength: number;
  private buffer: BufferedKey[] = [];

  constructor({ maxKeyIntervalMs = 50, minScanLength = 3 }: ScanDetectorOptions = {}) {
    this.maxKeyIntervalMs = maxKeyIntervalMs;
    this.minScanLength = minScanLength;
  }

  /**
   * Feeds one key press; answers true when it completed a scan, after `onScan` was called with
   * the scanned text. It never stops the event: what the Enter would do is the caller's business.
   */
  processKeyDown(event: ScanKey, onScan: (code: string) => void): boolean {
    const time = event.time ?? Date.now();
    if (event.key === "Enter") return this.finish(onScan);
    if (event.key.length === 1) this.append(event.key, time);
    // Shift, Tab, arrows and the like leave the buffer as it is.
    return false;
  }

  clear(): void {
    this.buffer = [];
  }

  getBufferedCount(): number {
    return this.buffer.length;
  }

  private append(char: string, time: number): void {
    const last = this.buffer.at(-1);
    // A long silence means the earlier keys were a person's: a new candidate starts here.
    if (last && time - last.time > 2.5 * this.maxKeyIntervalMs) this.buffer = [];
    this.buffer.push({ char, time });
  }

  private finish(onScan: (code: string) => void): boolean {
    const keys = this.buffer;
    this.buffer = [];
    if (keys.length < this.minScanLength || !this.isBurst(keys)) return false;
    const code = keys
      .map((key) => key.char)
      .join("")
      .trim();
    if (!code) return false;
    onScan(code);
    return true;
  }

  private isBurst(keys: readonly BufferedKey[]): boolean {
    return keys.every(
      (key, index) => index === 0 || key.time - keys[index - 1].time <= this.maxKeyIntervalMs,
    );
  }
}

/** The target of a key press is a field where the user types text (a text input or a text area). */
export function isTextEntryTarget(target: EventTarget | null): boolean {
  if (typeof HTMLTextAreaElement !== "undefined" && target instanceof HTMLTextAreaElement) return true;
  if (typeof HTMLInputElement === "undefined" || !(target instanceof HTMLInputElement)) return false;
  return !NON_TEXT_INPUT_TYPES.has(target.type);
}

const NON_TEXT_INPUT_TYPES = new Set([
  "checkbox",
  "radio",
  "button",
  "submit",
  "reset",
  "file",
  "range",
  "color",
]);
