// A large db_query in the real desktop program, timed inside its page: the whole `invoke` (the
// host's work, the answer's way through WebKit into the page and the bridge's JSON.parse) and,
// apart, a JSON.parse of an answer of that size in the page. The host's own parts are
// build/query_answer_bench's; what remains is the transport. Same two row shapes as there,
// 10,000 and 100,000 rows each; medians of five runs in milliseconds.
//
// Run by hand under a display: xvfb-run -a npx tsx bench/desktop-query-bench.ts
// (ORVELLINE_BINARY=<path> times another build of the program.)
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { DesktopDriver, programEnvironment, type Session, waitFor } from "../tests/desktop/webdriver";
import { median } from "./bench-kit";
import { QUERY_BENCH_CASES, QUERY_BENCH_TABLES } from "./query-bench-tables";

const RUNS = 5;

interface Timing {
  invoke: number;
  parse: number;
  bytes: number;
}

async function fill(page: Session): Promise<void> {
  await page.value(
    `for (const sql of args[0]) await window.__ORVELLINE__.invoke("db_exec", { sql, params: [] });`,
    QUERY_BENCH_TABLES,
  );
}

function timeOnce(page: Session, table: string, rows: number): Promise<Timing> {
  return page.value<Timing>(
    `const start = performance.now();
     const rows = await window.__ORVELLINE__.invoke("db_query", { sql: args[0], params: [args[1]] });
     const invoke = performance.now() - start;
     const text = JSON.stringify(rows);
     const parsing = performance.now();
     JSON.parse(text);
     return { invoke, parse: performance.now() - parsing, bytes: text.length };`,
    `SELECT * FROM ${table} WHERE id <= ?`,
    rows,
  );
}

async function measure(page: Session, shape: string, table: string, rows: number): Promise<void> {
  const timings: Timing[] = [];
  for (let run = 0; run < RUNS; run += 1) timings.push(await timeOnce(page, table, rows));
  const invoke = median(timings.map((t) => t.invoke));
  const parse = median(timings.map((t) => t.parse));
  console.log(
    `${shape.padEnd(7)} ${String(rows).padStart(7)} rows  invoke ${invoke.toFixed(1).padStart(8)}` +
      `  page parse ${parse.toFixed(1).padStart(7)} ms  (${(timings[0].bytes / 1e6).toFixed(1)} MB)`,
  );
}

const home = mkdtempSync(join(tmpdir(), "orvelline-query-bench-"));
const driver = await DesktopDriver.start(programEnvironment(home));
try {
  const page = await driver.newSession();
  await page.navigate("orvelline://app/");
  await waitFor("the bridge", () =>
    page.value<boolean | undefined>("return window.__ORVELLINE__ ? true : undefined"),
  );
  await fill(page);
  console.log(`db_query in the desktop program's page, median of ${RUNS} runs`);
  for (const { shape, table, rows } of QUERY_BENCH_CASES) await measure(page, shape, table, rows);
  await page.end().catch(() => undefined);
} finally {
  await driver.stop();
  rmSync(home, { recursive: true, force: true });
}
