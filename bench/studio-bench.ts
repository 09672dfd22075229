// Times one keystroke of the invoice studio on a bill of 200 pieces, two ways:
//  1. In Node, what each keystroke costs the bill's logic: the draft's reducer, the totals and the
//     document builder (median and 95th percentile over many keystrokes).
//  2. In Chromium, on the built page in browser-preview mode: the page's work for one key typed
//     into the bill's notes, from the key press until the page's own handling of it is done
//     (React's update included; the preview, rebuilt off that path, is not). Target: under 16 ms.
//     A one-piece bill is timed first, so the long bill's figure can be read against what a
//     keystroke costs the page on this machine at all. Typing in a piece's editor, drawn over
//     the bill, is timed the same way.
//  3. In Chromium, the preview's redraw once the typing pauses: the longest task the page runs
//     from a key until the preview has drawn the bill again (long tasks are those over 50 ms; a
//     keystroke waits for the task it lands in). Target: none.
//
// Run by hand: npx vite build && npx tsx bench/studio-bench.ts [keystrokes, default 200]
// (uses /usr/bin/chromium and a preview server on ORVELLINE_PREVIEW_PORT, default 4199)
import { type ChildProcess, spawn } from "node:child_process";
import { performance } from "node:perf_hooks";
import { type Browser, type Locator, chromium, type Page } from "@playwright/test";
import { DocumentRepository } from "../web/data/document-repository";
import { priceLine } from "../web/engine/pricing";
import { buildStudioDocument } from "../web/studio/build-studio-document";
import { type InvoiceDraftState, createInvoiceDraft, invoiceDraftReducer } from "../web/studio/invoice-draft";
import { studioTotals } from "../web/studio/studio-totals";
import { storePreviewImage } from "../tests/browser/shell-fixtures";
import { STUDIO_SHOP, studioShopImage } from "../tests/browser/studio-shop";
import { median, percentile } from "./bench-kit";

const KEYSTROKES = Number(process.argv[2] ?? 200);
const LINES = 200;
const TARGET_MS = 16;
const PORT = Number(process.env.ORVELLINE_PREVIEW_PORT ?? 4199);
const SHOP = STUDIO_SHOP;

function longDraft(lines = LINES): InvoiceDraftState {
  const purities = ["22K", "18K", "24K", "14K"];
  const items = Array.from({ length: lines }, (_, index) =>
    priceLine(
      {
        name: `Piece ${index + 1}`,
        purity: purities[index % purities.length],
        metalType: "gold",
        grossGrams: 3 + (index % 40) / 4,
        stoneDeductionGrams: (index % 5) / 10,
        ratePerGram: 6000 + (index % 4) * 500,
        makingMethod: "per_gram",
        makingRate: 450,
        wastagePercent: 6,
      },
      { currency: "INR" },
    ),
  );
  return { ...createInvoiceDraft(), items };
}

function report(label: string, times: number[]): void {
  const sorted = [...times].sort((a, b) => a - b);
  console.log(
    `${label}: median ${percentile(sorted, 50).toFixed(2)} ms, p95 ${percentile(sorted, 95).toFixed(2)} ms, ` +
      `slowest ${sorted.at(-1)!.toFixed(2)} ms over ${sorted.length} keystrokes`,
  );
}

function logicPerKeystroke(): number[] {
  let state = longDraft();
  const times: number[] = [];
  for (let key = 0; key < KEYSTROKES; key++) {
    const started = performance.now();
    const item = { ...state.items[key % LINES], name: `Piece renamed ${key}` };
    state = invoiceDraftReducer(state, { type: "UPDATE_ITEM", payload: { index: key % LINES, item } });
    studioTotals(state, SHOP, "27");
    buildStudioDocument(state, { profile: SHOP, quoteMode: false });
    times.push(performance.now() - started);
  }
  return times;
}

async function startPreviewServer(): Promise<ChildProcess> {
  // The server's own process, not a wrapper around it, so that killing it ends the server.
  const server = spawn(
    "node_modules/.bin/vite",
    ["preview", "--host", "127.0.0.1", "--port", String(PORT), "--strictPort"],
    { stdio: "ignore" },
  );
  for (let attempt = 0; attempt < 120; attempt++) {
    try {
      if ((await fetch(`http://127.0.0.1:${PORT}/`)).ok) return server;
    } catch {
      // Not listening yet.
    }
    await new Promise((resolve) => setTimeout(resolve, 500));
  }
  server.kill();
  throw new Error(`The preview server did not answer on port ${PORT}`);
}

/** Types into `field` and answers each key's time in the page, measured by the page. */
async function pageTimes(page: Page, field: Locator): Promise<number[]> {
  await field.focus();
  await page.evaluate(() => {
    const store = window as unknown as { keyTimes: number[]; timing?: boolean };
    store.keyTimes = [];
    if (store.timing) return;
    store.timing = true;
    let started = 0;
    window.addEventListener("keydown", () => (started = performance.now()), true);
    // The input event's listener on the window runs after React's own; a message posted from it
    // arrives once the task, React's synchronous update included, is over.
    window.addEventListener("input", () => {
      const channel = new MessageChannel();
      channel.port1.onmessage = () => store.keyTimes.push(performance.now() - started);
      channel.port2.postMessage(null);
    });
  });
  for (let key = 0; key < KEYSTROKES; key++) await page.keyboard.type("abcdefghij"[key % 10]);
  // The last keys' messages may still be on their way when the typing returns.
  await page
    .waitForFunction(
      (count) => (window as unknown as { keyTimes: number[] }).keyTimes.length >= count,
      KEYSTROKES,
      {
        timeout: 10_000,
      },
    )
    .catch(() => undefined);
  return page.evaluate(() => (window as unknown as { keyTimes: number[] }).keyTimes);
}

const REDRAW_ROUNDS = 10;

/**
 * Types one key at a time into `field`, each time waiting until the preview has drawn the bill
 * again, and answers the longest task of each round (0 when none passed 50 ms).
 */
async function redrawStalls(page: Page, field: Locator): Promise<number[]> {
  await field.focus();
  await page.evaluate(() => {
    const store = window as unknown as { longTasks: PerformanceEntry[]; redraws: number };
    store.longTasks = [];
    store.redraws = 0;
    new PerformanceObserver((list) => store.longTasks.push(...list.getEntries())).observe({
      type: "longtask",
    });
    const pages = document.querySelector(".invoice-pages");
    if (!pages) throw new Error("The preview has drawn no pages");
    new MutationObserver(() => {
      if (pages.getAttribute("data-layout-state") === "ready") store.redraws += 1;
    }).observe(pages, { attributes: true, attributeFilter: ["data-layout-state"] });
  });
  const stalls: number[] = [];
  for (let round = 0; round < REDRAW_ROUNDS; round++) {
    const since = await page.evaluate(() => performance.now());
    const redraws = await page.evaluate(() => (window as unknown as { redraws: number }).redraws);
    await page.keyboard.type("k");
    await page.waitForFunction(
      (count) => (window as unknown as { redraws: number }).redraws > count,
      redraws,
      { timeout: 60_000 },
    );
    stalls.push(
      await page.evaluate(
        (start) =>
          Math.max(
            0,
            ...(window as unknown as { longTasks: PerformanceEntry[] }).longTasks
              .filter((task) => task.startTime >= start)
              .map((task) => task.duration),
          ),
        since,
      ),
    );
  }
  return stalls;
}

async function main(): Promise<void> {
  report("reducer + totals + builder, 200 pieces", logicPerKeystroke());

  const server = await startPreviewServer();
  const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ["--no-sandbox"] });
  try {
    // A one-piece bill first: what a keystroke costs this machine's page at all, next to which
    // the long bill's figure is read.
    await typingOnBill(browser, 1);
    const times = await typingOnBill(browser, LINES);
    const typical = median(times);
    console.log(`target: under ${TARGET_MS} ms per keystroke: ${typical < TARGET_MS ? "met" : "NOT met"}`);
  } finally {
    await browser.close();
    server.kill();
  }
}

async function typingOnBill(browser: Browser, lines: number): Promise<number[]> {
  const image = await studioShopImage({}, async (driver) => {
    await new DocumentRepository(driver).saveDraft(
      buildStudioDocument(longDraft(lines), { profile: SHOP, quoteMode: false }),
    );
  });
  const page = await browser.newPage({
    baseURL: `http://127.0.0.1:${PORT}`,
    viewport: { width: 1600, height: 1000 },
  });
  try {
    await storePreviewImage(page, image);
    await page.goto("/");
    await page.getByRole("button", { name: "Resume" }).click({ timeout: 60_000 });
    await page.getByText(`Piece ${lines}`).first().waitFor({ timeout: 60_000 });
    // The preview is shown while typing, as at the counter.
    await page.getByTestId("bill-preview").waitFor({ timeout: 120_000 });
    const times = await pageTimes(page, page.getByLabel("Invoice Notes & Terms"));
    report(`typing in the page with the preview shown, ${lines} piece(s)`, times);
    const stalls = await redrawStalls(page, page.getByLabel("Invoice Notes & Terms"));
    report(`longest task of the preview's redraw after a pause, ${lines} piece(s)`, stalls);
    // A piece's own field, in the editor drawn over the bill.
    await page.getByRole("button", { name: `Edit Piece ${lines}` }).click();
    const pieceTimes = await pageTimes(page, page.getByLabel("Piece Description"));
    report(`typing in a piece's description over the bill, ${lines} piece(s)`, pieceTimes);
    return times;
  } finally {
    await page.close();
  }
}

void main().catch((error: unknown) => {
  console.error(error);
  process.exitCode = 1;
});
