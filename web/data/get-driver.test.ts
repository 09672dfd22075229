import { describe, expect, it, vi } from "vitest";
import type { DbDriver } from "./driver";
import { getDriver, onceDriver } from "./get-driver";
import { isBrowserPreview, isDesktopHost } from "../host/bridge";
import { MemoryDriver } from "./memory-driver";

describe("onceDriver", () => {
  it("creates the driver once; callers during the creation wait for the same one", async () => {
    let finish!: (driver: DbDriver) => void;
    const create = vi.fn(() => new Promise<DbDriver>((resolve) => (finish = resolve)));
    const get = onceDriver(create);
    const first = get();
    const second = get();
    const driver = {} as DbDriver;
    finish(driver);
    expect(await first).toBe(driver);
    expect(await second).toBe(driver);
    expect(await get()).toBe(driver);
    expect(create).toHaveBeenCalledTimes(1);
  });

  it("forgets a failed creation, so the next call tries again", async () => {
    const driver = {} as DbDriver;
    const create = vi
      .fn<() => Promise<DbDriver>>()
      .mockRejectedValueOnce(new Error("no engine"))
      .mockResolvedValue(driver);
    const get = onceDriver(create);
    await expect(get()).rejects.toThrow("no engine");
    expect(await get()).toBe(driver);
    expect(create).toHaveBeenCalledTimes(2);
  });
});

describe("getDriver", () => {
  it("runs the headless driver where no window exists, the same one for every caller", async () => {
    expect(isBrowserPreview()).toBe(false);
    expect(isDesktopHost()).toBe(false);
    const [first, second] = await Promise.all([getDriver(), getDriver()]);
    expect(first).toBeInstanceOf(MemoryDriver);
    expect(second).toBe(first);
    expect(await first.query("PRAGMA foreign_keys;")).toEqual([{ foreign_keys: 1 }]);
  });
});
