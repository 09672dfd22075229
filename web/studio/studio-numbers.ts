// Numbers typed into the studio's fields. A field may hold anything ("", "abc", "1e999"); the bill
// must never carry NaN or Infinity, which would print as nonsense and store as null.

/** The finite number a field's text stands for, else `fallback`. */
export function fieldNumber(text: string | number | null | undefined, fallback = 0): number {
  if (typeof text === "number") return Number.isFinite(text) ? text : fallback;
  if (typeof text !== "string" || text.trim() === "") return fallback;
  const value = Number(text.trim());
  return Number.isFinite(value) ? value : fallback;
}

/** A finite number not below `min` (0 by default); anything else gives `min`. */
export function clampedNumber(value: unknown, min = 0): number {
  return typeof value === "number" && Number.isFinite(value) ? Math.max(min, value) : min;
}

/** A whole number of at least `min`; what does not parse gives `min`. */
export function wholeNumber(text: string | number | null | undefined, min = 1): number {
  return Math.max(min, Math.floor(fieldNumber(text, min)));
}
