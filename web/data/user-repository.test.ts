// The staff store on every driver: the in-memory one, the browser preview's and the real host core.

import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { DRIVER_KINDS, openDriver, type OpenedDriver } from "../../tests/harness/drivers";
import { AuditRepository } from "./audit-repository";
import { runMigrations } from "./schema/run-migrations";
import { SettingsRepository } from "./settings-repository";
import { DEFAULT_OWNER_USER, PermissionDeniedError, setCurrentUser } from "../model/permissions";
import { PIN_PBKDF2_ITERATIONS, verifyPin } from "../vault/pin-hash";
import { generateRecoveryCode } from "../vault/recovery-code";
import { OWNER_USER_ID, type StaffUser } from "../model/staff-user";
import { UserRepository } from "./user-repository";

const T0 = new Date("2026-03-01T10:00:00.000Z");
const after = (seconds: number) => new Date(T0.getTime() + seconds * 1000);

describe.each(DRIVER_KINDS)("UserRepository on the %s driver", (kind) => {
  let subject: OpenedDriver;
  let users: UserRepository;
  let audit: AuditRepository;

  beforeEach(async () => {
    subject = await openDriver(kind);
    await runMigrations(subject.driver);
    users = new UserRepository(subject.driver);
    audit = new AuditRepository(subject.driver);
  });
  afterEach(async () => {
    setCurrentUser(DEFAULT_OWNER_USER);
    await subject.close();
  });

  const auditRows = async () => (await audit.list({ entityType: "user" })).items.reverse();

  it("starts with the seeded owner alone, without a PIN", async () => {
    expect(await users.list()).toMatchObject([
      {
        id: OWNER_USER_ID,
        name: "Owner",
        role: "owner",
        active: true,
        discountLimitPercent: 100,
        pinHash: null,
      },
    ]);
    expect(await users.getOwner()).toMatchObject({ id: OWNER_USER_ID, failedAttempts: 0, lockedUntil: null });
    expect(await users.hasAnyPin()).toBe(false);
    expect(await users.hasOwnerRecoveryCode()).toBe(false);
    expect(await users.getById("nobody")).toBeNull();
  });

  it("creates accounts with the role's default limit, a trimmed name and the acting user in the audit", async () => {
    const manager = await users.create({ name: "  Vikram Shah ", role: "manager", pin: "2468" });
    const generous = await users.create({ name: "Zoya", role: "cashier", discountLimitPercent: 0 });
    expect(manager).toMatchObject({
      name: "Vikram Shah",
      role: "manager",
      discountLimitPercent: 20,
      active: true,
    });
    expect(manager.id).toMatch(/^user_\d+_[0-9a-z]{4}$/);
    expect(await verifyPin("2468", manager.pinHash, manager.pinSalt, manager.pinIterations ?? 0)).toBe(true);
    expect(generous).toMatchObject({ discountLimitPercent: 0, pinHash: null, pinSalt: null });
    expect(generous.pinIterations).toBe(PIN_PBKDF2_ITERATIONS);
    expect(await users.hasAnyPin()).toBe(true);
    expect(await auditRows()).toMatchObject([
      {
        action: "user.created",
        entity_id: manager.id,
        user_id: OWNER_USER_ID,
        payload_json: JSON.stringify({ name: "  Vikram Shah ", role: "manager", hasPin: true }),
      },
      { action: "user.created", entity_id: generous.id, user_id: OWNER_USER_ID },
    ]);
    await expect(users.create({ name: "Bad", role: "cashier", pin: "12" })).rejects.toThrow(
      "PIN must be between 4 and 8 digits (numeric only)",
    );
    expect(await users.list(true)).toHaveLength(3);
  });

  it("keeps at most ten active accounts, lists owners first and hides deactivated ones", async () => {
    const created: StaffUser[] = [];
    for (let i = 0; i < 9; i++) created.push(await users.create({ name: `Aaron ${i}`, role: "cashier" }));
    await expect(users.create({ name: "Eleventh", role: "cashier" })).rejects.toThrow(
      "Maximum limit of 10 users reached. Deactivate unused accounts to add more.",
    );
    await users.deactivate(created[3].id);
    await users.create({ name: "Eleventh", role: "cashier" });
    expect(await users.list()).toHaveLength(10);
    const all = await users.list(true);
    expect(all).toHaveLength(11);
    expect(all[0].id).toBe(OWNER_USER_ID);
    expect(all.find((user) => user.id === created[3].id)?.active).toBe(false);
    // Bringing a deactivated account back counts towards the limit too.
    await expect(users.update(created[3].id, { active: true })).rejects.toThrow(/Maximum limit of 10 users/);
  });

  it("lets only a user allowed to manage staff change accounts, checked on the stored account", async () => {
    const manager = await users.create({ name: "Vikram", role: "manager" });
    const cashier = await users.create({ name: "Meera", role: "cashier" });
    const changes: Array<[string, (actor: string) => Promise<unknown>]> = [
      ["create", (actor) => users.create({ name: "X", role: "cashier" }, actor)],
      ["update", (actor) => users.update(cashier.id, { discountLimitPercent: 90 }, actor)],
      ["setPin", (actor) => users.setPin(cashier.id, "1234", actor)],
      ["setOwnerPin", (actor) => users.setOwnerPin(OWNER_USER_ID, "1234", generateRecoveryCode(), actor)],
      ["deactivate", (actor) => users.deactivate(cashier.id, actor)],
      ["saveOwnerRecoveryCode", (actor) => users.saveOwnerRecoveryCode(generateRecoveryCode(), actor)],
    ];
    for (const [, change] of changes) {
      await expect(change(manager.id)).rejects.toThrow(
        "Not allowed: Vikram (manager) may not manage staff accounts.",
      );
      await expect(change(cashier.id)).rejects.toBeInstanceOf(PermissionDeniedError);
      await expect(change("user_ghost")).rejects.toThrow('"user_ghost" is not a staff account');
    }
    // Without an acting user the terminal's current user acts.
    setCurrentUser(cashier);
    await expect(users.create({ name: "X", role: "cashier" })).rejects.toThrow("Meera (cashier) may not");
    // A stale record claiming to be the owner does not help: the stored account decides.
    await users.deactivate(manager.id, OWNER_USER_ID);
    setCurrentUser({ ...manager, role: "owner" });
    await expect(users.create({ name: "X", role: "cashier" })).rejects.toThrow(
      "account of Vikram is deactivated",
    );

    expect(await users.list(true)).toHaveLength(3);
    expect(await users.getById(cashier.id)).toMatchObject({
      pinHash: null,
      discountLimitPercent: 5,
      active: true,
    });
    expect(await users.hasOwnerRecoveryCode()).toBe(false);
  });

  it("records the real acting user of every change", async () => {
    const partner = await users.create({ name: "Second Owner", role: "owner" });
    const cashier = await users.create({ name: "Meera", role: "cashier" }, partner.id);
    await users.update(cashier.id, { name: "Meera K", pin: "" }, partner.id);
    await users.setPin(cashier.id, "1357", partner.id);
    await users.deactivate(cashier.id, partner.id);
    const rows = (await auditRows()).slice(1);
    expect(rows.map((row) => [row.action, row.user_id])).toEqual([
      ["user.created", partner.id],
      ["user.updated", partner.id],
      ["user.pin_reset", partner.id],
      ["user.deactivated", partner.id],
    ]);
    expect(JSON.parse(rows[1].payload_json ?? "")).toEqual({
      name: "Meera K",
      role: "cashier",
      active: true,
      pinChanged: true,
    });
    expect(JSON.parse(rows[2].payload_json ?? "")).toEqual({ by: partner.id });
  });

  it("refuses to change unknown accounts, deactivate an owner or change the last owner's role", async () => {
    await expect(users.setPin("user_missing", "1234")).rejects.toThrow("User user_missing not found.");
    await expect(users.update("user_missing", { name: "X" })).rejects.toThrow("User user_missing not found.");
    await users.deactivate("user_missing");
    await expect(users.deactivate(OWNER_USER_ID)).rejects.toThrow(
      "The primary Owner account cannot be deactivated.",
    );
    await expect(users.update(OWNER_USER_ID, { active: false })).rejects.toThrow(
      "The primary Owner account cannot be deactivated.",
    );
    await expect(users.update(OWNER_USER_ID, { role: "manager" })).rejects.toThrow(
      "The role of the last Owner account cannot be changed.",
    );
    expect(await users.getOwner()).toMatchObject({ id: OWNER_USER_ID, role: "owner", active: true });
    // With a second owner in the shop the first may step down.
    await users.create({ name: "Partner", role: "owner" });
    expect(await users.update(OWNER_USER_ID, { role: "manager" })).toMatchObject({ role: "manager" });
  });

  it("updates a PIN, clears it with an empty one, and leaves the failure count alone", async () => {
    const cashier = await users.create({ name: "Meera", role: "cashier", pin: "1111" });
    await users.verifyUserPin(cashier.id, "0000", T0);
    const changed = await users.update(cashier.id, { pin: "2222", discountLimitPercent: 7.5 });
    expect(changed).toMatchObject({ failedAttempts: 1, discountLimitPercent: 7.5 });
    expect(await verifyPin("2222", changed.pinHash, changed.pinSalt)).toBe(true);
    const cleared = await users.update(cashier.id, { pin: "  " });
    expect(cleared).toMatchObject({ pinHash: null, pinSalt: null, pinIterations: PIN_PBKDF2_ITERATIONS });
  });

  it("locks out after five wrong PINs, refuses the right one meanwhile, locks longer next time", async () => {
    const cashier = await users.create({ name: "Meera", role: "cashier", pin: "4321" });
    for (let attempt = 1; attempt <= 4; attempt++) {
      expect(await users.verifyUserPin(cashier.id, "0000", T0)).toMatchObject({
        success: false,
        isLocked: false,
        remainingSeconds: 0,
        user: { failedAttempts: attempt, lockedUntil: null },
      });
    }
    expect(await users.verifyUserPin(cashier.id, "0000", T0)).toMatchObject({
      success: false,
      isLocked: true,
      remainingSeconds: 30,
      user: { failedAttempts: 5, lockedUntil: after(30).toISOString() },
    });
    // The right PIN during the lock is refused without being looked at, and counts nothing.
    expect(await users.verifyUserPin(cashier.id, "4321", after(10))).toMatchObject({
      success: false,
      isLocked: true,
      remainingSeconds: 20,
      user: { failedAttempts: 5 },
    });
    expect(await users.verifyUserPin(cashier.id, "0000", after(31))).toMatchObject({
      isLocked: true,
      remainingSeconds: 60,
      user: { failedAttempts: 6, lockedUntil: after(91).toISOString() },
    });
    const opened = await users.verifyUserPin(cashier.id, "4321", after(92));
    expect(opened).toMatchObject({ success: true, user: { failedAttempts: 0, lockedUntil: null } });
    expect(await users.getById(cashier.id)).toMatchObject({
      failedAttempts: 0,
      lockedUntil: null,
      lastLoginAt: after(92).toISOString(),
    });
  });

  it("opens an account without a PIN whatever is typed, never a deactivated or missing one", async () => {
    const open = await users.create({ name: "Open", role: "cashier" });
    const gone = await users.create({ name: "Gone", role: "cashier", pin: "5555" });
    await users.deactivate(gone.id);
    expect(await users.verifyUserPin(open.id, "9")).toMatchObject({ success: true, user: { id: open.id } });
    expect(await users.verifyUserPin(gone.id, "5555")).toEqual({
      success: false,
      isLocked: false,
      remainingSeconds: 0,
    });
    expect(await users.verifyUserPin("user_missing", "5555")).toEqual({
      success: false,
      isLocked: false,
      remainingSeconds: 0,
    });
  });

  it("a new PIN resets the failures and the lock", async () => {
    const cashier = await users.create({ name: "Meera", role: "cashier", pin: "4321" });
    for (let attempt = 0; attempt < 5; attempt++) await users.verifyUserPin(cashier.id, "0000", T0);
    await users.setPin(cashier.id, "8765");
    expect(await users.getById(cashier.id)).toMatchObject({ failedAttempts: 0, lockedUntil: null });
    expect(await users.verifyUserPin(cashier.id, "8765", after(1))).toMatchObject({ success: true });
  });

  it("sets the owner's PIN and recovery code together; the code, typed loosely, clears the PIN", async () => {
    const code = generateRecoveryCode();
    await users.setOwnerPin(OWNER_USER_ID, "24682468", code);
    expect(await users.hasOwnerRecoveryCode()).toBe(true);
    const stored = await new SettingsRepository(subject.driver).get<Record<string, unknown>>(
      "owner_recovery_code",
    );
    expect(Object.keys(stored ?? {}).sort()).toEqual(["hash", "iterations", "salt"]);
    expect(await users.verifyUserPin(OWNER_USER_ID, "24682468")).toMatchObject({ success: true });

    expect(await users.verifyAndResetWithRecoveryCode(code.slice(0, -1))).toBe(false);
    expect(await users.verifyAndResetWithRecoveryCode("AAAA-AAAA-AAAA-AAAA")).toBe(false);
    expect(await users.verifyAndResetWithRecoveryCode(code.toLowerCase().replaceAll("-", ""))).toBe(true);
    expect(await users.getOwner()).toMatchObject({ pinHash: null, pinSalt: null, failedAttempts: 0 });
    expect(await users.hasAnyPin()).toBe(false);
    expect((await auditRows()).map((row) => [row.action, row.user_id, row.payload_json])).toEqual([
      ["user.pin_reset", OWNER_USER_ID, JSON.stringify({ by: OWNER_USER_ID, recoveryCodeIssued: true })],
      [
        "user.recovery_code_used",
        OWNER_USER_ID,
        JSON.stringify({ note: "Owner PIN reset via recovery code verification" }),
      ],
    ]);

    // The next PIN issues a new code; the old one stops working.
    const next = generateRecoveryCode();
    await users.setOwnerPin(OWNER_USER_ID, "1357", next);
    expect(await users.verifyAndResetWithRecoveryCode(code)).toBe(false);
    expect(await users.verifyAndResetWithRecoveryCode(next)).toBe(true);
  });

  it("writes nothing of the owner's PIN when storing its recovery code fails", async () => {
    await subject.driver.exec(
      "CREATE TRIGGER refuse_recovery_code BEFORE INSERT ON settings WHEN NEW.key = 'owner_recovery_code' " +
        "BEGIN SELECT RAISE(ABORT, 'settings are read-only'); END;",
    );
    await expect(users.setOwnerPin(OWNER_USER_ID, "1234", generateRecoveryCode())).rejects.toThrow(
      /settings are read-only/,
    );
    expect(await users.getOwner()).toMatchObject({ pinHash: null });
    expect(await users.hasOwnerRecoveryCode()).toBe(false);
    expect(await auditRows()).toEqual([]);
  });

  it("refuses a PIN or code that breaks its rule before writing, and an account that is not an owner", async () => {
    const cashier = await users.create({ name: "Meera", role: "cashier" });
    await expect(users.setOwnerPin(OWNER_USER_ID, "12", generateRecoveryCode())).rejects.toThrow(
      "PIN must be between 4 and 8 digits (numeric only)",
    );
    await expect(users.setOwnerPin(OWNER_USER_ID, "1234", "ABCD-EFGH")).rejects.toThrow(
      "Invalid recovery code format.",
    );
    await expect(users.setOwnerPin(cashier.id, "1234", generateRecoveryCode())).rejects.toThrow(
      `User ${cashier.id} is not an Owner account.`,
    );
    await expect(users.setOwnerPin("user_missing", "1234", generateRecoveryCode())).rejects.toThrow(
      "User user_missing not found.",
    );
    expect(await users.hasAnyPin()).toBe(false);
  });

  it("answers no recovery code for an empty or unreadable setting", async () => {
    const settings = new SettingsRepository(subject.driver);
    for (const value of [null, "", { hash: "", salt: "" }]) {
      await settings.set("owner_recovery_code", value);
      expect(await users.hasOwnerRecoveryCode()).toBe(false);
      expect(await users.verifyAndResetWithRecoveryCode(generateRecoveryCode())).toBe(false);
    }
    await subject.driver.exec("UPDATE settings SET value = '{not json' WHERE key = 'owner_recovery_code';");
    expect(await users.hasOwnerRecoveryCode()).toBe(false);
  });

  it("carries the earlier version's PIN over to an owner without one, and only then", async () => {
    await users.migrateLegacyPin("12ab");
    await users.migrateLegacyPin(1234);
    expect(await users.hasAnyPin()).toBe(false);
    await users.migrateLegacyPin("9876");
    expect(await users.verifyUserPin(OWNER_USER_ID, "9876")).toMatchObject({ success: true });
    await users.migrateLegacyPin("1111");
    expect(await users.verifyUserPin(OWNER_USER_ID, "9876")).toMatchObject({ success: true });
    expect((await auditRows()).map((row) => row.user_id)).toEqual(["system_migration"]);
  });
});
