// Orders, repairs and layaways on the in-memory driver and on the host core's SQLite: deposits
// that reach the invoice exactly once, held pieces that stay with their own customer, refunds
// that never exceed what was paid, and a layaway completion that survives a failure midway.

import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DocumentRepository } from "../../web/data/document-repository";
import type { DbDriver, StatementInput } from "../../web/data/driver";
import { PaymentRepository } from "../../web/data/payment-repository";
import { insertDocument } from "../../web/data/test-fixtures";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { StockRepository } from "../../web/data/stock-repository";
import { WorkshopRepository } from "../../web/data/workshop-repository";
import { DEFAULT_OWNER_USER } from "../../web/model/permissions";
import type { SalesDocument } from "../../web/model/sales-document";
import type { StaffUser } from "../../web/model/staff-user";
import { issueDocument } from "../../web/sales/issue-document";
import {
  addScheduleInterval,
  allocateInstalmentPayments,
  buildInstalmentSchedule,
} from "../../web/workshop/instalments";
import {
  type HeldPiece,
  buildCustomOrder,
  buildLayawayAgreement,
  buildRepairTicket,
  defaultLayawayForm,
  defaultOrderForm,
  defaultRepairForm,
} from "../../web/workshop/job-records";
import {
  cancelJob,
  collectRepair,
  completeLayaway,
  createOrderInvoice,
  issueJob,
  moveJob,
} from "../../web/workshop/job-operations";
import { SettingsRepository } from "../../web/data/settings-repository";
import type { BoutiqueProfile } from "../../web/model/boutique-profile";
import { createInvoiceDraft } from "../../web/studio/invoice-draft";
import { studioTotals } from "../../web/studio/studio-totals";
import { type OpenedDriver, openDriver } from "./drivers";

const TODAY = "2026-05-05";
const cashier: StaffUser = { ...DEFAULT_OWNER_USER, id: "user_cashier", name: "Ravi", role: "cashier" };

/** A driver whose transactions fail once when a statement matches `pattern`. */
function failingOnce(driver: DbDriver, pattern: RegExp): DbDriver {
  let failed = false;
  return Object.assign(Object.create(driver) as DbDriver, {
    tx: async (statements: StatementInput[]) => {
      if (!failed && statements.some((s) => pattern.test(s.sql))) {
        failed = true;
        throw new Error("disk I/O error");
      }
      return driver.tx(statements);
    },
  });
}

describe.each(["memory", "host"] as const)("the workshop on the %s driver", (kind) => {
  let subject: OpenedDriver;
  let db: DbDriver;
  let stock: StockRepository;
  let payments: PaymentRepository;
  const row = async (id: string) =>
    (await db.query<Record<string, unknown>>("SELECT * FROM documents WHERE id = ?;", [id]))[0];
  const paymentsOf = (id: string) =>
    db.query<{ kind: string; amount_minor: number; method: string }>(
      "SELECT kind, amount_minor, method FROM payments WHERE document_id = ? ORDER BY rowid;",
      [id],
    );
  const stockSnapshot = async () => ({
    items: await db.query("SELECT id, status, status_ref FROM stock_items ORDER BY id;"),
    events: await db.query("SELECT id FROM stock_events ORDER BY id;"),
  });
  const pay = (id: string, minor: number) =>
    payments.add({ document_id: id, amount_minor: minor, method: "CASH" });
  const piece = async (tag: string, priceMinor: number): Promise<HeldPiece> =>
    stock.create({
      name: `Piece ${tag}`,
      tag,
      fixed_price_minor: priceMinor,
      purity: "22K",
      metal_type: "gold",
    });

  const newOrder = async (quoted: number) =>
    issueJob(
      buildCustomOrder(
        { ...defaultOrderForm(TODAY), name: "Asha Rao", brief: "Leaf ring", quotedPrice: quoted },
        "INR",
      ),
      { driver: db },
    );
  const newLayaway = async (pieces: HeldPiece[], count = 3) =>
    issueJob(
      buildLayawayAgreement(
        { ...defaultLayawayForm(TODAY), name: "Meera Iyer", pieces, numberOfInstalments: count },
        "INR",
      ),
      { driver: db },
    );

  beforeEach(async () => {
    subject = await openDriver(kind);
    db = subject.driver;
    await runMigrations(db);
    stock = new StockRepository(db);
    payments = new PaymentRepository(db);
  });
  afterEach(async () => {
    await subject.close();
  });

  it("lists the newest jobs of the three kinds, however many newer documents of other kinds there are", async () => {
    const order = await newOrder(10);
    for (let n = 0; n < 210; n++)
      await insertDocument(db, { id: `inv_${n}`, date: "2099-01-01", status: "DRAFT" });
    await insertDocument(db, { id: "broken", type: "REPAIR", date: "2026-01-01", data: "{oops" });
    const listed = await new WorkshopRepository(db).listPipeline();
    expect(listed.map((r) => [r.id, r.number, r.type])).toEqual([
      [order.id, "OR-0001", "ORDER"],
      ["broken", null, "REPAIR"],
    ]);
    expect(listed[0].record).toMatchObject({
      customerName: "Asha Rao",
      orderBrief: "Leaf ring",
      pipelineStatus: "enquiry",
    });
    expect(listed[1].record).toBeNull();
  });

  describe("an order's deposits", () => {
    it("reach its invoice once: the draft stays a draft across saves and counts them at issue", async () => {
      const order = await newOrder(1000);
      expect(order).toMatchObject({ number: "OR-0001", pipelineStatus: "enquiry" });
      await pay(order.id, 30_000);
      await moveJob(order.id, "completed", "", { driver: db });

      const draft = await createOrderInvoice(order.id, { driver: db });
      expect(await row(draft.id)).toMatchObject({
        status: "DRAFT",
        paid_minor: 30_000,
        balance_due_minor: 70_000,
        related_id: order.id,
      });
      // The studio's autosave of the same draft keeps what was carried onto it.
      await new DocumentRepository(db).saveDraft({ ...draft, notes: "Gift wrap" });
      expect(await row(draft.id)).toMatchObject({
        status: "DRAFT",
        paid_minor: 30_000,
        balance_due_minor: 70_000,
      });

      const again = await createOrderInvoice(order.id, { driver: db });
      expect(await row(again.id)).toMatchObject({
        status: "DRAFT",
        paid_minor: 0,
        balance_due_minor: 100_000,
      });
      expect(await paymentsOf(again.id)).toEqual([]);

      const issued = await issueDocument(draft, { now: `${TODAY}T10:00:00.000Z` }, db);
      expect(await row(issued.id)).toMatchObject({
        status: "PARTIALLY_PAID",
        paid_minor: 30_000,
        balance_due_minor: 70_000,
      });
      expect(await paymentsOf(issued.id)).toEqual([
        { kind: "deposit_applied", amount_minor: 30_000, method: "DEPOSIT" },
      ]);
    });

    it("is invoiced only once completed, and a board move that would skip its refund writes nothing", async () => {
      const order = await newOrder(1000);
      await expect(createOrderInvoice(order.id, { driver: db })).rejects.toThrow(
        "Order OR-0001 must be completed before it is invoiced.",
      );
      await pay(order.id, 30_000);
      const before = await row(order.id);
      await expect(moveJob(order.id, "cancelled", "", { driver: db })).rejects.toThrow(
        'Order OR-0001 holds deposits: cancel it from its panel with "Cancel Order".',
      );
      expect(await row(order.id)).toEqual(before);
    });
  });

  describe("cancelling", () => {
    it.each([
      // quoted, paid, fee -> refund recorded
      [1000, 30_000, 10, 20_000],
      [1000, 5_000, 10, null],
      [1000, 0, 10, null],
    ])(
      "an order of %s with %i paid at %s%% refunds %s and is cancelled",
      async (quoted, paid, fee, refund) => {
        const order = await newOrder(quoted);
        if (paid > 0) await pay(order.id, paid);
        const result = await cancelJob(order.id, fee, "Changed mind", { driver: db });
        expect(result.refundMinor).toBe(refund ?? 0);
        const refunds = (await paymentsOf(order.id)).filter((p) => p.kind === "refund");
        expect(refunds.map((p) => p.amount_minor)).toEqual(refund ? [refund] : []);
        expect(await row(order.id)).toMatchObject({ status: "CANCELLED", pipeline_status: "cancelled" });
      },
    );

    it("refuses a cashier's refund and a fee outside 0-100 before anything is written", async () => {
      const order = await newOrder(1000);
      await pay(order.id, 30_000);
      const before = await row(order.id);
      await expect(cancelJob(order.id, 10, "x", { driver: db, actor: cashier })).rejects.toThrow(
        /Ravi \(cashier\) needs a manager's or the owner's approval to refund payments/,
      );
      await expect(cancelJob(order.id, -5, "x", { driver: db })).rejects.toThrow(
        "Enter a percentage between 0 and 100.",
      );
      expect(await row(order.id)).toEqual(before);
      expect(await paymentsOf(order.id)).toHaveLength(1);
    });

    it("a 2,000.00 layaway with 500.00 paid at 10 % refunds 300.00 and frees only its own pieces", async () => {
      const own = await piece("TAG-1", 150_000);
      const shared = await piece("TAG-2", 50_000);
      const layaway = await newLayaway([own, shared]);
      expect(await stock.getByTag("TAG-2")).toMatchObject({ status: "on_hold", status_ref: layaway.id });
      await pay(layaway.id, 50_000);
      // The second piece has since been held for another agreement.
      await db.exec("UPDATE stock_items SET status_ref = 'doc_ly_other' WHERE id = ?;", [shared.id]);

      const refund = await cancelJob(layaway.id, 10, "Moving abroad", { driver: db });
      expect(refund).toMatchObject({ feeMinor: 20_000, refundMinor: 30_000 });
      expect((await paymentsOf(layaway.id)).at(-1)).toEqual({
        kind: "refund",
        amount_minor: 30_000,
        method: "CASH",
      });
      expect(await stock.getByTag("TAG-1")).toMatchObject({ status: "in_stock", status_ref: null });
      expect(await stock.getByTag("TAG-2")).toMatchObject({ status: "on_hold", status_ref: "doc_ly_other" });
      expect(await row(layaway.id)).toMatchObject({ status: "CANCELLED" });
    });
  });

  describe("a layaway", () => {
    it("refuses a piece no longer in stock, naming its tag and writing nothing", async () => {
      const ring = await piece("TAG-9", 100_000);
      await newLayaway([ring]);
      const before = await stockSnapshot();
      await expect(newLayaway([ring])).rejects.toThrow(
        "Item TAG-9 cannot be held for a layaway (current status: on_hold).",
      );
      expect(await stockSnapshot()).toEqual(before);
      expect(await db.query("SELECT id FROM documents WHERE type = 'LAYAWAY';")).toHaveLength(1);
      expect((await newLayaway([await piece("TAG-10", 1_000)])).number).toBe("LY-0002");
    });

    it("keeps its held piece from any invoice but its own", async () => {
      const ring = await piece("TAG-9", 100_000);
      const layaway = await newLayaway([ring]);
      const stranger: SalesDocument = {
        ...layaway,
        id: "draft_x",
        docType: "invoice",
        status: "draft",
        number: null,
        relatedId: undefined,
      };
      await expect(issueDocument(stranger, {}, db)).rejects.toThrow(
        `Item TAG-9 is held for layaway ${layaway.id}; only the invoice of that layaway can sell it.`,
      );
      expect(await stock.getByTag("TAG-9")).toMatchObject({ status: "on_hold", status_ref: layaway.id });
    });

    it("completes once, after a failure while carrying the instalments", async () => {
      const ring = await piece("TAG-9", 100_000);
      const layaway = await newLayaway([ring]);
      await expect(completeLayaway(layaway.id, db)).rejects.toThrow(/is not paid in full/);
      for (const amount of [33_333, 33_333, 33_334]) await pay(layaway.id, amount);

      await expect(
        completeLayaway(layaway.id, failingOnce(db, /applied_to_document_id = \?/)),
      ).rejects.toThrow("disk I/O error");
      expect(await row(layaway.id)).toMatchObject({ pipeline_status: "active" });

      const invoice = await completeLayaway(layaway.id, db);
      const invoices = await db.query<{ id: string }>("SELECT id FROM documents WHERE type = 'INVOICE';");
      expect(invoices).toEqual([{ id: invoice.id }]);
      expect(await row(invoice.id)).toMatchObject({
        status: "PAID",
        paid_minor: 100_000,
        balance_due_minor: 0,
        related_id: layaway.id,
      });
      expect(await paymentsOf(invoice.id)).toEqual([
        { kind: "deposit_applied", amount_minor: 100_000, method: "DEPOSIT" },
      ]);
      expect(await stock.getByTag("TAG-9")).toMatchObject({ status: "sold", status_ref: invoice.number });
      expect(await row(layaway.id)).toMatchObject({ status: "COMPLETED", pipeline_status: "completed" });
      await expect(completeLayaway(layaway.id, db)).rejects.toThrow(/is not active/);
      expect(await db.query("SELECT id FROM documents WHERE type = 'INVOICE';")).toHaveLength(1);
    });

    it("finds an unpaid instalment overdue by the shop's own day when no day is given", async () => {
      const layaway = await newLayaway([await piece("TAG-7", 300_000)]);
      const stored = await new DocumentRepository(db).getInvoiceDoc(layaway.id);
      const schedule = stored?.instalmentPlan?.schedule ?? [];
      expect(schedule[0]?.dueDate).toBe("2026-06-04");
      const zone = process.env.TZ;
      process.env.TZ = "Pacific/Auckland";
      // 01:00 on 5 June in the shop, still 4 June in UTC.
      vi.useFakeTimers({ toFake: ["Date"], now: new Date("2026-06-04T13:00:00.000Z") });
      try {
        expect(allocateInstalmentPayments(schedule, 0).map((row) => row.status)).toEqual([
          "overdue",
          "due",
          "due",
        ]);
      } finally {
        vi.useRealTimers();
        process.env.TZ = zone;
      }
    });

    it("in an Indian GST shop is invoiced as the studio bills the same piece: CGST and SGST taken out of its price", async () => {
      const shop: BoutiqueProfile = {
        name: "Maison Aurum",
        currency: "INR",
        countryCode: "IN",
        taxId: "27ABCDE1234F1Z5",
        address: {
          line1: "12 Zaveri Bazaar",
          line2: "",
          city: "Mumbai",
          region: "27",
          postalCode: "400002",
          country: "IN",
        },
      };
      await new SettingsRepository(db).set("boutique_profile", shop);
      const ring = await piece("TAG-7", 10_300_000);
      const layaway = await newLayaway([ring], 1);
      await pay(layaway.id, 10_300_000);

      const invoice = await completeLayaway(layaway.id, db);
      // 1,03,000.00 is the whole price: 1,00,000.00 taxable and 1.5 % CGST and 1.5 % SGST on it.
      expect(invoice.businessSnapshot).toMatchObject({
        name: "Maison Aurum",
        taxId: "27ABCDE1234F1Z5",
        packCode: "IN",
        priceMode: "inclusive",
      });
      expect(invoice.businessSnapshot?.taxProfile).toBeDefined();
      expect(invoice.gstMeta).toMatchObject({ invoiceKind: "B2C", supplyType: "intra" });
      const taxRows = invoice.engineResult.taxSummary.map((tax) => [tax.componentName, tax.taxAmount]);
      expect(taxRows).toEqual([
        ["CGST", 1500],
        ["SGST", 1500],
      ]);
      expect(await row(invoice.id)).toMatchObject({
        status: "PAID",
        // Prices that include tax are kept as entered; the tax rows carry the taxable value.
        subtotal_minor: 10_300_000,
        tax_minor: 300_000,
        total_minor: 10_300_000,
        balance_due_minor: 0,
      });
      const stored = JSON.parse(String((await row(invoice.id)).taxes_json)) as { componentName: string }[];
      expect(stored.map((tax) => tax.componentName)).toEqual(["CGST", "SGST"]);

      // The studio, in a shop whose prices include tax, bills the same piece to the same paisa.
      const studio = studioTotals(
        createInvoiceDraft({ items: invoice.lines }),
        { ...shop, priceMode: "inclusive" },
        "27",
      );
      expect(invoice.engineResult).toEqual(studio);
    });

    it.each(["America/Los_Angeles", "Pacific/Auckland"])("dates its schedule alike in %s", (zone) => {
      const saved = process.env.TZ;
      process.env.TZ = zone;
      try {
        expect(
          buildInstalmentSchedule(1000, 3, "monthly", "2026-01-31").map((r) => [r.dueDate, r.amountMinor]),
        ).toEqual([
          ["2026-01-31", 33_333],
          ["2026-03-03", 33_333],
          ["2026-03-31", 33_334],
        ]);
        expect(addScheduleInterval("2028-01-31", "monthly")).toBe("2028-03-02");
        expect(addScheduleInterval("2026-03-07", "weekly")).toBe("2026-03-14");
        expect(addScheduleInterval("2026-04-04", "fortnightly")).toBe("2026-04-18");
        expect(buildInstalmentSchedule(10, 24, "weekly", "2026-10-25").at(-1)).toMatchObject({
          dueDate: "2027-04-04",
          amountMinor: 57,
        });
      } finally {
        process.env.TZ = saved;
      }
    });
  });

  describe("a repair", () => {
    it("of a client's own ring collects at its final cost with its deposit and never touches stock", async () => {
      await piece("TAG-1", 10_000);
      const before = await stockSnapshot();
      const ticket = await issueJob(
        buildRepairTicket(
          {
            ...defaultRepairForm(TODAY),
            name: "Asha Rao",
            itemDescription: "Gold ring",
            workRequested: ["Resize", "Other"],
            otherWorkText: "re-tip claws",
          },
          "INR",
        ),
        { driver: db },
      );
      expect(ticket).toMatchObject({
        number: "RP-0001",
        pipelineStatus: "received",
        repairStatus: "received",
      });
      await pay(ticket.id, 5_000);
      await moveJob(ticket.id, "ready", "", { driver: db });
      await expect(moveJob(ticket.id, "collected", "", { driver: db })).rejects.toThrow(
        'Repair RP-0001 is collected from its panel with "Collect & Create Invoice".',
      );
      await expect(collectRepair(ticket.id, 40, { driver: db })).rejects.toThrow(
        "The final cost is below the deposits paid (₹50.00).",
      );

      const draft = await collectRepair(ticket.id, 120, { driver: db });
      expect(draft.lines.map((l) => l.name)).toEqual(["Repair: Gold ring - Resize, Other (re-tip claws)"]);
      expect(await row(draft.id)).toMatchObject({
        status: "DRAFT",
        total_minor: 12_000,
        paid_minor: 5_000,
        balance_due_minor: 7_000,
      });
      expect(await row(ticket.id)).toMatchObject({ pipeline_status: "collected" });
      expect(await stockSnapshot()).toEqual(before);
    });

    it("sends a linked shop piece out and brings it back, leaving a piece taken since alone", async () => {
      const ring = await piece("TAG-1", 10_000);
      const ticket = await issueJob(
        buildRepairTicket(
          { ...defaultRepairForm(TODAY), name: "Shop", itemDescription: "Ring", shopStockId: ring.id },
          "INR",
        ),
        { driver: db },
      );
      expect(await stock.getByTag("TAG-1")).toMatchObject({ status: "repair", status_ref: ticket.id });
      await moveJob(ticket.id, "declined", "", { driver: db });
      expect(await stock.getByTag("TAG-1")).toMatchObject({ status: "in_stock" });
      await moveJob(ticket.id, "in_progress", "", { driver: db });
      expect(await stock.getByTag("TAG-1")).toMatchObject({ status: "repair", status_ref: ticket.id });
      await db.exec("UPDATE stock_items SET status_ref = 'doc_rp_other' WHERE id = ?;", [ring.id]);
      await moveJob(ticket.id, "declined", "", { driver: db });
      expect(await stock.getByTag("TAG-1")).toMatchObject({ status: "repair", status_ref: "doc_rp_other" });
    });
  });
});
