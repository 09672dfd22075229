// A staff account of the shop as the page works with it: one row of the `users` table.

/** "owner" is the shop owner (the account seeded as "user_owner"); a record without a role is a cashier. */
export type StaffRole = "owner" | "manager" | "cashier";

export const STAFF_ROLES: readonly StaffRole[] = ["owner", "manager", "cashier"];

export interface StaffUser {
  id: string;
  name: string;
  role: StaffRole;
  /** The PIN's PBKDF2 key in hexadecimal; null when the account has no PIN. */
  pinHash: string | null;
  pinSalt: string | null;
  pinIterations: number | null;
  active: boolean;
  /** The highest discount, in percent, the account may give without approval. */
  discountLimitPercent: number;
  createdAt: string;
  lastLoginAt: string | null;
  /** Wrong PINs in a row since the last right one. */
  failedAttempts: number;
  /** ISO-8601 UTC time until which the account is locked out, or null. */
  lockedUntil: string | null;
}

/** The id of the owner account every database is seeded with. */
export const OWNER_USER_ID = "user_owner";

export function hasPin(user: Pick<StaffUser, "pinHash" | "pinSalt">): boolean {
  return Boolean(user.pinHash) && Boolean(user.pinSalt);
}

/** The discount limit a new account of the role gets when none is given. */
export function defaultDiscountLimit(role: StaffRole): number {
  if (role === "owner") return 100;
  if (role === "manager") return 20;
  return 5;
}

/** The first letter of each of the name's first two words, in capitals ("Asha Rao" -> "AR"). */
export function initialsOf(name: string): string {
  return name
    .trim()
    .split(/\s+/)
    .filter(Boolean)
    .slice(0, 2)
    .map((word) => word.charAt(0).toUpperCase())
    .join("");
}
