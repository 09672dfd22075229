// Loads the workshop board through the real host core (build/db_harness: the program's own command
// dispatcher and SQLite): the 200 newest orders, repairs and layaways among 100,000 documents,
// 50 of the orders carrying six 150 KB reference photos each, and builds their cards. Prints the
// time per load: median, 90th percentile and the slowest. Target: a median under 1 s.
//
// Run by hand: npx tsx bench/pipeline-bench.ts [loads, default 20] [documents already there, default 100000]
// Needs build/db_harness: cmake --build build --target db_harness
import { performance } from "node:perf_hooks";
import type { DbDriver } from "../web/data/driver";
import { HostDriver } from "../web/data/host-driver";
import { NumberSeriesRepository } from "../web/data/number-series-repository";
import { runMigrations } from "../web/data/schema/run-migrations";
import { StockRepository } from "../web/data/stock-repository";
import { WorkshopRepository } from "../web/data/workshop-repository";
import { today } from "../web/engine/dates";
import {
  buildCustomOrder,
  buildLayawayAgreement,
  buildRepairTicket,
  defaultLayawayForm,
  defaultOrderForm,
  defaultRepairForm,
} from "../web/workshop/job-records";
import { issueJob } from "../web/workshop/job-operations";
import { buildPipelineCards } from "../web/workshop/pipeline-cards";
import { HostCore } from "../tests/harness/host-core";
import { percentile } from "./bench-kit";

const LOADS = Number(process.argv[2] ?? 20);
const EXISTING = Number(process.argv[3] ?? 100_000);
const PHOTO_BYTES = 150 * 1024;

/** A JPEG data URL of about 150 KB; its content does not matter to the load. */
function photo(seed: number): string {
  const alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  let body = "";
  for (let i = 0; body.length < PHOTO_BYTES; i++) body += alphabet[(i * 31 + seed) % 64].repeat(16);
  return `data:image/jpeg;base64,${body}`;
}

/** `count` issued invoices dated before the jobs, in one statement. */
async function seedInvoices(driver: DbDriver, count: number): Promise<void> {
  await new NumberSeriesRepository(driver).getSeries("INVOICE");
  await driver.exec(
    `INSERT INTO documents (id, number, series_id, type, date, currency, subtotal_minor, discount_minor, tax_minor,
       total_minor, paid_minor, balance_due_minor, status, is_locked, items_json, taxes_json, data, created_at, updated_at)
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)
     SELECT 'old_' || i, 'OLD/' || i, 'INVOICE', 'INVOICE', date('2020-01-01', '+' || (i % 2000) || ' days'), 'INR',
       100000, 0, 0, 100000, 100000, 0, 'PAID', 1, '[]', '[]', '{}', '2024-01-01T00:00:00.000Z', '2024-01-01T00:00:00.000Z'
     FROM n;`,
    [count],
  );
}

async function seedJobs(driver: DbDriver): Promise<void> {
  const day = today();
  const photos = Array.from({ length: 6 }, (_, i) => photo(i));
  const stock = new StockRepository(driver);
  for (let n = 0; n < 200; n++) {
    const client = { name: `Client ${n}`, phone: `98${String(n).padStart(8, "0")}`, email: "" };
    let record;
    if (n % 4 === 0) {
      record = buildCustomOrder(
        {
          ...defaultOrderForm(day),
          ...client,
          brief: `Ring ${n}`,
          quotedPrice: 1000 + n,
          photos,
          assignedTo: "Ravi Kumar",
        },
        "INR",
      );
    } else if (n % 4 === 1) {
      record = buildRepairTicket(
        { ...defaultRepairForm(day), ...client, itemDescription: `Chain ${n}` },
        "INR",
      );
    } else if (n % 4 === 2) {
      const piece = await stock.create({ tag: `LY-${n}`, name: `Bangle ${n}`, fixed_price_minor: 50_000 });
      record = buildLayawayAgreement({ ...defaultLayawayForm(day), ...client, pieces: [piece] }, "INR");
    } else {
      record = buildRepairTicket(
        { ...defaultRepairForm(day), ...client, itemDescription: `Watch ${n}` },
        "INR",
      );
    }
    await issueJob(record, { driver });
  }
}

async function main(): Promise<void> {
  const core = HostCore.start();
  try {
    const driver = new HostDriver(core.bridge);
    await runMigrations(driver);
    let started = performance.now();
    await seedInvoices(driver, EXISTING);
    await seedJobs(driver);
    console.log(
      `seeded ${EXISTING} invoices and 200 jobs in ${((performance.now() - started) / 1000).toFixed(1)} s`,
    );

    const repository = new WorkshopRepository(driver);
    const times: number[] = [];
    let cards = 0;
    for (let load = 0; load < LOADS; load++) {
      started = performance.now();
      const rows = await repository.listPipeline();
      cards = buildPipelineCards(rows, "all", "", "INR").length;
      times.push(performance.now() - started);
    }
    const sorted = [...times].sort((a, b) => a - b);
    console.log(
      `${cards} cards per load, their records holding ${(50 * 6 * PHOTO_BYTES) / 1024 / 1024} MB of photos`,
    );
    console.log(
      `per load: median ${percentile(sorted, 50).toFixed(1)} ms, p90 ${percentile(sorted, 90).toFixed(1)} ms, ` +
        `slowest ${sorted[sorted.length - 1].toFixed(1)} ms (target: median under 1000 ms)`,
    );
  } finally {
    await core.stop();
  }
}

await main();
