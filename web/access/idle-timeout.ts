// How long the terminal may sit without input before it locks itself.

/** The local-storage key of the idle minutes: "1", "5", "10", "30" or "never". */
export const AUTOLOCK_STORAGE_KEY = "orvelline_autolock";
export const DEFAULT_IDLE_MINUTES = 5;
/** The window may lose the focus for this long before the terminal locks. */
export const FOCUS_LOSS_LOCK_MS = 120_000;

/**
 * The idle time in milliseconds, or null for "never". Text that is not a whole positive number of
 * minutes gives the default five: a lock after 0 minutes would lock on every key.
 */
export function idleTimeoutMs(timeoutMinutes: string | null | undefined): number | null {
  if (timeoutMinutes === "never") return null;
  const minutes = Number.parseInt(timeoutMinutes ?? "", 10);
  return (Number.isFinite(minutes) && minutes > 0 ? minutes : DEFAULT_IDLE_MINUTES) * 60_000;
}

/** The stored idle minutes, "5" when absent or unreadable. */
export function readAutolockSetting(
  storage: Pick<Storage, "getItem"> | undefined = browserStorage(),
): string {
  try {
    return storage?.getItem(AUTOLOCK_STORAGE_KEY) ?? String(DEFAULT_IDLE_MINUTES);
  } catch {
    return String(DEFAULT_IDLE_MINUTES);
  }
}

function browserStorage(): Storage | undefined {
  try {
    return typeof window === "undefined" ? undefined : window.localStorage;
  } catch {
    return undefined;
  }
}
