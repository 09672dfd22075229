// The shop profile as the root loads and saves it: the settings value is the master, the earlier
// version's store its mirror and fallback.
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { LEGACY_STORAGE_KEYS, LegacyStore } from "../data/legacy-store";
import { MemoryDriver } from "../data/memory-driver";
import { runMigrations } from "../data/schema/run-migrations";
import { loadShellData, storeProfile } from "./app-data";
import { DEFAULT_BOUTIQUE_PROFILE, type BoutiqueProfile } from "../model/boutique-profile";

/** The web view's local storage; `full` makes every write fail as a full quota does. */
function pageStorage(full = false): Storage {
  const items = new Map<string, string>();
  return {
    get length() {
      return items.size;
    },
    clear: () => items.clear(),
    getItem: (key) => items.get(key) ?? null,
    key: (index) => [...items.keys()][index] ?? null,
    removeItem: (key) => void items.delete(key),
    setItem: (key, value) => {
      if (full) throw new Error("The quota has been exceeded.");
      items.set(key, value);
    },
  };
}

let driver: MemoryDriver;
let storage: Storage;

beforeEach(async () => {
  driver = await MemoryDriver.open();
  await runMigrations(driver);
  storage = pageStorage();
});
afterEach(() => {
  driver.close();
  vi.restoreAllMocks();
});

/** The profile a start of the page shows. */
async function profileAtStart(legacy = new LegacyStore(storage)): Promise<BoutiqueProfile> {
  return (
    await loadShellData(driver, { setProfile: () => {}, setRates: () => {} }, { atStartUp: true }, legacy)
  ).profile;
}

const refuseSettingWrites = () =>
  driver.exec(
    "CREATE TRIGGER refuse_settings BEFORE UPDATE ON settings BEGIN SELECT RAISE(ABORT, 'disk is read-only'); END;",
  );

describe("the boutique profile", () => {
  it("is an empty Indian shop when nothing is stored", async () => {
    const profile = await profileAtStart();
    expect(profile).toEqual(DEFAULT_BOUTIQUE_PROFILE);
    expect(profile).toMatchObject({
      name: "",
      countryCode: "IN",
      currency: "INR",
      currencySymbol: "₹",
      defaultWeightUnit: "g",
      isPinLockEnabled: false,
    });
  });

  it("lays a mirror holding only a name over the default", async () => {
    storage.setItem(LEGACY_STORAGE_KEYS.profile, JSON.stringify({ name: "Maison Aurum" }));
    expect(await profileAtStart()).toEqual({ ...DEFAULT_BOUTIQUE_PROFILE, name: "Maison Aurum" });
  });

  it("ignores a mirror that cannot be parsed", async () => {
    storage.setItem(LEGACY_STORAGE_KEYS.profile, "{not json");
    expect(await profileAtStart()).toEqual(DEFAULT_BOUTIQUE_PROFILE);
  });

  it("after a save the database refused, shows the previously stored profile again at the next start", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const legacy = new LegacyStore(storage);
    expect(await storeProfile(driver, { name: "Maison Aurum" }, legacy)).toBe(true);
    await refuseSettingWrites();

    expect(await storeProfile(driver, { name: "Aurum & Sons" }, legacy)).toBe(false);
    expect(legacy.getProfile().name).toBe("Aurum & Sons");
    expect(await profileAtStart(legacy)).toEqual({ name: "Maison Aurum" });
  });

  it("is stored in the database even when the mirror cannot be written", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    expect(await storeProfile(driver, { name: "Maison Aurum" }, new LegacyStore(pageStorage(true)))).toBe(
      true,
    );
    expect(await profileAtStart()).toEqual({ name: "Maison Aurum" });
  });
});
