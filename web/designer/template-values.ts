// Small readers shared by the template file checks: what counts as a colour, a number, truthy,
// and how a received value is written back into a message.

export function isPlainObject(value: unknown): value is Record<string, unknown> {
  return typeof value === "object" && value !== null && !Array.isArray(value);
}

export function isHexColor(value: unknown): value is string {
  return typeof value === "string" && /^#[0-9a-fA-F]{6}$/.test(value);
}

/** Present and not false, 0, empty text or null (NaN counts as false too). */
export function isTruthy(value: unknown): boolean {
  return Boolean(value);
}

/** A number, or a numeric text read as one; anything else is NaN. */
export function readNumber(value: unknown): number {
  if (typeof value === "number") return value;
  if (typeof value === "string" && value.trim() !== "") return Number(value);
  return Number.NaN;
}

/** The received value as a message shows it; objects are summarised so no hostile member runs. */
export function valueText(value: unknown): string {
  if (value === undefined) return "undefined";
  if (value === null) return "null";
  if (typeof value === "object") return JSON.stringify(value).slice(0, 80);
  return String(value);
}

/** Rounds to one decimal, halves up; the tiny nudge keeps 33.35 from reading as 33.34999. */
export function round1(value: number): number {
  return Math.round(value * 10 + 1e-9) / 10;
}
