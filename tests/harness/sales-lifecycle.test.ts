// Deleting, voiding, crediting and reprinting documents on the in-memory driver and on the host
// core's SQLite: the money that blocks a void, the pieces that come back (and those that must
// not), quantities credited once, amounts that add back to the invoice, numbers across a year.

import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { DEFAULT_OWNER_USER } from "../../web/model/permissions";
import type { StaffUser } from "../../web/model/staff-user";
import { DocumentRepository } from "../../web/data/document-repository";
import type { DbDriver } from "../../web/data/driver";
import { PaymentRepository } from "../../web/data/payment-repository";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { SettingsRepository } from "../../web/data/settings-repository";
import { StockRepository } from "../../web/data/stock-repository";
import { createCreditNote, issueCreditNote } from "../../web/sales/credit-note";
import { deleteDraft } from "../../web/sales/delete-draft";
import type { SalesDocument } from "../../web/model/sales-document";
import { issueDocument } from "../../web/sales/issue-document";
import { reprintDocument, reprintWithCurrentTemplate } from "../../web/sales/reprint";
import { fixedLine, pricedDraft } from "../../web/sales/test-documents";
import { voidDocument } from "../../web/sales/void-document";
import { runStartUp } from "../../web/app/startup";
import { reservationHolders } from "../../web/data/stock-reservation-repository";
import {
  DRAFT_DELETED_NOTE,
  DRAFT_GONE_NOTE,
  releaseOrphanedReservations,
  releaseReservation,
  reservationHolderText,
} from "../../web/sales/draft-reservations";
import { UserRepository } from "../../web/data/user-repository";
import { issueStudioDocument } from "../../web/studio/issue-studio-document";
import { type OpenedDriver, openDriver } from "./drivers";

const NOW = "2026-05-05T10:00:00.000Z";
const cashier: StaffUser = { ...DEFAULT_OWNER_USER, id: "user_cashier", name: "Ravi", role: "cashier" };

describe.each(["memory", "host"] as const)("the lifecycle on the %s driver", (kind) => {
  let subject: OpenedDriver;
  let db: DbDriver;
  let stock: StockRepository;
  const row = async (id: string) =>
    (await db.query<Record<string, unknown>>("SELECT * FROM documents WHERE id = ?;", [id]))[0];
  const actions = async (action: string) =>
    db.query<{ entity_id: string; payload_json: string; user_id: string }>(
      "SELECT entity_id, payload_json, user_id FROM audit_log WHERE action = ? ORDER BY id;",
      [action],
    );
  const issue = (draft: SalesDocument, options = {}) => issueDocument(draft, { now: NOW, ...options }, db);

  beforeEach(async () => {
    subject = await openDriver(kind);
    db = subject.driver;
    await runMigrations(db);
    stock = new StockRepository(db);
  });
  afterEach(async () => {
    await subject.close();
  });

  describe("voidDocument", () => {
    it.each([
      { refundMinor: 500, refused: null },
      {
        refundMinor: 200,
        refused:
          "Cannot void an invoice with active payments (3 still paid). All payments must be refunded first.",
      },
    ])("a payment of 500 with a refund of $refundMinor: $refused", async ({ refundMinor, refused }) => {
      await issue(pricedDraft({ id: "inv", lines: [fixedLine("l1", 100)] }));
      const payments = new PaymentRepository(db);
      await payments.add({ document_id: "inv", amount_minor: 500, method: "CASH" });
      await payments.add({ document_id: "inv", amount_minor: refundMinor, method: "CASH", kind: "refund" });
      const voiding = voidDocument("inv", "Entered in error", { driver: db, now: NOW });
      if (refused) {
        await expect(voiding).rejects.toMatchObject({ code: "PAYMENTS_EXIST_BLOCKED", message: refused });
        expect(await row("inv")).toMatchObject({ status: "PARTIALLY_PAID" });
      } else {
        await voiding;
        expect(await row("inv")).toMatchObject({ status: "VOID", is_locked: 1, number: "INV/2026/0001" });
      }
    });

    it("needs a reason, stores it trimmed, marks row and record void, and refuses a second void", async () => {
      await issue(pricedDraft({ id: "inv", lines: [fixedLine("l1", 100)] }));
      await expect(voidDocument("inv", "   ", { driver: db })).rejects.toMatchObject({
        code: "REASON_REQUIRED",
        message: "A void reason is mandatory.",
      });
      await voidDocument("inv", "  Duplicate  ", { driver: db, now: NOW });
      const voided = await row("inv");
      expect(voided).toMatchObject({ status: "VOID", void_reason: "Duplicate", voided_at: NOW });
      expect(JSON.parse(String(voided.data))).toMatchObject({ status: "void", voidReason: "Duplicate" });
      const [entry] = await actions("invoice.voided");
      expect(JSON.parse(entry.payload_json)).toEqual({
        number: "INV/2026/0001",
        reason: "Duplicate",
        voidedAt: NOW,
      });
      expect(entry.user_id).toBe(DEFAULT_OWNER_USER.id);
      await expect(voidDocument("inv", "again", { driver: db })).rejects.toMatchObject({
        code: "ALREADY_VOID",
        message: "Document inv is already voided.",
      });
      await expect(voidDocument("nope", "x", { driver: db })).rejects.toMatchObject({ code: "NOT_FOUND" });
    });

    it("is refused to a cashier without approval, and the refusal writes nothing", async () => {
      await issue(pricedDraft({ id: "inv", lines: [fixedLine("l1", 100)] }));
      await expect(voidDocument("inv", "Customer cancelled", { driver: db, actor: cashier })).rejects.toThrow(
        /needs a manager's or the owner's approval to void invoices/,
      );
      expect(await row("inv")).toMatchObject({ status: "ISSUED" });
    });

    it("returns only pieces still pointing at the voided invoice; a re-sold piece stays sold", async () => {
      await stock.create({ name: "Ring", tag: "R-1" });
      await stock.create({ name: "Chain", tag: "C-1" });
      const first = await issue(
        pricedDraft({
          id: "inv_a",
          lines: [fixedLine("l1", 100, { stockItemId: "R-1" }), fixedLine("l2", 100, { stockItemId: "C-1" })],
        }),
      );
      // The ring comes back on a credit note and is sold again to someone else.
      await issueCreditNote(first, [{ lineId: "l1", qty: 1 }], "Size", { driver: db, now: NOW });
      await issue(pricedDraft({ id: "inv_b", lines: [fixedLine("l1", 100, { stockItemId: "R-1" })] }));

      await voidDocument("inv_a", "Entered in error", { driver: db, now: NOW });
      expect(await stock.getByTag("R-1")).toMatchObject({ status: "sold", status_ref: "INV/2026/0002" });
      expect(await stock.getByTag("C-1")).toMatchObject({ status: "in_stock", status_ref: null });
      const chain = await stock.getById((await stock.getByTag("C-1"))!.id);
      expect(chain!.events.map((e) => e.note)).toContain("Invoice #INV/2026/0001 voided - returned to stock");
    });

    it("leaves stock alone when a credit note is voided, and its quantities become creditable again", async () => {
      await stock.create({ name: "Ring", tag: "R-1" });
      const invoice = await issue(
        pricedDraft({ id: "inv", lines: [fixedLine("l1", 100, { stockItemId: "R-1" })] }),
      );
      const note = await issueCreditNote(invoice, [{ lineId: "l1", qty: 1 }], "Size", {
        driver: db,
        now: NOW,
      });
      expect(await stock.getByTag("R-1")).toMatchObject({ status: "in_stock" });
      await voidDocument(note.id, "Issued by mistake", { driver: db, now: NOW });
      expect(await stock.getByTag("R-1")).toMatchObject({ status: "in_stock" });
      await expect(
        createCreditNote(invoice, [{ lineId: "l1", qty: 1 }], "Size", { driver: db }),
      ).resolves.toMatchObject({
        docType: "credit_note",
      });
    });

    it("releases a voided layaway's held piece", async () => {
      await stock.create({ name: "Pendant", tag: "P-1" });
      await issue(
        pricedDraft({
          id: "doc_ly_1",
          docType: "layaway",
          extra: { stockItemIds: ["P-1"] },
          lines: [fixedLine("l1", 100)],
        }),
      );
      expect(await stock.getByTag("P-1")).toMatchObject({ status: "on_hold" });
      await voidDocument("doc_ly_1", "Customer cancelled", { driver: db, now: NOW });
      expect(await stock.getByTag("P-1")).toMatchObject({ status: "in_stock" });
    });
  });

  describe("credit notes", () => {
    const threePieces = () =>
      issue(pricedDraft({ id: "inv", lines: [fixedLine("l1", 1000, { qty: 3, name: "Stud earrings" })] }));

    it("credits 1 and then 2 of 3 pieces, and refuses 1 more naming 0 as remaining", async () => {
      const invoice = await threePieces();
      const first = await issueCreditNote(invoice, [{ lineId: "l1", qty: 1 }], "Defect", {
        driver: db,
        now: NOW,
      });
      const second = await issueCreditNote(invoice, [{ lineId: "l1", qty: 2 }], "Defect", {
        driver: db,
        now: NOW,
      });
      expect([first.number, second.number]).toEqual(["CN-0001", "CN-0002"]);
      await expect(
        createCreditNote(invoice, [{ lineId: "l1", qty: 1 }], "Defect", { driver: db }),
      ).rejects.toMatchObject({
        code: "QTY_EXCEEDS_REMAINING",
        message: 'Cannot credit 1 items of "Stud earrings". Only 0 items remain creditable.',
      });
      // The parts add back to the invoice to the paisa.
      const credited = [first, second].reduce(
        (sum, note) => sum + Math.round(note.lines[0].lineBase * 100),
        0,
      );
      expect(credited).toBe(Math.round(invoice.lines[0].lineBase * 100));
      expect(await row(first.id)).toMatchObject({
        type: "CREDIT_NOTE",
        status: "ISSUED",
        related_id: "inv",
        is_locked: 1,
      });
    });

    it("gives the last piece what the earlier credits left: 333.33, 333.33, 333.34", async () => {
      const invoice = await issue(pricedDraft({ id: "inv", lines: [fixedLine("l1", 1000, { qty: 1 })] }));
      const thirds: SalesDocument = {
        ...invoice,
        lines: [{ ...invoice.lines[0], qty: 3, grossGrams: 10, lineBase: 1000 }],
      };
      const bases: number[] = [];
      for (let i = 0; i < 3; i += 1) {
        const note = await issueCreditNote(thirds, [{ lineId: "l1", qty: 1 }], "Return", {
          driver: db,
          now: NOW,
        });
        bases.push(note.lines[0].lineBase);
        if (i === 0) expect(note.lines[0].grossGrams).toBe(3.3333);
      }
      expect(bases).toEqual([333.33, 333.33, 333.34]);
    });

    it("gives a credit note its share of the invoice discount: 100 over 600 and 400, the 400 line credited, gives 40", async () => {
      const invoice = await issue(
        pricedDraft({
          id: "inv",
          invoiceDiscount: 100,
          lines: [fixedLine("l1", 600), fixedLine("l2", 400)],
        }),
      );
      const note = await createCreditNote(invoice, [{ lineId: "l2", qty: 1 }], "Return", { driver: db });
      expect(note.invoiceDiscount).toBe(40);
    });

    it("credits a whole invoice to exactly its total", async () => {
      const invoice = await issue(
        pricedDraft({
          id: "inv",
          invoiceDiscount: 77.77,
          lines: [fixedLine("l1", 333.33, { qty: 3 }), fixedLine("l2", 1234.56)],
        }),
      );
      const note = await issueCreditNote(
        invoice,
        [
          { lineId: "l1", qty: 3 },
          { lineId: "l2", qty: 1 },
        ],
        "Whole bill returned",
        { driver: db, now: NOW },
      );
      expect(note.engineResult.grandTotal).toBe(invoice.engineResult.grandTotal);
      expect(note.engineResult.taxSummary).toEqual(invoice.engineResult.taxSummary);
    });

    it("taxes an Indian credit note like its invoice, with CGST and SGST, and carries its GST details", async () => {
      const invoice = await issue(pricedDraft({ id: "inv", lines: [fixedLine("l1", 10000)] }));
      const note = await issueCreditNote(invoice, [{ lineId: "l1", qty: 1 }], "Return", {
        driver: db,
        now: NOW,
      });
      expect(note.engineResult.taxSummary.map((r) => [r.componentName, r.ratePercent, r.taxAmount])).toEqual([
        ["CGST", 1.5, 150],
        ["SGST", 1.5, 150],
      ]);
      expect(note).toMatchObject({
        gstMeta: { supplyType: "intra" },
        originalInvoiceNumber: "INV/2026/0001",
        originalInvoiceDate: "2026-05-05",
        relatedId: "inv",
        notes: "Credit note for INV/2026/0001. Reason: Return",
        createdBy: DEFAULT_OWNER_USER.id,
      });
      const inter = await issue(
        pricedDraft({ id: "inv2", supplyType: "inter", lines: [fixedLine("l1", 10000)] }),
      );
      const interNote = await createCreditNote(inter, [{ lineId: "l1", qty: 1 }], "Return", { driver: db });
      expect(interNote.engineResult.taxSummary.map((r) => r.componentName)).toEqual(["IGST"]);
    });

    it("refuses a cashier without approval", async () => {
      const invoice = await threePieces();
      await expect(
        createCreditNote(invoice, [{ lineId: "l1", qty: 1 }], "x", { driver: db, actor: cashier }),
      ).rejects.toThrow(/approval to issue credit notes/);
    });

    it("numbers credit notes across the turn of the year: 31 December and 2 January", async () => {
      const invoice = await threePieces();
      const december = await issueCreditNote(invoice, [{ lineId: "l1", qty: 1 }], "Return", {
        driver: db,
        now: "2026-12-31T10:00:00.000Z",
      });
      const january = await issueCreditNote(invoice, [{ lineId: "l1", qty: 1 }], "Return", {
        driver: db,
        now: "2027-01-02T10:00:00.000Z",
      });
      expect(december.number).toBeTruthy();
      expect(january.number).toBeTruthy();
      expect(january.number).not.toBe(december.number);
      expect([december.issueDate, january.issueDate]).toEqual(["2026-12-31", "2027-01-02"]);
    });
  });

  describe("deleteDraft", () => {
    it("deletes an unlocked draft with its log entry", async () => {
      await new DocumentRepository(db).saveDraft(pricedDraft({ id: "d1", lines: [fixedLine("l1", 1)] }));
      await deleteDraft("d1", { driver: db, now: NOW });
      expect(await row("d1")).toBeUndefined();
      const [entry] = await actions("draft.deleted");
      expect(entry).toMatchObject({ entity_id: "d1", payload_json: JSON.stringify({ deletedAt: NOW }) });
    });

    it.each([
      {
        case: "a missing draft",
        setup: async () => {},
        error: { code: "NOT_FOUND", message: "Document not found: d1" },
      },
      {
        case: "a draft issued meanwhile",
        setup: async () => {
          await issue(pricedDraft({ id: "d1", lines: [fixedLine("l1", 1)] }));
        },
        error: {
          code: "DELETE_LOCKED_BLOCKED",
          message: "Cannot delete an issued or locked document. Only drafts can be deleted.",
        },
      },
      {
        case: "a draft with a deposit on it",
        setup: async () => {
          await new DocumentRepository(db).saveDraft(
            pricedDraft({ id: "d1", lines: [fixedLine("l1", 100)] }),
          );
          await new PaymentRepository(db).add({ document_id: "d1", amount_minor: 1250, method: "CASH" });
        },
        error: {
          code: "PAYMENTS_EXIST_BLOCKED",
          message: expect.stringContaining("(12.5 still paid)") as unknown,
        },
      },
    ])("refuses $case", async ({ setup, error }) => {
      await setup();
      await expect(deleteDraft("d1", { driver: db })).rejects.toMatchObject(error);
    });
  });

  describe("the pieces a draft reserved", () => {
    const manager: StaffUser = { ...DEFAULT_OWNER_USER, id: "user_manager", name: "Mira", role: "manager" };
    const pieceOf = async (tag: string) => (await stock.getByTag(tag))!;
    const lastEvent = async (tag: string) => (await stock.getById((await pieceOf(tag)).id))!.events[0];
    const saveDraftHolding = async (id: string, tag: string) => {
      await new DocumentRepository(db).saveDraft(
        pricedDraft({ id, lines: [fixedLine("l1", 100, { stockItemId: tag })], customerName: "Meera Iyer" }),
      );
      await stock.reserve(tag, id);
    };

    beforeEach(async () => {
      for (const tag of ["R-1", "R-2", "R-3"]) await stock.create({ name: `Piece ${tag}`, tag });
    });

    it("go back to stock with the draft's deletion, and can then be sold", async () => {
      await saveDraftHolding("d1", "R-1");
      await saveDraftHolding("d2", "R-2");
      await deleteDraft("d1", { driver: db });
      expect(await row("d1")).toBeUndefined();
      expect(await pieceOf("R-1")).toMatchObject({ status: "in_stock", status_ref: null });
      expect(await lastEvent("R-1")).toMatchObject({ type: "released", note: DRAFT_DELETED_NOTE });
      expect(await pieceOf("R-2")).toMatchObject({ status: "reserved", status_ref: "d2" });
      const sale = await issueStudioDocument(
        pricedDraft({ id: "inv", lines: [fixedLine("l1", 100, { stockItemId: "R-1" })] }),
        {},
        db,
      );
      expect(await pieceOf("R-1")).toMatchObject({ status: "sold", status_ref: sale.number });
    });

    it("stay with the draft when its deletion fails", async () => {
      await saveDraftHolding("d1", "R-1");
      const failing: DbDriver = Object.assign(Object.create(db) as DbDriver, {
        tx: async () => {
          throw new Error("disk I/O error");
        },
      });
      await expect(deleteDraft("d1", { driver: failing })).rejects.toThrow("disk I/O error");
      expect(await row("d1")).toMatchObject({ status: "DRAFT" });
      expect(await pieceOf("R-1")).toMatchObject({ status: "reserved", status_ref: "d1" });
    });

    it("go back to stock at start-up when their draft is gone, and never block a sale", async () => {
      await stock.reserve("R-1", "draft_never_saved");
      await saveDraftHolding("d2", "R-2");
      await issue(pricedDraft({ id: "q1", docType: "quote", lines: [fixedLine("l1", 100)] }));
      await stock.reserve("R-3", "q1");
      const offers = await runStartUp({
        driver: db,
        loadData: async () => {},
        legacyDataPresent: () => false,
      });
      expect(offers.draftToResume?.id).toBe("d2");
      expect(await pieceOf("R-1")).toMatchObject({ status: "in_stock", status_ref: null });
      expect(await pieceOf("R-3")).toMatchObject({ status: "in_stock", status_ref: null });
      expect(await lastEvent("R-1")).toMatchObject({
        type: "released",
        note: DRAFT_GONE_NOTE,
        actor: "system",
      });
      expect(await pieceOf("R-2")).toMatchObject({ status: "reserved", status_ref: "d2" });
      const sale = await issueStudioDocument(
        pricedDraft({ id: "inv", lines: [fixedLine("l1", 100, { stockItemId: "R-1" })] }),
        {},
        db,
      );
      expect(await pieceOf("R-1")).toMatchObject({ status: "sold", status_ref: sale.number });
      expect(await releaseOrphanedReservations(db)).toEqual([]);
    });

    it("show their holder, and a manager may release one, logged; a cashier may not", async () => {
      const ravi = await new UserRepository(db).create({ name: "Ravi", role: "cashier" });
      await new DocumentRepository(db).saveDraft(
        pricedDraft({
          id: "d2",
          lines: [fixedLine("l1", 100, { stockItemId: "R-2" })],
          customerName: "Meera Iyer",
          extra: { createdBy: ravi.id },
        }),
      );
      await stock.reserve("R-2", "d2");
      await stock.reserve("R-1", "draft_gone");
      const [r1, r2, r3] = [await pieceOf("R-1"), await pieceOf("R-2"), await pieceOf("R-3")];
      const holders = await reservationHolders(db, [r1.id, r2.id, r3.id]);
      // Pieces made in the same millisecond have ids in no set order: compare by draft.
      const byDraft = [...holders].sort((a, b) => String(a.draft_id).localeCompare(String(b.draft_id)));
      expect(
        byDraft.map((holder) => [holder.piece_id, holder.draft_id, reservationHolderText(holder)]),
      ).toEqual([
        [
          r2.id,
          "d2",
          expect.stringMatching(/^Held for the draft bill of Meera Iyer, begun by Ravi, saved \d{4}-/),
        ],
        [r1.id, "draft_gone", "Held for a draft bill that no longer exists"],
      ]);
      await expect(releaseReservation(r2.id, { actor: cashier, driver: db })).rejects.toThrow("Not allowed");
      expect(await pieceOf("R-2")).toMatchObject({ status: "reserved", status_ref: "d2" });
      await releaseReservation(r2.id, { actor: manager, driver: db });
      expect(await pieceOf("R-2")).toMatchObject({ status: "in_stock", status_ref: null });
      expect(await lastEvent("R-2")).toMatchObject({ type: "released", actor: "user_manager" });
      const [entry] = await actions("stock.reservation_released");
      expect(entry).toMatchObject({ entity_id: r2.id, user_id: "user_manager" });
      expect(JSON.parse(entry.payload_json)).toEqual({ tag: "R-2", draftId: "d2", draftExists: true });
      await expect(releaseReservation(r2.id, { actor: manager, driver: db })).rejects.toThrow(
        "Item R-2 is not reserved (current status: in_stock).",
      );
    });
  });

  describe("reprints", () => {
    it("counts each reprint once, with its log entry, and marks it a copy when asked", async () => {
      await issue(pricedDraft({ id: "inv", lines: [fixedLine("l1", 1)] }));
      const first = await reprintDocument("inv", true, { driver: db, now: NOW });
      expect(first.copyNotice).toBe("COPY - reprinted 2026-05-05");
      expect(first.doc).toMatchObject({ reprintedCount: 1, lastReprintedAt: NOW });
      const second = await reprintDocument("inv", false, { driver: db, now: NOW });
      expect(second.copyNotice).toBeUndefined();
      expect(await row("inv")).toMatchObject({ reprinted_count: 2, last_reprinted_at: NOW });
      expect(
        (await actions("invoice.reprinted")).map((e) => JSON.parse(e.payload_json).reprintCount),
      ).toEqual([1, 2]);
      // The stored record keeps the count it was issued with; the row's count is the true one.
      expect(JSON.parse(String((await row("inv")).data)).reprintedCount).toBeUndefined();
    });

    it("reprints with the current template counting once: the kind's default, else the invoice's, else classic-gst", async () => {
      const invoice = await issue(pricedDraft({ id: "inv", lines: [fixedLine("l1", 1)] }));
      const note = await issueCreditNote(invoice, [{ lineId: "l1", qty: 1 }], "Return", {
        driver: db,
        now: NOW,
      });

      const plain = await reprintWithCurrentTemplate(note.id, { driver: db, now: NOW });
      expect(plain.templateId).toBe("classic-gst");
      await new SettingsRepository(db).set("templateDefaults", { invoice: "modern-minimal" });
      const fallback = await reprintWithCurrentTemplate(note.id, { driver: db, now: NOW });
      expect(fallback).toMatchObject({ templateId: "modern-minimal", templateDef: { id: "modern-minimal" } });
      expect(fallback.copyNotice).toBe(
        `COPY - reprinted 2026-05-05 with current template (${fallback.templateDef.name})`,
      );
      expect(await row(note.id)).toMatchObject({ reprinted_count: 2 });
      expect(await actions("invoice.reprinted_with_current_template")).toHaveLength(2);
      expect(await actions("invoice.reprinted")).toHaveLength(0);
    });
  });
});
