// The reports, the day-end (Z) report and the dashboard through the real host core
// (build/db_harness: the program's own command dispatcher and SQLite) over a year of 100,000
// documents with lines, tax rows and payments. Each report is timed for one month and for the
// whole year as the screen reads it (a long list's first page); prints the median and the slowest
// run against a 300 ms target. The whole lists an export reads are timed on their own rows, for
// information: they carry every entry of the period and have no screen target.
//
// Run by hand: npx tsx bench/reports-bench.ts [documents, default 100000] [runs, default 5]
// Needs build/db_harness: cmake --build build --target db_harness
import { performance } from "node:perf_hooks";
import { HostDriver } from "../web/data/host-driver";
import { runMigrations } from "../web/data/schema/run-migrations";
import { computeDayEnd } from "../web/reports/day-end";
import { getCustomerInsights } from "../web/reports/customer-insights";
import { getDashboardMetrics } from "../web/reports/dashboard-metrics";
import { getPaymentsLedger, getReceivablesAgeing } from "../web/reports/money-reports";
import type { DateRange } from "../web/reports/periods";
import { getSalesSummary, getSoldItemsMargin, getTaxSummary } from "../web/reports/sales-reports";
import { getScrapRegisterReport, getStockValuation } from "../web/reports/stock-reports";
import { HostCore } from "../tests/harness/host-core";
import { firstReportPage } from "../web/reports/list-pages";

const DOCUMENTS = Number(process.argv[2] ?? 100_000);
const RUNS = Number(process.argv[3] ?? 5);
const TARGET_MS = 300;
const BATCH = 5_000;
const NOW = new Date(2026, 11, 31, 18);
const MONTH: DateRange = { from: "2026-06-01", to: "2026-06-30" };
const YEAR: DateRange = { from: "2026-01-01", to: "2026-12-31" };

/** A year of bills (one in ten a credit note), each with two lines and two tax rows and one payment. */
async function seed(driver: HostDriver): Promise<void> {
  const lines = JSON.stringify([
    { qty: 1, lineBase: 600, category: "Rings", name: "Ring", stockItemId: "s1", taxTreatment: "standard" },
    { qty: 2, lineBase: 400, category: "Chains", name: "Chain", taxTreatment: "margin" },
  ]);
  const taxes = JSON.stringify([
    { componentName: "CGST", ratePercent: 1.5, taxableBase: 1000, taxAmount: 15 },
    { componentName: "SGST", ratePercent: 1.5, taxableBase: 1000, taxAmount: 15 },
  ]);
  await driver.exec(
    `INSERT INTO customers (id, name, phone, data, created_at, updated_at)
     WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 9999)
     SELECT 'c' || i, 'Client ' || i, '+91 98' || printf('%08d', i), '{"birthday":"1990-' || printf('%02d', 1 + i % 12) || '-15"}',
       '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z' FROM n;`,
  );
  // In batches: each statement stays well within the host's time budget for one statement, the
  // database's triggers filling the report rows of every document as it goes.
  for (let first = 1; first <= DOCUMENTS; first += BATCH) {
    await insertDocuments(driver, first, Math.min(DOCUMENTS, first + BATCH - 1), lines, taxes);
  }
  await driver.exec(
    `INSERT INTO payments (id, document_id, date, amount_minor, method, kind, created_at)
     SELECT 'p' || id, id, date, total_minor, CASE WHEN rowid % 2 = 0 THEN 'cash' ELSE 'card' END,
       CASE WHEN type = 'CREDIT_NOTE' THEN 'refund' ELSE 'payment' END, date || 'T10:00:00.000Z'
     FROM documents WHERE status = 'PAID' OR type = 'CREDIT_NOTE';`,
  );
  await driver.exec(
    `INSERT INTO stock_items (id, tag, name, category, gross_grams, net_grams, cost_minor, status, acquired_on, created_at, updated_at)
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000)
     SELECT 's' || i, 'TAG-' || printf('%05d', i), 'Piece', 'Rings', 5.5, 5, 20000, 'in_stock',
       date('2025-01-01', '+' || (i % 700) || ' days'), '2025-01-01T00:00:00.000Z', '2025-01-01T00:00:00.000Z' FROM n;`,
  );
  await driver.exec(
    `INSERT INTO scrap_register (id, description, metal_type, purity, gross_grams, net_grams, rate_per_gram,
       valuation_minor, source, created_at)
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)
     SELECT 'scr' || i, 'Old gold', 'gold', '22K', 10, 9.5, 60, 57000, 'purchase',
       strftime('%Y-%m-%dT%H:%M:%fZ', '2026-01-01', '+' || (i % 365) || ' days') FROM n;`,
  );
}

/** Documents numbered `first` to `last` of the year's bills. */
async function insertDocuments(
  driver: HostDriver,
  first: number,
  last: number,
  lines: string,
  taxes: string,
): Promise<void> {
  await driver.exec(
    `INSERT INTO documents (id, number, type, date, due_date, customer_id, customer_snapshot, currency, subtotal_minor,
       discount_minor, tax_minor, total_minor, paid_minor, balance_due_minor, status, is_locked, items_json, taxes_json,
       created_at, updated_at)
     WITH RECURSIVE n(i) AS (SELECT ? UNION ALL SELECT i + 1 FROM n WHERE i < ?)
     SELECT 'd' || i, CASE WHEN i % 10 = 0 THEN 'CN-' ELSE 'INV-' END || printf('%06d', i),
       CASE WHEN i % 10 = 0 THEN 'CREDIT_NOTE' ELSE 'INVOICE' END, date('2026-01-01', '+' || (i % 365) || ' days'),
       date('2026-01-15', '+' || (i % 365) || ' days'), 'c' || (i % 10000), '{"name":"Client"}', 'INR', 100000, 0, 3000,
       103000, CASE WHEN i % 4 = 0 THEN 0 ELSE 103000 END, CASE WHEN i % 4 = 0 THEN 103000 ELSE 0 END,
       CASE WHEN i % 4 = 0 THEN 'ISSUED' ELSE 'PAID' END, 1, ?, ?, '2026-01-01T00:00:00.000Z', '2026-01-01T00:00:00.000Z'
     FROM n;`,
    [first, last, lines, taxes],
  );
}

async function measure(label: string, read: () => Promise<unknown>, target = true): Promise<void> {
  const times: number[] = [];
  for (let run = 0; run < RUNS; run++) {
    const before = performance.now();
    await read();
    times.push(performance.now() - before);
  }
  const sorted = times.sort((a, b) => a - b);
  const median = sorted[Math.floor(sorted.length / 2)];
  const slowest = sorted[sorted.length - 1];
  const verdict = !target
    ? "export, no target"
    : slowest < TARGET_MS
      ? `under ${TARGET_MS} ms`
      : `OVER ${TARGET_MS} ms`;
  console.log(
    `${label.padEnd(44)} median ${median.toFixed(0).padStart(6)} ms   slowest ${slowest.toFixed(0).padStart(6)} ms   (${verdict})`,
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
      `seeded ${DOCUMENTS} documents in ${((performance.now() - started) / 1000).toFixed(1)} s; ${RUNS} runs each`,
    );
    for (const [name, range] of [
      ["month", MONTH],
      ["year", YEAR],
    ] as const) {
      await measure(`sales summary (${name})`, () => getSalesSummary(driver, range));
      await measure(`tax summary (${name})`, () => getTaxSummary(driver, range, firstReportPage()));
      await measure(`payments ledger (${name})`, () => getPaymentsLedger(driver, range, firstReportPage()));
      await measure(`sold items and margin (${name})`, () =>
        getSoldItemsMargin(driver, range, firstReportPage()),
      );
      await measure(`scrap register (${name})`, () => getScrapRegisterReport(driver, range));
      await measure(`customer insights (${name})`, () =>
        getCustomerInsights(driver, range, firstReportPage()),
      );
    }
    await measure("receivables ageing", () => getReceivablesAgeing(driver, NOW, firstReportPage()));
    await measure("stock valuation", () => getStockValuation(driver, NOW));
    await measure("day-end (Z) report", () => computeDayEnd(driver, "2026-06-15"));
    await measure("dashboard", () => getDashboardMetrics(driver, NOW));
    for (const [name, range] of [
      ["month", MONTH],
      ["year", YEAR],
    ] as const) {
      await measure(`export: whole tax register (${name})`, () => getTaxSummary(driver, range), false);
      await measure(`export: whole payments ledger (${name})`, () => getPaymentsLedger(driver, range), false);
      await measure(
        `export: whole sold items list (${name})`,
        () => getSoldItemsMargin(driver, range),
        false,
      );
      await measure(
        `export: whole customer insights (${name})`,
        () => getCustomerInsights(driver, range),
        false,
      );
    }
    await measure("export: whole receivables ageing", () => getReceivablesAgeing(driver, NOW), false);
  } finally {
    await core.stop();
  }
}

await main();
