import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { LEGACY_STORAGE_KEYS, LegacyStore } from "../data/legacy-store";
import { MemoryDriver } from "../data/memory-driver";
import { runMigrations } from "../data/schema/run-migrations";
import { SettingsRepository } from "../data/settings-repository";
import { DEFAULT_METAL_RATES, getDefaultRates, type MetalRates } from "../model/metal-rates";
import {
  boardCurrency,
  liveRatesCurrency,
  loadShopRates,
  setUpShopRates,
  startUpRateAction,
  storeShopRates,
} from "./shop-rates";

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

const NOW = new Date("2025-03-01T12:00:00.000Z");
const MANUAL_TABLE: MetalRates = {
  unit: "tola",
  currency: "₹",
  lastUpdated: "2025-03-01T09:00:00.000Z",
  rates: { "24K": 7000, "22K": 6416.2 },
};

let driver: MemoryDriver;
let storage: Storage;
let legacy: LegacyStore;

beforeEach(async () => {
  driver = await MemoryDriver.open();
  await runMigrations(driver);
  storage = pageStorage();
  legacy = new LegacyStore(storage);
});
afterEach(() => {
  driver.close();
  vi.restoreAllMocks();
});

const snapshots = () => driver.query<{ source: string; rates_json: string }>("SELECT * FROM rate_snapshots;");

describe("loadShopRates", () => {
  it("starts a new shop on its own currency's built-in table, stamped now", async () => {
    const rates = await loadShopRates(new SettingsRepository(driver), legacy, "INR", NOW);
    expect(rates).toEqual(getDefaultRates("INR", NOW));
    expect(startUpRateAction(rates, true, NOW)).toBe("keep");
  });

  it("takes the earlier version's stored table before the built-in one", async () => {
    storage.setItem(LEGACY_STORAGE_KEYS.rates, JSON.stringify(MANUAL_TABLE));
    expect(await loadShopRates(new SettingsRepository(driver), legacy, "INR", NOW)).toEqual(MANUAL_TABLE);
  });

  it("ignores an earlier table that cannot be read", async () => {
    storage.setItem(LEGACY_STORAGE_KEYS.rates, "{broken");
    expect((await loadShopRates(new SettingsRepository(driver), legacy, "GBP", NOW)).currency).toBe("£");
  });

  it("prefers the database's table to both", async () => {
    storage.setItem(LEGACY_STORAGE_KEYS.rates, JSON.stringify(MANUAL_TABLE));
    const stored = { ...MANUAL_TABLE, unit: "g", rates: { "24K": 1 } };
    await new SettingsRepository(driver).set("metal_rates", stored);
    expect(await loadShopRates(new SettingsRepository(driver), legacy, "INR", NOW)).toEqual(stored);
  });
});

describe("setUpShopRates", () => {
  const TYPED_INR: MetalRates = { ...MANUAL_TABLE, currency: "INR", unit: "g" };
  const india = { currency: "INR", currencySymbol: "₹", defaultWeightUnit: "g" } as const;
  it.each([
    [
      "a new Indian shop on the dollar fallback",
      DEFAULT_METAL_RATES,
      india,
      "INR",
      getDefaultRates("INR").rates,
    ],
    [
      "a new Indian shop on the rupee table it started with",
      getDefaultRates("INR"),
      india,
      "INR",
      getDefaultRates("INR").rates,
    ],
    ["a re-run keeping the rupee rates typed since", TYPED_INR, india, "INR", TYPED_INR.rates],
    [
      "a live table labelled with the shop's symbol",
      MANUAL_TABLE,
      { ...india, defaultWeightUnit: "tola" },
      "INR",
      MANUAL_TABLE.rates,
    ],
    [
      "a shop moved from rupees to dirhams",
      TYPED_INR,
      { currency: "AED", currencySymbol: "AED" },
      "AED",
      getDefaultRates("AED").rates,
    ],
    [
      "a dollar shop on the dollar table",
      DEFAULT_METAL_RATES,
      { currency: "USD", currencySymbol: "$" },
      "USD",
      DEFAULT_METAL_RATES.rates,
    ],
  ] as const)("%s", (_case, current, profile, currency, figures) => {
    const rates = setUpShopRates(current, profile, NOW);
    expect(rates).toMatchObject({
      currency,
      unit: "defaultWeightUnit" in profile ? profile.defaultWeightUnit : "g",
    });
    expect(rates.rates).toEqual(figures);
  });
});

describe("startUpRateAction", () => {
  const setAt = (lastUpdated: string): MetalRates => ({ ...MANUAL_TABLE, lastUpdated });
  it.each([
    ["fresh rates, online", setAt("2025-03-01T09:00:00.000Z"), true, "keep"],
    ["fresh rates, offline", setAt("2025-03-01T09:00:00.000Z"), false, "keep"],
    ["rates 18 hours old, online", setAt("2025-02-28T18:00:00.000Z"), true, "fetch"],
    ["rates 18 hours old, offline", setAt("2025-02-28T18:00:00.000Z"), false, "ask"],
    ["undated rates, online", setAt(""), true, "fetch"],
  ] as const)("with %s: %s", (_case, rates, online, action) => {
    expect(startUpRateAction(rates, online, NOW)).toBe(action);
  });
});

describe("storeShopRates", () => {
  it("mirrors the table and records it as MANUAL, also as the current setting", async () => {
    expect(await storeShopRates(driver, MANUAL_TABLE, legacy)).toBe(true);
    expect(legacy.getStoredRates()).toEqual(MANUAL_TABLE);
    const rows = await snapshots();
    expect(rows.map((row) => row.source)).toEqual(["MANUAL"]);
    expect(JSON.parse(rows[0].rates_json)).toEqual(MANUAL_TABLE);
    expect(await new SettingsRepository(driver).get("metal_rates")).toEqual(MANUAL_TABLE);
  });

  it("writes the snapshot and the setting together: a refused setting leaves no snapshot", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    await driver.exec(
      "CREATE TRIGGER refuse_settings BEFORE INSERT ON settings BEGIN SELECT RAISE(ABORT, 'settings are read-only'); END;",
    );
    expect(await storeShopRates(driver, MANUAL_TABLE, legacy)).toBe(false);
    expect(await snapshots()).toEqual([]);
    expect(console.error).toHaveBeenCalledWith("Failed to save rates to DB:", expect.anything());
    // The mirror still holds the table the screens show.
    expect(legacy.getStoredRates()).toEqual(MANUAL_TABLE);
  });

  it("still records the table when the mirror cannot be written", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    expect(await storeShopRates(driver, MANUAL_TABLE, new LegacyStore(pageStorage(true)))).toBe(true);
    expect(await snapshots()).toHaveLength(1);
  });
});

describe("the currencies of the rate screens", () => {
  it.each([
    [{}, { code: "INR", symbol: "₹" }, { code: "USD", symbol: "$" }],
    [{ currency: "GBP" }, { code: "GBP", symbol: "$" }, { code: "GBP", symbol: "$" }],
    [
      { currency: "GBP", currencySymbol: "£" },
      { code: "GBP", symbol: "£" },
      { code: "GBP", symbol: "£" },
    ],
    [{ currency: "INR" }, { code: "INR", symbol: "₹" }, { code: "INR", symbol: "$" }],
  ])("profile %j: live fetches in %j, the board in %j", (profile, live, board) => {
    expect(liveRatesCurrency(profile)).toEqual(live);
    expect(boardCurrency(profile)).toEqual(board);
  });
});
