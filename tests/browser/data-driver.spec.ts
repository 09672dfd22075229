// The data layer in real Chromium: the driver conformance suite on the preview's WebAssembly
// engine with the browser's own IndexedDB, the preview's persistence across a reload, and the
// desktop page taking the host's driver without loading either engine.

import { type Page, expect, test } from "@playwright/test";
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { extname, join } from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "vite";
import { MIGRATIONS } from "../../web/data/schema/migrations";

const FIXTURE_BASE = "/__data-driver__/";
const fixtureRoot = fileURLToPath(new URL("./fixtures/data-driver", import.meta.url));
let builtFixture = "";

const CONTENT_TYPES: Record<string, string> = { ".html": "text/html", ".js": "text/javascript" };

test.beforeAll(async () => {
  builtFixture = mkdtempSync(join(tmpdir(), "orvelline-data-driver-"));
  await build({
    configFile: false,
    root: fixtureRoot,
    base: FIXTURE_BASE,
    logLevel: "warn",
    build: { outDir: builtFixture, emptyOutDir: true, target: "es2022" },
  });
});

test.afterAll(() => {
  rmSync(builtFixture, { recursive: true, force: true });
});

/** Serves the fixture beside the built page; everything else (the engine's module) is the real server's. */
async function openFixture(page: Page): Promise<void> {
  await page.route(`**${FIXTURE_BASE}**`, async (route) => {
    const path = new URL(route.request().url()).pathname.slice(FIXTURE_BASE.length) || "index.html";
    await route.fulfill({
      body: readFileSync(join(builtFixture, path)),
      contentType: CONTENT_TYPES[extname(path)] ?? "application/octet-stream",
    });
  });
  await page.goto(`${FIXTURE_BASE}index.html`);
  await expect(page.locator("body[data-ready=true]")).toBeAttached();
}

/** Bytes of the stored preview image, or null when none is stored. */
function storedImageSize(page: Page): Promise<number | null> {
  return page.evaluate(
    () =>
      new Promise<number | null>((resolve, reject) => {
        const request = indexedDB.open("orvelline_browser_db", 1);
        request.onerror = () => reject(request.error);
        request.onsuccess = () => {
          const db = request.result;
          if (!db.objectStoreNames.contains("sqlite_store")) {
            db.close();
            resolve(null);
            return;
          }
          const get = db.transaction("sqlite_store").objectStore("sqlite_store").get("orvelline_main_db");
          get.onsuccess = () => {
            db.close();
            resolve(get.result ? (get.result as Uint8Array).byteLength : null);
          };
          get.onerror = () => reject(get.error);
        };
      }),
  );
}

test("the driver conformance suite passes on the preview's engine", async ({ page }) => {
  await openFixture(page);
  const results = await page.evaluate(() => window.dataDriverFixture.runConformance());
  expect(results.length).toBeGreaterThan(0);
  for (const { name, error } of results) expect.soft(error, name).toBeNull();
});

test("the preview migrates an empty store, saves it after the writes and reopens it after a reload", async ({
  page,
}) => {
  await openFixture(page);
  expect(await page.evaluate(() => window.dataDriverFixture.chooseDriver())).toBe("browser");
  await page.evaluate(() => window.dataDriverFixture.migrate());
  await page.evaluate(() =>
    window.dataDriverFixture.exec(
      "INSERT INTO settings (key, value, updated_at) VALUES ('demo_mode', 'true', '2026-05-05T10:00:00.000Z');",
    ),
  );
  await expect.poll(() => storedImageSize(page)).toBeGreaterThan(0);

  await page.reload();
  await expect(page.locator("body[data-ready=true]")).toBeAttached();
  const rows = await page.evaluate(() =>
    window.dataDriverFixture.query(
      "SELECT (SELECT COUNT(*) FROM schema_migrations) AS migrations, (SELECT value FROM settings WHERE key = 'demo_mode') AS demo;",
    ),
  );
  expect(rows).toEqual([{ migrations: MIGRATIONS.length, demo: "true" }]);
});

test("a pending save is written at once when the page is hidden", async ({ page }) => {
  await openFixture(page);
  await page.evaluate(() => window.dataDriverFixture.writeWithLongSaveDelay("CREATE TABLE kept (a);"));
  expect(await storedImageSize(page)).toBeNull();
  await page.evaluate(() => {
    Object.defineProperty(document, "visibilityState", { configurable: true, get: () => "hidden" });
    document.dispatchEvent(new Event("visibilitychange"));
  });
  await expect.poll(() => storedImageSize(page)).toBeGreaterThan(0);
});

test("with the desktop host present the page takes its driver and loads neither engine nor IndexedDB", async ({
  page,
}) => {
  const requested: string[] = [];
  page.on("request", (request) => requested.push(request.url()));
  await page.addInitScript(() => {
    window.__ORVELLINE__ = { invoke: async () => [] as never };
  });
  await openFixture(page);
  expect(await page.evaluate(() => window.dataDriverFixture.chooseDriver())).toBe("host");
  expect(await page.evaluate(() => window.dataDriverFixture.query("SELECT 1;"))).toEqual([]);
  expect(requested.filter((url) => /sql-wasm/.test(url))).toEqual([]);
  expect(await page.evaluate(() => indexedDB.databases())).toEqual([]);
});
