// The reports' long lists read a page at a time: a window's rows are the same slice of the whole
// list, every sum and count stays the whole period's, and an export refuses a page for the
// whole. On every driver the program runs on, over the fixture shop.

import { afterAll, beforeAll, describe, expect, it } from "vitest";
import type { DbDriver } from "../../web/data/driver";
import { type ListWindow, pageWindow } from "../../web/data/paging";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { DEFAULT_OWNER_USER, setCurrentUser } from "../../web/model/permissions";
import { loadReport } from "../../web/reports/load-report";
import { getPaymentsLedger } from "../../web/reports/money-reports";
import { getSoldItemsMargin } from "../../web/reports/sales-reports";
import { type ReportResults, reportCsv, reportSheets } from "../../web/reports/report-exports";
import { DRIVER_KINDS, type OpenedDriver, openDriver } from "./drivers";
import { DAY, seedReportShop } from "./report-fixture";

const WEEK = { from: "2026-03-01", to: DAY };

type PagedReport = "tax_summary" | "payments" | "sold_margin";

/** Each paged report, the field of its long list and the whole list's length on the fixture shop. */
const PAGED: readonly { id: PagedReport; listKey: string; count: number }[] = [
  { id: "tax_summary", listKey: "invoices", count: 5 },
  { id: "payments", listKey: "ledger", count: 7 },
  { id: "sold_margin", listKey: "items", count: 4 },
];

/** A report's long list, and the rest of it. */
function split(report: ReportResults[PagedReport], listKey: string): { list: unknown[]; rest: unknown } {
  const { [listKey]: list, ...rest } = report as unknown as Record<string, unknown>;
  return { list: list as unknown[], rest };
}

const WINDOWS: readonly { window: ListWindow; reads: string }[] = [
  { window: { limit: 2, offset: 0 }, reads: "the first page" },
  { window: { limit: 2, offset: 2 }, reads: "a middle page" },
  { window: { limit: 2, offset: 4 }, reads: "a short last page" },
  { window: { limit: 2, offset: 40 }, reads: "past the end: nothing" },
  { window: { limit: 2.7, offset: 1.2 }, reads: "fractions bound whole" },
  {
    window: { limit: Number.NaN, offset: -3 },
    reads: "unreadable limit: the default page; negative offset: 0",
  },
  {
    window: { limit: "2; DROP TABLE documents" as unknown as number, offset: 1 },
    reads: "text bound as the default",
  },
];

describe.each(DRIVER_KINDS)("report lists a page at a time on the %s driver", (kind) => {
  let subject: OpenedDriver;
  let db: DbDriver;

  beforeAll(async () => {
    subject = await openDriver(kind);
    db = subject.driver;
    await runMigrations(db);
    await seedReportShop(db);
    setCurrentUser(DEFAULT_OWNER_USER);
  });
  afterAll(() => subject.close());

  describe.each(PAGED)("$id", ({ id, listKey, count }) => {
    let whole: ReportResults[PagedReport];
    beforeAll(async () => {
      whole = await loadReport(db, id, WEEK, "day");
    });

    it("lists the whole list without a window, and counts it", () => {
      expect(split(whole, listKey).list).toHaveLength(count);
      expect(whole.listedCount).toBe(count);
    });

    it.each(WINDOWS)("$reads", async ({ window }) => {
      const paged = await loadReport(db, id, WEEK, "day", window);
      const bound = pageWindow(window.limit, window.offset);
      const page = split(paged, listKey);
      const all = split(whole, listKey);
      expect(page.list).toEqual(all.list.slice(bound.offset, bound.offset + bound.limit));
      expect(page.rest).toEqual(all.rest);
    });

    it("exports only the whole list", async () => {
      const paged = await loadReport(db, id, WEEK, "day", { limit: 2, offset: 0 });
      expect(() => reportCsv(id, paged)).toThrow(`holds 2 of its ${count} entries`);
      expect(() => reportSheets(id, paged)).toThrow(/an export needs the whole list/);
      expect(reportCsv(id, whole).split("\r\n")).toHaveLength(count + 1);
    });
  });
});

describe.each(DRIVER_KINDS)("sums read beside a page on the %s driver", (kind) => {
  let subject: OpenedDriver;

  beforeAll(async () => {
    subject = await openDriver(kind);
    await runMigrations(subject.driver);
    setCurrentUser(DEFAULT_OWNER_USER);
  });
  afterAll(() => subject.close());

  it("merges methods as the ledger spells them and keeps equal methods in the ledger's order", async () => {
    const db = subject.driver;
    await db.exec(
      `INSERT INTO documents (id, number, type, date, currency, subtotal_minor, discount_minor, tax_minor, total_minor,
         paid_minor, balance_due_minor, status, is_locked, items_json, taxes_json, created_at, updated_at)
       VALUES ('d1', 'INV-1', 'INVOICE', '2026-03-07', 'INR', 1500, 0, 0, 1500, 1500, 0, 'PAID', 1, '[]', '[]', '2026-03-07T00:00:00Z', '2026-03-07T00:00:00Z');`,
    );
    const payments: [string, string, number, string][] = [
      ["pa", "", 200, "09:00"],
      ["pb", "upi", 500, "10:00"],
      ["pc", "card", 500, "11:00"],
      ["pd", "Cash", 300, "12:00"],
    ];
    for (const [id, method, amount, time] of payments) {
      await db.exec(
        `INSERT INTO payments (id, document_id, date, amount_minor, method, kind, created_at)
         VALUES (?, 'd1', '2026-03-07', ?, ?, 'payment', ?);`,
        [id, amount, method, `2026-03-07T${time}:00.000Z`],
      );
    }
    const report = await getPaymentsLedger(db, { from: DAY, to: DAY }, { limit: 1, offset: 0 });
    expect(report.byMethod.map((group) => [group.method, group.count, group.netMinor])).toEqual([
      ["cash", 2, 500],
      ["card", 1, 500],
      ["upi", 1, 500],
    ]);
    expect(report.ledger.map((entry) => [entry.id, entry.method])).toEqual([["pd", "cash"]]);
    expect([report.listedCount, report.totals.totalReceivedMinor]).toEqual([4, 1500]);
  });

  it("rounds a line's assumed cost as the page does, halves and negatives included", async () => {
    const db = subject.driver;
    const amounts = [0.05, 0.15, 0.25, 0.35, 1.05, 12345.65, 0.01, -0.05, -0.15, -0.25, -12345.65];
    const lines = amounts.map((amount, index) => ({ qty: 1, lineBase: amount, category: `C${index}` }));
    await db.exec(
      `INSERT INTO documents (id, number, type, date, currency, subtotal_minor, discount_minor, tax_minor, total_minor,
         paid_minor, balance_due_minor, status, is_locked, items_json, taxes_json, created_at, updated_at)
       VALUES ('d2', 'INV-2', 'INVOICE', '2026-03-08', 'INR', 0, 0, 0, 0, 0, 0, 'ISSUED', 1, ?, '[]',
         '2026-03-08T00:00:00Z', '2026-03-08T00:00:00Z');`,
      [JSON.stringify(lines)],
    );
    const day = { from: "2026-03-08", to: "2026-03-08" };
    const whole = await getSoldItemsMargin(db, day);
    const paged = await getSoldItemsMargin(db, day, { limit: 1, offset: 0 });
    expect(paged.byCategory).toEqual(whole.byCategory);
    expect(paged.totals).toEqual(whole.totals);
    expect(whole.byCategory.find((group) => group.category === "C0")?.totalCostMinor).toBe(
      Math.round(5 * 0.7),
    );
  });

  it("costs each sold line once, by its piece's id or tag as it costs now, else by its amount", async () => {
    const db = subject.driver;
    for (const [id, tag, cost] of [
      ["s1", "TAG-1", 20000],
      ["s2", "TAG-2", 15000],
    ] as const) {
      await db.exec(
        `INSERT INTO stock_items (id, tag, name, category, gross_grams, net_grams, cost_minor, status, created_at, updated_at)
         VALUES (?, ?, 'Piece', 'Rings', 5, 5, ?, 'sold', '2026-01-01T00:00:00Z', '2026-01-01T00:00:00Z');`,
        [id, tag, cost],
      );
    }
    const piece = { qty: 1, category: "Rings", stockItemId: "s1" };
    const bills: [id: string, number: string | null, type: string, status: string, lines: object[]][] = [
      [
        "sold",
        "INV-3",
        "INVOICE",
        "PAID",
        [
          { ...piece, lineBase: 300 },
          { ...piece, qty: 2, lineBase: 250, stockItemId: "TAG-2" },
          { qty: 1, lineBase: 100.05, category: "Chains" },
          { qty: 0.5, lineBase: 80, category: "Chains", stockItemId: "s2" },
          { ...piece, qty: 2, unitPrice: 12.5 },
          { qty: 3, unitPrice: 3.33, category: "Chains" },
          { ...piece, lineBase: 50, stockItemId: "gone" },
        ],
      ],
      ["credit", "CN-3", "CREDIT_NOTE", "ISSUED", [{ ...piece, lineBase: 300 }]],
      ["void", "INV-4", "INVOICE", "VOID", [{ ...piece, lineBase: 300 }]],
      ["draft", null, "INVOICE", "PARTIALLY_PAID", [{ ...piece, lineBase: 300 }]],
    ];
    for (const [id, number, type, status, lines] of bills) {
      await db.exec(
        `INSERT INTO documents (id, number, type, date, currency, subtotal_minor, discount_minor, tax_minor, total_minor,
           paid_minor, balance_due_minor, status, is_locked, items_json, taxes_json, created_at, updated_at)
         VALUES (?, ?, ?, '2026-03-09', 'INR', 0, 0, 0, 0, 0, 0, ?, 1, ?, '[]', '2026-03-09T00:00:00Z', '2026-03-09T00:00:00Z');`,
        [id, number, type, status, JSON.stringify(lines)],
      );
    }
    const day = { from: "2026-03-09", to: "2026-03-09" };
    const figures = async () => {
      const whole = await getSoldItemsMargin(db, day);
      const paged = await getSoldItemsMargin(db, day, { limit: 2, offset: 0 });
      expect(paged.byCategory).toEqual(whole.byCategory);
      expect(paged.totals).toEqual(whole.totals);
      return whole.byCategory.map((group) => [
        group.category,
        group.itemsCount,
        group.totalSalesMinor,
        group.totalCostMinor,
      ]);
    };
    expect(await figures()).toEqual([
      ["Rings", 6, 30000 + 25000 + 2500 + 5000, 20000 + 2 * 15000 + 2 * 20000 + Math.round(5000 * 0.7)],
      ["Chains", 4.5, 10005 + 8000 + 999, Math.round(10005 * 0.7) + 0.5 * 15000 + Math.round(999 * 0.7)],
    ]);
    // A cost edited after the sale shows in the sums as in the list.
    await db.exec("UPDATE stock_items SET cost_minor = 21000 WHERE id = 's1';");
    expect((await figures())[0][3]).toBe(21000 + 2 * 15000 + 2 * 21000 + Math.round(5000 * 0.7));
  });
});
