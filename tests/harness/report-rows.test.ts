// The lines and tax rows the database keeps beside each numbered document, which the reports sum
// in SQL: they must follow every write of a document (issue, edit, void, delete), skip drafts and
// unreadable JSON as the page does, hold amounts rounded exactly as the page rounds them, and be
// filled for the documents of a database made before they existed. On every driver the program
// runs on.

import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { DbDriver } from "../../web/data/driver";
import { MIGRATIONS } from "../../web/data/schema/migrations";
import { exactMinorSql } from "../../web/data/schema/report-rows";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { DEFAULT_OWNER_USER, setCurrentUser } from "../../web/model/permissions";
import { getSalesSummary, getSoldItemsMargin, getTaxSummary } from "../../web/reports/sales-reports";
import { minorOf } from "../../web/reports/stored-rows";
import { DRIVER_KINDS, type OpenedDriver, openDriver } from "./drivers";

const DAY = "2026-04-02";
const RANGE = { from: DAY, to: DAY };

interface DocumentFields {
  id: string;
  number?: string | null;
  type?: string;
  status?: string;
  isLocked?: number;
  items?: string;
  taxes?: string;
}

async function insertDocument(db: DbDriver, fields: DocumentFields): Promise<void> {
  await db.exec(
    `INSERT INTO documents (id, number, type, date, currency, subtotal_minor, discount_minor, tax_minor, total_minor,
       balance_due_minor, status, is_locked, items_json, taxes_json, created_at, updated_at)
     VALUES (?, ?, ?, ?, 'INR', 0, 0, 0, 0, 0, ?, ?, ?, ?, '2026-04-02T05:00:00Z', '2026-04-02T05:00:00Z');`,
    [
      fields.id,
      fields.number === undefined ? `INV-${fields.id}` : fields.number,
      fields.type ?? "INVOICE",
      DAY,
      fields.status ?? "ISSUED",
      fields.isLocked ?? 1,
      fields.items ?? "[]",
      fields.taxes ?? "[]",
    ],
  );
}

const line = (fields: Record<string, unknown>) => ({ qty: 1, category: "Rings", name: "Ring", ...fields });

async function linesOf(db: DbDriver, id: string): Promise<unknown[]> {
  return db.query(
    `SELECT position, number, status, quantity, amount_minor, category, name FROM document_lines
     WHERE document_id = ? ORDER BY position;`,
    [id],
  );
}

async function taxRowsOf(db: DbDriver, id: string): Promise<unknown[]> {
  return db.query(
    `SELECT position, name, rate_percent, base_minor, amount_minor FROM document_tax_rows
     WHERE document_id = ? ORDER BY position;`,
    [id],
  );
}

// JSON number texts and whether the database settles them itself (else the page reads them).
const AMOUNTS: readonly [text: string, settledInSql: boolean][] = [
  ["600", true],
  ["600.50", true],
  ["1.005", true],
  ["1.015", true],
  ["2.675", true],
  ["0.125", true],
  ["-0.125", true],
  ["-0.005", true],
  ["-0.0051", true],
  ["-12.345", true],
  ["0.004999", true],
  ["-0", true],
  ["0", true],
  ["123456789012.34", true],
  ["1234567890123.455", false],
  ["1.5e2", false],
  ["1E-7", false],
  ["0.1000000000000000055511151231257827", false],
];

describe.each(DRIVER_KINDS)("the report rows on the %s driver", (kind) => {
  let subject: OpenedDriver;
  let db: DbDriver;

  beforeEach(async () => {
    subject = await openDriver(kind);
    db = subject.driver;
    setCurrentUser(DEFAULT_OWNER_USER);
  });
  afterEach(() => subject.close());

  it("turns amounts into hundredths exactly as the page does, or leaves them to the page", async () => {
    const sql = exactMinorSql("amount");
    for (const [text, settledInSql] of AMOUNTS) {
      const [row] = await db.query<{ minor: number | null }>(
        `SELECT ${sql} AS minor FROM (SELECT ? AS amount);`,
        [text],
      );
      expect(row.minor, text).toBe(settledInSql ? minorOf(JSON.parse(text) as number) : null);
    }
  });

  it("follow a document through issue, edit, void and delete, and skip drafts and unreadable lists", async () => {
    await runMigrations(db);
    await insertDocument(db, {
      id: "a",
      items: JSON.stringify([
        line({ lineBase: 100.5 }),
        "note",
        null,
        [1],
        line({ qty: "2", quantity: 2, lineTotal: 40, category: "", name: "", description: "Pendant" }),
      ]),
      taxes: JSON.stringify([{ label: "IGST", rate: 3, base: 100.5, amount: 3.015 }, { taxAmount: 1 }]),
    });
    expect(await linesOf(db, "a")).toEqual([
      {
        position: 0,
        number: "INV-a",
        status: "ISSUED",
        quantity: 1,
        amount_minor: 10050,
        category: "Rings",
        name: "Ring",
      },
      {
        position: 3,
        number: "INV-a",
        status: "ISSUED",
        quantity: 1,
        amount_minor: 0,
        category: "General",
        name: "Jewellery Item",
      },
      {
        position: 4,
        number: "INV-a",
        status: "ISSUED",
        quantity: 2,
        amount_minor: 4000,
        category: "General",
        name: "Pendant",
      },
    ]);
    expect(await taxRowsOf(db, "a")).toEqual([
      { position: 0, name: "IGST", rate_percent: 3, base_minor: 10050, amount_minor: 302 },
      { position: 1, name: "", rate_percent: 0, base_minor: 0, amount_minor: 100 },
    ]);

    // A draft has no rows; issuing it (a number and a new status) brings them.
    await insertDocument(db, {
      id: "d",
      number: null,
      status: "DRAFT",
      isLocked: 0,
      items: JSON.stringify([line({ lineBase: 5 })]),
    });
    expect(await linesOf(db, "d")).toEqual([]);
    await db.exec("UPDATE documents SET number = 'INV-d', status = 'ISSUED', is_locked = 1 WHERE id = 'd';");
    expect(await linesOf(db, "d")).toMatchObject([{ number: "INV-d", amount_minor: 500 }]);

    // A draft's edit replaces its rows; voiding keeps them under the new status, which no report counts.
    await insertDocument(db, {
      id: "e",
      number: "INV-e",
      isLocked: 0,
      items: JSON.stringify([line({ lineBase: 1 })]),
    });
    await db.exec("UPDATE documents SET items_json = ?, taxes_json = ? WHERE id = 'e';", [
      JSON.stringify([line({ lineBase: 2 }), line({ lineBase: 3 })]),
      JSON.stringify([{ componentName: "CGST", ratePercent: 1.5, taxableBase: 5, taxAmount: 0.075 }]),
    ]);
    expect(await linesOf(db, "e")).toMatchObject([{ amount_minor: 200 }, { amount_minor: 300 }]);
    expect(await taxRowsOf(db, "e")).toMatchObject([{ name: "CGST", base_minor: 500, amount_minor: 8 }]);
    await db.exec("UPDATE documents SET status = 'VOID' WHERE id = 'e';");
    expect(await linesOf(db, "e")).toMatchObject([{ status: "VOID" }, { status: "VOID" }]);
    await db.exec("DELETE FROM documents WHERE id = 'e';");
    expect(await linesOf(db, "e")).toEqual([]);
    expect(await taxRowsOf(db, "e")).toEqual([]);

    // JSON the page cannot read, or a list that is no array, adds no rows and fails no write.
    for (const [id, items] of [
      ["x", "not json"],
      ["y", '{"0":{"lineBase":5}}'],
      ["z", ""],
    ]) {
      await insertDocument(db, { id, items, taxes: items });
      expect(await linesOf(db, id)).toEqual([]);
      expect(await taxRowsOf(db, id)).toEqual([]);
    }
  });

  it("let the reports add in the amounts only the page can read", async () => {
    await runMigrations(db);
    await insertDocument(db, {
      id: "odd",
      items: JSON.stringify([
        line({ lineBase: 1.5e21, category: "Big" }),
        line({ unitPrice: 0.1, qty: 3, category: "Rings" }),
        line({ lineBase: 10, category: "Rings", taxTreatment: "exempt" }),
        line({ unitPrice: 2.675, qty: 1, taxTreatment: "exempt" }),
      ]),
      taxes: JSON.stringify([
        { componentName: "CGST", ratePercent: 1.5, taxableBase: 1e-7, taxAmount: 2.5 },
        { componentName: "CGST", ratePercent: 1.5, taxableBase: 10, taxAmount: 1.5e1 },
      ]),
    });
    const summary = await getSalesSummary(db, RANGE);
    expect(
      summary.byCategory.map((group) => [group.category, group.itemsCount, group.totalSalesMinor]),
    ).toEqual([
      ["Big", 1, minorOf(1.5e21)],
      ["Rings", 5, 30 + 1000 + 268],
    ]);
    const tax = await getTaxSummary(db, RANGE);
    expect(tax.summary.exemptBaseMinor).toBe(1000 + 268);
    expect(tax.components).toEqual([
      { name: "CGST", ratePercent: 1.5, taxableBaseMinor: 1000, taxAmountMinor: 1750 },
    ]);
    const sold = await getSoldItemsMargin(db, RANGE);
    expect(sold.items.map((item) => item.salePriceMinor)).toEqual([minorOf(1.5e21), 30, 1000, 268]);
    // A page of the lines, and the sums beside it, read from the lines table come out the same.
    const page = await getSoldItemsMargin(db, RANGE, { limit: 2, offset: 1 });
    expect(page.items).toEqual(sold.items.slice(1, 3));
    expect({ ...page, items: [] }).toEqual({ ...sold, items: [] });
  });

  it("are filled by the migration for the documents stored before it", async () => {
    const before = MIGRATIONS.filter((migration) => migration.version < 10);
    await runMigrations(db, before);
    await insertDocument(db, {
      id: "old",
      items: JSON.stringify([line({ lineBase: 7.25 })]),
      taxes: '[{"taxAmount":0.22}]',
    });
    await insertDocument(db, {
      id: "draft",
      number: null,
      status: "DRAFT",
      isLocked: 0,
      items: JSON.stringify([line({ lineBase: 1 })]),
    });
    await runMigrations(db);
    expect(await linesOf(db, "old")).toMatchObject([{ amount_minor: 725, category: "Rings" }]);
    expect(await taxRowsOf(db, "old")).toMatchObject([{ amount_minor: 22 }]);
    expect(await linesOf(db, "draft")).toEqual([]);
  });
});
