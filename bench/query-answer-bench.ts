// A large db_query's whole road through the real host core (build/db_harness): the round trip of
// `invoke` (the host's work, the pipe and the parse of the answer line) and, apart, the page's
// JSON.parse of an answer of that size. The host's own parts are build/query_answer_bench's.
// Same two row shapes, 10,000 and 100,000 rows each; medians of five runs in milliseconds.
//
// Run by hand: npx tsx bench/query-answer-bench.ts
// Needs build/db_harness: cmake --build build --target db_harness
import { performance } from "node:perf_hooks";
import { HostCore } from "../tests/harness/host-core";
import { median } from "./bench-kit";
import { QUERY_BENCH_CASES, QUERY_BENCH_TABLES } from "./query-bench-tables";

const RUNS = 5;

async function fill(core: HostCore): Promise<void> {
  for (const sql of QUERY_BENCH_TABLES) await core.invoke("db_exec", { sql, params: [] });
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
  for (const { shape, table, rows } of QUERY_BENCH_CASES) await measure(core, shape, table, rows);
} finally {
  await core.stop();
}
