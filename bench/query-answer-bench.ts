// A large db_query's whole road through the real host core (build/db_harness): the round trip of
// `invoke` (the host's work, the pipe and the parse of the answer line) and, apart, the page's
// JSON.parse of an answer of that size. The host's own parts are build/query_answer_bench's.
// Same two row shapes, 10,000 and 100,000 rows each; medians of five runs in milliseconds.
//
// Run by hand: npx tsx bench/query-answer-bench.ts
// Needs build/db_harness: cmake --build build --target db_harness
import { performance } from "node:perf_hooks";
import { HostCore } from "../tests/harness/host-core";

const RUNS = 5;

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

async function fill(core: HostCore): Promise<void> {
  const statements = [
    `CREATE TABLE narrow (id INTEGER PRIMARY KEY, number TEXT, date TEXT, customer TEXT,
       status TEXT, total_minor INTEGER, paid_minor INTEGER, rate REAL, weight REAL, note TEXT)`,
    "CREATE TABLE wide (id INTEGER PRIMARY KEY, record TEXT)",
    `INSERT INTO narrow WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)
     SELECT i, 'INV/' || printf('%06d', i), date('2026-01-01', '+' || (i % 365) || ' days'),
       'Client ' || printf('%05d', i % 10000), CASE WHEN i % 3 = 0 THEN 'ISSUED' ELSE 'PAID' END,
       103000 + i, i * 7, 6123.45 + i / 100.0, i / 1000.0, NULL FROM n`,
    `INSERT INTO wide WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000)
     SELECT i, '{"items":"' || hex(randomblob(1000)) || '"}' FROM n`,
  ];
  for (const sql of statements) await core.invoke("db_exec", { sql, params: [] });
}

async function measure(core: HostCore, shape: string, table: string, rows: number): Promise<void> {
  const roundTrips: number[] = [];
  const parses: number[] = [];
  let bytes = 0;
  for (let run = 0; run < RUNS; run += 1) {
    const start = performance.now();
    const value = await core.invoke("db_query", {
      sql: `SELECT * FROM ${table} WHERE id <= ?`,
      params: [rows],
    });
    roundTrips.push(performance.now() - start);
    const line = JSON.stringify({ id: 1, ok: true, value });
    bytes = line.length;
    const parsing = performance.now();
    JSON.parse(line);
    parses.push(performance.now() - parsing);
  }
  console.log(
    `${shape.padEnd(7)} ${String(rows).padStart(7)} rows  round trip ${median(roundTrips).toFixed(1).padStart(8)}` +
      `  of which page parse ${median(parses).toFixed(1).padStart(7)} ms  (${(bytes / 1e6).toFixed(1)} MB)`,
  );
}

const core = HostCore.start({ isolatedHome: true });
try {
  await fill(core);
  console.log(`db_query through the host core, median of ${RUNS} runs`);
  for (const rows of [10_000, 100_000]) {
    await measure(core, "narrow", "narrow", rows);
    await measure(core, "2KB", "wide", rows);
  }
} finally {
  await core.stop();
}
