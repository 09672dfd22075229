// Issuing on the in-memory driver and on the host core's own SQLite behind its command bridge:
// the statement order, the money recorded at issue, the Indian number rule, a transaction that
// fails at its last statement, two issues of one draft at once, stock and old gold.

import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { DocumentRepository } from "../../web/data/document-repository";
import type { DbDriver, StatementInput } from "../../web/data/driver";
import { NumberSeriesRepository } from "../../web/data/number-series-repository";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { StockRepository } from "../../web/data/stock-repository";
import { LifecycleError, type SalesDocument } from "../../web/model/sales-document";
import { registerPendingAutosave } from "../../web/sales/draft-autosave";
import { issueDocument } from "../../web/sales/issue-document";
import { fixedLine, pricedDraft } from "../../web/sales/test-documents";
import { type OpenedDriver, openDriver } from "./drivers";

const NOW = "2026-05-05T10:00:00.000Z";

/** The driver with every transaction it is sent kept, and optionally the last statement spoilt. */
function watched(driver: DbDriver, options: { spoilLast?: boolean } = {}) {
  const sent: StatementInput[][] = [];
  const wrapper: DbDriver = {
    query: (sql, params) => driver.query(sql, params),
    exec: (sql, params) => driver.exec(sql, params),
    backupTo: (path) => driver.backupTo(path),
    tx: (statements) => {
      sent.push([...statements]);
      const run = options.spoilLast
        ? [...statements.slice(0, -1), { sql: "INSERT INTO no_such_table (x) VALUES (1);", params: [] }]
        : statements;
      return driver.tx(run);
    },
  };
  return { driver: wrapper, sent };
}

const kindOf = (statement: StatementInput): string => {
  const sql = statement.sql.replace(/\s+/g, " ").trim();
  const head = /^(INSERT(?: OR IGNORE)? INTO|UPDATE) (\w+)/.exec(sql);
  return head ? `${head[1].startsWith("UPDATE") ? "update" : "insert"} ${head[2]}` : sql;
};

describe.each(["memory", "host"] as const)("issuing on the %s driver", (kind) => {
  let subject: OpenedDriver;
  let db: DbDriver;
  const count = async (sql: string, params: unknown[] = []) =>
    Number((await db.query<{ n: number }>(sql, params))[0].n);
  const documentRow = async (id = "draft_1") =>
    (await db.query<Record<string, unknown>>("SELECT * FROM documents WHERE id = ?;", [id]))[0];
  const paymentsOf = (id = "draft_1") =>
    db.query<{ amount_minor: number; method: string; kind: string }>(
      "SELECT amount_minor, method, kind FROM payments WHERE document_id = ? ORDER BY method;",
      [id],
    );
  const auditActions = async () =>
    (await db.query<{ action: string }>("SELECT action FROM audit_log ORDER BY id;")).map((r) => r.action);
  const nextInvoiceNumber = async () =>
    (await new NumberSeriesRepository(db).getSeries("INVOICE")).next_number;

  beforeEach(async () => {
    subject = await openDriver(kind);
    db = subject.driver;
    await runMigrations(db);
  });
  afterEach(async () => {
    await subject.close();
  });

  it("sends one transaction in the fixed order and stores the locked, settled document", async () => {
    const stock = new StockRepository(db);
    await stock.create({ name: "Ring", tag: "TAG-1" });
    const draft = pricedDraft({
      lines: [fixedLine("l1", 10000, { stockItemId: "TAG-1" }), fixedLine("l2", 5000)],
      tradeIns: [{ description: "Old bangle", netWeight: 2, rateApplied: 1000 }],
      customerId: "cust_1",
    });
    const { driver, sent } = watched(db);
    const issued = await issueDocument(
      draft,
      { now: NOW, paymentAtIssue: { amountMinor: 100_000, method: "CASH" } },
      driver,
    );

    expect(sent).toHaveLength(1);
    expect(sent[0].map(kindOf)).toEqual([
      "update number_series",
      "insert documents",
      "update number_series",
      "insert payments",
      "insert audit_log",
      "insert payments",
      "insert audit_log",
      "insert audit_log",
      "update stock_items",
      "insert stock_events",
      "insert scrap_register",
    ]);
    expect(issued).toMatchObject({
      status: "issued",
      number: "INV/2026/0001",
      issuedAt: NOW,
      customerId: "cust_1",
    });
    // 15,450.00 with 3 % GST; 2,000.00 of old gold and 1,000.00 in cash against it.
    expect(await documentRow()).toMatchObject({
      is_locked: 1,
      status: "PARTIALLY_PAID",
      total_minor: 1_545_000,
      paid_minor: 300_000,
      balance_due_minor: 1_245_000,
      customer_id: "cust_1",
    });
    expect(await paymentsOf()).toEqual([
      { amount_minor: 100_000, method: "CASH", kind: "payment" },
      { amount_minor: 200_000, method: "trade_in", kind: "payment" },
    ]);
    expect(await auditActions()).toEqual(["payment.added", "payment.added", "invoice.issued"]);
    // Cash and old gold taken together are one payment with one receipt.
    expect(await db.query("SELECT DISTINCT receipt_number FROM payments;")).toEqual([
      { receipt_number: "RCT-0001" },
    ]);
    expect((await stock.getByTag("TAG-1"))?.status).toBe("sold");
    expect((await stock.getByTag("TAG-1"))?.status_ref).toBe("INV/2026/0001");
    expect(await count("SELECT COUNT(*) AS n FROM scrap_register WHERE source = 'trade_in';")).toBe(1);
    expect(await count("SELECT COUNT(*) AS n FROM customers WHERE id = 'cust_1';")).toBe(1);
  });

  it.each([
    {
      case: "an over-payment is cut to the total",
      amountMinor: 9_999_999,
      rows: [1_030_000],
      status: "PAID",
      balance: 0,
    },
    {
      case: "a payment of 0 records nothing",
      amountMinor: 0,
      rows: [],
      status: "ISSUED",
      balance: 1_030_000,
    },
    {
      case: "a part payment leaves a balance",
      amountMinor: 30_000,
      rows: [30_000],
      status: "PARTIALLY_PAID",
      balance: 1_000_000,
    },
  ])("$case", async ({ amountMinor, rows, status, balance }) => {
    await issueDocument(
      pricedDraft({ lines: [fixedLine("l1", 10000)] }),
      { now: NOW, paymentAtIssue: { amountMinor, method: "CASH" } },
      db,
    );
    expect((await paymentsOf()).map((p) => p.amount_minor)).toEqual(rows);
    expect(await documentRow()).toMatchObject({ status, balance_due_minor: balance, total_minor: 1_030_000 });
  });

  it("refuses a 17-character Indian number and leaves the series where it was; another region issues it", async () => {
    await new NumberSeriesRepository(db).updateSeries("INVOICE", { prefix: "ORVELLI" });
    const before = await nextInvoiceNumber();
    const error = await issueDocument(pricedDraft({ lines: [fixedLine("l1", 100)] }), { now: NOW }, db).catch(
      (e: unknown) => e,
    );
    expect(error).toBeInstanceOf(LifecycleError);
    expect(error).toMatchObject({
      code: "INVALID_INVOICE_NUMBER",
      message:
        'GST Rule 46(b): Invoice number must be at most 16 characters (got 17 in "ORVELLI/2026/0001").',
    });
    expect(await nextInvoiceNumber()).toBe(before);
    expect(await count("SELECT COUNT(*) AS n FROM documents;")).toBe(0);

    const elsewhere = await issueDocument(
      pricedDraft({ packCode: "US", lines: [fixedLine("l1", 100)] }),
      { now: NOW },
      db,
    );
    expect(elsewhere.number).toBe("ORVELLI/2026/0001");
  });

  it("leaves nothing behind when the last statement fails", async () => {
    const stock = new StockRepository(db);
    await stock.create({ name: "Ring", tag: "TAG-1" });
    const before = await nextInvoiceNumber();
    const { driver } = watched(db, { spoilLast: true });
    await expect(
      issueDocument(
        pricedDraft({
          lines: [fixedLine("l1", 100, { stockItemId: "TAG-1" })],
          tradeIns: [{ description: "Old ring", netGrams: 1, ratePerGram: 10 }],
        }),
        { now: NOW, paymentAtIssue: { amountMinor: 500, method: "CASH" } },
        driver,
      ),
    ).rejects.toThrow(/no such table: no_such_table/);
    expect(await nextInvoiceNumber()).toBe(before);
    expect((await new NumberSeriesRepository(db).getSeries("RECEIPT")).next_number).toBe(1);
    for (const table of ["documents", "payments", "audit_log", "stock_events", "scrap_register"]) {
      expect(
        await count(
          `SELECT COUNT(*) AS n FROM ${table} WHERE ${table === "stock_events" ? "type = 'sold'" : "1"};`,
        ),
      ).toBe(0);
    }
    expect((await stock.getByTag("TAG-1"))?.status).toBe("in_stock");
  });

  it("gives each bill paid at issue a receipt number of its own; a bill paid nothing takes none", async () => {
    for (const [id, amountMinor] of [
      ["paid_1", 500],
      ["paid_2", 700],
      ["unpaid", 0],
    ] as const) {
      await issueDocument(
        pricedDraft({ id, lines: [fixedLine("l1", 100)] }),
        { now: NOW, paymentAtIssue: { amountMinor, method: "CASH" } },
        db,
      );
    }
    expect(await db.query("SELECT document_id, receipt_number FROM payments ORDER BY document_id;")).toEqual([
      { document_id: "paid_1", receipt_number: "RCT-0001" },
      { document_id: "paid_2", receipt_number: "RCT-0002" },
    ]);
    expect((await new NumberSeriesRepository(db).getSeries("RECEIPT")).next_number).toBe(3);
  });

  it("issues a draft clicked twice at once exactly once", async () => {
    const draft = pricedDraft({ lines: [fixedLine("l1", 1000)] });
    const payment = { amountMinor: 10_000, method: "CASH" };
    const results = await Promise.allSettled([
      issueDocument(draft, { now: NOW, paymentAtIssue: payment }, db),
      issueDocument(draft, { now: NOW, paymentAtIssue: payment }, db),
    ]);
    expect(results.map((r) => r.status).sort()).toEqual(["fulfilled", "rejected"]);
    const refused = results.find((r) => r.status === "rejected") as PromiseRejectedResult;
    expect(refused.reason).toMatchObject({
      code: "NOT_A_DRAFT",
      message: "Only draft documents can be issued. Current status: issued",
    });
    expect(await count("SELECT COUNT(*) AS n FROM documents;")).toBe(1);
    expect(await count("SELECT COUNT(*) AS n FROM payments;")).toBe(1);
    expect((await auditActions()).filter((a) => a === "invoice.issued")).toHaveLength(1);
    expect(await nextInvoiceNumber()).toBe(2);
  });

  it("settles a pending autosave first, then issues the saved draft in place", async () => {
    const draft = pricedDraft({ lines: [fixedLine("l1", 1000)] });
    const documents = new DocumentRepository(db);
    await documents.saveDraft(draft);
    const createdAt = (await documentRow()).created_at;
    const settle = vi.fn(() => documents.saveDraft({ ...draft, notes: "typed just before issuing" }));
    registerPendingAutosave(draft.id, settle);

    await issueDocument(draft, { now: NOW }, db);
    expect(settle).toHaveBeenCalledTimes(1);
    expect(await documentRow()).toMatchObject({ is_locked: 1, status: "ISSUED", created_at: createdAt });
    await expect(documents.saveDraft(draft)).rejects.toThrow("Cannot update a locked document");
  });

  it("counts payments already recorded against the draft", async () => {
    const draft = pricedDraft({ lines: [fixedLine("l1", 1000)] });
    await new DocumentRepository(db).saveDraft(draft);
    await db.exec(
      `INSERT INTO payments (id, document_id, date, amount_minor, method, kind, created_at)
       VALUES ('pay_dep', 'draft_1', '2026-05-01', 60000, 'DEPOSIT', 'deposit_applied', ?);`,
      [NOW],
    );
    await issueDocument(draft, { now: NOW, paymentAtIssue: { amountMinor: 100_000, method: "CASH" } }, db);
    // 1,030.00 due: 600.00 deposited, so the payment taken is cut to 430.00.
    expect(await documentRow()).toMatchObject({ paid_minor: 103_000, balance_due_minor: 0, status: "PAID" });
    expect((await paymentsOf()).map((p) => p.amount_minor)).toEqual([43_000, 60_000]);
  });

  describe("old gold", () => {
    it("settles a bill paid in cash and old gold in full", async () => {
      const draft = pricedDraft({
        lines: [fixedLine("l1", 10000)],
        tradeIns: [{ description: "Old chain", netGrams: 5, ratePerGram: 600 }],
      });
      const due = Math.round(draft.engineResult.amountPayable * 100);
      await issueDocument(draft, { now: NOW, paymentAtIssue: { amountMinor: due, method: "CASH" } }, db);
      expect(await documentRow()).toMatchObject({
        status: "PAID",
        balance_due_minor: 0,
        paid_minor: 1_030_000,
      });
    });

    it("shows what the shop owes when the old gold is worth more than the bill", async () => {
      const draft = pricedDraft({
        lines: [fixedLine("l1", 1000)],
        tradeIns: [{ description: "Heavy old necklace", netGrams: 20, ratePerGram: 100 }],
      });
      await issueDocument(draft, { now: NOW }, db);
      expect(await documentRow()).toMatchObject({
        status: "PAID",
        balance_due_minor: 0,
        paid_minor: 103_000,
      });
      const [entry] = await db.query<{ payload_json: string }>(
        "SELECT payload_json FROM audit_log WHERE action = 'invoice.issued';",
      );
      expect(JSON.parse(entry.payload_json)).toMatchObject({ tradeInMinor: 103_000, shopOwesMinor: 97_000 });
    });

    it("buys nothing on a quotation: no register row, no payment", async () => {
      const quote = pricedDraft({
        docType: "quote",
        lines: [fixedLine("l1", 1000)],
        tradeIns: [{ description: "Old chain", netGrams: 1, ratePerGram: 100 }],
      });
      const issued = await issueDocument(
        quote,
        { now: NOW, paymentAtIssue: { amountMinor: 500, method: "CASH" } },
        db,
      );
      expect(issued).toMatchObject({ number: "QT-0001", quoteStatus: "sent", pipelineStatus: "sent" });
      expect(await documentRow()).toMatchObject({ status: "ISSUED", pipeline_status: "sent", type: "QUOTE" });
      expect(await count("SELECT COUNT(*) AS n FROM scrap_register;")).toBe(0);
      expect(await count("SELECT COUNT(*) AS n FROM payments;")).toBe(0);
    });
  });

  describe("stock", () => {
    it("refuses a piece already sold to another document, naming its tag, and writes nothing", async () => {
      const stock = new StockRepository(db);
      await stock.create({ name: "Ring", tag: "TAG-7" });
      await issueDocument(
        pricedDraft({ id: "draft_a", lines: [fixedLine("l1", 100, { stockItemId: "TAG-7" })] }),
        { now: NOW },
        db,
      );
      const before = await nextInvoiceNumber();
      await expect(
        issueDocument(
          pricedDraft({ id: "draft_b", lines: [fixedLine("l1", 100, { stockItemId: "TAG-7" })] }),
          { now: NOW },
          db,
        ),
      ).rejects.toThrow("Item TAG-7 is already sold on INV/2026/0001; it cannot be sold again.");
      expect(await nextInvoiceNumber()).toBe(before);
      expect(await documentRow("draft_b")).toBeUndefined();
    });

    it("holds a layaway's pieces named only by its lines; only the layaway's own invoice sells them", async () => {
      const stock = new StockRepository(db);
      const piece = await stock.create({ name: "Pendant", tag: "TAG-9" });
      const layaway = await issueDocument(
        pricedDraft({
          id: "doc_ly_1",
          docType: "layaway",
          lines: [fixedLine("l1", 100, { stockItemId: piece.id })],
        }),
        { now: NOW },
        db,
      );
      expect(layaway).toMatchObject({ number: "LY-0001", pipelineStatus: "active" });
      expect(await stock.getByTag("TAG-9")).toMatchObject({ status: "on_hold", status_ref: "doc_ly_1" });
      const sale = (id: string, relatedId?: string) =>
        issueDocument(
          pricedDraft({
            id,
            lines: [fixedLine("l1", 100, { stockItemId: "TAG-9" })],
            extra: relatedId ? { relatedId } : {},
          }),
          { now: NOW },
          db,
        );
      await expect(sale("draft_other")).rejects.toThrow(
        "Item TAG-9 is held for layaway doc_ly_1; only the invoice of that layaway can sell it.",
      );
      await sale("draft_final", "doc_ly_1");
      expect(await stock.getByTag("TAG-9")).toMatchObject({ status: "sold", status_ref: "INV/2026/0001" });
    });
  });

  it("links a customer named only in the snapshot, and none without a name", async () => {
    await issueDocument(
      pricedDraft({ id: "d1", lines: [fixedLine("l1", 1)], customerId: "c_new" }),
      { now: NOW },
      db,
    );
    expect(await count("SELECT COUNT(*) AS n FROM customers WHERE id = 'c_new' AND name = 'Asha Rao';")).toBe(
      1,
    );
    const nameless: SalesDocument = {
      ...pricedDraft({ id: "d2", lines: [fixedLine("l1", 1)], customerId: "c_ghost" }),
      customerSnapshot: { name: "" },
    };
    const issued = await issueDocument(nameless, { now: NOW }, db);
    expect(issued.customerId).toBeUndefined();
    expect(await documentRow("d2")).toMatchObject({ customer_id: null });
  });

  it("freezes the template its kind prints with, or the one handed in", async () => {
    const plain = await issueDocument(
      pricedDraft({ id: "d1", lines: [fixedLine("l1", 1)] }),
      { now: NOW },
      db,
    );
    expect(plain.documentExtras?.templateSnapshot).toMatchObject({
      templateId: "classic-gst",
      designerVersion: 1,
      snapshotAt: NOW,
      def: { id: "classic-gst" },
    });
    const stored = JSON.parse(String((await documentRow("d1")).document_extras)) as Record<string, unknown>;
    expect(stored.templateSnapshot).toMatchObject({ templateId: "classic-gst" });

    const given = {
      templateId: "mine",
      def: plain.documentExtras!.templateSnapshot!.def,
      designerVersion: 1 as const,
      snapshotAt: NOW,
    };
    const chosen = await issueDocument(
      pricedDraft({ id: "d2", lines: [fixedLine("l1", 1)] }),
      { now: NOW, templateSnapshot: given },
      db,
    );
    expect(chosen.documentExtras?.templateSnapshot?.templateId).toBe("mine");
  });
});
