// The sums per day the database keeps for the period reports must equal, after any sequence of
// writes, a fresh sum of the rows they stand for: issue, payment, edit, void, delete, a move to
// another day, drafts, credit notes, unreadable lists, unpriced lines, fractional quantities, the
// pieces sold, and the sums the migration fills for a database made before them. On every driver
// the program runs on.

import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { DbDriver } from "../../web/data/driver";
import { insertDocument } from "../../web/data/test-fixtures";
import { ReportLinesRepository } from "../../web/data/report-lines-repository";
import { LIVE } from "../../web/data/report-repository";
import { ReportSumsRepository } from "../../web/data/report-sums-repository";
import { MIGRATIONS } from "../../web/data/schema/migrations";
import { roundedSql } from "../../web/data/schema/report-day-sums";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { DRIVER_KINDS, type OpenedDriver, openDriver } from "./drivers";

const DAY = "2026-04-02";
const NEXT_DAY = "2026-04-03";

interface Bill {
  id: string;
  number?: string | null;
  type?: string;
  date?: string;
  status?: string;
  totalMinor?: number;
  items?: string;
  taxes?: string;
}

const line = (fields: Record<string, unknown>) => JSON.stringify([{ qty: 1, category: "Rings", ...fields }]);
const lines = (...entries: Record<string, unknown>[]) =>
  JSON.stringify(entries.map((fields) => ({ qty: 1, category: "Rings", ...fields })));
const taxes = (...amounts: unknown[]) =>
  JSON.stringify(
    amounts.map((amount) => ({
      componentName: "CGST",
      ratePercent: 1.5,
      taxableBase: 10,
      taxAmount: amount,
    })),
  );

async function insertBill(db: DbDriver, bill: Bill): Promise<void> {
  const total = bill.totalMinor ?? 1000;
  await insertDocument(db, {
    id: bill.id,
    number: bill.number === undefined ? `N-${bill.id}` : bill.number,
    type: bill.type ?? "INVOICE",
    date: bill.date ?? DAY,
    subtotal_minor: total - 30,
    discount_minor: 5,
    tax_minor: 30,
    total_minor: total,
    balance_due_minor: 0,
    status: bill.status ?? "ISSUED",
    items_json: bill.items ?? line({ lineBase: 10 }),
    taxes_json: bill.taxes ?? taxes(0.15),
    created_at: "2026-04-02T05:00:00Z",
  });
}

// Each kept table beside the fresh sum of its rows, in key order.
const KEPT_AND_FRESH: readonly [kept: string, fresh: string][] = [
  [
    "SELECT * FROM document_day_sums ORDER BY type, date;",
    `SELECT type, date, COUNT(*) AS documents, SUM(subtotal_minor) AS subtotal_minor, SUM(discount_minor) AS discount_minor,
       SUM(tax_minor) AS tax_minor, SUM(total_minor) AS total_minor
     FROM documents WHERE ${LIVE} GROUP BY type, date ORDER BY type, date;`,
  ],
  [
    "SELECT * FROM document_line_day_sums ORDER BY type, date, category, tax_treatment;",
    `SELECT type, date, category, tax_treatment, COUNT(*) AS lines, SUM(quantity) AS quantity,
       SUM(COALESCE(amount_minor, 0)) AS amount_minor, SUM(amount_minor IS NULL) AS unpriced,
       SUM(typeof(quantity) = 'real') AS fractional, MIN(seen) AS first_seen
     FROM document_lines WHERE ${LIVE} GROUP BY type, date, category, tax_treatment
     ORDER BY type, date, category, tax_treatment;`,
  ],
  [
    "SELECT * FROM document_line_piece_day_sums ORDER BY type, date, category, stock_item_id;",
    `SELECT type, date, category, COALESCE(stock_item_id, '') AS stock_item_id, COUNT(*) AS lines,
       SUM(quantity) AS quantity, SUM(COALESCE(amount_minor, 0)) AS amount_minor,
       SUM(COALESCE(${roundedSql("amount_minor * 0.7")}, 0)) AS assumed_cost_minor,
       SUM(amount_minor IS NULL) AS unpriced, SUM(typeof(quantity) = 'real') AS fractional
     FROM document_lines WHERE ${LIVE} GROUP BY type, date, category, COALESCE(stock_item_id, '')
     ORDER BY type, date, category, stock_item_id;`,
  ],
  [
    "SELECT * FROM document_tax_row_day_sums ORDER BY type, date, name, rate_percent;",
    `SELECT type, date, name, rate_percent, COUNT(*) AS tax_rows, SUM(COALESCE(base_minor, 0)) AS base_minor,
       SUM(COALESCE(amount_minor, 0)) AS amount_minor, SUM(base_minor IS NULL OR amount_minor IS NULL) AS unsettled,
       MIN(seen) AS first_seen
     FROM document_tax_rows WHERE ${LIVE} GROUP BY type, date, name, rate_percent
     ORDER BY type, date, name, rate_percent;`,
  ],
];

async function expectKeptSumsFresh(db: DbDriver, step: string): Promise<void> {
  for (const [kept, fresh] of KEPT_AND_FRESH) {
    expect(await db.query(kept), `${step}: ${kept}`).toEqual(await db.query(fresh));
  }
}

/** The first bills of the day: the fixture both tests start from. */
async function issueFirstBills(db: DbDriver): Promise<void> {
  await insertBill(db, {
    id: "a",
    totalMinor: 1000,
    items: lines({ lineBase: 6, stockItemId: "s1" }, { lineBase: 4, category: "Chains" }),
  });
  await insertBill(db, { id: "b", totalMinor: 2500, status: "paid", items: line({ lineBase: 25, qty: 2 }) });
  await insertBill(db, { id: "c", type: "CREDIT_NOTE", totalMinor: 400, items: line({ lineBase: 4 }) });
  await insertBill(db, { id: "draft", number: null, status: "DRAFT", totalMinor: 9999 });
  await insertBill(db, { id: "broken", totalMinor: 700, items: "not json", taxes: '{"0":{}}' });
  await insertBill(db, {
    id: "odd",
    totalMinor: 300,
    items: lines(
      { qty: 0.5, lineBase: 1, stockItemId: "s1" },
      { unitPrice: 0.1, qty: 3, category: "Chains", stockItemId: "TAG-2" },
    ),
    taxes: taxes(1.5e1),
  });
}

// Writes in the order a shop might make them; the kept sums are checked after each.
const WRITES: readonly [step: string, sql: string][] = [
  ["take a payment", "UPDATE documents SET status = 'PAID' WHERE id = 'a';"],
  [
    "edit an invoice's lines and totals",
    `UPDATE documents SET total_minor = 1200, items_json = '${lines({ lineBase: 12 }, { lineBase: 3, category: "Chains" })}' WHERE id = 'b';`,
  ],
  [
    "sell another piece on the line",
    `UPDATE documents SET items_json = '${lines({ lineBase: 7, stockItemId: "s2" }, { lineBase: 4, category: "Chains" })}' WHERE id = 'a';`,
  ],
  ["void the day's earliest invoice", "UPDATE documents SET status = 'VOID' WHERE id = 'a';"],
  ["move an invoice to the next day", `UPDATE documents SET date = '${NEXT_DAY}' WHERE id = 'b';`],
  ["issue the draft", "UPDATE documents SET number = 'N-draft', status = 'ISSUED' WHERE id = 'draft';"],
  [
    "add whole pieces beside the fraction",
    `INSERT INTO documents (id, number, type, date, currency, subtotal_minor,
     discount_minor, tax_minor, total_minor, balance_due_minor, status, is_locked, items_json, taxes_json, created_at, updated_at)
     VALUES ('e', 'N-e', 'INVOICE', '${DAY}', 'INR', 0, 0, 0, 50, 0, 'ISSUED', 0, '${line({ lineBase: 0.5, qty: 1 })}', '[]',
       '2026-04-02T05:00:00Z', '2026-04-02T05:00:00Z');`,
  ],
  ["drop the fraction", `UPDATE documents SET items_json = '${line({ lineBase: 1 })}' WHERE id = 'odd';`],
  ["delete the credit note and a day's last invoice", "DELETE FROM documents WHERE id IN ('c', 'b');"],
  ["void every bill", "UPDATE documents SET status = 'VOID';"],
];

describe.each(DRIVER_KINDS)("the day sums on the %s driver", (kind) => {
  let subject: OpenedDriver;
  let db: DbDriver;

  beforeEach(async () => {
    subject = await openDriver(kind);
    db = subject.driver;
  });
  afterEach(() => subject.close());

  it("equal a fresh sum of their rows after every write", async () => {
    await runMigrations(db);
    await issueFirstBills(db);
    await expectKeptSumsFresh(db, "first bills");
    const bounds = { from: DAY, to: NEXT_DAY };
    expect(await new ReportSumsRepository(db).dailySales(bounds)).toEqual([
      {
        date: DAY,
        invoices_count: 4,
        credit_notes_count: 1,
        subtotal_minor: 1000 + 2500 + 700 + 300 - 4 * 30,
        discount_minor: 4 * 5,
        tax_minor: 4 * 30,
        invoices_total_minor: 1000 + 2500 + 700 + 300,
        credit_notes_total_minor: 400,
        credit_notes_tax_minor: 30,
      },
    ]);
    const lineGroups = await new ReportLinesRepository(db).lineSums(bounds);
    expect(
      lineGroups.map((group) => [group.category, group.items_count, group.sales_minor, group.unpriced]),
    ).toEqual([
      ["Chains", 4, 400, 1],
      ["Rings", 3.5, 600 + 2500 + 100, 0],
    ]);

    for (const [step, sql] of WRITES) {
      await db.exec(sql);
      await expectKeptSumsFresh(db, step);
    }
    for (const [kept] of KEPT_AND_FRESH) expect(await db.query(kept)).toEqual([]);
  });

  it("are filled by the migration for the documents stored before it", async () => {
    await runMigrations(
      db,
      MIGRATIONS.filter((migration) => !migration.name.endsWith("_day_sums")),
    );
    await issueFirstBills(db);
    await runMigrations(db);
    for (const [kept] of KEPT_AND_FRESH) expect((await db.query(kept)).length).toBeGreaterThan(0);
    await expectKeptSumsFresh(db, "filled");
    await db.exec(WRITES[2][1]);
    await expectKeptSumsFresh(db, "written after the fill");
  });
});
