// The lock screen's PIN entry as pure steps: which keys change the digits and when an entry is
// sent for checking. PINs have 4 to 8 digits, so only the eighth digit sends by itself: a shorter
// PIN is sent with Enter, and no entry is ever cut short before its owner has finished typing.

import { formatCountdown } from "../model/lockout";
import { ATTEMPTS_BEFORE_LOCKOUT } from "../model/lockout";
import type { PinVerification } from "../data/user-repository";
import { hasPin, type StaffUser } from "../model/staff-user";

export const MIN_PIN_DIGITS = 4;
export const MAX_PIN_DIGITS = 8;

export type PinKey =
  { kind: "digit"; digit: string } | { kind: "backspace" } | { kind: "clear" } | { kind: "enter" };

export interface PinEntryStep {
  digits: string;
  /** Send `digits` for checking now. */
  submit: boolean;
}

export function pressPinKey(digits: string, key: PinKey): PinEntryStep {
  switch (key.kind) {
    case "digit": {
      if (digits.length >= MAX_PIN_DIGITS) return { digits, submit: false };
      const next = digits + key.digit;
      return { digits: next, submit: next.length === MAX_PIN_DIGITS };
    }
    case "backspace":
      return { digits: digits.slice(0, -1), submit: false };
    case "clear":
      return { digits: "", submit: false };
    case "enter":
      return { digits, submit: digits.length >= MIN_PIN_DIGITS && digits.length <= MAX_PIN_DIGITS };
  }
}

/** The PIN key a key press stands for; shortcuts with Ctrl, Cmd or Alt are none. */
export function pinKeyOf(
  event: Pick<KeyboardEvent, "key" | "ctrlKey" | "metaKey" | "altKey">,
): PinKey | null {
  if (event.ctrlKey || event.metaKey || event.altKey) return null;
  if (/^[0-9]$/.test(event.key)) return { kind: "digit", digit: event.key };
  if (event.key === "Backspace") return { kind: "backspace" };
  if (event.key === "Escape") return { kind: "clear" };
  if (event.key === "Enter") return { kind: "enter" };
  return null;
}

/**
 * The accounts the lock screen offers. While the PIN lock is on, an owner or manager account
 * without a PIN would let anyone in with its powers at a tap, so it is not offered.
 */
export function offeredAccounts(accounts: readonly StaffUser[], pinLockEnabled: boolean): StaffUser[] {
  if (!pinLockEnabled) return [...accounts];
  return accounts.filter((account) => account.role === "cashier" || hasPin(account));
}

/** The message after a wrong PIN. */
export function failureMessage(result: PinVerification): string {
  if (result.isLocked) return `Terminal locked. Try again in ${formatCountdown(result.remainingSeconds)}.`;
  const failed = result.user?.failedAttempts ?? 0;
  const left = ATTEMPTS_BEFORE_LOCKOUT - (failed % ATTEMPTS_BEFORE_LOCKOUT);
  return left > 1
    ? `Incorrect PIN. ${left} attempts remaining.`
    : "Incorrect PIN. Next failed attempt will lock terminal.";
}
