// The paths that decide whether money or pieces are counted twice or lost, on every driver, the
// host's own SQLite 3.40 behind its command bridge included: payments against the balance, the
// autosave that arrives after the issue, the guarded stock moves, and every repository's reads.

import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { CustomerRepository } from "../../web/data/customer-repository";
import { removeDemoData, seedDemoData } from "../../web/data/demo-data-repository";
import { DocumentRepository } from "../../web/data/document-repository";
import { PaymentRepository } from "../../web/data/payment-repository";
import { RateSnapshotRepository } from "../../web/data/rate-snapshot-repository";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { ScrapRegisterRepository } from "../../web/data/scrap-register-repository";
import { StockRepository } from "../../web/data/stock-repository";
import { STOCK_STATUSES, type StockMove, stockMoveStatements } from "../../web/data/stock-move-repository";
import { TemplateRepository } from "../../web/data/template-repository";
import { STOCK_MACHINE, insertDocument, rowOf } from "../../web/data/test-fixtures";
import { DEFAULT_METAL_RATES } from "../../web/model/metal-rates";
import type { SalesDocument } from "../../web/model/sales-document";
import { DRIVER_KINDS, type OpenedDriver, openDriver } from "./drivers";

const cash = (amount_minor: number) => ({ amount_minor, method: "CASH" });

function draft(grandTotal: number, notes?: string): SalesDocument {
  return {
    id: "draft_1",
    docType: "invoice",
    status: "draft",
    issueDate: "2026-05-05",
    currency: "INR",
    lines: [],
    tradeIns: [],
    notes,
    engineResult: {
      grandTotal,
      subtotal: grandTotal,
      discountTotal: 0,
      taxTotal: 0,
      roundOff: 0,
      taxSummary: [],
    },
  } as unknown as SalesDocument;
}

describe.each(DRIVER_KINDS)("money and stock on the %s driver", (kind) => {
  let subject: OpenedDriver;
  beforeEach(async () => {
    subject = await openDriver(kind);
    await runMigrations(subject.driver);
    await insertDocument(subject.driver, {
      id: "inv",
      number: "INV/2026/0001",
      total_minor: 100000,
      is_locked: 1,
    });
  });
  afterEach(async () => {
    await subject.close();
  });

  const documentRow = () => rowOf(subject.driver, "documents", "inv");

  it("takes the exact balance as paid, refuses 0.01 more, and a full refund reopens the bill", async () => {
    const payments = new PaymentRepository(subject.driver);
    await expect(payments.addSplitPayment("inv", [cash(60000), cash(40001)])).rejects.toThrow(
      "Payment exceeds the balance by 0.01.",
    );
    const written = await payments.addSplitPayment("inv", [
      cash(60000),
      { amount_minor: 40000, method: "CARD" },
    ]);
    expect(written.map((p) => p.receipt_number)).toEqual(["RCT-0001", "RCT-0001"]);
    expect(await documentRow()).toMatchObject({ paid_minor: 100000, balance_due_minor: 0, status: "PAID" });

    await payments.addSplitPayment("inv", [{ ...cash(100000), kind: "refund" }]);
    expect(await documentRow()).toMatchObject({ paid_minor: 0, balance_due_minor: 100000, status: "ISSUED" });
    expect((await payments.listByDocument("inv")).map((p) => p.receipt_number)).toEqual([
      "RCT-0001",
      "RCT-0001",
      "RCT-0002",
    ]);
  });

  it("keeps a void bill void through a refund", async () => {
    const payments = new PaymentRepository(subject.driver);
    await payments.addSplitPayment("inv", [cash(30000)]);
    await subject.driver.exec("UPDATE documents SET status = 'VOID' WHERE id = 'inv';");
    await payments.addSplitPayment("inv", [{ ...cash(30000), kind: "refund" }]);
    expect(await documentRow()).toMatchObject({ paid_minor: 0, status: "VOID" });
  });

  it("never lets payments taken at once exceed the balance or share a receipt", async () => {
    const outcomes = await Promise.allSettled(
      [70000, 70000, 30000].map((amount) =>
        new PaymentRepository(subject.driver).addSplitPayment("inv", [cash(amount)]),
      ),
    );
    expect(outcomes.map((o) => o.status)).toEqual(["fulfilled", "rejected", "fulfilled"]);
    const receipts = (await new PaymentRepository(subject.driver).listByDocument("inv")).map(
      (p) => p.receipt_number,
    );
    expect(receipts.sort()).toEqual(["RCT-0001", "RCT-0002"]);
    expect(await documentRow()).toMatchObject({ paid_minor: 100000, status: "PAID" });
  });

  it("moves an order's deposits once onto its invoice", async () => {
    await insertDocument(subject.driver, { id: "ord", type: "ORDER", total_minor: 50000, is_locked: 1 });
    const payments = new PaymentRepository(subject.driver);
    await payments.addSplitPayment("ord", [cash(20000)]);
    await payments.addSplitPayment("ord", [{ ...cash(5000), kind: "refund" }]);
    const twice = await Promise.all([
      payments.transferDeposits("ord", "inv", "OR-0001"),
      payments.transferDeposits("ord", "inv", "OR-0001"),
    ]);
    expect(twice.map((moved) => moved.length).sort()).toEqual([0, 1]);
    expect(await documentRow()).toMatchObject({ paid_minor: 15000, balance_due_minor: 85000 });
  });

  it("refuses an autosave that arrives after the issue and leaves the issued row byte-identical", async () => {
    const documents = new DocumentRepository(subject.driver);
    await documents.saveDraft(draft(1500));
    await subject.driver.exec(
      `UPDATE documents SET number = 'INV/2026/0002', status = 'ISSUED', is_locked = 1, paid_minor = 500,
         balance_due_minor = 1000, taxes_json = '[{"rate":3}]', data = '{"status":"issued"}' WHERE id = 'draft_1';`,
    );
    const issued = await rowOf(subject.driver, "documents", "draft_1");
    await expect(documents.saveDraft(draft(99, "late"))).rejects.toThrow("Cannot update a locked document");
    expect(await rowOf(subject.driver, "documents", "draft_1")).toEqual(issued);
  });

  it("moves pieces only from the statuses each move starts from", async () => {
    const stock = new StockRepository(subject.driver);
    const piece = await stock.create({ name: "Ring", tag: "T-1" });
    let n = 0;
    for (const move of Object.keys(STOCK_MACHINE) as StockMove[]) {
      for (const status of STOCK_STATUSES) {
        const expected = STOCK_MACHINE[move];
        const allowed = expected.from.includes(status);
        for (const mode of ["strict", "lenient"] as const) {
          n += 1;
          await subject.driver.exec(
            "UPDATE stock_items SET status = ?, status_ref = 'earlier' WHERE id = ?;",
            [status, piece.id],
          );
          const details = {
            pieceId: piece.id,
            statusRef: "doc",
            actor: "owner",
            at: "t",
            eventId: `ev_${n}`,
          };
          const committed = await subject.driver.tx(stockMoveStatements(move, details, mode)).then(
            () => true,
            () => false,
          );
          const [row] = await subject.driver.query<{ status: string }>("SELECT status FROM stock_items;");
          const events = await subject.driver.query("SELECT id FROM stock_events WHERE id = ?;", [`ev_${n}`]);
          const outcome = { move, status, mode, committed, now: row.status, event: events.length === 1 };
          expect(outcome).toEqual({
            move,
            status,
            mode,
            committed: mode === "lenient" || allowed,
            now: allowed ? expected.to : status,
            event: allowed && expected.event,
          });
        }
      }
    }
  });

  it("lets only one of two drafts reserving one piece at once have it", async () => {
    const stock = new StockRepository(subject.driver);
    const piece = await stock.create({ name: "Ring", tag: "T-1" });
    const outcomes = await Promise.allSettled([
      stock.reserve("T-1", "draft_a"),
      stock.reserve("T-1", "draft_b"),
    ]);
    expect(outcomes.map((o) => o.status).sort()).toEqual(["fulfilled", "rejected"]);
    expect((await stock.getById(piece.id))!.events.filter((e) => e.type === "reserved")).toHaveLength(1);
  });

  it("runs every repository's reads and writes on this engine", async () => {
    await seedDemoData(subject.driver, "INR");
    const customers = new CustomerRepository(subject.driver);
    expect((await customers.list({ search: "meera" })).items).toMatchObject([{ id: "demo_cust_03" }]);
    await customers.saveIdData("demo_cust_03", { id_type: "Passport", id_number: "Z1234567" });
    expect(await customers.revealId("demo_cust_03", "owner")).toBe("Z1234567");
    expect(await customers.listUpcomingDates()).toEqual([]);
    const documents = new DocumentRepository(subject.driver);
    expect((await documents.list({ tab: "drafts", sortBy: "total", sortOrder: "asc" })).total).toBe(1);
    expect(await documents.getStats("2026-05-05")).toMatchObject({ outstandingMinor: 100000 });
    await new ScrapRegisterRepository(subject.driver).recordPurchase("slip", null, { name: "Ravi" }, [
      { description: "Old chain", netGrams: 2.5, ratePerGram: 60 },
    ]);
    expect((await new ScrapRegisterRepository(subject.driver).list()).items[0]).toMatchObject({
      valuation_minor: 15000,
      seller_snapshot: '{"name":"Ravi"}',
    });
    await new RateSnapshotRepository(subject.driver).record(DEFAULT_METAL_RATES, "API");
    expect(await new RateSnapshotRepository(subject.driver).getLatest()).toMatchObject({ source: "API" });
    expect(await new TemplateRepository(subject.driver).list()).toEqual([]);
    expect((await new StockRepository(subject.driver).list({ search: "x" })).total).toBe(0);
    expect(await removeDemoData(subject.driver)).toEqual({ keptIssuedDocuments: 0, keptCustomers: 0 });
  });
});
