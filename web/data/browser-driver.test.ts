// The browser preview's persistence, on sql.js with a fake IndexedDB.

import { IDBFactory } from "fake-indexeddb";
import initSqlJs from "sql.js";
import { afterEach, describe, expect, it, vi } from "vitest";
import { BrowserSqlDriver, type BrowserSqlDriverOptions, DEFAULT_BACKUP_NAME } from "./browser-driver";
import {
  type DatabaseImageStore,
  IndexedDbImageStore,
  PREVIEW_DB_NAME,
  PREVIEW_IMAGE_KEY,
  PREVIEW_STORE_NAME,
} from "./image-store";
import { runMigrations } from "./schema/run-migrations";
import { MIGRATIONS } from "./schema/migrations";

/** Counts the images written through a real (fake-IndexedDB) store. */
class CountingStore implements DatabaseImageStore {
  writes = 0;
  failNextWrite = false;
  constructor(readonly inner: DatabaseImageStore) {}
  get persistent() {
    return this.inner.persistent;
  }
  read() {
    return this.inner.read();
  }
  async write(image: Uint8Array) {
    if (this.failNextWrite) {
      this.failNextWrite = false;
      throw new Error("disk full");
    }
    this.writes += 1;
    await this.inner.write(image);
  }
}

const opened: BrowserSqlDriver[] = [];

function driverOn(imageStore: DatabaseImageStore, options: BrowserSqlDriverOptions = {}): BrowserSqlDriver {
  const driver = new BrowserSqlDriver({
    loadEngine: () => initSqlJs(),
    imageStore,
    watchPageHidden: () => () => {},
    ...options,
  });
  opened.push(driver);
  return driver;
}

async function failureOf(attempt: Promise<unknown>): Promise<string> {
  try {
    await attempt;
  } catch (error) {
    return error instanceof Error ? error.message : String(error);
  }
  throw new Error("expected a failure");
}

/** Raises the IndexedDB database's version so that the preview's open (version 1) fails. */
async function bumpVersion(factory: IDBFactory): Promise<void> {
  await new Promise<void>((resolve, reject) => {
    const request = factory.open(PREVIEW_DB_NAME, 2);
    request.onsuccess = () => {
      request.result.close();
      resolve();
    };
    request.onerror = () => reject(request.error);
  });
}

async function storedRecord(factory: IDBFactory, version = 1): Promise<unknown> {
  return new Promise((resolve, reject) => {
    const request = factory.open(PREVIEW_DB_NAME, version);
    request.onsuccess = () => {
      const db = request.result;
      const get = db.transaction(PREVIEW_STORE_NAME).objectStore(PREVIEW_STORE_NAME).get(PREVIEW_IMAGE_KEY);
      get.onsuccess = () => {
        db.close();
        resolve(get.result);
      };
      get.onerror = () => reject(get.error);
    };
    request.onerror = () => reject(request.error);
  });
}

afterEach(async () => {
  vi.useRealTimers();
  vi.restoreAllMocks();
  for (const driver of opened.splice(0)) await driver.close();
});

describe("BrowserSqlDriver", () => {
  it("starts empty on an empty store, and a later visit reopens what was saved", async () => {
    const factory = new IDBFactory();
    const first = driverOn(new IndexedDbImageStore(factory));
    await runMigrations(first);
    await first.exec("INSERT INTO settings (key, value, updated_at) VALUES ('demo_mode', 'true', 'now');");
    await first.flush();

    const second = driverOn(new IndexedDbImageStore(factory));
    expect(await second.query("SELECT value FROM settings WHERE key = 'demo_mode';")).toEqual([
      { value: "true" },
    ]);
    expect(await second.query("SELECT COUNT(*) AS n FROM schema_migrations;")).toEqual([
      { n: MIGRATIONS.length },
    ]);
  });

  it("shares one initialisation between concurrent first calls", async () => {
    const loadEngine = vi.fn(() => initSqlJs());
    const driver = driverOn(new IndexedDbImageStore(new IDBFactory()), { loadEngine });
    await Promise.all([driver.query("SELECT 1;"), driver.exec("CREATE TABLE t (a);"), driver.init()]);
    expect(loadEngine).toHaveBeenCalledTimes(1);
  });

  it("folds writes into one save 200 ms after the last; reads never save", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    const store = new CountingStore(new IndexedDbImageStore(new IDBFactory()));
    const driver = driverOn(store);
    await driver.exec("CREATE TABLE t (a);");
    for (const value of [1, 2]) {
      await vi.advanceTimersByTimeAsync(50);
      await driver.tx([{ sql: "INSERT INTO t VALUES (?);", params: [value] }]);
    }
    await driver.query("SELECT * FROM t;");
    await vi.advanceTimersByTimeAsync(199);
    expect(store.writes).toBe(0);
    await vi.advanceTimersByTimeAsync(1);
    await driver.flush();
    expect(store.writes).toBe(1);
    await driver.query("SELECT * FROM t;");
    await vi.advanceTimersByTimeAsync(1000);
    expect(store.writes).toBe(1);
  });

  it("writes a pending save at once when the page is hidden", async () => {
    const factory = new IDBFactory();
    let pageHidden = () => {};
    const driver = driverOn(new IndexedDbImageStore(factory), {
      saveDelayMs: 3_600_000,
      watchPageHidden: (flush) => {
        pageHidden = flush;
        return () => {};
      },
    });
    await driver.exec("CREATE TABLE kept (a);");
    expect(await storedRecord(factory)).toBeUndefined();
    pageHidden();
    await driver.flush();
    const reopened = driverOn(new IndexedDbImageStore(factory));
    expect(await reopened.query("SELECT name FROM sqlite_master WHERE type = 'table';")).toEqual([
      { name: "kept" },
    ]);
  });

  it("fails to start, and never saves over the stored image, when the store cannot be read", async () => {
    const factory = new IDBFactory();
    const first = driverOn(new IndexedDbImageStore(factory));
    await first.exec("CREATE TABLE precious (a);");
    await first.close();
    await bumpVersion(factory);
    const image = await storedRecord(factory, 2);

    const driver = driverOn(new IndexedDbImageStore(factory));
    expect(await failureOf(driver.init())).toMatch(/^Could not read the browser preview's stored database: /);
    expect(await failureOf(driver.exec("CREATE TABLE t (a);"))).toMatch(/^Could not read/);
    await driver.flush();
    expect(await storedRecord(factory, 2)).toEqual(image);
  });

  it("fails to start on a stored image that is not a database, and keeps it", async () => {
    const factory = new IDBFactory();
    const junk = new TextEncoder().encode("this is not an SQLite database image, not at all");
    await new IndexedDbImageStore(factory).write(junk);
    const driver = driverOn(new IndexedDbImageStore(factory));
    expect(await failureOf(driver.query("SELECT 1;"))).toContain(
      "Could not open the browser preview's stored database",
    );
    expect(new Uint8Array((await storedRecord(factory)) as Uint8Array)).toEqual(junk);
  });

  it("logs a failed save, keeps the live database, and saves again on the next write", async () => {
    const errors = vi.spyOn(console, "error").mockImplementation(() => {});
    const store = new CountingStore(new IndexedDbImageStore(new IDBFactory()));
    store.failNextWrite = true;
    const driver = driverOn(store);
    await driver.exec("CREATE TABLE t (a);");
    await driver.flush();
    expect(errors).toHaveBeenCalledWith("Failed to save sqlite db to IndexedDB:", expect.any(Error));
    expect(await driver.query("SELECT name FROM sqlite_master;")).toEqual([{ name: "t" }]);
    await driver.exec("INSERT INTO t VALUES (1);");
    await driver.flush();
    expect(store.writes).toBe(1);
  });

  it("keeps nothing where there is no IndexedDB", async () => {
    const store = new IndexedDbImageStore(undefined);
    const driver = driverOn(store);
    await driver.exec("CREATE TABLE t (a);");
    await driver.flush();
    expect(await store.read()).toBeNull();
  });

  it("offers a backup as a download of the whole image", async () => {
    const offerDownload = vi.fn();
    const driver = driverOn(new IndexedDbImageStore(new IDBFactory()), { offerDownload });
    await driver.exec("CREATE TABLE t (a);");
    await driver.backupTo("");
    await driver.backupTo("shop-copy.db");
    const [[image, name], [, secondName]] = offerDownload.mock.calls as [Uint8Array, string][];
    expect([name, secondName]).toEqual([DEFAULT_BACKUP_NAME, "shop-copy.db"]);
    expect(new TextDecoder().decode(image.subarray(0, 15))).toBe("SQLite format 3");
  });
});
