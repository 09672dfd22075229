import { pbkdf2Sync } from "node:crypto";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { DEFAULT_OWNER_USER, setCurrentUser } from "../model/permissions";
import { verifyRecoveryCode } from "../vault/recovery-code";
import type { StaffUser } from "../model/staff-user";
import { LegacyStore } from "../data/legacy-store";
import type { MemoryDriver } from "../data/memory-driver";
import { SettingsRepository } from "../data/settings-repository";
import { migratedMemoryDriver } from "../data/test-fixtures";
import { DEFAULT_BOUTIQUE_PROFILE, type BoutiqueProfile } from "../model/boutique-profile";
import { completeSetupWizard, SetupRefusal, type SetupFinish } from "./complete-setup";
import { buildWizardProfile, initialWizardValues, invoiceSeriesPrefix } from "./setup-wizard-values";

const NOW = new Date("2026-12-17T08:00:00.000Z");

/** Local storage that refuses every write, as a full quota does: the mirror must not matter. */
const fullStorage = {
  getItem: () => null,
  setItem: () => {
    throw new Error("QuotaExceededError");
  },
} as unknown as Storage;

let driver: MemoryDriver;
beforeEach(async () => {
  driver = await migratedMemoryDriver();
});
afterEach(() => {
  driver.close();
  setCurrentUser(DEFAULT_OWNER_USER);
});

function firstRunProfile(name = "Maison Aurum"): BoutiqueProfile {
  const values = { ...initialWizardValues(DEFAULT_BOUTIQUE_PROFILE, true), name, taxId: "27AABCU9603R1ZM" };
  return buildWizardProfile(values, DEFAULT_BOUTIQUE_PROFILE);
}

function finish(
  overrides: Partial<SetupFinish> = {},
): Promise<Awaited<ReturnType<typeof completeSetupWizard>>> {
  return completeSetupWizard(
    {
      profile: firstRunProfile(),
      pin: "",
      pinConfirm: "",
      billStyle: "luxury-gold-black",
      rerun: false,
      ...overrides,
    },
    { driver, now: NOW, legacy: new LegacyStore(fullStorage) },
  );
}

async function ownerPin(): Promise<{
  pin_hash: string | null;
  pin_salt: string | null;
  pin_iterations: number;
}> {
  const [row] = await driver.query<{
    pin_hash: string | null;
    pin_salt: string | null;
    pin_iterations: number;
  }>("SELECT pin_hash, pin_salt, pin_iterations FROM users WHERE id = 'user_owner';");
  return row;
}

async function snapshots(): Promise<
  { id: string; rates_json: string; source: string; fetched_at: string }[]
> {
  return driver.query("SELECT id, rates_json, source, fetched_at FROM rate_snapshots;");
}

describe("completeSetupWizard", () => {
  it("writes the profile, the wizard's settings, the invoice series and one zero snapshot", async () => {
    const settings = new SettingsRepository(driver);
    await settings.set("templateDefaults", { receipt: "thermal-receipt" });
    await settings.set("onboardingDraft", { step: 3, name: "Maison Aurum" });

    const outcome = await finish();

    expect(outcome.recoveryCode).toBeUndefined();
    expect(outcome.profile).toMatchObject({
      name: "Maison Aurum",
      countryCode: "IN",
      isPinLockEnabled: false,
    });
    expect(await settings.get("boutique_profile")).toEqual(outcome.profile);
    expect(await settings.get("onboarding_completed")).toBe(true);
    expect(await settings.get("onboardingDraft")).toBeNull();
    expect(await settings.get("templateDefaults")).toEqual({
      receipt: "thermal-receipt",
      invoice: "luxury-gold-black",
    });
    expect(await driver.query("SELECT id FROM number_series WHERE id = 'INVOICE';")).toHaveLength(1);
    const [snapshot] = await snapshots();
    expect(snapshot).toMatchObject({
      id: `snap_${NOW.getTime()}`,
      source: "MANUAL",
      fetched_at: NOW.toISOString(),
    });
    expect(snapshot.rates_json).toBe(
      '{"24K":0,"22K":0,"21K":0,"18K":0,"14K":0,"10K":0,"9K":0,"925_SILVER":0,"999_SILVER":0,"PT950":0,"PT900":0}',
    );
  });

  it("adds no snapshot when one exists, and a second finish changes nothing else", async () => {
    await driver.exec(
      "INSERT INTO rate_snapshots (id, fetched_at, rates_json, source) VALUES ('rate_1', '2026-01-01T00:00:00.000Z', '{}', 'API');",
    );
    await finish();
    await finish();
    expect((await snapshots()).map((row) => row.id)).toEqual(["rate_1"]);
  });

  it("sets a first PIN with 210,000 PBKDF2 rounds, a recovery code and an audit entry", async () => {
    const outcome = await finish({ pin: "4826", pinConfirm: "4826" });

    const stored = await ownerPin();
    expect(stored.pin_iterations).toBe(210_000);
    const expected = pbkdf2Sync("4826", Buffer.from(stored.pin_salt!, "hex"), 210_000, 32, "sha256").toString(
      "hex",
    );
    expect(stored.pin_hash).toBe(expected);
    expect(outcome.profile.isPinLockEnabled).toBe(true);
    expect(JSON.stringify(await new SettingsRepository(driver).get("boutique_profile"))).not.toContain(
      stored.pin_hash,
    );

    const code = (await new SettingsRepository(driver).get<{ hash: string; salt: string }>(
      "owner_recovery_code",
    ))!;
    expect(await verifyRecoveryCode(outcome.recoveryCode!, code.hash, code.salt)).toBe(true);
    const audit = await driver.query<{ action: string }>(
      "SELECT action FROM audit_log WHERE entity_id = 'user_owner';",
    );
    expect(audit.map((row) => row.action)).toContain("user.pin_reset");
  });

  it("keeps the owner's PIN and the lock on a re-run saved with empty PIN fields", async () => {
    const first = await finish({ pin: "4826", pinConfirm: "4826" });
    const before = await ownerPin();

    const again = await finish({ profile: { ...first.profile, name: "Maison Aurum & Fils" }, rerun: true });

    expect(await ownerPin()).toEqual(before);
    expect(again.profile).toMatchObject({ name: "Maison Aurum & Fils", isPinLockEnabled: true });
    expect(again.recoveryCode).toBeUndefined();
  });

  it("removes a stored owner PIN when a first run is finished without one", async () => {
    await finish({ pin: "4826", pinConfirm: "4826" });
    expect((await ownerPin()).pin_hash).not.toBeNull();

    const again = await finish();

    expect(await ownerPin()).toMatchObject({ pin_hash: null, pin_salt: null });
    expect(again.profile.isPinLockEnabled).toBe(false);
    expect(await new SettingsRepository(driver).get("boutique_profile")).toMatchObject({
      isPinLockEnabled: false,
    });
  });

  it("gives the INVOICE series a changed prefix, and keeps the series when the prefix is kept", async () => {
    const prefix = async () =>
      (await driver.query<{ prefix: string }>("SELECT prefix FROM number_series WHERE id = 'INVOICE';"))[0]
        ?.prefix;
    await finish({ invoiceSeriesPrefix: null });
    expect(await prefix()).toBe("INV");
    await finish({ invoiceSeriesPrefix: "SJ-" });
    expect(await prefix()).toBe("SJ-");
    await finish({ rerun: true });
    expect(await prefix()).toBe("SJ-");

    await expect(finish({ invoiceSeriesPrefix: "MAISONAURUM-" })).rejects.toThrow("16");
    expect(await prefix()).toBe("SJ-");
  });

  it.each([
    { typed: "INV-", firstRun: true, series: null },
    { typed: " sj- ", firstRun: true, series: "SJ-" },
    { typed: "", firstRun: true, series: null },
    { typed: "SJ-", firstRun: false, series: null },
    { typed: "MA/", firstRun: false, series: "MA/" },
  ])("takes the typed prefix $typed to the series as $series", ({ typed, firstRun, series }) => {
    const profile = { ...DEFAULT_BOUTIQUE_PROFILE, invoicePrefix: "SJ-" };
    const start = firstRun ? DEFAULT_BOUTIQUE_PROFILE : profile;
    expect(invoiceSeriesPrefix({ invoicePrefix: typed }, start, firstRun)).toBe(series);
  });

  const refusals: { case: string; pin: string; pinConfirm: string; message: string }[] = [
    { case: "three digits", pin: "123", pinConfirm: "123", message: "PIN must be 4 to 6 digits." },
    { case: "seven digits", pin: "1234567", pinConfirm: "1234567", message: "PIN must be 4 to 6 digits." },
    { case: "letters", pin: "12ab", pinConfirm: "12ab", message: "PIN must be 4 to 6 digits." },
    {
      case: "another confirmation",
      pin: "4826",
      pinConfirm: "4827",
      message: "PIN confirmation does not match.",
    },
  ];
  it.each(refusals)("refuses a PIN of $case and writes nothing", async ({ pin, pinConfirm, message }) => {
    await expect(finish({ pin, pinConfirm })).rejects.toThrow(new SetupRefusal(message));
    expect(
      await driver.query(
        "SELECT key FROM settings WHERE key IN ('boutique_profile', 'onboarding_completed');",
      ),
    ).toEqual([]);
    expect(await snapshots()).toEqual([]);
    expect((await ownerPin()).pin_hash).toBeNull();
  });

  it("refuses a re-run by a manager, who may not manage settings, and writes nothing", async () => {
    const manager: StaffUser = { ...DEFAULT_OWNER_USER, id: "user_manager", role: "manager" };
    setCurrentUser(manager);
    await expect(finish({ rerun: true })).rejects.toThrow(/manageSettings|not allowed/i);
    expect(await new SettingsRepository(driver).get("boutique_profile")).toBeNull();
  });

  it("stores Orvelline Boutique for a blank name", async () => {
    const outcome = await finish({ profile: firstRunProfile("   ") });
    expect(outcome.profile.name).toBe("Orvelline Boutique");
  });
});
