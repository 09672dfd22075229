// The stock screen's reads on the real host core with 20,000 pieces: the first page, a tag
// search, a category + metal + status filter, and the stock take's load of 10,000 pieces.
// Prints median and 99th percentile per read; the list reads aim for under 100 ms.
// Run: npx tsx bench/stock-bench.ts (after building build/db_harness).

import { performance } from "node:perf_hooks";
import { HostDriver } from "../web/data/host-driver";
import { runMigrations } from "../web/data/schema/run-migrations";
import { StockRepository } from "../web/data/stock-repository";
import { ALL_FILTERS, stockListQuery } from "../web/inventory/stock-list-query";
import { HostCore } from "../tests/harness/host-core";
import { insertStockPieces } from "../tests/harness/stock-fixtures";
import { percentile } from "./bench-kit";

const PIECES = 20_000;
const CATEGORIES = ["Rings", "Necklaces", "Bangles", "Earrings", "Chains"];
const METALS = ["Gold", "gold", "Silver", "Platinum"];
const STATUSES = ["in_stock", "in_stock", "in_stock", "sold", "reserved"];

async function time(label: string, runs: number, read: (run: number) => Promise<unknown>): Promise<void> {
  const times: number[] = [];
  for (let run = 0; run < runs; run++) {
    const started = performance.now();
    await read(run);
    times.push(performance.now() - started);
  }
  times.sort((a, b) => a - b);
  console.log(
    `${label}: median ${percentile(times, 50).toFixed(1)} ms, p99 ${percentile(times, 99).toFixed(1)} ms (${runs} runs)`,
  );
}

async function main(): Promise<void> {
  const core = HostCore.start();
  try {
    const driver = new HostDriver(core.bridge);
    await runMigrations(driver);
    const started = performance.now();
    await insertStockPieces(driver, PIECES, (n) => ({
      category: CATEGORIES[n % CATEGORIES.length],
      metal_type: METALS[n % METALS.length],
      status: STATUSES[n % STATUSES.length],
    }));
    console.log(`seeded ${PIECES} pieces in ${((performance.now() - started) / 1000).toFixed(1)} s`);
    const stock = new StockRepository(driver);
    await time("first page", 50, () => stock.list(stockListQuery(ALL_FILTERS, 1)));
    await time("tag search", 50, (run) =>
      stock.list(
        stockListQuery({ ...ALL_FILTERS, search: `TAG-${String(1 + run * 37).padStart(5, "0")}` }, 1),
      ),
    );
    await time("category + metal + status", 50, (run) =>
      stock.list(
        stockListQuery(
          {
            ...ALL_FILTERS,
            category: CATEGORIES[run % CATEGORIES.length],
            metal: "Gold",
            status: "in_stock",
          },
          1,
        ),
      ),
    );
    await time("stock take load (10,000 pieces)", 10, () =>
      stock.list({ status: "in_stock", limit: 10_000 }),
    );
  } finally {
    await core.stop();
  }
}

await main();
