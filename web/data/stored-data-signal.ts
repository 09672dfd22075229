// The page's one signal that stored data changed: the process-wide driver announces every write
// that went through, so a screen showing stored figures (the dashboard's takings, the rate
// benchmark) loads them again when rates are saved, the shop is set up, a bill is issued or a
// payment taken, whichever screen or dialog did it.

import type { DbDriver } from "./driver";

type Listener = () => void;

const listeners = new Set<Listener>();
let announcing = false;

/** Calls `listener` after stored data changed; answers the function that stops it. */
export function onStoredDataChange(listener: Listener): () => void {
  listeners.add(listener);
  return () => listeners.delete(listener);
}

// A save is often several writes in a row (a snapshot, then the setting it mirrors): listeners
// hear once, after the writes of the same turn are done.
function announce(): void {
  if (announcing) return;
  announcing = true;
  setTimeout(() => {
    announcing = false;
    for (const listener of [...listeners]) listener();
  }, 0);
}

/**
 * The driver, announcing each exec and transaction that succeeded. Everything else is the driver's
 * own, so the wrapped driver is still an instance of its class with all its members.
 */
export function announcingWrites<T extends DbDriver>(driver: T): T {
  const exec: DbDriver["exec"] = async (sql, params) => {
    const outcome = await driver.exec(sql, params);
    announce();
    return outcome;
  };
  const tx: DbDriver["tx"] = async (statements) => {
    await driver.tx(statements);
    announce();
  };
  return new Proxy(driver, {
    get(target, key) {
      if (key === "exec") return exec;
      if (key === "tx") return tx;
      const member: unknown = Reflect.get(target, key, target);
      return typeof member === "function" ? (member as (...args: unknown[]) => unknown).bind(target) : member;
    },
  });
}
