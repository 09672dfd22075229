// The palette's and the lists' reads on the real host core (build/db_harness: the program's own
// command dispatcher and SQLite) over 100,000 documents of about 2 KB each, 5,000 customers and
// 20,000 stock pieces: the palette's three searches together, the ledger's first page, a tab's
// count, a deep page, searches by number and by customer (also within a tab), the key figures,
// the customer list, and the stock list's first page and a search by tag. Prints the median and
// 99th percentile of each; the aim is 50 ms.
//
// Run by hand: npx tsx bench/search-bench.ts [documents, default 100000] [runs, default 30]
// Needs build/db_harness: cmake --build build --target db_harness
import { performance } from "node:perf_hooks";
import { searchRecords } from "../web/app/nav/palette-search";
import { recordSearchSource } from "../web/app/nav/record-search-source";
import { CustomerRepository } from "../web/data/customer-repository";
import { DocumentRepository } from "../web/data/document-repository";
import { HostDriver } from "../web/data/host-driver";
import { NumberSeriesRepository } from "../web/data/number-series-repository";
import { runMigrations } from "../web/data/schema/run-migrations";
import { StockRepository } from "../web/data/stock-repository";
import { HostCore } from "../tests/harness/host-core";
import { insertStockPieces } from "../tests/harness/stock-fixtures";
import { percentile } from "./bench-kit";

const DOCUMENTS = Number(process.argv[2] ?? 100_000);
const RUNS = Number(process.argv[3] ?? 30);
const CUSTOMERS = 5_000;
const PIECES = 20_000;
// Each statement stays well inside the host's budget for one statement, even on a loaded machine.
const SEED_CHUNK = 5_000;
const TARGET_MS = 50;

async function seed(driver: HostDriver): Promise<void> {
  await new NumberSeriesRepository(driver).getSeries("INVOICE");
  await driver.exec(
    `INSERT INTO customers (id, name, phone, created_at, updated_at)
     WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < ? - 1)
     SELECT 'c' || i, 'Client ' || printf('%05d', i), '+91 98' || printf('%08d', i), '2024-01-01', '2024-01-01' FROM n;`,
    [CUSTOMERS],
  );
  const filler = "x".repeat(2000);
  for (let first = 1; first <= DOCUMENTS; first += SEED_CHUNK) {
    const last = Math.min(DOCUMENTS, first + SEED_CHUNK - 1);
    await driver.exec(
      `INSERT INTO documents (id, number, series_id, type, date, due_date, customer_id, currency, subtotal_minor,
         discount_minor, tax_minor, total_minor, paid_minor, balance_due_minor, status, is_locked, locked_at, issued_at,
         items_json, taxes_json, data, created_at, updated_at)
       WITH RECURSIVE n(i) AS (SELECT ? UNION ALL SELECT i + 1 FROM n WHERE i < ?)
       SELECT 'd' || i, 'INV/' || printf('%06d', i), 'INVOICE', CASE WHEN i % 10 = 0 THEN 'QUOTE' ELSE 'INVOICE' END,
         date('2020-01-01', '+' || (i % 2000) || ' days'), date('2020-01-15', '+' || (i % 2000) || ' days'),
         'c' || (i % ?), 'INR', 100000, 0, 3000, 103000,
         CASE WHEN i % 3 = 0 THEN 0 ELSE 103000 END, CASE WHEN i % 3 = 0 THEN 103000 ELSE 0 END,
         CASE WHEN i % 3 = 0 THEN 'ISSUED' ELSE 'PAID' END, 1, '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z',
         '[]', '[]', ?, '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z' FROM n;`,
      [first, last, CUSTOMERS, filler],
    );
  }
  await insertStockPieces(driver, PIECES);
}

async function measure(label: string, read: (run: number) => Promise<unknown>): Promise<void> {
  await read(RUNS); // the first read warms the page cache; it is not counted
  const times: number[] = [];
  for (let run = 0; run < RUNS; run++) {
    const before = performance.now();
    await read(run);
    times.push(performance.now() - before);
  }
  const sorted = times.sort((a, b) => a - b);
  const median = percentile(sorted, 50);
  const verdict = median <= TARGET_MS ? "within" : "OVER";
  console.log(
    `${label.padEnd(34)} median ${median.toFixed(1).padStart(7)} ms   p99 ${percentile(sorted, 99).toFixed(1).padStart(7)} ms   (${verdict} ${TARGET_MS} ms)`,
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
      `seeded ${DOCUMENTS} documents, ${CUSTOMERS} customers and ${PIECES} pieces in ${((performance.now() - started) / 1000).toFixed(1)} s; ${RUNS} runs each`,
    );
    const documents = new DocumentRepository(driver);
    const customers = new CustomerRepository(driver);
    const stock = new StockRepository(driver);
    const palette = recordSearchSource(driver);
    const page = { tab: "all", sortBy: "date", sortOrder: "desc", limit: 25, offset: 0 };
    const clientName = (run: number) => `Client ${String(1000 + run).padStart(5, "0")}`;
    await measure("palette: a number", (run) => searchRecords(palette, `INV/0${4000 + run}`));
    await measure("palette: a customer's name", (run) => searchRecords(palette, clientName(run)));
    await measure("palette: a common word", () => searchRecords(palette, "Client"));
    await measure("ledger: first page", () => documents.list(page));
    await measure("ledger: invoices tab with count", () => documents.list({ ...page, tab: "invoices" }));
    await measure("ledger: page at offset 99,950", () => documents.list({ ...page, offset: DOCUMENTS - 50 }));
    await measure("ledger: number search", (run) =>
      documents.list({ ...page, search: `INV/0${4000 + run}` }),
    );
    await measure("ledger: customer name search", (run) =>
      documents.list({ ...page, search: clientName(run) }),
    );
    await measure("ledger: invoices tab, number search", (run) =>
      documents.list({ ...page, tab: "invoices", search: `INV/0${4000 + run}` }),
    );
    await measure("key figures (getStats)", () => documents.getStats("2026-05-05"));
    await measure("customers: name search", (run) => customers.list({ search: clientName(run) }));
    await measure("stock: first page", () => stock.list({ limit: 25 }));
    await measure("stock: tag search", (run) => stock.list({ limit: 25, search: `TAG-1${1000 + run}` }));
  } finally {
    await core.stop();
  }
}

await main();
