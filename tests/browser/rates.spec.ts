// The shop's rates in the built page: the sidebar's 24K card, the rate board, and the start-up
// rule for stale rates. The page calls the configured rate services; each test routes those
// origins to a local stand-in, which logs what it was asked.
import { expect, test, type Page } from "@playwright/test";
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { MemoryDriver } from "../../web/data/memory-driver";
import { PREVIEW_DB_NAME, PREVIEW_IMAGE_KEY, PREVIEW_STORE_NAME } from "../../web/data/image-store";
import { SettingsRepository } from "../../web/data/settings-repository";
import {
  startRateServicesServer,
  TYPICAL_ANSWERS,
  type RateServicesServer,
} from "../harness/rate-services-server";
import { openSetUpShop, saveScreenshot, setUpShopImage, storePreviewImage } from "./shell-fixtures";

const SERVICES = JSON.parse(readFileSync(new URL("../../config/services.json", import.meta.url), "utf8")) as {
  spotPriceServiceUrl: string;
  exchangeRateServiceUrl: string;
};

let server: RateServicesServer;

test.beforeAll(async () => {
  server = await startRateServicesServer();
});
test.afterAll(() => server.close());

/** Sends the page's requests for the configured services to the stand-in, path for path. */
test.beforeEach(async ({ page }) => {
  server.reset();
  server.answerRates(TYPICAL_ANSWERS);
  const forward = (configured: string, local: string) =>
    page.route(`${configured}/**`, async (route) => {
      const response = await route.fetch({ url: route.request().url().replace(configured, local) });
      await route.fulfill({ response });
    });
  await forward(SERVICES.spotPriceServiceUrl, server.endpoints.spotPrice);
  await forward(SERVICES.exchangeRateServiceUrl, server.endpoints.exchangeRate);
});

const rateCard = (page: Page) => page.getByTitle("Daily Spot Rates — Click to edit");
const board = (page: Page) => page.getByRole("dialog", { name: "Daily Metal Rate Board" });
const rateInput = (page: Page, purity: string) =>
  board(page).getByRole("textbox", { name: `${purity} rate per g` });

/** An Indian shop whose rates were last set two days ago. */
async function shopWithStaleRates(page: Page) {
  const image = await setUpShopImage(async (driver) => {
    const settings = new SettingsRepository(driver);
    await settings.set("boutique_profile", { name: "Maison Aurum", currency: "INR", currencySymbol: "₹" });
    await settings.set("metal_rates", {
      unit: "g",
      currency: "₹",
      lastUpdated: new Date(Date.now() - 48 * 3_600_000).toISOString(),
      rates: { "24K": 7000, "22K": 6400 },
    });
  });
  await storePreviewImage(page, image);
}

/** The rate snapshots of the database image the preview last saved. */
async function savedSnapshots(page: Page): Promise<{ source: string; rates_json: string }[]> {
  const bytes = await page.evaluate(
    async ({ dbName, storeName, key }) => {
      const db = await new Promise<IDBDatabase>((resolve, reject) => {
        const request = indexedDB.open(dbName);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      const image = await new Promise<unknown>((resolve, reject) => {
        const request = db.transaction(storeName).objectStore(storeName).get(key);
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
      db.close();
      return image ? Array.from(new Uint8Array(image as ArrayBuffer)) : [];
    },
    { dbName: PREVIEW_DB_NAME, storeName: PREVIEW_STORE_NAME, key: PREVIEW_IMAGE_KEY },
  );
  if (bytes.length === 0) return [];
  const folder = mkdtempSync(join(tmpdir(), "orvelline-rates-"));
  const file = join(folder, "preview.db");
  writeFileSync(file, Buffer.from(bytes));
  const driver = await MemoryDriver.open(file);
  try {
    return await driver.query("SELECT source, rates_json FROM rate_snapshots ORDER BY fetched_at;");
  } finally {
    driver.close();
    rmSync(folder, { recursive: true, force: true });
  }
}

test("a new shop shows its 24K rate; the board saves a changed rate as one MANUAL snapshot that a reload keeps", async ({
  page,
}) => {
  await openSetUpShop(page);
  await expect(rateCard(page)).toContainText("₹7,850.00 / g", { timeout: 15_000 });

  await rateCard(page).click();
  await expect(rateInput(page, "22K Gold (916)")).toHaveValue("7195");
  await rateInput(page, "24K Fine Gold (999)").fill("7900");
  await rateInput(page, "22K Gold (916)").fill("7250");
  await saveScreenshot(page, "rates-board");
  await board(page).getByRole("button", { name: "Save rates" }).click();

  await expect(board(page)).toHaveCount(0);
  await expect(page.getByRole("status").filter({ hasText: "Daily spot rates updated." })).toBeVisible();
  await expect(rateCard(page)).toContainText("₹7,900.00 / g");
  await expect.poll(() => savedSnapshots(page), { timeout: 20_000 }).toHaveLength(1);
  const [snapshot] = await savedSnapshots(page);
  expect(snapshot.source).toBe("MANUAL");
  expect(JSON.parse(snapshot.rates_json).rates).toMatchObject({ "24K": 7900, "22K": 7250 });

  await page.reload();
  await expect(rateCard(page)).toContainText("₹7,900.00 / g", { timeout: 15_000 });
  // The save mirrored the rates to the earlier version's keys; being this program's own, they are
  // not offered as the earlier version's data.
  await expect(page.getByRole("dialog", { name: "Import Previous Version Data" })).toHaveCount(0);
  await rateCard(page).click();
  await expect(rateInput(page, "22K Gold (916)")).toHaveValue("7250");
  // Fresh rates were never stale: no start asked the services anything.
  expect(server.requests).toEqual([]);
});

test("stale rates are refreshed from the rate services in the background at start", async ({ page }) => {
  await shopWithStaleRates(page);
  await page.goto("/");
  await expect(rateCard(page)).toContainText("₹6,404.43 / g", { timeout: 15_000 });
  expect(server.requests.map((request) => request.path).sort()).toEqual([
    "/fx/v6/latest/USD",
    "/spot/price/XAG",
    "/spot/price/XAU",
  ]);
  await expect
    .poll(async () => (await savedSnapshots(page)).map((row) => row.source), { timeout: 20_000 })
    .toEqual(["API"]);
});

test("offline with stale rates, the outdated prompt opens without a request and leads to the board", async ({
  page,
}) => {
  await shopWithStaleRates(page);
  await page.addInitScript(() => Object.defineProperty(Navigator.prototype, "onLine", { get: () => false }));
  await page.goto("/");
  const prompt = page.getByRole("dialog", { name: "Market Rates May Be Outdated" });
  await expect(prompt).toBeVisible({ timeout: 15_000 });
  await expect(prompt.getByText("₹7000.00 /g")).toBeVisible();
  await saveScreenshot(page, "rates-outdated-prompt");
  expect(server.requests).toEqual([]);

  await prompt.getByRole("button", { name: "Enter Rates Manually" }).click();
  await expect(prompt).toHaveCount(0);
  await expect(rateInput(page, "24K Fine Gold (999)")).toHaveValue("7000");
});

test("the dashboard shows rates saved on the board over it, without Refresh", async ({ page }) => {
  await openSetUpShop(page);
  const status = page.getByRole("region", { name: "System & Rates Status" });
  await expect(status).toContainText("Rates Need Refresh", { timeout: 15_000 });

  await status.getByRole("button", { name: "Update Rates" }).click();
  await rateInput(page, "24K Fine Gold (999)").fill("7900");
  await board(page).getByRole("button", { name: "Save rates" }).click();
  await expect(board(page)).toHaveCount(0);

  await expect(status).toContainText("₹7,900.00/g");
  await expect(status).toContainText("Updated Today");
});
