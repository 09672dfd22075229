// How anything thrown reads to a person: its message, or what the caller says went wrong.

/**
 * The text of anything a host call, a driver or a repository threw. `fallback` stands in for a
 * throw that carries no text of its own; without one, the thrown value is spelt out as it is.
 */
export function errorText(error: unknown, fallback?: string): string {
  if (typeof error === "string" && error) return error;
  if (error instanceof Error && error.message) return error.message;
  return fallback ?? String(error);
}
