import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { DEFAULT_METAL_RATES } from "../model/metal-rates";
import type { MemoryDriver } from "./memory-driver";
import { RateSnapshotRepository } from "./rate-snapshot-repository";
import { SettingsRepository } from "./settings-repository";
import { migratedMemoryDriver } from "./test-fixtures";

describe("RateSnapshotRepository", () => {
  let driver: MemoryDriver;
  let snapshots: RateSnapshotRepository;
  beforeEach(async () => {
    driver = await migratedMemoryDriver();
    snapshots = new RateSnapshotRepository(driver);
  });
  afterEach(() => driver.close());

  it("starts empty", async () => {
    expect(await snapshots.listHistory()).toEqual([]);
    expect(await snapshots.getLatest()).toBeNull();
  });

  it("records each table as the current rates and keeps every one, even within a millisecond", async () => {
    const rates = (gold: number) => ({ ...DEFAULT_METAL_RATES, rates: { "24K": gold } });
    for (let i = 1; i <= 12; i++) await snapshots.record(rates(i), i === 12 ? "API" : undefined);
    const history = await snapshots.listHistory();
    expect(history).toHaveLength(10);
    expect(history.map((s) => JSON.parse(s.rates_json).rates["24K"])).toEqual([
      12, 11, 10, 9, 8, 7, 6, 5, 4, 3,
    ]);
    expect(new Set(history.map((s) => s.id)).size).toBe(10);
    expect(await snapshots.getLatest()).toMatchObject({ source: "API" });
    expect(history[1].source).toBe("MANUAL");
    expect(await new SettingsRepository(driver).get("metal_rates")).toEqual(rates(12));
  });

  it("records neither the snapshot nor the setting when one of them fails", async () => {
    await driver.exec(
      "CREATE TEMP TRIGGER refuse BEFORE INSERT ON settings BEGIN SELECT RAISE(ABORT, 'settings refused'); END;",
    );
    await expect(snapshots.record(DEFAULT_METAL_RATES)).rejects.toThrow("settings refused");
    expect(await snapshots.listHistory()).toEqual([]);
  });
});
