// The desktop host's command bridge, as the page sees it.
//
// The host defines `window.__ORVELLINE__` before any page script runs. `invoke` resolves with the
// command's JSON answer or rejects with the host's plain error text (a string, not an Error).
// Arguments must be JSON values: one holding a function, a Symbol, a Promise, a Map or a DOM node
// anywhere is refused at once ("Argument at params[0] is a function; only JSON values can be
// sent"), so a forgotten `await` in an argument fails loudly instead of waiting for ever.

export interface HostBridge {
  invoke<T = unknown>(command: string, args?: Record<string, unknown>): Promise<T>;
}

declare global {
  interface Window {
    __ORVELLINE__?: HostBridge;
  }
}

/** The one test of "is the desktop host present" that every caller uses. */
export function isDesktopHost(): boolean {
  return typeof window !== "undefined" && typeof window.__ORVELLINE__?.invoke === "function";
}

/** True when the page runs in a plain browser: a window, but no desktop host behind it. */
export function isBrowserPreview(): boolean {
  return typeof window !== "undefined" && !isDesktopHost();
}

/** Calls a host command; throws when the page runs without the host. */
export function invokeHost<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  const bridge = typeof window !== "undefined" ? window.__ORVELLINE__ : undefined;
  if (!bridge) return Promise.reject(new Error(`The desktop host is not present to run ${command}`));
  return bridge.invoke<T>(command, args);
}
