// Chooses the page's one driver, once. The engines are loaded only by the branch that needs
// them: the desktop page loads neither sql.js nor the native binding.

import type { DbDriver } from "./driver";
import { HostDriver } from "./host-driver";
import { announcingWrites } from "./stored-data-signal";
import { isDesktopHost } from "../host/bridge";

/** A script runtime (Node) with no window: the headless data layer. */
function runsWithoutWindow(): boolean {
  return typeof window === "undefined" && typeof globalThis.process?.versions?.node === "string";
}

async function createDriver(): Promise<DbDriver> {
  if (runsWithoutWindow()) {
    const { MemoryDriver } = await import("./memory-driver");
    return MemoryDriver.open(":memory:");
  }
  if (isDesktopHost()) return new HostDriver();
  if (typeof window === "undefined") {
    throw new Error("No database driver fits this runtime: it has neither a window nor a script runtime");
  }
  const { BrowserSqlDriver } = await import("./browser-driver");
  const driver = new BrowserSqlDriver();
  await driver.init();
  return driver;
}

/**
 * Wraps a driver factory so it runs once: callers during the creation wait for the same driver,
 * and a creation that fails is forgotten so the next call (a "Retry Connection") tries again.
 */
export function onceDriver(create: () => Promise<DbDriver>): () => Promise<DbDriver> {
  let pending: Promise<DbDriver> | null = null;
  return () => {
    if (pending) return pending;
    const attempt = create();
    pending = attempt;
    attempt.catch(() => {
      if (pending === attempt) pending = null;
    });
    return attempt;
  };
}

/** The process-wide driver, chosen and created on the first call; its writes are announced to the screens. */
export const getDriver: () => Promise<DbDriver> = onceDriver(async () =>
  announcingWrites(await createDriver()),
);

/** A repository's driver: the one it was given, else the process-wide one. */
export function getActiveDriver(driver?: DbDriver): Promise<DbDriver> {
  return driver ? Promise.resolve(driver) : getDriver();
}
