// The customer lists of the reports are read a window at a time on screen, and whole for exports.
// A window takes its totals, its lateness buckets and its order from SQL while the whole list is
// folded on the page: the two must agree on every driver, at every bucket edge, on every tie.

import { afterAll, beforeAll, beforeEach, describe, expect, it } from "vitest";
import type { DbDriver } from "../../web/data/driver";
import { insertDocument } from "../../web/data/test-fixtures";
import { ReportSumsRepository } from "../../web/data/report-sums-repository";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { DEFAULT_OWNER_USER, setCurrentUser } from "../../web/model/permissions";
import { getCustomerInsights } from "../../web/reports/customer-insights";
import { ageingBucket, getReceivablesAgeing } from "../../web/reports/money-reports";
import { addDays } from "../../web/engine/dates";
import { DRIVER_KINDS, type OpenedDriver, openDriver } from "./drivers";

const TODAY = "2026-05-20";
const NOW = new Date(2026, 4, 20, 15, 0, 0);
const MONTH = { from: "2026-05-01", to: "2026-05-31" };

interface Bill {
  id: string;
  date?: string;
  dueDate?: string | null;
  customerId?: string | null;
  name?: string;
  totalMinor?: number;
  balanceMinor?: number;
}

async function insertBill(db: DbDriver, bill: Bill): Promise<void> {
  const total = bill.totalMinor ?? 1000;
  const balance = bill.balanceMinor ?? 0;
  if (bill.customerId) {
    await db.exec(
      `INSERT OR IGNORE INTO customers (id, name, created_at, updated_at)
       VALUES (?, ?, '2026-05-01T00:00:00Z', '2026-05-01T00:00:00Z');`,
      [bill.customerId, bill.name ?? bill.customerId],
    );
  }
  await insertDocument(db, {
    id: bill.id,
    number: `INV-${bill.id}`,
    date: bill.date ?? "2026-05-10",
    due_date: bill.dueDate ?? null,
    customer_id: bill.customerId ?? null,
    customer_snapshot:
      bill.name === undefined ? null : JSON.stringify({ name: bill.name, phone: `ph-${bill.id}` }),
    total_minor: total,
    paid_minor: total - balance,
    balance_due_minor: balance,
    status: balance > 0 ? "ISSUED" : "PAID",
    is_locked: 1,
    created_at: "2026-05-01T00:00:00Z",
  });
}

// Days overdue at each edge of the lateness buckets; each bill its own customer, owing a
// different sum so that every bucket's total shows which bills fell into it.
const EDGES: readonly (number | null)[] = [null, -3, 0, 1, 30, 31, 60, 61, 90, 91, 400];

describe.each(DRIVER_KINDS)("report windows on the %s driver", (kind) => {
  let subject: OpenedDriver;
  let db: DbDriver;

  beforeAll(() => setCurrentUser(DEFAULT_OWNER_USER));
  beforeEach(async () => {
    await subject?.close();
    subject = await openDriver(kind);
    db = subject.driver;
    await runMigrations(db);
  });
  afterAll(() => subject.close());

  it("ages each bill at the bucket edges as the page does", async () => {
    for (const [index, days] of EDGES.entries()) {
      await insertBill(db, {
        id: `e${index}`,
        customerId: `c${index}`,
        name: `Client ${index}`,
        dueDate: days === null ? null : addDays(TODAY, -days),
        balanceMinor: 2 ** index,
      });
    }
    const whole = await getReceivablesAgeing(db, NOW);
    const windowed = await getReceivablesAgeing(db, NOW, { limit: 4, offset: 0 });
    expect(whole.totals).toEqual({
      totalOutstandingMinor: 2 ** EDGES.length - 1,
      invoicesCount: EDGES.length,
      currentMinor: 1 + 2 + 4,
      days1_30Minor: 8 + 16,
      days31_60Minor: 32 + 64,
      days61_90Minor: 128 + 256,
      days90PlusMinor: 512 + 1024,
    });
    expect(windowed.totals).toEqual(whole.totals);
    expect(windowed.listedCount).toBe(EDGES.length);
    expect(windowed.customers).toEqual(whole.customers.slice(0, 4));
    for (const customer of whole.customers) {
      const [bill] = customer.invoices;
      expect([bill.daysOverdue, bill.bucket]).toEqual(Object.values(ageingBucket(bill.dueDate, NOW)));
    }
  });

  it("orders equal debts by the first bill listed and keeps walk-ins apart by name", async () => {
    const bills: Bill[] = [
      { id: "a1", customerId: "cust_a", name: "Asha", dueDate: "2026-05-01", balanceMinor: 500 },
      { id: "b1", customerId: "cust_b", name: "Ben", dueDate: "2026-04-01", balanceMinor: 300 },
      { id: "b2", customerId: "cust_b", name: "Ben B.", dueDate: null, balanceMinor: 200 },
      { id: "w1", name: "Meera", dueDate: "2026-05-15", balanceMinor: 500 },
      { id: "w2", name: "Meera", dueDate: "2026-03-01", balanceMinor: 100 },
      { id: "w3", name: "Ravi", dueDate: "2026-05-19", balanceMinor: 600 },
      { id: "w4", dueDate: "2026-05-19", balanceMinor: 50 },
    ];
    for (const bill of bills) await insertBill(db, bill);
    const whole = await getReceivablesAgeing(db, NOW);
    expect(whole.customers.map((c) => [c.customerName, c.phone, c.totalOutstandingMinor])).toEqual([
      ["Meera", "ph-w2", 600],
      ["Ravi", "ph-w3", 600],
      ["Ben B.", "ph-b2", 500],
      ["Asha", "ph-a1", 500],
      ["Walk-in Customer", "", 50],
    ]);
    for (const offset of [0, 1, 2, 3, 4, 5]) {
      const page = await getReceivablesAgeing(db, NOW, { limit: 2, offset });
      expect(page.customers).toEqual(whole.customers.slice(offset, offset + 2));
      expect([page.listedCount, page.totals]).toEqual([5, whole.totals]);
    }
  });

  it("groups buyers by customer, else by walk-in name, with the first bill's snapshot", async () => {
    const bills: Bill[] = [
      { id: "1", date: "2026-05-03", customerId: "cust_a", name: "Asha", totalMinor: 700 },
      { id: "2", date: "2026-05-09", customerId: "cust_a", name: "Asha Rao (new name)", totalMinor: 300 },
      { id: "3", date: "2026-05-02", name: "Meera", totalMinor: 400, balanceMinor: 150 },
      { id: "4", date: "2026-05-05", name: "Meera", totalMinor: 600 },
      { id: "5", date: "2026-05-01", customerId: "cust_b", name: "Ben", totalMinor: 1000 },
      { id: "6", date: "2026-05-04", totalMinor: 250 },
      { id: "7", date: "2026-05-06", totalMinor: 250 },
      { id: "8", date: "2026-04-30", customerId: "cust_c", name: "Before the month", totalMinor: 9000 },
    ];
    for (const bill of bills) await insertBill(db, bill);
    const whole = await getCustomerInsights(db, MONTH);
    expect(
      whole.topCustomers.map((c) => [c.id, c.name, c.ordersCount, c.totalSpendMinor, c.balanceDueMinor]),
    ).toEqual([
      ["cust_b", "Ben", 1, 1000, 0],
      ["walkin_Meera", "Meera", 2, 1000, 150],
      ["cust_a", "Asha", 2, 1000, 0],
      ["walkin_Walk-in Customer", "Walk-in Customer", 2, 500, 0],
    ]);
    expect([whole.listedCount, whole.totals.activeCustomersInPeriod]).toEqual([4, 4]);
    for (const offset of [0, 1, 3, 4, 9]) {
      const page = await getCustomerInsights(db, MONTH, { limit: 2, offset });
      expect(page).toEqual({ ...whole, topCustomers: whole.topCustomers.slice(offset, offset + 2) });
    }
    const top = await new ReportSumsRepository(db).customerSums(MONTH, "name:", { limit: 2, offset: 0 });
    expect(top.map((row) => [row.customer_key, row.listed_count])).toEqual([
      ["cust_b", 4],
      ["name:Meera", 4],
    ]);
  });
});
