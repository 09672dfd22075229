// Ids of the rows the repositories make: a type prefix, the epoch milliseconds and a short
// random base-36 suffix ("pay_1767225600000_k3x9q"), or a random UUID where the form asks for one.

const BASE36 = "0123456789abcdefghijklmnopqrstuvwxyz";

/** `count` random base-36 characters. */
export function randomBase36(count: number, random: () => number = Math.random): string {
  let text = "";
  for (let i = 0; i < count; i += 1) text += BASE36[Math.floor(random() * 36) % 36];
  return text;
}

/** `prefix`, the epoch milliseconds, "_" and `randomChars` base-36 characters. */
export function timedId(prefix: string, randomChars: number, nowMs: number = Date.now()): string {
  return `${prefix}${Math.trunc(nowMs)}_${randomBase36(randomChars)}`;
}

/** A random UUID; where the runtime offers none, the timed form with `fallbackPrefix`. */
export function randomUuidOr(fallbackPrefix: string): string {
  const crypto = globalThis.crypto as Crypto | undefined;
  if (typeof crypto?.randomUUID === "function") return crypto.randomUUID();
  return timedId(fallbackPrefix, 5);
}
