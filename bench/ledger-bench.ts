// The sales ledger's reads through the real host core (build/db_harness: the program's own command
// dispatcher and SQLite) over 100,000 documents and 10,000 customers: the first page, a search by
// number, a search by customer name and the key figures. Prints median and 99th percentile.
//
// Run by hand: npx tsx bench/ledger-bench.ts [documents, default 100000] [customers, default 10000] [runs, default 30]
// Needs build/db_harness: cmake --build build --target db_harness
import { performance } from "node:perf_hooks";
import { DocumentRepository } from "../web/data/document-repository";
import { HostDriver } from "../web/data/host-driver";
import { NumberSeriesRepository } from "../web/data/number-series-repository";
import { runMigrations } from "../web/data/schema/run-migrations";
import { HostCore } from "../tests/harness/host-core";
import { percentile } from "./bench-kit";

const DOCUMENTS = Number(process.argv[2] ?? 100_000);
const CUSTOMERS = Number(process.argv[3] ?? 10_000);
const RUNS = Number(process.argv[4] ?? 30);
const TARGET_MS = 100;

/** Customers and documents in two statements; each document's record is about 2 KB, as an issued bill's. */
async function seed(driver: HostDriver): Promise<void> {
  await new NumberSeriesRepository(driver).getSeries("INVOICE");
  await driver.exec(
    `INSERT INTO customers (id, name, phone, created_at, updated_at)
     WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1)
     SELECT 'c' || i, 'Client ' || printf('%05d', i), '+91 98' || printf('%08d', i), '2024-01-01', '2024-01-01' FROM n;`,
    [CUSTOMERS],
  );
  const filler = "x".repeat(2000);
  await driver.exec(
    `INSERT INTO documents (id, number, series_id, type, date, due_date, customer_id, currency, subtotal_minor,
       discount_minor, tax_minor, total_minor, paid_minor, balance_due_minor, status, is_locked, locked_at, issued_at,
       items_json, taxes_json, data, created_at, updated_at)
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)
     SELECT 'd' || i, 'INV/' || printf('%06d', i), 'INVOICE', 'INVOICE', date('2020-01-01', '+' || (i % 2000) || ' days'),
       date('2020-01-15', '+' || (i % 2000) || ' days'), 'c' || (i % ?), 'INR', 100000, 0, 3000, 103000,
       CASE WHEN i % 3 = 0 THEN 0 ELSE 103000 END, CASE WHEN i % 3 = 0 THEN 103000 ELSE 0 END,
       CASE WHEN i % 3 = 0 THEN 'ISSUED' ELSE 'PAID' END, 1, '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z',
       '[]', '[]', ?, '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z' FROM n;`,
    [DOCUMENTS, CUSTOMERS, filler],
  );
}

async function measure(label: string, read: (run: number) => Promise<unknown>): Promise<void> {
  const times: number[] = [];
  for (let run = 0; run < RUNS; run++) {
    const before = performance.now();
    await read(run);
    times.push(performance.now() - before);
  }
  const sorted = times.sort((a, b) => a - b);
  const median = percentile(sorted, 50);
  const p99 = percentile(sorted, 99);
  const verdict = p99 < TARGET_MS ? "under" : "OVER";
  console.log(
    `${label.padEnd(28)} median ${median.toFixed(1).padStart(7)} ms   p99 ${p99.toFixed(1).padStart(7)} ms   (${verdict} ${TARGET_MS} ms)`,
  );
}

async function main(): Promise<void> {
  const core = HostCore.start();
  try {
    const driver = new HostDriver(core.bridge);
    await runMigrations(driver);
    const started = performance.now();
    await seed(driver);
    console.log(
      `seeded ${DOCUMENTS} documents and ${CUSTOMERS} customers in ${((performance.now() - started) / 1000).toFixed(1)} s; ${RUNS} runs each`,
    );
    const documents = new DocumentRepository(driver);
    const page = { tab: "all", sortBy: "date", sortOrder: "desc", limit: 25, offset: 0 };
    await measure("first page", () => documents.list(page));
    await measure("number search", (run) =>
      documents.list({ ...page, search: `INV/0${String(4000 + run)}` }),
    );
    await measure("customer name search", (run) =>
      documents.list({ ...page, search: `Client ${String(1000 + run).padStart(5, "0")}` }),
    );
    await measure("key figures (getStats)", () => documents.getStats("2026-05-05"));
  } finally {
    await core.stop();
  }
}

await main();
