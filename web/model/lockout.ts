// The lockout that slows down guessing: after the fifth wrong PIN in a row the account waits,
// longer after every further wrong one, until a right PIN (or a new one) resets the count.

/** Failed attempts from which each lock applies, longest first. */
const LOCKOUT_SCHEDULE: ReadonlyArray<{ fromAttempts: number; seconds: number }> = [
  { fromAttempts: 9, seconds: 900 },
  { fromAttempts: 8, seconds: 300 },
  { fromAttempts: 7, seconds: 120 },
  { fromAttempts: 6, seconds: 60 },
  { fromAttempts: 5, seconds: 30 },
];

/** The failures that may be made before the first lock. */
export const ATTEMPTS_BEFORE_LOCKOUT = 5;

export interface Lockout {
  isLocked: boolean;
  lockedUntil: string | null;
  lockDurationSeconds: number;
}

export interface LockStatus {
  isLocked: boolean;
  remainingSeconds: number;
}

/** Seconds of lock after `failedAttempts` wrong PINs in a row; 0 below five. */
export function lockoutSeconds(failedAttempts: number): number {
  return LOCKOUT_SCHEDULE.find((step) => failedAttempts >= step.fromAttempts)?.seconds ?? 0;
}

export function computeLockout(failedAttempts: number, now: Date = new Date()): Lockout {
  const seconds = lockoutSeconds(failedAttempts);
  if (seconds === 0) return { isLocked: false, lockedUntil: null, lockDurationSeconds: 0 };
  return {
    isLocked: true,
    lockedUntil: new Date(now.getTime() + seconds * 1000).toISOString(),
    lockDurationSeconds: seconds,
  };
}

/** Whether a lock until `lockedUntil` still holds, with the seconds left rounded up. */
export function getLockStatus(lockedUntil: string | null | undefined, now: Date = new Date()): LockStatus {
  if (!lockedUntil) return { isLocked: false, remainingSeconds: 0 };
  const remaining = new Date(lockedUntil).getTime() - now.getTime();
  if (!(remaining > 0)) return { isLocked: false, remainingSeconds: 0 };
  return { isLocked: true, remainingSeconds: Math.ceil(remaining / 1000) };
}

/** "m:ss": 900 seconds is "15:00", 30 is "0:30". */
export function formatCountdown(seconds: number): string {
  const whole = Math.max(0, Math.ceil(seconds));
  return `${Math.floor(whole / 60)}:${String(whole % 60).padStart(2, "0")}`;
}
