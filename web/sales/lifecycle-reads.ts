// Reading the stored record texts the lifecycle operations share.

/** Parsed JSON text, or undefined when there is none or it does not parse. */
export function parseStoredJson(text: string | null | undefined): unknown {
  if (!text) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

/** A stored record when it is one. */
export function storedRecord<T extends object>(text: string | null | undefined): T | undefined {
  const value = parseStoredJson(text);
  return value !== null && typeof value === "object" && !Array.isArray(value) ? (value as T) : undefined;
}
