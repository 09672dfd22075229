// Issuing: the one road by which a draft becomes a numbered, locked document. Everything the
// issue changes (the number series, the locked row with its whole record, the settlement rows,
// the stock pieces, the old gold bought and the log entries) goes in one transaction, so either
// all of it is stored or nothing is, and a number is used only by the document stored under it.
//
// One issue of a document runs at a time: the document is held page-wide while its draft row is
// read again and the transaction is sent, so a double click or a retry finds the row locked and
// is refused before it can record anything a second time.

import { getCurrentUser } from "../model/permissions";
import { customerExists } from "../data/customer-repository";
import { readLifecycleRow } from "../data/document-lifecycle-repository";
import { customerFromSnapshotStatement } from "../data/document-repository";
import { businessDate, timestamp } from "../engine/dates";
import type { DbDriver, StatementInput } from "../data/driver";
import { getActiveDriver } from "../data/get-driver";
import { NumberSeriesRepository, validateInvoiceNumber } from "../data/number-series-repository";
import { paymentsOfDocument } from "../data/payment-repository";
import { withDocumentsHeld } from "../data/series-lock";
import type { TemplateSnapshot } from "../model/template-definition";
import {
  type DocumentExtras,
  type SalesDocument,
  isVoidRowStatus,
  lifecycleErrors,
  rowTypeForDocType,
} from "../model/sales-document";
import { settlePendingAutosave } from "./draft-autosave";
import { type IssuePlan, issueStatements, takesMoneyAtIssue } from "./issue-statements";
import { type IssueSettlement, type PaymentAtIssue, settleAtIssue } from "./issue-settlement";
import { IdBatch } from "./statement-ids";
import { type PieceState, readPieces, stockMoveStatements } from "../data/stock-move-repository";
import {
  type StockEffect,
  issueStockEffects,
  soldTwiceRefusal,
  stockEffectStatements,
  unavailablePieceRefusal,
} from "./stock-effects";
import { currentTemplate, templateSnapshotOf } from "./template-choice";

export type { PaymentAtIssue } from "./issue-settlement";

export interface IssueOptions {
  /** The moment of issue; every time the issue writes is this one. Default now. */
  now?: string | Date;
  paymentAtIssue?: PaymentAtIssue;
  /** The template to freeze into the document; default the one its kind prints with today. */
  templateSnapshot?: TemplateSnapshot;
  /** The acting user of the log entries and stock events; default the terminal's current user. */
  userId?: string;
  /**
   * Pieces (by id) to reserve for the document inside the issue's transaction, before its own
   * stock moves. Each must still be in stock when the transaction runs, or nothing is written:
   * a piece another bill reserved meanwhile is never taken, and a refused issue reserves nothing.
   */
  reserveInStock?: readonly string[];
}

const DEFAULT_PIPELINE: Readonly<Record<string, string>> = {
  quote: "sent",
  order: "design_approved",
  repair: "quoted",
  layaway: "active",
};

function parsedExtras(extras: unknown): DocumentExtras {
  if (extras !== null && typeof extras === "object" && !Array.isArray(extras))
    return { ...(extras as DocumentExtras) };
  if (typeof extras === "string") {
    try {
      const parsed: unknown = JSON.parse(extras);
      if (parsed !== null && typeof parsed === "object" && !Array.isArray(parsed))
        return parsed as DocumentExtras;
    } catch {
      // An unreadable text starts the extras afresh.
    }
  }
  return {};
}

/** Whether the shop issues under the Indian invoice-number rule. */
function underIndianNumberRule(document: SalesDocument): boolean {
  return document.currency === "INR" || document.businessSnapshot?.packCode === "IN";
}

/** The record as issued: numbered, stamped, its pipeline started and its template frozen. */
function issuedRecord(
  draft: SalesDocument,
  number: string,
  seriesId: string,
  now: string,
  extras: DocumentExtras,
  customerId: string | null,
): SalesDocument {
  const issued: SalesDocument = {
    ...draft,
    status: "issued",
    number,
    seriesId,
    issueDate: draft.issueDate || businessDate(new Date(now)),
    issuedAt: now,
    updatedAt: now,
    createdAt: draft.createdAt || now,
    documentExtras: extras,
  };
  if (customerId) issued.customerId = customerId;
  else delete issued.customerId;
  const pipeline = draft.pipelineStatus || DEFAULT_PIPELINE[draft.docType];
  if (pipeline) issued.pipelineStatus = pipeline;
  else delete issued.pipelineStatus;
  if (draft.docType === "quote") issued.quoteStatus = "sent";
  if (draft.docType === "repair") issued.repairStatus = draft.repairStatus || "quoted";
  return issued;
}

/** The customer the row may refer to: a stored one, one made now from the snapshot, or none. */
async function linkCustomer(driver: DbDriver, draft: SalesDocument, now: string): Promise<string | null> {
  const customerId = draft.customerId;
  if (!customerId) return null;
  if (await customerExists(driver, customerId)) return customerId;
  const snapshot = draft.customerSnapshot;
  if (!snapshot?.name) return null;
  const { sql, params } = customerFromSnapshotStatement(customerId, snapshot, now);
  await driver.exec(sql, params);
  return customerId;
}

/** Reads the draft's row again just before the issue; a row issued or voided meanwhile is refused. */
async function checkStillDraft(driver: DbDriver, id: string): Promise<void> {
  const row = await readLifecycleRow(driver, id);
  if (!row) return;
  if (row.is_locked === 1) throw lifecycleErrors.notADraft(isVoidRowStatus(row.status) ? "void" : "issued");
  if (isVoidRowStatus(row.status)) throw lifecycleErrors.notADraft("void");
}

/** The number of the invoice a credit note credits, so only its own pieces come back. */
async function creditedInvoiceNumber(driver: DbDriver, draft: SalesDocument): Promise<string | null> {
  if (draft.docType !== "credit_note" || !draft.relatedId) return null;
  return (await readLifecycleRow(driver, draft.relatedId))?.number ?? null;
}

async function frozenExtras(
  driver: DbDriver,
  draft: SalesDocument,
  options: IssueOptions,
  now: string,
): Promise<DocumentExtras> {
  const extras = parsedExtras(draft.documentExtras);
  if (options.templateSnapshot) extras.templateSnapshot = options.templateSnapshot;
  else if (!extras.templateSnapshot && draft.docType !== "day_end") {
    extras.templateSnapshot = templateSnapshotOf(
      await currentTemplate(driver, rowTypeForDocType(draft.docType).toLowerCase()),
      now,
    );
  }
  return extras;
}

/** The strict reservations of `pieceIds` for the document, in the issue's own transaction. */
function reservationStatements(
  pieceIds: readonly string[],
  documentId: string,
  context: { actor: string; at: string; ids: IdBatch },
): StatementInput[] {
  return [...new Set(pieceIds)].flatMap((pieceId) =>
    stockMoveStatements(
      "reserve",
      {
        pieceId,
        statusRef: documentId,
        note: "Reserved in draft bill",
        documentId,
        actor: context.actor,
        at: context.at,
        eventId: context.ids.next("ev_", 4),
      },
      "strict",
    ),
  );
}

/**
 * When a strict sale failed, a piece was sold by someone else since it was read: say which.
 * Otherwise the driver's own error stands.
 */
async function explainFailedSale(
  driver: DbDriver,
  effects: readonly StockEffect[],
  error: unknown,
): Promise<never> {
  const sales = effects.filter((effect) => effect.move === "sellOnInvoice");
  if (sales.length > 0) {
    const refusal = soldTwiceRefusal(
      sales,
      await readPieces(
        driver,
        sales.map((e) => e.reference),
      ),
    );
    if (refusal) throw new Error(refusal);
  }
  throw error;
}

/**
 * Turns a draft into a numbered, locked document in one transaction and answers the issued
 * record. Refuses a record or row that is no longer a draft, a number the Indian rule forbids,
 * and a piece already sold.
 */
export async function issueDocument(
  document: SalesDocument,
  options: IssueOptions = {},
  driver?: DbDriver,
): Promise<SalesDocument> {
  if (document.status !== "draft") throw lifecycleErrors.notADraft(document.status);
  const db = await getActiveDriver(driver);
  const nowDate = options.now === undefined ? new Date() : new Date(options.now);
  const now = timestamp(nowDate);
  const userId = options.userId ?? getCurrentUser().id;
  const rowType = rowTypeForDocType(document.docType);

  return withDocumentsHeld(db, [document.id], async () => {
    await settlePendingAutosave(document.id);
    const settlement: IssueSettlement = settleAtIssue(
      document,
      (await paymentsOfDocument(db, document.id)).netPaidMinor,
      options.paymentAtIssue,
    );
    const customerId = await linkCustomer(db, document, now);
    const extras = await frozenExtras(db, document, options, now);
    const creditedNumber = await creditedInvoiceNumber(db, document);

    return new NumberSeriesRepository(db).withAllocation(
      rowType,
      async (allocation) => {
        if (underIndianNumberRule(document)) {
          const verdict = validateInvoiceNumber(allocation.number);
          if (!verdict.valid) throw lifecycleErrors.invalidInvoiceNumber(verdict.error);
        }
        const issued = issuedRecord(
          document,
          allocation.number,
          allocation.seriesId,
          now,
          extras,
          customerId,
        );
        const effects = issueStockEffects(issued, creditedNumber);
        const pieces: Map<string, PieceState> = await readPieces(
          db,
          effects.map((effect) => effect.reference),
        );
        const refusal =
          soldTwiceRefusal(effects, pieces) ?? unavailablePieceRefusal(effects, pieces, issued.relatedId);
        if (refusal) throw new Error(refusal);

        const ids = new IdBatch(nowDate.getTime());
        const plan = {
          issued,
          rowType,
          customerId,
          settlement,
          payment: options.paymentAtIssue,
          paymentDate: document.issueDate || businessDate(nowDate),
          seriesUpdate: allocation.updateStatement,
          stockStatements: [
            ...reservationStatements(options.reserveInStock ?? [], issued.id, {
              actor: userId,
              at: now,
              ids,
            }),
            ...stockEffectStatements(effects, pieces, { actor: userId, at: now, ids }),
          ],
          registersTradeIns: document.docType !== "quote",
          userId,
          now,
          ids,
        };
        const commit = async (receipt?: IssuePlan["receipt"]) => {
          await checkStillDraft(db, document.id);
          try {
            await db.tx(issueStatements({ ...plan, receipt }));
          } catch (error) {
            await explainFailedSale(db, effects, error);
          }
        };
        // Money taken at issue gets its receipt number in the same transaction, so each payment
        // has a number of its own and a failed issue consumes none.
        if (takesMoneyAtIssue(settlement, options.paymentAtIssue)) {
          await new NumberSeriesRepository(db).withAllocation(
            "RECEIPT",
            ({ number, updateStatement }) => commit({ number, updateStatement }),
            nowDate,
          );
        } else {
          await commit();
        }
        return issued;
      },
      nowDate,
    );
  });
}
