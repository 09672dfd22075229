// Taking money on a document and giving it back, checked against the acting user's rights before
// anything is written and recorded under that user. The repository re-checks the balance and the
// amount paid while it holds the document, so a dialog that went stale meanwhile writes nothing.

import { getCurrentUser, requirePermission } from "../model/permissions";
import type { StaffUser } from "../model/staff-user";
import type { DbDriver } from "../data/driver";
import { readLifecycleRow } from "../data/document-lifecycle-repository";
import { getActiveDriver } from "../data/get-driver";
import {
  type Payment,
  PaymentRepository,
  type PaymentTender,
  type SplitPaymentOptions,
} from "../data/payment-repository";
import { paymentNotTakenReason } from "./ledger-rules";

export interface MoneyOperationContext {
  /** The acting user; default the terminal's current user. */
  actor?: StaffUser;
  driver?: DbDriver;
}

/**
 * The tenders of one payment under one receipt number; refunds are not taken here. Only a
 * document the ledger offers a payment on takes one: never a quotation, credit note, day-end
 * report, draft or void document, whoever calls.
 */
export async function recordDocumentPayment(
  documentId: string,
  tenders: readonly PaymentTender[],
  options: SplitPaymentOptions,
  ctx: MoneyOperationContext = {},
): Promise<Payment[]> {
  const actor = ctx.actor ?? getCurrentUser();
  requirePermission("recordPayment", actor);
  if (tenders.length === 0) throw new Error("Payment amount must be greater than zero.");
  const driver = await getActiveDriver(ctx.driver);
  const row = await readLifecycleRow(driver, documentId);
  if (!row) throw new Error(`Document not found: ${documentId}`);
  const refusal = paymentNotTakenReason(row);
  if (refusal) throw new Error(refusal);
  const payments = tenders.map((tender) => ({ ...tender, kind: "payment" as const }));
  return new PaymentRepository(driver).addSplitPayment(documentId, payments, options, actor.id);
}

export interface RefundInput {
  document_id: string;
  date: string;
  amount_minor: number;
  method: string;
  notes: string;
}

export async function refundDocumentPayment(
  input: RefundInput,
  ctx: MoneyOperationContext = {},
): Promise<Payment> {
  const actor = ctx.actor ?? getCurrentUser();
  requirePermission("refund", actor);
  return new PaymentRepository(ctx.driver).add({ ...input, kind: "refund" }, actor.id);
}
