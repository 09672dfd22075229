// Readers for stored records of uncertain shape. Documents come from three generations (the
// current record, the earlier browser-storage invoice and plain database rows), so the print model
// reads every field defensively. "First of" skips values that are absent, empty, false or 0;
// "first present" skips only absent ones (null counts as absent).

export type LooseRecord = Record<string, unknown>;

export const EMPTY_RECORD: LooseRecord = Object.freeze({}) as LooseRecord;

export function asRecord(value: unknown): LooseRecord | undefined {
  return value !== null && typeof value === "object" && !Array.isArray(value)
    ? (value as LooseRecord)
    : undefined;
}

export function isPresent(value: unknown): boolean {
  return value !== undefined && value !== null;
}

/** Present and not empty text, an empty list, false, 0 or a number that is not finite. */
export function isGiven(value: unknown): boolean {
  if (!isPresent(value) || value === "" || value === false || value === 0) return false;
  if (typeof value === "number") return Number.isFinite(value);
  if (Array.isArray(value)) return value.length > 0;
  return true;
}

export function firstOf(...values: unknown[]): unknown {
  return values.find(isGiven);
}

export function firstPresent(...values: unknown[]): unknown {
  return values.find(isPresent);
}

/** A value as printable text: text as it stands, a finite number in its shortest form. */
export function asText(value: unknown): string | undefined {
  if (typeof value === "string") return value;
  if (typeof value === "number" && Number.isFinite(value)) return String(value);
  return undefined;
}

/** The first given value, as text. */
export function firstText(...values: unknown[]): string | undefined {
  for (const value of values) {
    if (!isGiven(value)) continue;
    const text = asText(value);
    if (text !== undefined) return text;
  }
  return undefined;
}

export function asFiniteNumber(value: unknown): number | undefined {
  return typeof value === "number" && Number.isFinite(value) ? value : undefined;
}

/** The first value that is a number at all, 0 included. */
export function firstNumber(...values: unknown[]): number | undefined {
  for (const value of values) {
    const n = asFiniteNumber(value);
    if (n !== undefined) return n;
  }
  return undefined;
}

/** The first number that is not 0. */
export function firstNonZero(...values: unknown[]): number | undefined {
  for (const value of values) {
    const n = asFiniteNumber(value);
    if (n !== undefined && n !== 0) return n;
  }
  return undefined;
}

/** A record, or JSON text of one; text that does not parse as a record gives undefined. */
export function recordOrJson(value: unknown): LooseRecord | undefined {
  if (typeof value !== "string") return asRecord(value);
  try {
    return asRecord(JSON.parse(value));
  } catch {
    return undefined;
  }
}
