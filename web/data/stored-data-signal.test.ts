import { afterEach, describe, expect, it } from "vitest";
import { MemoryDriver } from "./memory-driver";
import { announcingWrites, onStoredDataChange } from "./stored-data-signal";

const stops: Array<() => void> = [];
afterEach(() => stops.splice(0).forEach((stop) => stop()));

/** Resolves with how many times the signal was heard once it has been heard. */
function nextChange(): { heard: Promise<void>; count: () => number } {
  let count = 0;
  let resolve = () => {};
  const heard = new Promise<void>((done) => (resolve = done));
  stops.push(
    onStoredDataChange(() => {
      count += 1;
      resolve();
    }),
  );
  return { heard, count: () => count };
}

describe("stored data signal", () => {
  it("announces writes that went through, once for the writes of one turn, and never a read", async () => {
    const driver = announcingWrites(await MemoryDriver.open(":memory:"));
    await driver.query("SELECT 1;");
    const change = nextChange();
    await driver.exec("CREATE TABLE rates (purity TEXT, rate REAL);");
    await driver.tx([{ sql: "INSERT INTO rates VALUES (?, ?);", params: ["24K", 7900] }]);
    await change.heard;
    expect(change.count()).toBe(1);
    expect(await driver.query("SELECT rate FROM rates;")).toEqual([{ rate: 7900 }]);
  });

  it("stays silent about a write that failed", async () => {
    const driver = announcingWrites(await MemoryDriver.open(":memory:"));
    const change = nextChange();
    await expect(driver.exec("INSERT INTO missing VALUES (1);")).rejects.toThrow(/missing/);
    await expect(driver.tx([{ sql: "UPDATE missing SET id = 2;" }])).rejects.toThrow(/missing/);
    // Announcements go out on the next turn of the event loop: one turn later, none went out.
    await new Promise((turn) => setTimeout(turn, 0));
    expect(change.count()).toBe(0);
  });
});
