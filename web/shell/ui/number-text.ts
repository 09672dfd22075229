// How the text typed into a number field becomes a number. The field keeps the typed text apart
// from the number it reports, so "1." or "2.50" stay on screen while the value is 1 or 2.5.

/** What one edit of the text reports: no value, a number, or nothing at all (text not readable yet). */
export type TypedNumber = { kind: "empty" } | { kind: "number"; value: number } | { kind: "unreadable" };

// An optional minus, digits, and optionally a point with digits; digits may be absent on either
// side of the point, but at least one digit must be there.
const STRICT_NUMBER = /^-?(\d+\.?\d*|\.\d+)$/;

/** Reads the text strictly; the first comma counts as the decimal point. */
export function readTypedNumber(text: string): TypedNumber {
  const trimmed = text.trim();
  if (trimmed === "") return { kind: "empty" };
  const normalised = trimmed.replace(",", ".");
  if (!STRICT_NUMBER.test(normalised)) return { kind: "unreadable" };
  return { kind: "number", value: Number(normalised) };
}

/** The number written out plainly, as the field shows it. */
export function writeNumber(value: number): string {
  return String(value);
}

/** The text shown for a value. */
export function initialText(value: number | null | undefined): string {
  return value == null ? "" : writeNumber(value);
}

/**
 * The text after the value given from outside changed: it is rewritten only when it does not
 * already read as that value.
 */
export function textForOutsideValue(text: string, value: number | null | undefined): string {
  if (value == null) return "";
  const typed = readTypedNumber(text);
  return typed.kind === "number" && typed.value === value ? text : writeNumber(value);
}

/**
 * Leaving the field tidies the text: a readable number is written out plainly; anything else,
 * "1,000.5" included, is cleared rather than read as some other number.
 */
export function settleOnBlur(text: string): { text: string; value: number | undefined } {
  const typed = readTypedNumber(text);
  if (typed.kind !== "number") return { text: "", value: undefined };
  return { text: writeNumber(typed.value), value: typed.value };
}
