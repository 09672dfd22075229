// The diagnostic error log kept in local storage by the error boundary: newest entry first, cut
// to a fixed number of characters so the oldest text is lost first.

export const ERROR_LOG_KEY = "orvelline_error_log";

/** 2 x 1024 x 1024 characters (string units, not bytes). */
export const ERROR_LOG_LIMIT = 2 * 1024 * 1024;

export interface FailureDetails {
  name: string;
  message: string;
  stack?: string;
}

/** Anything thrown, as a name, a message and maybe a stack. */
export function describeFailure(thrown: unknown): FailureDetails {
  if (thrown instanceof Error) return { name: thrown.name, message: thrown.message, stack: thrown.stack };
  return { name: "Error", message: String(thrown) };
}

export function formatErrorEntry(
  failure: FailureDetails,
  componentStack: string | null | undefined,
  at: Date,
): string {
  return (
    `[${at.toISOString()}] ERROR: ${failure.name}: ${failure.message}\n` +
    `Stack: ${failure.stack || "N/A"}\n` +
    `Component Stack: ${componentStack || "N/A"}\n` +
    "---\n"
  );
}

/** Puts the entry in front and cuts the whole text, even in the middle of an older entry. */
export function prependToLog(
  existing: string | null,
  entry: string,
  limit: number = ERROR_LOG_LIMIT,
): string {
  return (entry + (existing ?? "")).slice(0, limit);
}

/** Stores the entry; a full or missing storage is ignored, the error screen shows all the same. */
export function appendToErrorLog(storage: Storage | undefined, entry: string): void {
  try {
    if (!storage) return;
    storage.setItem(ERROR_LOG_KEY, prependToLog(storage.getItem(ERROR_LOG_KEY), entry));
  } catch {
    // Nothing more can be done about a log that cannot be written.
  }
}

/** The text copied by "Copy Diagnostic Report". */
export function diagnosticReport(
  failure: FailureDetails,
  componentStack: string | null | undefined,
  at: Date,
): string {
  return [
    "Orvelline POS Diagnostic Report",
    `Timestamp: ${at.toISOString()}`,
    `Error: ${failure.name}: ${failure.message}`,
    "Stack Trace:",
    failure.stack || "N/A",
    "Component Stack:",
    componentStack || "N/A",
  ]
    .map((line) => `${line}\n`)
    .join("");
}
