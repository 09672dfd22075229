import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { DocumentTotals } from "../engine/totals";
import type { SalesDocument } from "../model/sales-document";
import { AuditRepository } from "./audit-repository";
import { DocumentRepository, monthBounds } from "./document-repository";
import type { MemoryDriver } from "./memory-driver";
import { StockRepository } from "./stock-repository";
import { insertCustomer, insertDocument, migratedMemoryDriver, rowOf } from "./test-fixtures";

function totals(grandTotal: number): DocumentTotals {
  return {
    subtotal: grandTotal - 3,
    discountTotal: 0,
    taxSummary: [{ componentName: "IGST", ratePercent: 3, taxableBase: grandTotal - 3, taxAmount: 3 }],
    taxTotal: 3,
    roundOff: 0.25,
    grandTotal,
  } as unknown as DocumentTotals;
}

function draft(overrides: Partial<SalesDocument> = {}): SalesDocument {
  return {
    id: "draft_1",
    docType: "invoice",
    status: "draft",
    number: null,
    issueDate: "2026-05-05",
    currency: "INR",
    lines: [],
    tradeIns: [],
    engineResult: totals(1030.5),
    createdAt: "2026-05-05T09:00:00.000Z",
    ...overrides,
  };
}

/** What issuing does to the row, as the lifecycle's transaction writes it. */
async function issue(driver: MemoryDriver, id: string, number: string): Promise<void> {
  await driver.exec(
    `UPDATE documents SET number = ?, status = 'ISSUED', is_locked = 1, locked_at = 'x', issued_at = 'x',
       data = json_set(data, '$.status', 'issued', '$.number', ?), taxes_json = '[{"issued":true}]' WHERE id = ?;`,
    [number, number, id],
  );
}

describe("DocumentRepository", () => {
  let driver: MemoryDriver;
  let documents: DocumentRepository;
  beforeEach(async () => {
    driver = await migratedMemoryDriver();
    documents = new DocumentRepository(driver);
  });
  afterEach(() => {
    vi.restoreAllMocks();
    driver.close();
  });

  describe("list", () => {
    beforeEach(async () => {
      await insertCustomer(driver, { id: "c1", name: "Meera Kapoor", phone: "+91 98200 12345" });
      const rows = [
        {
          id: "inv1",
          number: "INV/2026/0001",
          type: "INVOICE",
          status: "PAID",
          is_locked: 1,
          date: "2026-04-02",
          total_minor: 900,
          customer_id: "c1",
        },
        {
          id: "inv2",
          number: "INV/2026/0002",
          type: "INVOICE",
          status: "ISSUED",
          is_locked: 1,
          date: "2026-05-02",
          total_minor: 100,
        },
        { id: "dr1", type: "INVOICE", status: "DRAFT", date: "2026-05-03", total_minor: 500 },
        {
          id: "cn1",
          number: "CN-0001",
          type: "CREDIT_NOTE",
          status: "ISSUED",
          is_locked: 1,
          date: "2026-05-04",
          total_minor: 300,
        },
        {
          id: "rev1",
          number: "REV-1",
          type: "RETURN",
          status: "CANCELLED",
          is_locked: 1,
          date: "2026-05-04",
          total_minor: -900,
        },
        { id: "qt1", type: "QUOTE", status: "DRAFT", date: "2026-05-05", total_minor: 50, customer_id: "c1" },
        {
          id: "qt2",
          number: "QT-0001",
          type: "QUOTE",
          status: "ISSUED",
          is_locked: 1,
          date: "2026-05-06",
          total_minor: 60,
          is_demo: 1,
        },
        {
          id: "or1",
          number: "OR-0001",
          type: "ORDER",
          status: "ISSUED",
          is_locked: 1,
          date: "2026-05-07",
          total_minor: 70,
        },
      ];
      for (const row of rows) await insertDocument(driver, row);
    });

    const ids = async (filter: Parameters<DocumentRepository["list"]>[0]) =>
      (await documents.list(filter)).items.map((row) => row.id);

    it.each([
      ["invoices", ["inv2", "inv1"]],
      ["credit_notes", ["rev1", "cn1"]],
      ["drafts", ["qt1", "dr1"]],
      ["quotes", ["qt2", "qt1"]],
      ["orders", ["or1"]],
      ["repairs", []],
      ["all", ["or1", "qt2", "qt1", "rev1", "cn1", "dr1", "inv2", "inv1"]],
    ])("tab %s", async (tab, expected) => {
      expect((await ids({ tab })).sort()).toEqual([...expected].sort());
    });

    it("filters by status, type, customer, dates and demo, and searches number, name and phone", async () => {
      expect(await ids({ status: "paid" })).toEqual(["inv1"]);
      expect((await ids({ status: "all" })).length).toBe(8);
      expect(await ids({ type: "QUOTE", isDemo: false })).toEqual(["qt1"]);
      expect(await ids({ customerId: "c1" })).toEqual(["qt1", "inv1"]);
      expect(await ids({ dateRange: { from: "2026-05-04", to: "2026-05-05" } })).toEqual([
        "qt1",
        "rev1",
        "cn1",
      ]);
      expect(await ids({ search: " kapoor " })).toEqual(["qt1", "inv1"]);
      expect(await ids({ search: "98200" })).toEqual(["qt1", "inv1"]);
      expect(await ids({ search: "2026/0002" })).toEqual(["inv2"]);
      // In numbers and in a customer's phone: both kinds of match.
      expect(await ids({ search: "2" })).toEqual(["qt1", "inv2", "inv1"]);
    });

    it("sorts only by its own columns and pages with the count of all", async () => {
      expect(await ids({ tab: "invoices", sortBy: "total", sortOrder: "asc" })).toEqual(["inv2", "inv1"]);
      expect(await ids({ tab: "invoices", sortBy: "number" })).toEqual(["inv2", "inv1"]);
      expect(await ids({ tab: "invoices", sortBy: "number", sortOrder: "asc" })).toEqual(["inv1", "inv2"]);
      expect(
        await ids({ tab: "invoices", sortBy: "total_minor; DROP TABLE documents", sortOrder: "asc" }),
      ).toEqual(["inv2", "inv1"]);
      const page = await documents.list({ limit: "3" as unknown as number, offset: 6.7 });
      expect(page.total).toBe(8);
      expect(page.items.map((row) => row.id)).toEqual(["inv2", "inv1"]);
      const whole = await ids({ limit: 100 });
      const walked = [];
      for (let offset = 0; offset < whole.length; offset += 3)
        walked.push(...(await ids({ limit: 3, offset })));
      expect(walked).toEqual(whole);
      expect((await documents.listRows({ search: "kapoor" })).map((row) => row.id)).toEqual(["qt1", "inv1"]);
      expect(await documents.count({ tab: "drafts" })).toBe(2);
      const [first] = (await documents.list({ customerId: "c1", tab: "invoices" })).items;
      expect(first).toMatchObject({
        customer_name: "Meera Kapoor",
        customer_phone: "+91 98200 12345",
        paid_minor: 0,
      });
    });
  });

  it.each([
    ["2026-05-05", "2026-05", "2026-06"],
    ["2026-09-30", "2026-09", "2026-10"],
    ["2026-12-31", "2026-12", "2027-01"],
  ])("the month of %s lies from %s to before %s", (day, from, to) => {
    expect(monthBounds(day)).toEqual({ from, to });
  });

  describe("getStats", () => {
    it("answers zeros with no issued rows", async () => {
      await insertDocument(driver, { id: "d", total_minor: 500 });
      expect(await documents.getStats("2026-05-05")).toEqual({
        outstandingMinor: 0,
        overdueMinor: 0,
        thisMonthMinor: 0,
      });
    });

    it("sums balances, overdue balances and this month's totals of issued rows that are not void", async () => {
      const rows = [
        { id: "a", date: "2026-05-01", due_date: "2026-05-04", total_minor: 1000, paid_minor: 400 },
        { id: "b", date: "2026-05-02", due_date: "2026-05-05", total_minor: 700 },
        { id: "c", date: "2026-04-30", due_date: "", total_minor: 300 },
        {
          id: "june",
          date: "2026-06-01",
          due_date: "2026-06-30",
          total_minor: 80,
          paid_minor: 80,
          status: "PAID",
        },
        {
          id: "d",
          date: "2026-05-03",
          due_date: "2026-05-01",
          total_minor: 200,
          paid_minor: 200,
          status: "PAID",
        },
        { id: "e", date: "2026-05-03", due_date: "2026-05-01", total_minor: 9000, status: "VOID" },
        // A status written in lower case is still void; an overpaid bill owes less, and is never overdue.
        { id: "f", date: "2026-05-03", due_date: "2026-05-01", total_minor: 8000, status: "void" },
        { id: "over", date: "2026-04-03", due_date: "2026-04-04", total_minor: 100, paid_minor: 150 },
        // Owed money only: the open balance of an order counts; nothing else of these does.
        {
          id: "order",
          type: "ORDER",
          date: "2026-05-02",
          due_date: "2026-05-01",
          total_minor: 500,
          paid_minor: 100,
        },
        ...["QUOTE", "CREDIT_NOTE", "RETURN", "DAY_END", "APPRAISAL", "PURCHASE_SLIP"].map((type) => ({
          id: type,
          type,
          date: "2026-05-02",
          due_date: "2026-05-01",
          total_minor: 50_000,
        })),
      ];
      for (const row of rows) await insertDocument(driver, { ...row, is_locked: 1 });
      expect(await documents.getStats("2026-05-05")).toEqual({
        outstandingMinor: 600 + 700 + 300 + 400 - 50,
        overdueMinor: 600 + 400,
        thisMonthMinor: 1000 + 700 + 200,
      });
    });
  });

  describe("saveDraft", () => {
    it("writes the row from the record", async () => {
      await documents.saveDraft(
        draft({
          docType: "repair",
          seriesId: "REPAIR",
          notes: "Resize",
          lines: [{ id: "l1" }] as SalesDocument["lines"],
          businessSnapshot: { termsText: "Terms" },
        }),
      );
      expect(await documents.getById("draft_1")).toMatchObject({
        number: null,
        series_id: "REPAIR",
        type: "REPAIR",
        date: "2026-05-05",
        subtotal_minor: 102750,
        tax_minor: 300,
        total_minor: 103050,
        balance_due_minor: 103050,
        roundoff_minor: 25,
        status: "DRAFT",
        pipeline_status: "received",
        is_locked: 0,
        items_json: '[{"id":"l1"}]',
        taxes_json: JSON.stringify(totals(1030.5).taxSummary),
        notes: "Resize",
        terms: "Terms",
        created_at: "2026-05-05T09:00:00.000Z",
      });
      expect(await documents.getInvoiceDoc("draft_1")).toMatchObject({ id: "draft_1", docType: "repair" });
    });

    it("keeps creation time, payments, status and demo flag on a second save, the balance net of the payments", async () => {
      await documents.saveDraft(draft());
      await driver.exec(
        "UPDATE documents SET paid_minor = 100, status = 'PARTIALLY_PAID', is_demo = 1, created_at = 'first';",
      );
      await documents.saveDraft(draft({ engineResult: totals(2000), createdAt: "later" }));
      expect(await documents.getById("draft_1")).toMatchObject({
        created_at: "first",
        paid_minor: 100,
        status: "PARTIALLY_PAID",
        is_demo: 1,
        total_minor: 200000,
        balance_due_minor: 199900,
      });
    });

    it("links a customer only when the snapshot has a name, and never changes a stored customer", async () => {
      await documents.saveDraft(draft({ id: "a", customerId: "cust_x", customerSnapshot: { name: "" } }));
      expect((await documents.getById("a"))?.customer_id).toBeNull();
      await insertCustomer(driver, { id: "c1", name: "Meera", phone: "1" });
      await documents.saveDraft(
        draft({ id: "b", customerId: "c1", customerSnapshot: { name: "Someone Else", phone: "2" } }),
      );
      await documents.saveDraft(
        draft({
          id: "c",
          customerId: "c2",
          customerSnapshot: { name: "Ravi", address: { line1: "1 MG Road", city: "Pune" }, taxId: "27AAA" },
        }),
      );
      expect(
        await driver.query("SELECT id, name, phone, address, tax_id FROM customers ORDER BY id;"),
      ).toEqual([
        { id: "c1", name: "Meera", phone: "1", address: null, tax_id: null },
        {
          id: "c2",
          name: "Ravi",
          phone: null,
          address: '{"line1":"1 MG Road","city":"Pune"}',
          tax_id: "27AAA",
        },
      ]);
      expect((await documents.getById("b"))?.customer_id).toBe("c1");
    });

    it("never rewrites an issued bill: a late autosave fails and leaves the row byte-identical", async () => {
      await documents.saveDraft(draft());
      await issue(driver, "draft_1", "INV/2026/0001");
      await driver.exec(
        "UPDATE documents SET paid_minor = 50000, balance_due_minor = 53050, status = 'PARTIALLY_PAID';",
      );
      const issued = await rowOf(driver, "documents", "draft_1");
      await expect(documents.saveDraft(draft({ engineResult: totals(1), notes: "late" }))).rejects.toThrow(
        "Cannot update a locked document",
      );
      expect(await rowOf(driver, "documents", "draft_1")).toEqual(issued);
    });

    it("lets an autosave racing the issue either land before it or be refused after it", async () => {
      await documents.saveDraft(draft());
      const outcomes = await Promise.allSettled([
        issue(driver, "draft_1", "INV/2026/0001"),
        documents.saveDraft(draft({ notes: "racing" })),
      ]);
      const row = await rowOf(driver, "documents", "draft_1");
      expect(row).toMatchObject({ is_locked: 1, number: "INV/2026/0001", taxes_json: '[{"issued":true}]' });
      expect(JSON.parse(row.data as string)).toMatchObject({ status: "issued", number: "INV/2026/0001" });
      if (outcomes[1].status === "rejected")
        expect(outcomes[1].reason.message).toBe("Cannot update a locked document");
    });

    it("hands back the latest unlocked draft", async () => {
      expect(await documents.getLatestDraft()).toBeNull();
      await documents.saveDraft(draft({ id: "old" }));
      await driver.exec("UPDATE documents SET updated_at = '2026-01-01T00:00:00.000Z';");
      await documents.saveDraft(draft({ id: "new" }));
      expect((await documents.getLatestDraft())?.id).toBe("new");
      await issue(driver, "new", "INV-9");
      expect((await documents.getLatestDraft())?.id).toBe("old");
    });
  });

  describe("getInvoiceDoc", () => {
    it("adds the row's extras when the record has none, and answers null for unreadable data", async () => {
      await insertDocument(driver, { id: "a", data: JSON.stringify({ id: "a" }) });
      await driver.exec(`UPDATE documents SET document_extras = '{"ewayBillNo":"EWB1"}' WHERE id = 'a';`);
      await insertDocument(driver, { id: "b", data: "{oops" });
      await insertDocument(driver, { id: "c" });
      expect(await documents.getInvoiceDoc("a")).toEqual({ id: "a", documentExtras: { ewayBillNo: "EWB1" } });
      expect(await documents.getInvoiceDoc("b")).toBeNull();
      expect(await documents.getInvoiceDoc("c")).toBeNull();
      expect(await documents.getInvoiceDoc("none")).toBeNull();
    });
  });

  describe("save", () => {
    it("writes a plain row with its defaults, record and paid amount, and refuses a locked one", async () => {
      const record = await documents.save({
        id: "ap1",
        type: "APPRAISAL",
        currency: "INR",
        total_minor: 5000,
        data: '{"kind":"appraisal"}',
      });
      expect(record).toMatchObject({
        status: "DRAFT",
        balance_due_minor: 5000,
        items_json: "[]",
        is_locked: 0,
      });
      expect(await documents.getById("ap1")).toMatchObject({
        ...record,
        data: '{"kind":"appraisal"}',
        paid_minor: 0,
      });
      await documents.lock("ap1");
      const locked = await rowOf(driver, "documents", "ap1");
      await expect(documents.save({ ...record, total_minor: 1 })).rejects.toThrow(
        "Cannot update a locked document",
      );
      expect(await rowOf(driver, "documents", "ap1")).toEqual(locked);
    });
  });

  describe("lock and void", () => {
    it("locks once, with its log entry", async () => {
      await insertDocument(driver, { id: "a" });
      await documents.lock("a", "manager_1");
      await documents.lock("a");
      const { items } = await new AuditRepository(driver).list();
      expect(items).toMatchObject([{ action: "LOCK_DOCUMENT", entity_id: "a", user_id: "manager_1" }]);
      expect((await documents.getById("a"))?.is_locked).toBe(1);
      await expect(documents.lock("none")).rejects.toThrow("Document not found: none");
    });

    it("voids an issued row by a reversal and an unlocked one by cancelling it", async () => {
      await insertDocument(driver, {
        id: "inv",
        number: "INV-1",
        is_locked: 1,
        total_minor: 900,
        customer_id: null,
      });
      await insertDocument(driver, { id: "dr", total_minor: 100 });
      await driver.exec("UPDATE documents SET notes = 'First' WHERE id = 'dr';");
      await documents.void("inv", "Wrong weight");
      await documents.void("dr", "Duplicate");
      expect(await documents.getById("rev_inv")).toMatchObject({
        number: "REV-INV-1",
        type: "RETURN",
        total_minor: -900,
        status: "CANCELLED",
        is_locked: 1,
        notes: "Void reversal for INV-1. Reason: Wrong weight",
      });
      expect(await documents.getById("inv")).toMatchObject({ status: "ISSUED", total_minor: 900 });
      expect(await documents.getById("dr")).toMatchObject({
        status: "CANCELLED",
        notes: "First\nVoided: Duplicate",
      });
      const actions = (await new AuditRepository(driver).list()).items.map((e) => [e.action, e.payload_json]);
      expect(actions).toEqual([
        ["VOID_DOCUMENT", '{"reason":"Duplicate"}'],
        [
          "VOID_LOCKED_DOCUMENT",
          '{"reason":"Wrong weight","reversalId":"rev_inv","reversalNumber":"REV-INV-1"}',
        ],
      ]);
    });

    it("writes neither the void nor its entry when the entry fails", async () => {
      await insertDocument(driver, { id: "dr" });
      await driver.exec(
        "CREATE TEMP TRIGGER refuse_audit BEFORE INSERT ON audit_log BEGIN SELECT RAISE(ABORT, 'audit refused'); END;",
      );
      await expect(documents.void("dr", "x")).rejects.toThrow("audit refused");
      expect((await documents.getById("dr"))?.status).toBe("DRAFT");
    });
  });

  describe("updatePipelineStatus", () => {
    it("records the step in the history, the row's status and the log", async () => {
      await insertDocument(driver, {
        id: "q",
        type: "QUOTE",
        pipeline_status: "sent",
        data: JSON.stringify({ id: "q", docType: "quote", quoteStatus: "sent" }),
      });
      const updated = await documents.updatePipelineStatus("q", "declined", "  Too costly ", "manager_1");
      expect(updated).toMatchObject({
        pipelineStatus: "declined",
        quoteStatus: "declined",
        statusHistory: [{ status: "declined", by: "manager_1", note: "Too costly" }],
      });
      expect(await documents.getById("q")).toMatchObject({
        status: "CANCELLED",
        pipeline_status: "declined",
      });
      const [entry] = (await new AuditRepository(driver).list()).items;
      expect(entry).toMatchObject({ action: "pipeline.status_changed", user_id: "manager_1" });
      expect(JSON.parse(entry.payload_json!)).toEqual({
        fromStatus: "sent",
        toStatus: "declined",
        note: "  Too costly ",
      });
      await expect(documents.updatePipelineStatus("none", "x")).rejects.toThrow("Document not found: none");
    });

    it.each([
      ["accepted", "DRAFT"],
      ["collected", "DRAFT"],
      ["completed", "COMPLETED"],
      ["cancelled", "CANCELLED"],
    ])("%s leaves the row %s", async (status, rowStatus) => {
      await insertDocument(driver, { id: "o", type: "ORDER", data: "{oops" });
      await documents.updatePipelineStatus("o", status);
      expect((await documents.getById("o"))?.status).toBe(rowStatus);
    });

    it("sends a repair's shop piece out at each step and brings it back when collected", async () => {
      const stock = new StockRepository(driver);
      const piece = await stock.create({ name: "Ring", tag: "R-1" });
      await insertDocument(driver, {
        id: "rp",
        number: "RP-0001",
        type: "REPAIR",
        is_locked: 1,
        data: JSON.stringify({ id: "rp", docType: "repair", shopStockId: piece.id }),
      });
      await documents.updatePipelineStatus("rp", "in_progress");
      expect((await stock.getById(piece.id))?.item).toMatchObject({ status: "repair", status_ref: "rp" });
      await documents.updatePipelineStatus("rp", "ready");
      await documents.updatePipelineStatus("rp", "collected");
      const detail = (await stock.getById(piece.id))!;
      expect(detail.item).toMatchObject({ status: "in_stock", status_ref: null });
      expect(detail.events.map((e) => [e.type, e.note])).toEqual([
        ["repair_returned", "Returned to stock from repair #RP-0001"],
        ["repair_sent", "Sent for repair #RP-0001"],
        ["repair_sent", "Sent for repair #RP-0001"],
        ["created", "Item entered into stock"],
      ]);
    });

    it("releases a cancelled layaway's pieces and sells a completed one's, leaving pieces elsewhere alone", async () => {
      const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
      const stock = new StockRepository(driver);
      const held = await stock.create({ name: "Held", tag: "H-1" });
      const gone = await stock.create({ name: "Gone", tag: "G-1" });
      await driver.exec("UPDATE stock_items SET status = 'on_hold', status_ref = 'ly' WHERE id = ?;", [
        held.id,
      ]);
      await driver.exec("UPDATE stock_items SET status = 'sold', status_ref = 'INV-7' WHERE id = ?;", [
        gone.id,
      ]);
      const layaway = JSON.stringify({ id: "ly", docType: "layaway", stockItemIds: [held.id, gone.id] });
      await insertDocument(driver, {
        id: "ly",
        number: "LY-0001",
        type: "LAYAWAY",
        is_locked: 1,
        data: layaway,
      });
      await documents.updatePipelineStatus("ly", "cancelled");
      expect((await stock.getById(held.id))?.item).toMatchObject({ status: "in_stock", status_ref: null });
      expect((await stock.getById(gone.id))?.item).toMatchObject({ status: "sold", status_ref: "INV-7" });
      expect(warn).toHaveBeenCalledWith("Piece G-1 is sold; the pipeline step leaves it as it is.");
      expect((await stock.getById(held.id))?.events[0]).toMatchObject({
        type: "layaway_released",
        note: "Released from cancelled layaway #LY-0001",
      });

      await driver.exec("UPDATE stock_items SET status = 'on_hold', status_ref = 'ly' WHERE id = ?;", [
        held.id,
      ]);
      await documents.updatePipelineStatus("ly", "completed");
      expect((await stock.getById(held.id))?.item).toMatchObject({ status: "sold", status_ref: "ly" });
    });
  });

  describe("updateDocumentExtras", () => {
    it("stores extras on an issued row with its log entry", async () => {
      await insertDocument(driver, { id: "inv", is_locked: 1 });
      await documents.updateDocumentExtras("inv", { ewayBillNo: "EWB1" });
      await documents.updateDocumentExtras("inv", '{"raw":1}', "accountant");
      expect((await documents.getById("inv"))?.document_extras).toBe('{"raw":1}');
      const users = (await new AuditRepository(driver).list()).items.map((e) => [e.action, e.user_id]);
      expect(users).toEqual([
        ["DOCUMENT_EXTRAS_UPDATED", "accountant"],
        ["DOCUMENT_EXTRAS_UPDATED", "system"],
      ]);
      await expect(documents.updateDocumentExtras("none", {})).rejects.toThrow("Document not found: none");
    });
  });
});
