// @vitest-environment jsdom
import { beforeEach, describe, expect, it } from "vitest";
import {
  DEFAULT_BOUTIQUE_PROFILE,
  DEFAULT_METAL_RATES,
  LEGACY_STORAGE_KEYS,
  LegacyStore,
  SAMPLE_CATALOG,
} from "./legacy-store";

describe("LegacyStore", () => {
  let store: LegacyStore;
  beforeEach(() => {
    localStorage.clear();
    store = new LegacyStore();
  });

  it("lays a stored profile over the default, nested records taken whole", () => {
    localStorage.setItem(
      LEGACY_STORAGE_KEYS.profile,
      JSON.stringify({ name: "Aurum Jewellers", address: { city: "Surat" }, currency: undefined }),
    );
    const profile = store.getProfile();
    expect(profile.name).toBe("Aurum Jewellers");
    expect(profile.currency).toBe("INR");
    expect(profile.currencySymbol).toBe("₹");
    expect(profile.address).toEqual({ city: "Surat" });
  });

  it.each([
    ["missing", null],
    ["not JSON", "{oops"],
    ["not a record", "[1,2]"],
  ])("answers the default profile and rates when the stored value is %s", (_, text) => {
    if (text !== null) {
      localStorage.setItem(LEGACY_STORAGE_KEYS.profile, text);
      localStorage.setItem(LEGACY_STORAGE_KEYS.rates, text);
    }
    expect(store.getProfile()).toEqual(DEFAULT_BOUTIQUE_PROFILE);
    expect(store.getRates("USD")).toMatchObject({
      currency: DEFAULT_METAL_RATES.currency,
      rates: DEFAULT_METAL_RATES.rates,
    });
    expect(store.getRates("INR")).toMatchObject({ currency: "₹", rates: { "24K": 7850, "22K": 7195 } });
  });

  it("hands out copies of the defaults, never the defaults themselves", () => {
    const profile = store.getProfile();
    (profile.address as { city: string }).city = "Changed";
    expect(store.getProfile().address).toEqual(DEFAULT_BOUTIQUE_PROFILE.address);
  });

  it("keeps profile and rates as written", () => {
    const rates = { ...DEFAULT_METAL_RATES, currency: "₹", rates: { "22K": 7195 } };
    store.saveRates(rates);
    store.saveProfile({ name: "Kanak" });
    expect(store.getRates("INR")).toEqual(rates);
    expect(JSON.parse(localStorage.getItem(LEGACY_STORAGE_KEYS.profile) ?? "")).toEqual({ name: "Kanak" });
  });

  it.each([
    ["true", true],
    ["TRUE", false],
    ["false", false],
    ["1", false],
  ])("counts the initialised flag %s as %s", (text, initialised) => {
    localStorage.setItem(LEGACY_STORAGE_KEYS.initialized, text);
    expect(store.isInitialized()).toBe(initialised);
  });

  it("stores the eight samples for a shop without a catalogue, so a deletion sticks", () => {
    expect(store.getCatalog()).toEqual(SAMPLE_CATALOG);
    expect(JSON.parse(localStorage.getItem(LEGACY_STORAGE_KEYS.catalog) ?? "[]")).toHaveLength(8);
    store.deleteCatalogItem("cat_03");
    expect(store.getCatalog().map((preset) => preset.id)).toEqual([
      "cat_01",
      "cat_02",
      "cat_04",
      "cat_05",
      "cat_06",
      "cat_07",
      "cat_08",
    ]);
  });

  it("shows the samples without overwriting a catalogue it cannot read", () => {
    localStorage.setItem(LEGACY_STORAGE_KEYS.catalog, "{broken");
    expect(store.getCatalog()).toEqual(SAMPLE_CATALOG);
    expect(localStorage.getItem(LEGACY_STORAGE_KEYS.catalog)).toBe("{broken");
  });

  it("puts an added preset first, replacing one with the same id", () => {
    store.saveCatalog(SAMPLE_CATALOG.slice(0, 3));
    store.addCatalogItem({ ...SAMPLE_CATALOG[1], name: "Renamed necklace" });
    expect(store.getCatalog().map((preset) => [preset.id, preset.name.slice(0, 16)])).toEqual([
      ["cat_02", "Renamed necklace"],
      ["cat_01", "18K Diamond Soli"],
      ["cat_03", "18K Yellow Gold "],
    ]);
  });

  it("raises a storage failure on writes and still reads without storage", () => {
    const full = new LegacyStore({
      getItem: () => null,
      setItem: () => {
        throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
      },
    } as unknown as Storage);
    expect(() => full.saveRates(DEFAULT_METAL_RATES)).toThrow("quota");
    expect(full.getCatalog()).toEqual(SAMPLE_CATALOG);
    const none = new LegacyStore(undefined);
    expect(none.getProfile()).toEqual(DEFAULT_BOUTIQUE_PROFILE);
    expect(none.isInitialized()).toBe(false);
  });
});

describe("DEFAULT_METAL_RATES", () => {
  it("carries the page's load time, so a shop without stored rates does not start stale", () => {
    const age = Date.now() - Date.parse(DEFAULT_METAL_RATES.lastUpdated);
    expect(age).toBeGreaterThanOrEqual(0);
    expect(age).toBeLessThan(18 * 60 * 60 * 1000);
  });
});
