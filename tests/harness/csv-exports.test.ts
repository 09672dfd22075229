// Every CSV file the program writes, built from a shop whose names, tags, references and
// descriptions start like spreadsheet formulas, read back as a spreadsheet would read it: no cell
// may start with =, +, -, @, a tab or a CR unless it is a plain number.

import Papa from "papaparse";
import { afterAll, beforeAll, describe, expect, it } from "vitest";
import { AuditRepository } from "../../web/data/audit-repository";
import type { MemoryDriver } from "../../web/data/memory-driver";
import { ScrapRegisterRepository } from "../../web/data/scrap-register-repository";
import { StockRepository } from "../../web/data/stock-repository";
import { migratedMemoryDriver } from "../../web/data/test-fixtures";
import { buildStockTakeCsv, reconcileStockTake } from "../../web/inventory/stock-take";
import { scrapRegisterCsv } from "../../web/oldgold/scrap-register-view";
import { buildAccountantExport } from "../../web/reports/accountant-pack";
import { activityCsv } from "../../web/reports/activity-log";
import { loadReport } from "../../web/reports/load-report";
import { REPORT_GROUPS, type ReportId } from "../../web/reports/report-catalog";
import { reportCsv } from "../../web/reports/report-exports";
import { DAY, readingTime, seedReportShop } from "./report-fixture";

const WEEK = { from: "2026-03-01", to: DAY };
const PAYLOAD = 'HYPERLINK("HTTP://X.TEST","PAID")';
const FORMULA_START = /^[=+\-@\t\r]/;
const PLAIN_NUMBER = /^[-+]?\d+(\.\d+)?$/;
const REPORT_IDS: ReportId[] = REPORT_GROUPS.flatMap((group) => group.reports.map((report) => report.id));
// Files whose cells are figures and dates only, with no text a person typed.
const FIGURES_ONLY = ["report day_end", "report sales_summary"];

/** Every text the shop or a scanner typed starts with `lead`. */
async function makeHostile(db: MemoryDriver, lead: string): Promise<void> {
  const text = lead + PAYLOAD;
  // The bills are issued, so locked: their guard steps aside while the fixture renames buyers.
  const guards = await db.query<{ name: string; sql: string }>(
    "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND sql LIKE '%Cannot update a locked document%';",
  );
  await db.tx([
    ...guards.map((guard) => ({ sql: `DROP TRIGGER ${guard.name};`, params: [] })),
    {
      sql: `UPDATE documents SET customer_snapshot = json_set(coalesce(customer_snapshot, '{}'), '$.name', ?),
              items_json = (SELECT json_group_array(json_set(value, '$.name', ?)) FROM json_each(items_json)),
              taxes_json = (SELECT json_group_array(json_set(value, '$.componentName', ?)) FROM json_each(taxes_json));`,
      params: [text, text, text],
    },
    { sql: "UPDATE customers SET name = ?, phone = ?, email = ?;", params: [text, text, text] },
    { sql: "UPDATE payments SET reference = ?;", params: [text] },
    { sql: "UPDATE stock_items SET name = ?, category = ?, location = ?;", params: [text, text, text] },
    {
      sql: `UPDATE scrap_register SET description = ?, test_method = ?,
              seller_snapshot = json_set(coalesce(seller_snapshot, '{}'), '$.name', ?, '$.phone', ?);`,
      params: [text, text, text, text],
    },
    ...guards.map((guard) => ({ sql: `${guard.sql};`, params: [] })),
  ]);
  await new AuditRepository(db).append({
    entityType: "stock_item",
    entityId: text,
    action: "stock.updated",
    payload: { name: text },
    userId: text,
  });
}

async function everyExport(db: MemoryDriver, lead: string): Promise<[string, string][]> {
  const files: [string, string][] = [];
  for (const id of REPORT_IDS) {
    const report = await loadReport(db, id, WEEK, "day");
    files.push([`report ${id}`, reportCsv(id, report)]);
  }
  const pack = await buildAccountantExport(db, WEEK, lead + PAYLOAD, readingTime());
  files.push(
    ["pack sales", pack.salesCsv],
    ["pack payments", pack.paymentsCsv],
    ["pack tax summary", pack.taxSummaryCsv],
    ["pack customers", pack.customersCsv],
    ["pack stock valuation", pack.stockValuationCsv],
    ["pack scrap register", pack.scrapRegisterCsv],
  );
  files.push(["activity log", activityCsv((await new AuditRepository(db).list({ limit: 25 })).items)]);
  const pieces = (await new StockRepository(db).list({ status: "in_stock", limit: 10000 })).items;
  const take = reconcileStockTake(pieces, [pieces[0].tag, `${lead}TAG-${PAYLOAD}`]);
  files.push(["stock take", buildStockTakeCsv(lead + PAYLOAD, take.results, take.missingPieces)]);
  const scrap = await new ScrapRegisterRepository(db).list({ limit: 100 });
  files.push(["scrap register", scrapRegisterCsv(scrap.items, "INR")]);
  return files;
}

const cellsOf = (csv: string): string[] =>
  Papa.parse<string[]>(csv.replace(/^\uFEFF/, ""), { skipEmptyLines: true }).data.flat();

describe.each(["=", "+", "-", "@", "\t", "\r"])("texts starting with %j", (lead) => {
  let db: MemoryDriver;
  let files: [string, string][];
  beforeAll(async () => {
    db = await migratedMemoryDriver();
    await seedReportShop(db);
    await makeHostile(db, lead);
    files = await everyExport(db, lead);
  });
  afterAll(() => db.close());

  it("leave no cell of any export able to run as a formula", () => {
    for (const [name, csv] of files) {
      const cells = cellsOf(csv);
      const live = cells.filter((cell) => FORMULA_START.test(cell) && !PLAIN_NUMBER.test(cell));
      expect(live, name).toEqual([]);
      if (FIGURES_ONLY.includes(name)) continue;
      // The hostile text is in the file, written with the apostrophe that neutralises it.
      const guarded = cells.filter((cell) => cell.startsWith(`'${lead}`) && cell.includes(PAYLOAD));
      expect(guarded.length, name).toBeGreaterThan(0);
    }
  });
});
