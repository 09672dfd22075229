// What the pipeline does with a job, step by step. Each step is its own transaction, so every
// operation runs its steps in an order that leaves nothing half-paid: money is checked against
// the acting user's rights before anything is written, a retry carries on with what an earlier
// attempt already made, and a job's deposits reach its invoice exactly once.

import { type DocumentRecord, DocumentRepository } from "../data/document-repository";
import type { DbDriver } from "../data/driver";
import { PaymentRepository } from "../data/payment-repository";
import { SETTING_KEYS } from "../data/setting-keys";
import { SettingsRepository } from "../data/settings-repository";
import { WorkshopRepository } from "../data/workshop-repository";
import { currencyOrDefault, formatMoney, fromMinor, storedMinor, toMinor } from "../engine/money";
import { getCurrentUser, requirePermission } from "../model/permissions";
import type { BoutiqueProfile } from "../model/boutique-profile";
import type { SalesDocument } from "../model/sales-document";
import type { StaffUser } from "../model/staff-user";
import { issueDocument } from "../sales/issue-document";
import { layawayToInvoiceDraft, orderToInvoiceDraft, repairToInvoiceDraft } from "./invoice-drafts";
import { type CancellationRefund, computeCancellationRefund, jobMoney, percentRefusal } from "./job-money";
import { pipelineMoveRefusal } from "./move-rules";

export interface JobContext {
  driver?: DbDriver;
  /** The acting user; default the terminal's current user. */
  actor?: StaffUser;
  /** The moment of the step; default now. */
  now?: string;
}

export interface LoadedJob {
  row: DocumentRecord;
  record: SalesDocument;
  totalMinor: number;
  paidMinor: number;
  balanceMinor: number;
}

const label = (job: LoadedJob) => job.row.number || job.row.id;

/** The job's row, record and money as its payments say; refuses a job that is gone or unreadable. */
export async function loadJob(id: string, driver?: DbDriver): Promise<LoadedJob> {
  const documents = new DocumentRepository(driver);
  const row = await documents.getById(id);
  const record = row ? await documents.getInvoiceDoc(id) : null;
  if (!row || !record) throw new Error(`Document not found: ${id}`);
  const money = jobMoney(record, await new PaymentRepository(driver).listByDocument(id));
  return { row, record, ...money };
}

/** The job's own pipeline status. */
export function jobStatus(job: Pick<LoadedJob, "row" | "record">): string {
  return (
    job.row.pipeline_status ||
    job.record.pipelineStatus ||
    job.record.repairStatus ||
    job.row.status ||
    ""
  ).toLowerCase();
}

/** Issues a record that an editor built; the pieces it names are held or sent for repair with it. */
export async function issueJob(record: SalesDocument, ctx: JobContext = {}): Promise<SalesDocument> {
  return issueDocument(record, { now: ctx.now, userId: (ctx.actor ?? getCurrentUser()).id }, ctx.driver);
}

/**
 * A move from the board or a panel's status select. A move that would skip a money step is
 * refused before anything is written.
 */
export async function moveJob(
  id: string,
  toStatus: string,
  note: string,
  ctx: JobContext = {},
): Promise<SalesDocument> {
  const job = await loadJob(id, ctx.driver);
  const refusal = pipelineMoveRefusal(
    { docType: job.record.docType, number: job.row.number, id, paidMinor: job.paidMinor },
    toStatus,
  );
  if (refusal) throw new Error(refusal);
  return new DocumentRepository(ctx.driver).updatePipelineStatus(
    id,
    toStatus,
    note,
    (ctx.actor ?? getCurrentUser()).id,
  );
}

/** The shop the job's invoice is made out by, as its settings stand. */
async function shopProfile(ctx: JobContext): Promise<BoutiqueProfile> {
  return (await new SettingsRepository(ctx.driver).get<BoutiqueProfile>(SETTING_KEYS.boutiqueProfile)) ?? {};
}

/** Carries a job's deposits onto its invoice; a second call finds them applied and moves nothing. */
async function carryDeposits(job: LoadedJob, invoiceId: string, ctx: JobContext): Promise<void> {
  const actor = ctx.actor ?? getCurrentUser();
  requirePermission("recordPayment", actor);
  await new PaymentRepository(ctx.driver).transferDeposits(job.row.id, invoiceId, label(job), actor.id);
}

/** Saves an invoice draft for a job and carries its deposits onto it; answers the stored draft. */
async function draftWithDeposits(
  job: LoadedJob,
  draft: SalesDocument,
  ctx: JobContext,
): Promise<SalesDocument> {
  requirePermission("recordPayment", ctx.actor ?? getCurrentUser());
  const documents = new DocumentRepository(ctx.driver);
  await documents.saveDraft(draft);
  await carryDeposits(job, draft.id, ctx);
  return (await documents.getInvoiceDoc(draft.id)) ?? draft;
}

/** "Create Invoice" of a completed order: a draft invoice carrying the order's deposits. */
export async function createOrderInvoice(orderId: string, ctx: JobContext = {}): Promise<SalesDocument> {
  const job = await loadJob(orderId, ctx.driver);
  if (jobStatus(job) !== "completed") {
    throw new Error(`Order ${label(job)} must be completed before it is invoiced.`);
  }
  return draftWithDeposits(job, orderToInvoiceDraft(job.record, await shopProfile(ctx), ctx.now), ctx);
}

/** What the client still pays at collection, in hundredths. */
export function remainingOnCollection(finalCostMinor: number, paidMinor: number): number {
  return Math.max(0, finalCostMinor - paidMinor);
}

/**
 * "Complete & Open Invoice" of a repair ready for collection: the ticket is collected (a shop
 * piece returns to stock) and a draft invoice at the final cost carries its deposits. A final
 * cost below the deposits is refused: the invoice would be paid beyond its total.
 */
export async function collectRepair(
  repairId: string,
  finalCost: number,
  ctx: JobContext = {},
): Promise<SalesDocument> {
  const job = await loadJob(repairId, ctx.driver);
  const currency = currencyOrDefault(job.record.currency);
  if (jobStatus(job) !== "ready") {
    throw new Error(`Repair ${label(job)} must be ready for collection before it is collected.`);
  }
  const costMinor = Number.isFinite(finalCost) ? Math.max(0, toMinor(finalCost)) : 0;
  if (costMinor < job.paidMinor) {
    throw new Error(
      `The final cost is below the deposits paid (${formatMoney(fromMinor(job.paidMinor), currency)}).`,
    );
  }
  requirePermission("recordPayment", ctx.actor ?? getCurrentUser());
  await new DocumentRepository(ctx.driver).updatePipelineStatus(
    repairId,
    "collected",
    `Collected with final cost ${formatMoney(fromMinor(costMinor), currency)}`,
    (ctx.actor ?? getCurrentUser()).id,
  );
  const invoice = repairToInvoiceDraft(job.record, fromMinor(costMinor), await shopProfile(ctx), ctx.now);
  return draftWithDeposits(job, invoice, ctx);
}

export interface CancellationTexts {
  refundNote: (fee: string, reason: string) => string;
  moveNote: (percent: number, reason: string) => string;
}

const CANCELLATION_TEXTS: Readonly<Record<"order" | "layaway", CancellationTexts>> = {
  order: {
    refundNote: (fee, reason) => `Cancellation refund (Fee: ${fee}). Reason: ${reason}`,
    moveNote: (percent, reason) => `Cancelled. Fee: ${percent}%. Reason: ${reason}`,
  },
  layaway: {
    refundNote: (fee, reason) => `Layaway cancellation refund (Fee: ${fee}). Reason: ${reason}`,
    moveNote: (percent, reason) => `Cancelled. Restocking fee ${percent}%. Reason: ${reason}`,
  },
};

/**
 * Cancels an order or a layaway: the refund of what was paid less the fee, then the move to
 * cancelled (a layaway's held pieces return to stock). The refund is worked out from the payments
 * as stored, so a retry after a failed move never refunds twice.
 */
export async function cancelJob(
  id: string,
  feePercent: number,
  reason: string,
  ctx: JobContext = {},
): Promise<CancellationRefund> {
  const refusal = percentRefusal(feePercent);
  if (refusal) throw new Error(refusal);
  const job = await loadJob(id, ctx.driver);
  const kind = job.record.docType === "layaway" ? "layaway" : "order";
  const status = jobStatus(job);
  if (status === "cancelled" || status === "completed") {
    throw new Error(`${kind === "order" ? "Order" : "Layaway"} ${label(job)} is already ${status}.`);
  }
  const actor = ctx.actor ?? getCurrentUser();
  const refund = computeCancellationRefund(job.paidMinor, job.totalMinor, feePercent);
  const texts = CANCELLATION_TEXTS[kind];
  if (refund.refundMinor > 0) {
    requirePermission("refund", actor);
    const fee = formatMoney(fromMinor(refund.feeMinor), currencyOrDefault(job.record.currency));
    await new PaymentRepository(ctx.driver).add(
      {
        document_id: id,
        amount_minor: refund.refundMinor,
        method: "CASH",
        kind: "refund",
        notes: texts.refundNote(fee, reason),
      },
      actor.id,
    );
  }
  await new DocumentRepository(ctx.driver).updatePipelineStatus(
    id,
    "cancelled",
    texts.moveNote(feePercent, reason),
    actor.id,
  );
  return refund;
}

/**
 * "Complete & Issue Invoice" of a layaway paid in full. The invoice is issued first (it sells the
 * held pieces, which only this layaway's invoice may), then the instalments are carried onto it,
 * then the agreement is completed. A retry finds the invoice already made from the agreement and
 * carries on with it: never a second invoice, never the instalments twice.
 */
export async function completeLayaway(
  layawayId: string,
  driver?: DbDriver,
  ctx: JobContext = {},
): Promise<SalesDocument> {
  const context = { ...ctx, driver: driver ?? ctx.driver };
  const job = await loadJob(layawayId, context.driver);
  if (jobStatus(job) !== "active") {
    throw new Error(`Layaway ${label(job)} is not active (status: ${jobStatus(job)}).`);
  }
  if (job.totalMinor <= 0 || job.balanceMinor > 0) {
    throw new Error(
      `Layaway ${label(job)} is not paid in full (balance ${formatMoney(fromMinor(job.balanceMinor), currencyOrDefault(job.record.currency))}).`,
    );
  }
  requirePermission("recordPayment", context.actor ?? getCurrentUser());
  const documents = new DocumentRepository(context.driver);
  const existing = await new WorkshopRepository(context.driver).findInvoiceFor(layawayId);
  let invoiceId: string;
  if (existing && existing.is_locked === 1) {
    invoiceId = existing.id;
  } else {
    const draft = existing ? await documents.getInvoiceDoc(existing.id) : null;
    const issued = await issueJob(
      draft ?? layawayToInvoiceDraft(job.record, await shopProfile(context), context.now),
      context,
    );
    invoiceId = issued.id;
  }
  await carryDeposits(job, invoiceId, context);
  await documents.updatePipelineStatus(
    layawayId,
    "completed",
    "Layaway paid in full and completed",
    (context.actor ?? getCurrentUser()).id,
  );
  const invoice = await documents.getInvoiceDoc(invoiceId);
  if (!invoice) throw new Error(`Document not found: ${invoiceId}`);
  return invoice;
}

/** The record's total in hundredths, as the panels and the payment dialog read it. */
export function recordTotalMinor(record: Pick<SalesDocument, "engineResult">): number {
  return storedMinor(record.engineResult?.grandTotal);
}
