// Times the stock screen in Chromium with 20,000 pieces, from the keystroke that completes a tag
// in the search field until the list shows that one piece. The shop types or scans a tag and waits
// for the row; the target is under 100 ms. Prints the median and 99th percentile.
//
// Run by hand after a page build: npx vite build && npx tsx bench/stock-keystroke-bench.ts [runs, default 40]
// (serves dist/ with the preview server on a free port; uses /usr/bin/chromium)
import { chromium, type Locator, type Page } from "@playwright/test";
import { performance } from "node:perf_hooks";
import { preview } from "vite";
import { runMigrations } from "../web/data/schema/run-migrations";
import { SettingsRepository } from "../web/data/settings-repository";
import { databaseImage, storePreviewImage } from "../tests/browser/shell-fixtures";
import { insertStockPieces } from "../tests/harness/stock-fixtures";
import { percentile } from "./bench-kit";

const RUNS = Number(process.argv[2] ?? 40);
const PIECES = 20_000;
const TARGET_MS = 100;
const CATEGORIES = ["Rings", "Necklaces", "Bangles", "Earrings", "Chains"];

async function openStock(page: Page): Promise<void> {
  const started = performance.now();
  const image = await databaseImage(async (driver) => {
    await runMigrations(driver);
    const settings = new SettingsRepository(driver);
    await settings.set("boutique_profile", { name: "Maison Aurum", currency: "INR", countryCode: "IN" });
    await settings.set("onboarding_completed", true);
    await insertStockPieces(driver, PIECES, (n) => ({ category: CATEGORIES[n % CATEGORIES.length] }));
  });
  await storePreviewImage(page, image);
  await page.goto("/");
  await page
    .getByRole("navigation", { name: "Main Navigation" })
    .getByRole("button", { name: "Stock" })
    .click({ timeout: 60_000 });
  await page.getByText(`of ${PIECES} items`).waitFor({ timeout: 60_000 });
  console.log(
    `opened the stock screen on ${PIECES} pieces in ${((performance.now() - started) / 1000).toFixed(1)} s`,
  );
}

/**
 * Installed in the page before the last key: from that keydown (its own clock) it checks after
 * every change of the page until the list shows the wanted piece alone. Written as text because
 * the script runner wraps named functions in a helper the page does not have.
 */
const MEASURE_NEXT_KEYSTROKE = `
  window.keystrokeMs = new Promise((resolve) => {
    document.addEventListener("keydown", () => {
      const pressedAt = performance.now();
      const observer = new MutationObserver(() => {
        const rows = document.querySelectorAll("tbody tr");
        if (rows.length === 1 && rows[0].textContent.includes(window.wantedTag)) {
          observer.disconnect();
          resolve(performance.now() - pressedAt);
        }
      });
      observer.observe(document.body, { childList: true, subtree: true, characterData: true });
    }, { capture: true, once: true });
  });
  // Answers nothing, so the runner does not wait on the promise here.
  undefined;`;

/** Milliseconds from the keydown of the tag's last character until the list shows that piece alone. */
async function timeLastKeystroke(page: Page, search: Locator, tag: string): Promise<number> {
  const prefix = tag.slice(0, -1);
  await search.fill(prefix);
  // The prefix's pieces (up to ten) are listed before the last key is pressed.
  await page.waitForFunction(
    (shown) => {
      const rows = [...document.querySelectorAll<HTMLElement>("tbody tr")];
      return rows.length > 1 && rows.every((row) => (row.textContent ?? "").includes(shown));
    },
    prefix,
    { timeout: 60_000, polling: 20 },
  );
  await page.evaluate((wanted) => {
    (window as unknown as { wantedTag: string }).wantedTag = wanted;
  }, tag);
  await page.evaluate(MEASURE_NEXT_KEYSTROKE);
  await search.press(tag.slice(-1));
  return page.evaluate(() => (window as unknown as { keystrokeMs: Promise<number> }).keystrokeMs);
}

async function main(): Promise<void> {
  const server = await preview({
    preview: { host: "127.0.0.1", port: 0, strictPort: false },
    logLevel: "warn",
  });
  const baseURL = server.resolvedUrls?.local[0];
  if (!baseURL) throw new Error("The preview server gave no address");
  const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ["--no-sandbox"] });
  try {
    const page = await browser.newPage({ baseURL, viewport: { width: 1360, height: 860 } });
    await openStock(page);
    const search = page.getByRole("searchbox", { name: "Search stock" });
    const times: number[] = [];
    for (let run = 0; run < RUNS; run += 1) {
      // Tags below TAG-19990, so each prefix lists several pieces.
      const tag = `TAG-${String(1 + ((run * 487) % (PIECES - 10))).padStart(5, "0")}`;
      times.push(await timeLastKeystroke(page, search, tag));
    }
    times.sort((a, b) => a - b);
    console.log(
      `keystroke to filtered rows: median ${percentile(times, 50).toFixed(1)} ms, p99 ${percentile(times, 99).toFixed(1)} ms (${RUNS} runs, target < ${TARGET_MS} ms)`,
    );
  } finally {
    await browser.close();
    await server.close();
  }
}

await main();
