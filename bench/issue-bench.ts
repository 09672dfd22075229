// Issues invoices of five lines through the real host core (build/db_harness: the program's own
// command dispatcher and SQLite) into a database that already holds many documents, and prints
// the time per issue: median, 99th percentile, mean and the slowest. Then replays the very
// statements each issue sent in bare SQLite (Node's binding, each text prepared once, the host's
// PRAGMAs) on the same starting database, and prints that floor and the host's ratio to it.
//
// Run by hand: npx tsx bench/issue-bench.ts [issues, default 10000] [documents already there, default 100000]
// Needs build/db_harness: cmake --build build --target db_harness
import Database from "better-sqlite3";
import { mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { performance } from "node:perf_hooks";
import type { HostBridge } from "../web/host/bridge";
import type { DbDriver } from "../web/data/driver";
import { HostDriver } from "../web/data/host-driver";
import { MemoryDriver } from "../web/data/memory-driver";
import { NumberSeriesRepository } from "../web/data/number-series-repository";
import { runMigrations } from "../web/data/schema/run-migrations";
import { getPack } from "../web/engine/packs";
import { type LineInput, priceLine } from "../web/engine/pricing";
import { buildTaxInput, buildTaxProfile } from "../web/engine/tax-input";
import { computeTotals } from "../web/engine/totals";
import type { SalesDocument } from "../web/model/sales-document";
import { issueDocument } from "../web/sales/issue-document";
import { HostCore } from "../tests/harness/host-core";
import { percentile } from "./bench-kit";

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
async function seed(driver: DbDriver, count: number): Promise<void> {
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

type SqlParam = null | number | string;
interface HostCall {
  command: string;
  args: { sql?: string; params?: SqlParam[]; statements?: Array<{ sql: string; params: SqlParam[] }> };
}

/** Passes every call on to `bridge`, writing the database commands into `calls` while it is set. */
function recordingBridge(bridge: HostBridge): { bridge: HostBridge; record(calls?: HostCall[]): void } {
  let calls: HostCall[] | undefined;
  return {
    bridge: {
      invoke: (command, args) => {
        calls?.push({ command, args: structuredClone(args ?? {}) as HostCall["args"] });
        return bridge.invoke(command, args);
      },
    },
    record: (into) => (calls = into),
  };
}

/**
 * Replays each issue's calls in bare SQLite on a database migrated and seeded as the host's was,
 * with the host's connection PRAGMAs; answers the time of each issue in milliseconds.
 */
async function bareReplay(issues: readonly HostCall[][]): Promise<number[]> {
  const folder = mkdtempSync(join(tmpdir(), "orvelline-issue-floor-"));
  const file = join(folder, "floor.db");
  try {
    const setUp = await MemoryDriver.open(file);
    await runMigrations(setUp);
    await seed(setUp, EXISTING);
    setUp.close();
    const db = new Database(file);
    for (const pragma of [
      "journal_mode = WAL",
      "foreign_keys = ON",
      "synchronous = FULL",
      "busy_timeout = 5000",
    ]) {
      db.pragma(pragma);
    }
    const prepared = new Map<string, Database.Statement>();
    const statement = (sql: string) => {
      let found = prepared.get(sql);
      if (!found) prepared.set(sql, (found = db.prepare(sql)));
      return found;
    };
    const run = (sql: string, params: SqlParam[] = []) => {
      const stmt = statement(sql);
      if (stmt.reader) stmt.all(...params);
      else stmt.run(...params);
    };
    const begin = db.prepare("BEGIN IMMEDIATE");
    const commit = db.prepare("COMMIT");
    const times: number[] = [];
    for (const calls of issues) {
      const before = performance.now();
      for (const { command, args } of calls) {
        if (command === "db_tx") {
          begin.run();
          for (const one of args.statements ?? []) run(one.sql, one.params);
          commit.run();
        } else if (args.sql !== undefined) {
          run(args.sql, args.params);
        }
      }
      times.push(performance.now() - before);
    }
    db.close();
    return times;
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

async function main(): Promise<void> {
  const core = HostCore.start();
  try {
    const recorder = recordingBridge(core.bridge);
    const driver = new HostDriver(recorder.bridge);
    await runMigrations(driver);
    let started = performance.now();
    await seed(driver, EXISTING);
    console.log(`seeded ${EXISTING} documents in ${((performance.now() - started) / 1000).toFixed(1)} s`);

    const drafts = Array.from({ length: ISSUES }, (_, bill) => draft(bill + 1));
    const times: number[] = [];
    const calls: HostCall[][] = [];
    started = performance.now();
    for (const [bill, document] of drafts.entries()) {
      calls.push([]);
      recorder.record(calls[bill]);
      const before = performance.now();
      await issueDocument(
        document,
        { paymentAtIssue: bill % 3 === 0 ? { amountMinor: 50_000, method: "CASH" } : undefined },
        driver,
      );
      times.push(performance.now() - before);
    }
    recorder.record(undefined);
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
    const floor = [...(await bareReplay(calls))].sort((a, b) => a - b);
    const statements = calls.reduce(
      (sum, issue) => sum + issue.reduce((n, call) => n + (call.args.statements?.length ?? 1), 0),
      0,
    );
    const mean = (values: readonly number[]) => values.reduce((a, b) => a + b, 0) / values.length;
    console.log(
      `bare SQLite replay of the same ${statements} statements (${(statements / ISSUES).toFixed(1)} an issue): ` +
        `median ${percentile(floor, 50).toFixed(2)} ms, p99 ${percentile(floor, 99).toFixed(2)} ms, mean ${mean(floor).toFixed(2)} ms`,
    );
    console.log(
      `host / bare: median ${(percentile(sorted, 50) / percentile(floor, 50)).toFixed(2)}x, ` +
        `mean ${(total / ISSUES / mean(floor)).toFixed(2)}x`,
    );
  } finally {
    await core.stop();
  }
}

await main();
