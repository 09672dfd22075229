import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { MemoryDriver } from "./memory-driver";
import { runMigrations } from "./schema/run-migrations";
import { SETTING_KEYS } from "./setting-keys";
import { SettingsRepository } from "./settings-repository";

describe("SettingsRepository", () => {
  let driver: MemoryDriver;
  let settings: SettingsRepository;
  beforeEach(async () => {
    driver = await MemoryDriver.open();
    await runMigrations(driver);
    settings = new SettingsRepository(driver);
  });
  afterEach(() => driver.close());

  it("answers the fallback only for a missing row", async () => {
    expect(await settings.get("nothing_here", 100)).toBe(100);
    expect(await settings.get("nothing_here")).toBeNull();
    for (const stored of [null, false, 0, ""]) {
      await settings.set("kept", stored);
      expect(await settings.get("kept", "fallback")).toBe(stored);
    }
  });

  it("round-trips JSON values and answers a non-JSON text as it is", async () => {
    const profile = { name: "Aurum", address: { city: "Pune", region: "27" }, isPinLockEnabled: false };
    await settings.set(SETTING_KEYS.boutiqueProfile, profile);
    expect(await settings.get(SETTING_KEYS.boutiqueProfile)).toEqual(profile);
    await driver.exec(
      "INSERT INTO settings (key, value, updated_at) VALUES ('raw', 'abc', '2026-01-01T00:00:00.000Z');",
    );
    expect(await settings.get("raw")).toBe("abc");
    expect(await settings.getAll()).toEqual({ [SETTING_KEYS.boutiqueProfile]: profile, raw: "abc" });
  });

  it("keeps one row per key, replacing its value and time", async () => {
    await settings.set(SETTING_KEYS.demoMode, true);
    await driver.exec("UPDATE settings SET updated_at = '2000-01-01T00:00:00.000Z';");
    await settings.set(SETTING_KEYS.demoMode, false);
    const rows = await driver.query("SELECT key, value, updated_at FROM settings;");
    expect(rows).toHaveLength(1);
    expect(rows[0]).toMatchObject({ key: "demo_mode", value: "false" });
    expect(rows[0].updated_at).not.toBe("2000-01-01T00:00:00.000Z");
    expect(await settings.get(SETTING_KEYS.demoMode, true)).toBe(false);
  });
});
