// The shop's staff accounts (the `users` table) and the owner's recovery code (the setting
// `owner_recovery_code`). Every change is made by a named staff member who must be allowed to
// manage staff accounts, and goes in one transaction with its audit entry.

import { auditEntryStatement } from "./audit-repository";
import { timestamp } from "../engine/dates";
import type { DbDriver, StatementInput } from "./driver";
import { getActiveDriver } from "./get-driver";
import { SETTING_KEYS } from "./setting-keys";
import { settingUpsertStatement } from "./settings-repository";
import { computeLockout, getLockStatus } from "../model/lockout";
import { getCurrentUser, PermissionDeniedError, requirePermission } from "../model/permissions";
import { hashPin, PIN_PBKDF2_ITERATIONS, verifyPin, type PinHash } from "../vault/pin-hash";
import { hashRecoveryCode, verifyRecoveryCode } from "../vault/recovery-code";
import {
  defaultDiscountLimit,
  hasPin,
  STAFF_ROLES,
  type StaffRole,
  type StaffUser,
} from "../model/staff-user";

export const MAX_ACTIVE_USERS = 10;
export const USER_LIMIT_REACHED =
  "Maximum limit of 10 users reached. Deactivate unused accounts to add more.";
export const OWNER_CANNOT_BE_DEACTIVATED = "The primary Owner account cannot be deactivated.";
export const LAST_OWNER_ROLE_FIXED = "The role of the last Owner account cannot be changed.";
/** The acting user of the PIN carried over from the earlier version. */
export const MIGRATION_ACTOR = "system_migration";

export function userNotFound(id: string): string {
  return `User ${id} not found.`;
}

export interface NewStaffUser {
  name: string;
  role: StaffRole;
  /** Empty or absent: the account opens without a PIN. */
  pin?: string | null;
  /** Absent: the role's default (owner 100, manager 20, cashier 5); 0 stays 0. */
  discountLimitPercent?: number | null;
}

export interface StaffUserChanges {
  name?: string;
  role?: StaffRole;
  /** A PIN that is empty after trimming removes the account's PIN. */
  pin?: string;
  discountLimitPercent?: number;
  active?: boolean;
}

/** The answer of the lock screen's PIN check. */
export interface PinVerification {
  success: boolean;
  isLocked: boolean;
  /** Seconds the account stays locked: what is left of an earlier lock, or a new lock's length. */
  remainingSeconds: number;
  /** The account with its updated counter and lock; absent for a missing or deactivated one. */
  user?: StaffUser;
}

interface UserRow {
  id: string;
  name: string;
  role: string;
  pin_hash: string | null;
  pin_salt: string | null;
  pin_iterations: number | null;
  active: number | null;
  discount_limit_percent: number | null;
  created_at: string;
  last_login_at: string | null;
  failed_attempts: number | null;
  locked_until: string | null;
}

function toStaffUser(row: UserRow): StaffUser {
  return {
    id: row.id,
    name: row.name,
    role: (STAFF_ROLES as readonly string[]).includes(row.role) ? (row.role as StaffRole) : "cashier",
    pinHash: row.pin_hash ?? null,
    pinSalt: row.pin_salt ?? null,
    pinIterations: row.pin_iterations ?? null,
    active: Number(row.active) === 1,
    discountLimitPercent: row.discount_limit_percent ?? 5,
    createdAt: row.created_at,
    lastLoginAt: row.last_login_at ?? null,
    failedAttempts: row.failed_attempts ?? 0,
    lockedUntil: row.locked_until ?? null,
  };
}

function newUserId(now: Date): string {
  const suffix = Array.from(crypto.getRandomValues(new Uint8Array(4)), (byte) => (byte % 36).toString(36));
  return `user_${now.getTime()}_${suffix.join("")}`;
}

function isPinHash(value: unknown): value is PinHash {
  const record = value as Partial<PinHash> | null;
  return (
    typeof record === "object" &&
    record !== null &&
    typeof record.hash === "string" &&
    record.hash !== "" &&
    typeof record.salt === "string" &&
    record.salt !== ""
  );
}

const SELECT_USERS = "SELECT * FROM users";
/** Owners first, then by name in the database's plain text order. */
const USER_ORDER = " ORDER BY CASE WHEN role = 'owner' THEN 0 ELSE 1 END, name ASC";

const SET_PIN =
  "UPDATE users SET pin_hash = ?, pin_salt = ?, pin_iterations = ?, failed_attempts = 0, locked_until = NULL WHERE id = ?;";

/** Takes the account's PIN away, with its failed attempts and lock, for writes inside a larger transaction. */
export function pinRemovalStatement(userId: string): StatementInput {
  return {
    sql: "UPDATE users SET pin_hash = NULL, pin_salt = NULL, failed_attempts = 0, locked_until = NULL WHERE id = ?;",
    params: [userId],
  };
}

export class UserRepository {
  constructor(private readonly driver?: DbDriver) {}

  /** The active accounts, or all of them, owners first and then by name. */
  async list(includeInactive = false): Promise<StaffUser[]> {
    const where = includeInactive ? "" : " WHERE active = 1";
    const rows = await this.query<UserRow>(`${SELECT_USERS}${where}${USER_ORDER};`);
    return rows.map(toStaffUser);
  }

  async getById(id: string): Promise<StaffUser | null> {
    const rows = await this.query<UserRow>(`${SELECT_USERS} WHERE id = ? LIMIT 1;`, [id]);
    return rows.length > 0 ? toStaffUser(rows[0]) : null;
  }

  /** An active owner account. */
  async getOwner(): Promise<StaffUser | null> {
    const rows = await this.query<UserRow>(`${SELECT_USERS} WHERE role = 'owner' AND active = 1 LIMIT 1;`);
    return rows.length > 0 ? toStaffUser(rows[0]) : null;
  }

  /** Whether any active account has a PIN: without one, a lock would lock nothing. */
  async hasAnyPin(): Promise<boolean> {
    const rows = await this.query<{ count: number }>(
      "SELECT COUNT(*) AS count FROM users WHERE active = 1 AND pin_hash IS NOT NULL AND pin_hash <> '';",
    );
    return Number(rows[0]?.count ?? 0) > 0;
  }

  async create(input: NewStaffUser, actingUserId?: string): Promise<StaffUser> {
    const actor = await this.authorise(actingUserId);
    if (!STAFF_ROLES.includes(input.role)) throw new Error(`Unknown staff role "${String(input.role)}".`);
    if ((await this.countActive()) >= MAX_ACTIVE_USERS) throw new Error(USER_LIMIT_REACHED);
    const now = new Date();
    const id = newUserId(now);
    const pin = input.pin ? await hashPin(input.pin) : null;
    const limit = input.discountLimitPercent ?? defaultDiscountLimit(input.role);
    await this.transaction([
      {
        sql:
          "INSERT INTO users (id, name, role, pin_hash, pin_salt, pin_iterations, active, discount_limit_percent, " +
          "created_at, last_login_at, failed_attempts, locked_until) VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?, NULL, 0, NULL);",
        params: [
          id,
          input.name.trim(),
          input.role,
          pin?.hash ?? null,
          pin?.salt ?? null,
          pin?.iterations ?? PIN_PBKDF2_ITERATIONS,
          limit,
          timestamp(now),
        ],
      },
      this.audit(id, "user.created", { name: input.name, role: input.role, hasPin: pin !== null }, actor),
    ]);
    return this.mustGet(id);
  }

  async update(id: string, changes: StaffUserChanges, actingUserId?: string): Promise<StaffUser> {
    const actor = await this.authorise(actingUserId);
    const existing = await this.mustGet(id);
    const active = changes.active ?? existing.active;
    const role = changes.role ?? existing.role;
    if (!STAFF_ROLES.includes(role)) throw new Error(`Unknown staff role "${String(role)}".`);
    if (existing.role === "owner") {
      if (!active) throw new Error(OWNER_CANNOT_BE_DEACTIVATED);
      if (role !== "owner" && (await this.countActiveOwners(id)) === 0)
        throw new Error(LAST_OWNER_ROLE_FIXED);
    }
    if (active && !existing.active && (await this.countActive()) >= MAX_ACTIVE_USERS) {
      throw new Error(USER_LIMIT_REACHED);
    }
    let pin: Pick<StaffUser, "pinHash" | "pinSalt" | "pinIterations"> = existing;
    if (changes.pin !== undefined) {
      if (changes.pin.trim() === "") {
        pin = { pinHash: null, pinSalt: null, pinIterations: existing.pinIterations };
      } else {
        const hashed = await hashPin(changes.pin);
        pin = { pinHash: hashed.hash, pinSalt: hashed.salt, pinIterations: hashed.iterations };
      }
    }
    const name = changes.name !== undefined ? changes.name.trim() : existing.name;
    await this.transaction([
      {
        sql:
          "UPDATE users SET name = ?, role = ?, pin_hash = ?, pin_salt = ?, pin_iterations = ?, " +
          "discount_limit_percent = ?, active = ? WHERE id = ?;",
        params: [
          name,
          role,
          pin.pinHash,
          pin.pinSalt,
          pin.pinIterations,
          changes.discountLimitPercent ?? existing.discountLimitPercent,
          active ? 1 : 0,
          id,
        ],
      },
      this.audit(id, "user.updated", { name, role, active, pinChanged: changes.pin !== undefined }, actor),
    ]);
    return this.mustGet(id);
  }

  /** Sets a new PIN and clears the account's failed attempts and lock. */
  async setPin(id: string, pin: string, actingUserId?: string): Promise<void> {
    const actor = await this.authorise(actingUserId);
    await this.mustGet(id);
    const hashed = await hashPin(pin);
    await this.transaction([
      { sql: SET_PIN, params: [hashed.hash, hashed.salt, hashed.iterations, id] },
      this.audit(id, "user.pin_reset", { by: actor }, actor),
    ]);
  }

  /**
   * The owner's new PIN together with the new recovery code that goes with it: both, and the
   * audit entry, are written in one transaction, so a PIN is never in force without its code.
   */
  async setOwnerPin(
    ownerId: string,
    pin: string,
    recoveryCode: string,
    actingUserId?: string,
  ): Promise<void> {
    const actor = await this.authorise(actingUserId);
    const owner = await this.mustGet(ownerId);
    if (owner.role !== "owner") throw new Error(`User ${ownerId} is not an Owner account.`);
    const hashed = await hashPin(pin);
    const code = await hashRecoveryCode(recoveryCode);
    await this.transaction([
      { sql: SET_PIN, params: [hashed.hash, hashed.salt, hashed.iterations, ownerId] },
      settingUpsertStatement(SETTING_KEYS.ownerRecoveryCode, code),
      this.audit(ownerId, "user.pin_reset", { by: actor, recoveryCodeIssued: true }, actor),
    ]);
  }

  /** A missing account is ignored; an owner account cannot be deactivated. */
  async deactivate(id: string, actingUserId?: string): Promise<void> {
    const actor = await this.authorise(actingUserId);
    const existing = await this.getById(id);
    if (!existing) return;
    if (existing.role === "owner") throw new Error(OWNER_CANNOT_BE_DEACTIVATED);
    await this.transaction([
      { sql: "UPDATE users SET active = 0 WHERE id = ?;", params: [id] },
      this.audit(id, "user.deactivated", { name: existing.name }, actor),
    ]);
  }

  /**
   * The lock screen's check. A locked account is refused without looking at the PIN; a wrong PIN
   * counts, and from the fifth in a row locks the account for longer each time. Only a right PIN,
   * a new PIN or the recovery code reset the count.
   */
  async verifyUserPin(id: string, pin: string, now: Date = new Date()): Promise<PinVerification> {
    const user = await this.getById(id);
    if (!user || !user.active) return { success: false, isLocked: false, remainingSeconds: 0 };
    const lock = getLockStatus(user.lockedUntil, now);
    if (lock.isLocked)
      return { success: false, isLocked: true, remainingSeconds: lock.remainingSeconds, user };
    if (!hasPin(user)) return { success: true, isLocked: false, remainingSeconds: 0, user };

    const iterations = user.pinIterations ?? PIN_PBKDF2_ITERATIONS;
    if (await verifyPin(pin, user.pinHash, user.pinSalt, iterations)) {
      const lastLoginAt = timestamp(now);
      await this.exec(
        "UPDATE users SET failed_attempts = 0, locked_until = NULL, last_login_at = ? WHERE id = ?;",
        [lastLoginAt, id],
      );
      return {
        success: true,
        isLocked: false,
        remainingSeconds: 0,
        user: { ...user, failedAttempts: 0, lockedUntil: null, lastLoginAt },
      };
    }

    // Counted in SQL, so two checks running at once cannot both write the same count.
    await this.exec("UPDATE users SET failed_attempts = COALESCE(failed_attempts, 0) + 1 WHERE id = ?;", [
      id,
    ]);
    const counted = await this.query<{ failed_attempts: number }>(
      "SELECT failed_attempts FROM users WHERE id = ?;",
      [id],
    );
    const failedAttempts = Number(counted[0]?.failed_attempts ?? user.failedAttempts + 1);
    const lockout = computeLockout(failedAttempts, now);
    await this.exec("UPDATE users SET locked_until = ? WHERE id = ?;", [lockout.lockedUntil, id]);
    return {
      success: false,
      isLocked: lockout.isLocked,
      remainingSeconds: lockout.lockDurationSeconds,
      user: { ...user, failedAttempts, lockedUntil: lockout.lockedUntil },
    };
  }

  /** Replaces the stored recovery code; the code itself is never stored, only its hash. */
  async saveOwnerRecoveryCode(code: string, actingUserId?: string): Promise<void> {
    await this.authorise(actingUserId);
    const hashed = await hashRecoveryCode(code);
    const { sql, params } = settingUpsertStatement(SETTING_KEYS.ownerRecoveryCode, hashed);
    await this.exec(sql, params);
  }

  /** Whether a usable recovery code is stored. */
  async hasOwnerRecoveryCode(): Promise<boolean> {
    return (await this.readRecoveryHash()) !== null;
  }

  /**
   * Clears the owner's PIN when `code` is the stored recovery code. The code stays valid until the
   * owner's next PIN issues a new one.
   */
  async verifyAndResetWithRecoveryCode(code: string): Promise<boolean> {
    const stored = await this.readRecoveryHash();
    if (!stored) return false;
    const iterations = stored.iterations ?? PIN_PBKDF2_ITERATIONS;
    if (!(await verifyRecoveryCode(code, stored.hash, stored.salt, iterations))) return false;
    const owner = await this.getOwner();
    if (!owner) return false;
    await this.transaction([
      pinRemovalStatement(owner.id),
      this.audit(
        owner.id,
        "user.recovery_code_used",
        { note: "Owner PIN reset via recovery code verification" },
        owner.id,
      ),
    ]);
    return true;
  }

  /** Gives an owner without a PIN the PIN carried over from the earlier version. */
  async migrateLegacyPin(pin: unknown): Promise<void> {
    if (typeof pin !== "string" || !/^[0-9]{4,8}$/.test(pin)) return;
    const owner = await this.getOwner();
    if (!owner || hasPin(owner)) return;
    const hashed = await hashPin(pin);
    await this.transaction([
      { sql: SET_PIN, params: [hashed.hash, hashed.salt, hashed.iterations, owner.id] },
      this.audit(owner.id, "user.pin_reset", { by: MIGRATION_ACTOR }, MIGRATION_ACTOR),
    ]);
  }

  /**
   * The acting user's id after checking, on the stored account, that it may manage staff; absent
   * means the terminal's current user.
   */
  private async authorise(actingUserId: string | undefined): Promise<string> {
    const id = actingUserId ?? getCurrentUser().id;
    const actor = await this.getById(id);
    if (!actor) {
      throw new PermissionDeniedError(
        `Not allowed: "${id}" is not a staff account, so it may not manage staff accounts.`,
        "manageUsers",
        "denied",
      );
    }
    requirePermission("manageUsers", actor);
    return id;
  }

  private async readRecoveryHash(): Promise<(Omit<PinHash, "iterations"> & { iterations?: number }) | null> {
    const rows = await this.query<{ value: string | null }>(
      "SELECT value FROM settings WHERE key = ? LIMIT 1;",
      [SETTING_KEYS.ownerRecoveryCode],
    );
    const text = rows[0]?.value;
    if (!text) return null;
    try {
      const parsed: unknown = JSON.parse(text);
      return isPinHash(parsed) ? parsed : null;
    } catch {
      return null;
    }
  }

  private async mustGet(id: string): Promise<StaffUser> {
    const user = await this.getById(id);
    if (!user) throw new Error(userNotFound(id));
    return user;
  }

  private async countActive(): Promise<number> {
    const rows = await this.query<{ count: number }>("SELECT COUNT(*) AS count FROM users WHERE active = 1;");
    return Number(rows[0]?.count ?? 0);
  }

  private async countActiveOwners(exceptId: string): Promise<number> {
    const rows = await this.query<{ count: number }>(
      "SELECT COUNT(*) AS count FROM users WHERE active = 1 AND role = 'owner' AND id <> ?;",
      [exceptId],
    );
    return Number(rows[0]?.count ?? 0);
  }

  private audit(userId: string, action: string, payload: unknown, actor: string): StatementInput {
    return auditEntryStatement({ entityType: "user", entityId: userId, action, payload, userId: actor });
  }

  private async query<T>(sql: string, params: unknown[] = []): Promise<T[]> {
    return (await getActiveDriver(this.driver)).query<T>(sql, params);
  }

  private async exec(sql: string, params: readonly unknown[] = []): Promise<void> {
    await (await getActiveDriver(this.driver)).exec(sql, params);
  }

  private async transaction(statements: StatementInput[]): Promise<void> {
    await (await getActiveDriver(this.driver)).tx(statements);
  }
}
