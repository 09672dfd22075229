// The report sums read a bill's buyer from its stored snapshot inside SQL; the page reads the same
// JSON wherever it shows a buyer. The two readings must agree on every awkward snapshot (a name
// of the wrong type, empty, not an object, not JSON), or a customer's group would split from the
// name listed for it. Checked on every driver the program runs on.

import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { DbDriver } from "../../web/data/driver";
import { ReportSumsRepository } from "../../web/data/report-sums-repository";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { storedBuyer } from "../../web/reports/stored-rows";
import { DRIVER_KINDS, type OpenedDriver, openDriver } from "./drivers";

const SNAPSHOTS: readonly (string | null)[] = [
  '{"name":"Asha Rao","taxId":"27ABCDE1234F1Z5"}',
  '{"name":"","taxId":7}',
  '{"name":5}',
  '["Asha"]',
  "not json",
  null,
  '{"name":"Zo\\u00eb \\"Z\\"","phone":"555"}',
];

interface InvoiceFields {
  id: string;
  date: string;
  snapshot?: string | null;
  totalMinor?: number;
}

async function insertInvoice(db: DbDriver, invoice: InvoiceFields): Promise<void> {
  await db.exec(
    `INSERT INTO documents (id, number, type, date, customer_snapshot, currency, subtotal_minor, discount_minor,
       tax_minor, total_minor, balance_due_minor, status, is_locked, items_json, taxes_json, created_at, updated_at)
     VALUES (?, ?, 'INVOICE', ?, ?, 'INR', 0, 0, 0, ?, 0, 'PAID', 1, '[]', '[]', '2026-01-01T00:00:00Z',
       '2026-01-01T00:00:00Z');`,
    [invoice.id, `INV-${invoice.id}`, invoice.date, invoice.snapshot ?? null, invoice.totalMinor ?? 100],
  );
}

describe.each(DRIVER_KINDS)("report sums on the %s driver", (kind) => {
  let subject: OpenedDriver;
  let sums: ReportSumsRepository;

  beforeAll(async () => {
    subject = await openDriver(kind);
    await runMigrations(subject.driver);
    sums = new ReportSumsRepository(subject.driver);
  });
  afterAll(() => subject.close());

  it("reads the buyer's name and tax number as the page does", async () => {
    const month = { from: "2026-03-01", to: "2026-03-31" };
    for (const [index, snapshot] of SNAPSHOTS.entries()) {
      await insertInvoice(subject.driver, {
        id: `b${index}`,
        date: `2026-03-${String(index + 1).padStart(2, "0")}`,
        snapshot,
        totalMinor: 100 * (index + 1),
      });
    }
    const listed = await sums.taxListing(month);
    expect(listed.map((row) => [row.customer_name, row.customer_tax_id])).toEqual(
      SNAPSHOTS.map((snapshot) => [storedBuyer(snapshot).name, storedBuyer(snapshot).taxId]),
    );
    // Every snapshot without a readable name is one walk-in, keyed by the default name.
    const customers = await sums.customerSums(month, "walkin_");
    expect(
      customers.map((row) => [
        row.customer_key,
        row.orders_count,
        row.spend_minor,
        storedBuyer(row.snapshot).name,
      ]),
    ).toEqual([
      ["walkin_Walk-in Customer", 5, 2000, "Walk-in Customer"],
      ['walkin_Zoë "Z"', 1, 700, 'Zoë "Z"'],
      ["walkin_Asha Rao", 1, 100, "Asha Rao"],
    ]);
  });
});
