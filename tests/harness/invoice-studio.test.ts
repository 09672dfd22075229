// The invoice studio's data paths on the in-memory driver and on the host core's own SQLite:
// the first autosave of a fresh shop, saves racing an issue, saving on leaving, the stock pieces
// of duplicated, deleted and restored lines, and the re-check of every piece at issue.

import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { DocumentRepository } from "../../web/data/document-repository";
import type { DbDriver, StatementInput } from "../../web/data/driver";
import { NumberSeriesRepository } from "../../web/data/number-series-repository";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { StockRepository } from "../../web/data/stock-repository";
import { priceLine } from "../../web/engine/pricing";
import type { BoutiqueProfile } from "../../web/model/boutique-profile";
import { buildStudioDocument } from "../../web/studio/build-studio-document";
import { DraftAutosaver } from "../../web/studio/draft-autosaver";
import { DraftStock } from "../../web/studio/draft-stock";
import {
  type InvoiceDraftAction,
  type InvoiceDraftState,
  createInvoiceDraft,
  invoiceDraftReducer,
  piecesToRelease,
} from "../../web/studio/invoice-draft";
import { issueStudioDocument } from "../../web/studio/issue-studio-document";
import { getCurrentUser, setCurrentUser } from "../../web/model/permissions";
import { type OpenedDriver, openDriver } from "./drivers";

const SHOP: BoutiqueProfile = {
  name: "Orvelline Jewels",
  countryCode: "IN",
  currency: "INR",
  taxId: "27ABCDE1234F1Z5",
};

const stockLine = (tag: string, price = 125000) =>
  priceLine(
    { name: `Piece ${tag}`, stockItemId: tag, pricingMode: "fixed", fixedPrice: price },
    { currency: "INR" },
  );

const build = (draft: InvoiceDraftState, quoteMode = false) =>
  buildStudioDocument(draft, { profile: SHOP, quoteMode, validUntil: "2026-06-01" });

describe.each(["memory", "host"] as const)("the studio on the %s driver", (kind) => {
  let subject: OpenedDriver;
  let db: DbDriver;
  let stock: StockRepository;
  let documents: DocumentRepository;

  const pieceStatus = async (tag: string) =>
    (
      await db.query<{ status: string; status_ref: string | null }>(
        "SELECT status, status_ref FROM stock_items WHERE tag = ?;",
        [tag],
      )
    )[0];
  const rowOf = async (id: string) =>
    (await db.query<Record<string, unknown>>("SELECT * FROM documents WHERE id = ?;", [id]))[0];

  /** The screen's dispatch: the pure step, then the releases it calls for. */
  function dispatcher(start: InvoiceDraftState, pieces: DraftStock) {
    let state = start;
    return {
      get state() {
        return state;
      },
      dispatch(action: InvoiceDraftAction) {
        const released = piecesToRelease(state, action);
        const draftId = state.draftId;
        state = invoiceDraftReducer(state, action);
        void pieces.release(released, draftId);
      },
    };
  }

  beforeEach(async () => {
    subject = await openDriver(kind);
    db = subject.driver;
    await runMigrations(db);
    stock = new StockRepository(db);
    documents = new DocumentRepository(db);
    for (const tag of ["TAG-1", "TAG-2"]) await stock.create({ name: `Piece ${tag}`, tag });
  });
  afterEach(async () => {
    await subject.close();
  });

  it("stores the first autosave of a fresh shop, whose invoice series it creates", async () => {
    expect(await db.query("SELECT id FROM number_series WHERE id = 'INVOICE';")).toEqual([]);
    const draft = { ...createInvoiceDraft(), items: [stockLine("TAG-9", 500)] };
    const saver = new DraftAutosaver({ save: (d) => documents.saveDraft(d), saved: () => {} }, 60_000);
    saver.schedule(draft.draftId, () => build(draft));
    // Leaving the screen a moment after the edit saves at once.
    await saver.flush();
    expect(await rowOf(draft.draftId)).toMatchObject({ status: "DRAFT", total_minor: 51500 });
    expect((await documents.getLatestDraft())?.id).toBe(draft.draftId);
    saver.dispose();
  });

  it("never lets a save fired during or after an issue touch the issued row", async () => {
    const draft = { ...createInvoiceDraft(), items: [stockLine("TAG-9", 500)] };
    await documents.saveDraft(build(draft));
    const saver = new DraftAutosaver({ save: (d) => documents.saveDraft(d), saved: () => {} }, 10);
    saver.schedule(draft.draftId, () => build({ ...draft, notes: "late edit" }));
    await saver.beginIssue(draft.draftId);
    const issuing = issueStudioDocument(build(draft), {}, db);
    saver.schedule(draft.draftId, () => build({ ...draft, notes: "during issue" }));
    await issuing;
    const issuedRow = await rowOf(draft.draftId);
    saver.schedule(draft.draftId, () => build({ ...draft, notes: "after issue" }));
    await saver.flush();
    await expect(saver.saveNow(build(draft))).rejects.toThrow("no longer a draft");
    await new Promise<void>((resolve) => setTimeout(resolve, 50));
    expect(await rowOf(draft.draftId)).toEqual(issuedRow);
    expect(issuedRow.status).toBe("ISSUED");
    saver.dispose();
  });

  it("keeps pieces reserved through duplicate and delete, and Undo takes the piece back", async () => {
    const pieces = new DraftStock(db);
    const start = createInvoiceDraft();
    await stock.reserve("TAG-1", start.draftId);
    const studio = dispatcher({ ...start, items: [stockLine("TAG-1")] }, pieces);

    studio.dispatch({ type: "DUPLICATE_ITEM", payload: 0 });
    expect(studio.state.items[1].stockItemId).toBeUndefined();
    // Deleting the copy releases nothing: it names no piece.
    studio.dispatch({ type: "DELETE_ITEM", payload: 1 });
    await pieces.settled();
    expect(await pieceStatus("TAG-1")).toEqual({ status: "reserved", status_ref: start.draftId });

    const removed = studio.state.items[0];
    studio.dispatch({ type: "DELETE_ITEM", payload: 0 });
    const restored = await pieces.restore(removed, start.draftId);
    expect(restored).toEqual({ line: removed, relinked: true });
    studio.dispatch({ type: "INSERT_ITEM", payload: { index: 0, item: restored.line } });
    expect(await pieceStatus("TAG-1")).toEqual({ status: "reserved", status_ref: start.draftId });

    // Deleted again, and taken by another bill before the Undo: the line comes back unlinked.
    studio.dispatch({ type: "DELETE_ITEM", payload: 0 });
    await pieces.settled();
    await stock.reserve("TAG-1", "draft_other");
    const unlinked = await pieces.restore(removed, start.draftId);
    expect(unlinked.relinked).toBe(false);
    expect(unlinked.line.stockItemId).toBeUndefined();
    expect(await pieceStatus("TAG-1")).toEqual({ status: "reserved", status_ref: "draft_other" });
  });

  it("leaves alone, on delete or reset, a piece reserved for another bill", async () => {
    const pieces = new DraftStock(db);
    await stock.reserve("TAG-2", "draft_other");
    const studio = dispatcher({ ...createInvoiceDraft(), items: [stockLine("TAG-2")] }, pieces);
    studio.dispatch({ type: "RESET_BILL" });
    await pieces.settled();
    expect(await pieceStatus("TAG-2")).toEqual({ status: "reserved", status_ref: "draft_other" });
  });

  it("refuses, writing nothing, a bill naming a piece another draft holds", async () => {
    const draft = { ...createInvoiceDraft(), items: [stockLine("TAG-1"), stockLine("TAG-2")] };
    await stock.reserve("TAG-2", "draft_other");
    const documentsBefore = await db.query("SELECT * FROM documents;");
    const seriesBefore = await db.query("SELECT * FROM number_series;");
    await expect(issueStudioDocument(build(draft), {}, db)).rejects.toThrow(
      "Item TAG-2 is not available for billing (current status: reserved).",
    );
    expect(await db.query("SELECT * FROM documents;")).toEqual(documentsBefore);
    expect(await db.query("SELECT * FROM number_series;")).toEqual(seriesBefore);
    expect(await pieceStatus("TAG-1")).toEqual({ status: "in_stock", status_ref: null });
  });

  it("refuses, writing nothing, a cashier's discount above their limit, and takes one at it", async () => {
    const cashier = { ...getCurrentUser(), id: "usr_cashier", name: "Asha", role: "cashier" as const };
    const discounted = (percent: number) =>
      build({
        ...createInvoiceDraft(),
        items: [stockLine("TAG-1", 100000)],
        discountType: "percent",
        discountValue: percent,
      });
    const owner = getCurrentUser();
    setCurrentUser({ ...cashier, discountLimitPercent: 5 });
    try {
      const over = discounted(5.5);
      await expect(issueStudioDocument(over, {}, db)).rejects.toThrow(
        /Not allowed without approval: .* approval to give this discount\./,
      );
      expect(await rowOf(over.id)).toBeUndefined();
      expect(await pieceStatus("TAG-1")).toEqual({ status: "in_stock", status_ref: null });
      const atLimit = await issueStudioDocument(discounted(5), {}, db);
      expect(atLimit.status).not.toBe("draft");
    } finally {
      setCurrentUser(owner);
    }
  });

  it("sells the bill's pieces, reserving one still in stock, and takes the card payment", async () => {
    const draft = { ...createInvoiceDraft(), items: [stockLine("TAG-1"), stockLine("TAG-2")] };
    await stock.reserve("TAG-1", draft.draftId);
    const document = build(draft);
    const issued = await issueStudioDocument(
      document,
      {
        paymentAtIssue: {
          method: "CARD",
          amountMinor: Math.round(document.engineResult.amountPayable * 100),
          reference: "AUTH1",
        },
      },
      db,
    );
    for (const tag of ["TAG-1", "TAG-2"])
      expect(await pieceStatus(tag)).toEqual({ status: "sold", status_ref: issued.number });
    expect(await rowOf(draft.draftId)).toMatchObject({ status: "PAID", balance_due_minor: 0 });
    const payments = await db.query<{ method: string; reference: string }>(
      "SELECT method, reference FROM payments WHERE document_id = ?;",
      [draft.draftId],
    );
    expect(payments).toEqual([{ method: "CARD", reference: "AUTH1" }]);
  });

  describe("a piece still in stock at issue", () => {
    const eventsOf = async (tag: string) =>
      (
        await db.query<{ type: string }>(
          "SELECT e.type FROM stock_events e JOIN stock_items s ON s.id = e.stock_id WHERE s.tag = ? ORDER BY e.rowid;",
          [tag],
        )
      ).map((event) => event.type);

    it("is reserved and sold by the issue's one transaction", async () => {
      const draft = { ...createInvoiceDraft(), items: [stockLine("TAG-2")] };
      const issued = await issueStudioDocument(build(draft), {}, db);
      expect(await pieceStatus("TAG-2")).toEqual({ status: "sold", status_ref: issued.number });
      expect(await eventsOf("TAG-2")).toEqual(["created", "reserved", "sold"]);
    });

    it("stays in stock when the issue is refused for its number", async () => {
      await new NumberSeriesRepository(db).updateSeries("INVOICE", { prefix: "MAISON-AURUM-INV" });
      const draft = { ...createInvoiceDraft(), items: [stockLine("TAG-1"), stockLine("TAG-2")] };
      await stock.reserve("TAG-1", draft.draftId);
      const seriesBefore = await db.query("SELECT * FROM number_series;");
      await expect(issueStudioDocument(build(draft), {}, db)).rejects.toMatchObject({
        code: "INVALID_INVOICE_NUMBER",
      });
      expect(await pieceStatus("TAG-2")).toEqual({ status: "in_stock", status_ref: null });
      expect(await eventsOf("TAG-2")).toEqual(["created"]);
      expect(await pieceStatus("TAG-1")).toEqual({ status: "reserved", status_ref: draft.draftId });
      expect(await db.query("SELECT * FROM number_series;")).toEqual(seriesBefore);
    });

    it("is never taken from a bill that reserved it while the issue was under way", async () => {
      const draft = { ...createInvoiceDraft(), items: [stockLine("TAG-2")] };
      // Another bill takes the piece between the issue's check and its transaction.
      const racing: DbDriver = Object.assign(Object.create(db) as DbDriver, {
        tx: async (statements: StatementInput[]) => {
          if (statements.some((statement) => /INSERT INTO documents/.test(statement.sql)))
            await stock.reserve("TAG-2", "draft_other");
          return db.tx(statements);
        },
      });
      await expect(issueStudioDocument(build(draft), {}, racing)).rejects.toThrow(
        "Item TAG-2 is not available for billing (current status: reserved).",
      );
      expect(await pieceStatus("TAG-2")).toEqual({ status: "reserved", status_ref: "draft_other" });
      expect(await rowOf(draft.draftId)).toBeUndefined();
    });
  });

  it("puts a quotation's pieces back in stock once it is issued", async () => {
    const draft = { ...createInvoiceDraft(), items: [stockLine("TAG-1")] };
    await stock.reserve("TAG-1", draft.draftId);
    const issued = await issueStudioDocument(build(draft, true), {}, db);
    expect(issued.docType).toBe("quote");
    expect(await pieceStatus("TAG-1")).toEqual({ status: "in_stock", status_ref: null });
  });
});
