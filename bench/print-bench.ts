// Times printing a long bill in Chromium: a 200-line A4 invoice on the share menu's test page,
// from a click on "Print 3 Copies (GST)" until its three copies are drawn, measured, re-split
// where rows ran over and handed to the print call. Prints the median, the slowest and the
// page count; the target is under 1,000 ms.
//
// Run by hand: npx tsx bench/print-bench.ts [runs, default 5]   (uses /usr/bin/chromium)
import { chromium } from "@playwright/test";
import { buildFixturePage } from "../tests/browser/fixture-page";

const RUNS = Number(process.argv[2] ?? 5);
const LINES = 200;
const TARGET_MS = 1000;

async function main(): Promise<void> {
  const fixture = await buildFixturePage("print-bar");
  const browser = await chromium.launch({ executablePath: "/usr/bin/chromium", args: ["--no-sandbox"] });
  const times: number[] = [];
  let pages = 0;
  try {
    for (let run = 0; run < RUNS; run += 1) {
      const page = await browser.newPage({
        baseURL: "http://bench.localhost",
        viewport: { width: 1360, height: 900 },
      });
      await fixture.open(page, `?template=classic-gst&lines=${LINES}`);
      await page
        .locator(".invoice-pages[data-layout-state=ready]")
        .waitFor({ state: "attached", timeout: 120_000 });
      // The browser's print dialog would block; the time it is called is what counts.
      await page.evaluate(() => {
        window.print = () => {
          (window as unknown as { printedAt: number }).printedAt = performance.now();
        };
      });
      await page.getByRole("button", { name: "Share" }).click();
      const startedAt = await page.evaluate(() => performance.now());
      await page.getByRole("menuitem", { name: /Print 3 Copies/ }).click();
      await page.waitForFunction(() => "printedAt" in window, undefined, { timeout: 120_000 });
      const printedAt = await page.evaluate(() => (window as unknown as { printedAt: number }).printedAt);
      times.push(printedAt - startedAt);
      pages = await page.locator(".invoice-page").count();
      await page.close();
    }
  } finally {
    await browser.close();
    fixture.remove();
  }
  times.sort((a, b) => a - b);
  const median = times[Math.floor(times.length / 2)];
  console.log(`print of a ${LINES}-line A4 bill in 3 copies (${pages} pages), ${RUNS} runs`);
  console.log(
    `  median ${median.toFixed(0)} ms, slowest ${times[times.length - 1].toFixed(0)} ms (target < ${TARGET_MS} ms)`,
  );
}

await main();
