// The buyers' rows the database keeps per invoice must, after any sequence of writes, give the
// customer sums a straight reading of the documents gives: issue, payment, edit, void, delete, a
// move to another day, drafts, credit notes, a walk-in renamed in a later bill, ties in spend, a
// customer deleted, and the rows the migration fills for a database made before them. For a
// short period (read by day) and a long one (read in customer order), on every driver.

import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { DbDriver } from "../../web/data/driver";
import { insertDocument } from "../../web/data/test-fixtures";
import { LIVE } from "../../web/data/report-repository";
import { ReportSumsRepository } from "../../web/data/report-sums-repository";
import { MIGRATIONS } from "../../web/data/schema/migrations";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { buyerField } from "../../web/data/stored-json-sql";
import { DRIVER_KINDS, type OpenedDriver, openDriver } from "./drivers";

const PERIODS = [
  { from: "2026-04-01", to: "2026-04-30" },
  { from: "2026-01-01", to: "2026-12-31" },
] as const;

interface Bill {
  id: string;
  number?: string | null;
  type?: string;
  date?: string;
  status?: string;
  customerId?: string | null;
  name?: string;
  totalMinor?: number;
  balanceMinor?: number;
}

async function insertBill(db: DbDriver, bill: Bill): Promise<void> {
  const total = bill.totalMinor ?? 1000;
  if (bill.customerId) {
    await db.exec(
      `INSERT OR IGNORE INTO customers (id, name, created_at, updated_at)
       VALUES (?, ?, '2026-04-01T00:00:00Z', '2026-04-01T00:00:00Z');`,
      [bill.customerId, bill.name ?? bill.customerId],
    );
  }
  await insertDocument(db, {
    id: bill.id,
    number: bill.number === undefined ? `INV-${bill.id}` : bill.number,
    type: bill.type ?? "INVOICE",
    date: bill.date ?? "2026-04-10",
    customer_id: bill.customerId ?? null,
    customer_snapshot: bill.name === undefined ? null : JSON.stringify({ name: bill.name }),
    total_minor: total,
    balance_due_minor: bill.balanceMinor ?? 0,
    status: bill.status ?? "ISSUED",
    created_at: "2026-04-01T00:00:00Z",
  });
}

/** The customer sums read straight from the documents, in the order the reports list them. */
function straightSums(db: DbDriver, period: { from: string; to: string }): Promise<unknown[]> {
  const sums = `MIN(date || char(1) || number) AS first_seen, COUNT(*) AS orders_count,
    COALESCE(SUM(total_minor), 0) AS spend_minor, COALESCE(SUM(balance_due_minor), 0) AS balance_due_minor,
    MAX(date) AS last_date`;
  const invoices = `date BETWEEN ? AND ? AND type = 'INVOICE' AND ${LIVE}`;
  return db.query(
    `SELECT customer_key, customer_id, orders_count, spend_minor, balance_due_minor, last_date
     FROM (SELECT customer_id AS customer_key, customer_id, ${sums}
           FROM documents WHERE ${invoices} AND customer_id <> '' GROUP BY customer_id
           UNION ALL
           SELECT 'w:' || ${buyerField("customer_snapshot", "name", "'Walk-in Customer'")} AS customer_key,
             NULL AS customer_id, ${sums}
           FROM documents WHERE ${invoices} AND COALESCE(customer_id, '') = '' GROUP BY customer_key)
     ORDER BY spend_minor DESC, first_seen, customer_key;`,
    [period.from, period.to, period.from, period.to],
  );
}

async function expectStraightSums(db: DbDriver, step: string): Promise<void> {
  const sums = new ReportSumsRepository(db);
  for (const period of PERIODS) {
    const kept = (await sums.customerSums(period, "w:")).map(
      ({ snapshot: _snapshot, listed_count: _count, ...group }) => group,
    );
    expect(kept, `${step}, ${period.from} to ${period.to}`).toEqual(await straightSums(db, period));
    const whole = await sums.customerSums(period, "w:");
    for (const offset of [0, 2, 5]) {
      const window = await sums.customerSums(period, "w:", { limit: 2, offset });
      expect(window, `${step}, ${period.from} to ${period.to}, from ${offset}`).toEqual(
        whole.slice(offset, offset + 2),
      );
    }
  }
}

const FIRST_BILLS: readonly Bill[] = [
  { id: "a1", customerId: "asha", name: "Asha", totalMinor: 1000, balanceMinor: 400 },
  { id: "a2", customerId: "asha", name: "Asha", date: "2026-04-12", totalMinor: 500 },
  { id: "b1", customerId: "ben", name: "Ben", date: "2026-04-08", totalMinor: 1500 },
  { id: "m1", name: "Meera", date: "2026-04-11", totalMinor: 700, balanceMinor: 100 },
  { id: "m2", name: "Meera", date: "2026-06-02", totalMinor: 800 },
  { id: "w1", date: "2026-04-09", totalMinor: 300 },
  { id: "w2", name: "", date: "2026-04-09", totalMinor: 200 },
  { id: "cn", type: "CREDIT_NOTE", customerId: "ben", totalMinor: 5000 },
  { id: "draft", number: null, status: "DRAFT", customerId: "ben", totalMinor: 9000 },
  { id: "paid-draft", number: "", status: "PARTIALLY_PAID", customerId: "ben", totalMinor: 9000 },
  { id: "void", status: "VOID", customerId: "asha", totalMinor: 9000 },
  { id: "lower", status: "paid", customerId: "cara", name: "Cara", date: "2026-09-30", totalMinor: 1500 },
  { id: "dev", customerId: "dev", name: "Dev", date: "2026-12-05", totalMinor: 100 },
];

// Writes in the order a shop might make them; the sums are checked after each.
const WRITES: readonly [step: string, sql: string][] = [
  ["take a payment", "UPDATE documents SET balance_due_minor = 0, status = 'PAID' WHERE id = 'a1';"],
  ["edit an invoice's total", "UPDATE documents SET total_minor = 1200 WHERE id = 'b1';"],
  [
    "rename a walk-in in a later bill",
    `UPDATE documents SET customer_snapshot = '{"name":"Meera K"}' WHERE id = 'm2';`,
  ],
  [
    "give a walk-in bill an unreadable snapshot",
    "UPDATE documents SET customer_snapshot = 'not json' WHERE id = 'm1';",
  ],
  ["move an invoice to another month", "UPDATE documents SET date = '2026-05-01' WHERE id = 'a2';"],
  ["issue the draft", "UPDATE documents SET number = 'INV-draft', status = 'ISSUED' WHERE id = 'draft';"],
  ["void Asha's first invoice", "UPDATE documents SET status = 'VOID' WHERE id = 'a1';"],
  ["hand a walk-in bill to a customer", "UPDATE documents SET customer_id = 'cara' WHERE id = 'w1';"],
  ["delete a customer", "DELETE FROM customers WHERE id = 'ben';"],
  ["delete an invoice", "DELETE FROM documents WHERE id = 'lower';"],
  ["void every bill", "UPDATE documents SET status = 'VOID';"],
];

describe.each(DRIVER_KINDS)("the invoice buyers on the %s driver", (kind) => {
  let subject: OpenedDriver;
  let db: DbDriver;

  beforeEach(async () => {
    subject = await openDriver(kind);
    db = subject.driver;
  });
  afterEach(() => subject.close());

  it("give the documents' own customer sums after every write", async () => {
    await runMigrations(db);
    for (const bill of FIRST_BILLS) await insertBill(db, bill);
    await expectStraightSums(db, "first bills");
    const [april, year] = await Promise.all(
      PERIODS.map((period) => new ReportSumsRepository(db).customerSums(period, "w:")),
    );
    expect(april.map((group) => [group.customer_key, group.orders_count, group.spend_minor])).toEqual([
      ["ben", 1, 1500],
      ["asha", 2, 1500],
      ["w:Meera", 1, 700],
      ["w:Walk-in Customer", 2, 500],
    ]);
    expect(year.map((group) => [group.customer_key, group.spend_minor, group.last_date])).toEqual([
      ["ben", 1500, "2026-04-08"],
      ["asha", 1500, "2026-04-12"],
      ["w:Meera", 1500, "2026-06-02"],
      ["cara", 1500, "2026-09-30"],
      ["w:Walk-in Customer", 500, "2026-04-09"],
      ["dev", 100, "2026-12-05"],
    ]);

    for (const [step, sql] of WRITES) {
      await db.exec(sql);
      await expectStraightSums(db, step);
    }
    expect(await db.query("SELECT * FROM invoice_buyers;")).toEqual([]);
  });

  it("are filled by the migration for the invoices stored before it", async () => {
    await runMigrations(
      db,
      MIGRATIONS.filter((migration) => migration.name !== "014_invoice_buyers"),
    );
    for (const bill of FIRST_BILLS) await insertBill(db, bill);
    await runMigrations(db);
    expect(await db.query("SELECT COUNT(*) AS n FROM invoice_buyers;")).toEqual([{ n: 9 }]);
    await expectStraightSums(db, "filled");
    await db.exec(WRITES[0][1]);
    await expectStraightSums(db, "written after the fill");
  });
});
