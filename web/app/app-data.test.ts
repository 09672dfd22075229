import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import {
  DEFAULT_BOUTIQUE_PROFILE,
  DEFAULT_METAL_RATES,
  LEGACY_STORAGE_KEYS,
  LegacyStore,
} from "../data/legacy-store";
import { MemoryDriver } from "../data/memory-driver";
import { runMigrations } from "../data/schema/run-migrations";
import { SettingsRepository } from "../data/settings-repository";
import { areRatesStale, getDefaultRates, type MetalRates } from "../model/metal-rates";
import type { BoutiqueProfile } from "../model/boutique-profile";
import { loadShellData, storeProfile } from "./app-data";

/** The web view's local storage, as the earlier version left it. */
class PageStorage implements Storage {
  private readonly items = new Map<string, string>();
  get length() {
    return this.items.size;
  }
  clear() {
    this.items.clear();
  }
  getItem(key: string) {
    return this.items.get(key) ?? null;
  }
  key(index: number) {
    return [...this.items.keys()][index] ?? null;
  }
  removeItem(key: string) {
    this.items.delete(key);
  }
  setItem(key: string, value: string) {
    this.items.set(key, value);
  }
}

let driver: MemoryDriver;
let storage: PageStorage;
let legacy: LegacyStore;

beforeEach(async () => {
  driver = await MemoryDriver.open();
  storage = new PageStorage();
  legacy = new LegacyStore(storage);
});
afterEach(() => {
  driver.close();
  vi.restoreAllMocks();
});

async function load() {
  const loaded: { profile?: BoutiqueProfile; rates?: MetalRates } = {};
  await loadShellData(
    driver,
    { setProfile: (profile) => (loaded.profile = profile), setRates: (rates) => (loaded.rates = rates) },
    { atStartUp: true },
    legacy,
  );
  return loaded;
}

describe("loadShellData", () => {
  it("gives a new shop the default profile and its currency's built-in rates, stamped now", async () => {
    await runMigrations(driver);
    const loaded = await load();
    expect(loaded.profile).toEqual(DEFAULT_BOUTIQUE_PROFILE);
    expect(loaded.rates).toEqual({ ...getDefaultRates("INR"), lastUpdated: expect.any(String) });
    expect(areRatesStale(loaded.rates)).toBe(false);
  });

  it("falls back to the earlier version's store, and prefers the database's settings", async () => {
    await runMigrations(driver);
    storage.setItem(LEGACY_STORAGE_KEYS.profile, JSON.stringify({ name: "Old Shop" }));
    expect((await load()).profile?.name).toBe("Old Shop");

    const settings = new SettingsRepository(driver);
    await settings.set("boutique_profile", { name: "Maison Aurum", currency: "EUR" });
    await settings.set("metal_rates", { ...DEFAULT_METAL_RATES, unit: "oz_t" });
    const loaded = await load();
    expect(loaded.profile).toEqual({ name: "Maison Aurum", currency: "EUR" });
    expect(loaded.rates?.unit).toBe("oz_t");
  });

  it("fails to its caller, before setting anything, on a database without its schema", async () => {
    await expect(load()).rejects.toThrow(/no such table: settings/);
  });
});

describe("storeProfile", () => {
  const profile: BoutiqueProfile = { ...DEFAULT_BOUTIQUE_PROFILE, name: "Maison Aurum" };

  it("writes the setting and the earlier version's mirror", async () => {
    await runMigrations(driver);
    expect(await storeProfile(driver, profile, legacy)).toBe(true);
    expect(await new SettingsRepository(driver).get("boutique_profile")).toEqual(profile);
    expect(legacy.getProfile().name).toBe("Maison Aurum");
  });

  it("answers false and logs when the database refuses the write", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    expect(await storeProfile(driver, profile, legacy)).toBe(false);
    expect(logged).toHaveBeenCalledWith("Failed to save profile to DB:", expect.any(Error));
    expect(legacy.getProfile().name).toBe("Maison Aurum");
  });
});
