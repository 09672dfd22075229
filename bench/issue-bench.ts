// Issues invoices of five lines through the real host core (build/db_harness: the program's own
// command dispatcher and SQLite) into a database that already holds many documents, and prints
// the time per issue: median, 99th percentile, mean and the slowest.
//
// Run by hand: npx tsx bench/issue-bench.ts [issues, default 10000] [documents already there, default 100000]
// Needs build/db_harness: cmake --build build --target db_harness
import { performance } from "node:perf_hooks";
import { HostDriver } from "../web/data/host-driver";
import { NumberSeriesRepository } from "../web/data/number-series-repository";
import { runMigrations } from "../web/data/schema/run-migrations";
import { getPack } from "../web/engine/packs";
import { type LineInput, priceLine } from "../web/engine/pricing";
import { buildTaxInput, buildTaxProfile } from "../web/engine/tax-input";
import { computeTotals } from "../web/engine/totals";
import type { SalesDocument } from "../web/model/sales-document";
import { issueDocument } from "../web/sales/issue-document";
import { HostCore } from "../tests/harness/host-core";

const ISSUES = Number(process.argv[2] ?? 10_000);
const EXISTING = Number(process.argv[3] ?? 100_000);
const PACK = getPack("IN");
const TAX_INPUT = buildTaxInput(PACK, "intra");
const PURITIES = ["22K", "18K", "24K", "14K", "925_SILVER"];

function lineInput(bill: number, index: number): LineInput {
  return {
    id: `line_${bill}_${index}`,
    name: `Piece ${index + 1}`,
    purity: PURITIES[(bill + index) % PURITIES.length],
    qty: 1 + ((bill + index) % 2),
    grossGrams: 3 + ((bill * 7 + index * 3) % 40) / 4,
    stoneDeductionGrams: index % 3 === 0 ? 0.25 : 0,
    ratePerGram: 6500 + ((bill + index) % 9) * 10,
    makingMethod: ["per_unit", "flat", "percent"][index % 3],
    makingRate: [450, 1200, 12][index % 3],
    wastagePercent: index % 2 === 0 ? 3 : undefined,
  };
}

function draft(bill: number): SalesDocument {
  const lines = Array.from({ length: 5 }, (_, index) =>
    priceLine(lineInput(bill, index), { currency: "INR" }),
  );
  const engineResult = computeTotals({
    ...TAX_INPUT,
    lines,
    currency: "INR",
    invoiceDiscount: bill % 5 === 0 ? 500 : 0,
  });
  const at = new Date().toISOString();
  return {
    id: `draft_bench_${bill}`,
    docType: "invoice",
    status: "draft",
    number: null,
    issueDate: "2026-05-05",
    currency: "INR",
    priceMode: "exclusive",
    lines,
    tradeIns: [],
    invoiceDiscount: bill % 5 === 0 ? 500 : 0,
    engineResult,
    customerSnapshot: { name: `Walk-in ${bill}`, phone: `98${String(bill).padStart(8, "0")}` },
    businessSnapshot: {
      name: "Bench Jewels",
      packCode: "IN",
      taxProfile: buildTaxProfile(PACK),
      currency: "INR",
    },
    gstMeta: { invoiceKind: "B2C", supplyType: "intra" },
    createdAt: at,
    updatedAt: at,
  };
}

/** Fills the documents table with `count` issued rows in one statement, each with a record of about 2 KB. */
async function seed(driver: HostDriver, count: number): Promise<void> {
  // The rows refer to the invoice series, which a shop's first invoice creates.
  await new NumberSeriesRepository(driver).getSeries("INVOICE");
  const filler = JSON.stringify(draft(0)).slice(0, 2000).replaceAll("'", "");
  await driver.exec(
    `INSERT INTO documents (id, number, series_id, type, date, customer_id, currency, subtotal_minor, discount_minor,
       tax_minor, total_minor, paid_minor, balance_due_minor, status, is_locked, locked_at, issued_at, items_json,
       taxes_json, data, created_at, updated_at)
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)
     SELECT 'old_' || i, 'OLD/' || i, 'INVOICE', 'INVOICE', date('2020-01-01', '+' || (i % 2000) || ' days'), NULL,
       'INR', 100000, 0, 3000, 103000, 103000, 0, 'PAID', 1, '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z',
       '[]', '[]', ?, '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z' FROM n;`,
    [count, filler],
  );
}

function percentile(sorted: readonly number[], p: number): number {
  return sorted[Math.min(sorted.length - 1, Math.ceil((p / 100) * sorted.length) - 1)];
}

async function main(): Promise<void> {
  const core = HostCore.start();
  try {
    const driver = new HostDriver(core.bridge);
    await runMigrations(driver);
    let started = performance.now();
    await seed(driver, EXISTING);
    console.log(`seeded ${EXISTING} documents in ${((performance.now() - started) / 1000).toFixed(1)} s`);

    const drafts = Array.from({ length: ISSUES }, (_, bill) => draft(bill + 1));
    const times: number[] = [];
    started = performance.now();
    for (const [bill, document] of drafts.entries()) {
      const before = performance.now();
      await issueDocument(
        document,
        { paymentAtIssue: bill % 3 === 0 ? { amountMinor: 50_000, method: "CASH" } : undefined },
        driver,
      );
      times.push(performance.now() - before);
    }
    const total = performance.now() - started;
    const sorted = [...times].sort((a, b) => a - b);
    const [row] = await driver.query<{ n: number }>("SELECT COUNT(*) AS n FROM documents;");
    console.log(
      `issued ${ISSUES} invoices of 5 lines in ${(total / 1000).toFixed(1)} s; ${row.n} documents now`,
    );
    console.log(
      `per issue: median ${percentile(sorted, 50).toFixed(2)} ms, p99 ${percentile(sorted, 99).toFixed(2)} ms, ` +
        `mean ${(total / ISSUES).toFixed(2)} ms, slowest ${sorted[sorted.length - 1].toFixed(2)} ms`,
    );
  } finally {
    await core.stop();
  }
}

await main();
