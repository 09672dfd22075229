// Helpers of the shell's browser tests: a database image made with the real schema, placed where
// the browser preview keeps it, and the screenshots a person can look over after a run.
import { expect, type Page } from "@playwright/test";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { MemoryDriver } from "../../web/data/memory-driver";
import { PREVIEW_DB_NAME, PREVIEW_IMAGE_KEY, PREVIEW_STORE_NAME } from "../../web/data/image-store";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { SettingsRepository } from "../../web/data/settings-repository";
import { UserRepository } from "../../web/data/user-repository";
import { OWNER_USER_ID } from "../../web/model/staff-user";

const repo = fileURLToPath(new URL("../..", import.meta.url));
export const SCREENSHOT_DIR = join(repo, "build/test-results/screenshots");

export const WINDOW_SIZES = [
  { width: 1360, height: 860 },
  { width: 1100, height: 720 },
] as const;

/** A database image: the statements run on a fresh in-memory database, copied out as bytes. */
export async function databaseImage(prepare: (driver: MemoryDriver) => Promise<void>): Promise<number[]> {
  const folder = mkdtempSync(join(tmpdir(), "orvelline-image-"));
  const driver = await MemoryDriver.open(":memory:");
  try {
    await prepare(driver);
    const file = join(folder, "image.db");
    await driver.backupTo(file);
    const image = readFileSync(file);
    // The copy keeps the write-ahead-log mode in its header (bytes 18 and 19 are 2), which the
    // preview's in-memory engine cannot keep: its writes would stay in a log that its exported
    // image leaves out. 1 and 1 mark the rollback journal.
    image[18] = 1;
    image[19] = 1;
    return Array.from(image);
  } finally {
    driver.close();
    rmSync(folder, { recursive: true, force: true });
  }
}

/** Marks the shop as set up, so the start opens the shell rather than the set-up wizard. */
export async function markShopSetUp(driver: MemoryDriver): Promise<void> {
  await new SettingsRepository(driver).set("onboarding_completed", true);
}

/** The image of a migrated database whose shop has been set up, with what `prepare` adds. */
export function setUpShopImage(
  prepare: (driver: MemoryDriver) => Promise<void> = async () => {},
): Promise<number[]> {
  return databaseImage(async (driver) => {
    await runMigrations(driver);
    await markShopSetUp(driver);
    await prepare(driver);
  });
}

/** Opens the page on a set-up shop (the wizard done), with what `prepare` adds to its database. */
export async function openSetUpShop(
  page: Page,
  prepare?: (driver: MemoryDriver) => Promise<void>,
): Promise<void> {
  await storePreviewImage(page, await setUpShopImage(prepare));
  await page.goto("/");
}

/** Stores the image where the preview reads it, from a page of the same origin that is not the app. */
export async function storePreviewImage(page: Page, image: number[]): Promise<void> {
  await page.goto("/favicon.png");
  await page.evaluate(
    async ({ bytes, dbName, storeName, key }) => {
      const db = await new Promise<IDBDatabase>((resolve, reject) => {
        const request = indexedDB.open(dbName, 1);
        request.onupgradeneeded = () => request.result.createObjectStore(storeName);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      await new Promise<void>((resolve, reject) => {
        const transaction = db.transaction(storeName, "readwrite");
        transaction.objectStore(storeName).put(new Uint8Array(bytes), key);
        transaction.oncomplete = () => resolve();
        transaction.onerror = () => reject(transaction.error);
      });
      db.close();
    },
    { bytes: image, dbName: PREVIEW_DB_NAME, storeName: PREVIEW_STORE_NAME, key: PREVIEW_IMAGE_KEY },
  );
}

/** Leaves the preview's store at a newer version than the page knows, as a later release would. */
export async function openStoreAtVersion(page: Page, version: number): Promise<void> {
  await page.goto("/favicon.png");
  await page.evaluate(
    ({ dbName, version }) =>
      new Promise<void>((resolve, reject) => {
        const request = indexedDB.open(dbName, version);
        request.onsuccess = () => {
          request.result.close();
          resolve();
        };
        request.onerror = () => reject(request.error);
      }),
    { dbName: PREVIEW_DB_NAME, version },
  );
}

/** Deletes the preview's store from the page that is open, as clearing the site's data does. */
export async function deletePreviewStore(page: Page): Promise<void> {
  await page.evaluate(
    (dbName) =>
      new Promise<void>((resolve, reject) => {
        const request = indexedDB.deleteDatabase(dbName);
        request.onsuccess = () => resolve();
        request.onerror = () => reject(request.error);
      }),
    PREVIEW_DB_NAME,
  );
}

export async function saveScreenshot(page: Page, name: string): Promise<void> {
  mkdirSync(SCREENSHOT_DIR, { recursive: true });
  await page.screenshot({ path: join(SCREENSHOT_DIR, `${name}.png`), animations: "disabled" });
}

/** The shell is on screen: start-up has finished. */
export async function waitForShell(page: Page): Promise<void> {
  await expect(page.getByRole("navigation", { name: "Main Navigation" })).toBeVisible({ timeout: 15_000 });
}

/** Writes local-storage keys from a page of the same origin that is not the app, as the earlier version left them. */
export async function storeLocalKeys(page: Page, entries: Record<string, string>): Promise<void> {
  await page.goto("/favicon.png");
  await page.evaluate((pairs) => {
    for (const [key, value] of Object.entries(pairs)) window.localStorage.setItem(key, value);
  }, entries);
}

/** The page's local-storage keys and values. */
export async function localKeys(page: Page): Promise<Record<string, string>> {
  return page.evaluate(() => ({ ...window.localStorage }));
}

/** Runs a query on the database image the preview last stored (none stored: no rows). */
export async function storedRows(page: Page, sql: string): Promise<Record<string, unknown>[]> {
  const bytes = await page.evaluate(
    async ({ dbName, storeName, key }) => {
      const db = await new Promise<IDBDatabase>((resolve, reject) => {
        const request = indexedDB.open(dbName);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      try {
        if (!db.objectStoreNames.contains(storeName)) return [];
        const image = await new Promise<unknown>((resolve, reject) => {
          const request = db.transaction(storeName).objectStore(storeName).get(key);
          request.onsuccess = () => resolve(request.result);
          request.onerror = () => reject(request.error);
        });
        return image ? Array.from(new Uint8Array(image as ArrayBuffer)) : [];
      } finally {
        db.close();
      }
    },
    { dbName: PREVIEW_DB_NAME, storeName: PREVIEW_STORE_NAME, key: PREVIEW_IMAGE_KEY },
  );
  if (bytes.length === 0) return [];
  const folder = mkdtempSync(join(tmpdir(), "orvelline-stored-"));
  const file = join(folder, "preview.db");
  writeFileSync(file, Buffer.from(bytes));
  const driver = await MemoryDriver.open(file);
  try {
    return await driver.query(sql);
  } finally {
    driver.close();
    rmSync(folder, { recursive: true, force: true });
  }
}

/** Turns the PIN lock on (the owner's PIN "2468") and adds the cashier Meera Iyer, PIN "1357". */
export async function addCashier(driver: MemoryDriver): Promise<void> {
  const settings = new SettingsRepository(driver);
  const profile = await settings.get<Record<string, unknown>>("boutique_profile");
  await settings.set("boutique_profile", { ...profile, isPinLockEnabled: true });
  const users = new UserRepository(driver);
  await users.setOwnerPin(OWNER_USER_ID, "2468", "K7QM-ZP3R-WX9D-H2TB", OWNER_USER_ID);
  await users.create({ name: "Meera Iyer", role: "cashier", pin: "1357" }, OWNER_USER_ID);
}

/** Unlocks the terminal as the cashier `addCashier` made. */
export async function unlockAsCashier(page: Page): Promise<void> {
  const lock = page.getByRole("dialog", { name: "Terminal locked" });
  await lock.getByRole("button", { name: /Meera Iyer/ }).click({ timeout: 20_000 });
  await page.keyboard.type("1357");
  await page.keyboard.press("Enter");
  await expect(lock).toHaveCount(0, { timeout: 20_000 });
}
