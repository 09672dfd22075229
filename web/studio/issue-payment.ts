// The rules of the issue dialog: what is collected at the counter, when a part payment is
// refused, and when a large cash payment from a buyer without a tax id calls for an alert.

import { toMinor } from "../engine/money";
import type { CountryPack } from "../engine/packs";
import type { PaymentAtIssue } from "../sales/issue-settlement";
import { fieldNumber } from "./studio-numbers";

export const ISSUE_PAYMENT_METHODS = [
  { value: "CASH", label: "Cash on Counter" },
  { value: "CARD", label: "Payment Card" },
  { value: "BANK_TRANSFER", label: "Bank Wire / SWIFT" },
  { value: "CHEQUE", label: "Cheque" },
  { value: "DIGITAL_WALLET", label: "Digital Wallet / UPI" },
] as const;

export type PaymentMode = "full" | "part" | "credit";

export interface PaymentChoice {
  mode: PaymentMode;
  method: string;
  /** The part amount as typed. */
  partAmount: string;
  reference: string;
}

/** The amount still to collect: what is payable less what the draft already received. */
export function amountToCollect(amountPayable: number, alreadyReceivedMinor: number): number {
  const dueMinor = Math.round(toMinor(Math.max(0, amountPayable))) - Math.max(0, alreadyReceivedMinor);
  return Math.max(0, dueMinor) / 100;
}

/** The choice the dialog starts from each time it opens or the amount changes. */
export function initialPaymentChoice(total: number): PaymentChoice {
  return { mode: "full", method: "CASH", partAmount: String(Math.round(total / 2)), reference: "" };
}

/** The shop's cash alert amount, else its pack's, else 200,000 for rupees and 10,000 otherwise. */
export function cashThresholdOf(
  profile: { cashAlertAmount?: number | null },
  pack: Pick<CountryPack, "compliance">,
  currency: string,
): number {
  const own = profile.cashAlertAmount;
  if (typeof own === "number" && Number.isFinite(own) && own > 0) return own;
  const packs = pack.compliance.cashAlertAmount;
  if (typeof packs === "number" && packs > 0) return packs;
  return currency === "INR" ? 200_000 : 10_000;
}

/** Whether the cash alert shows; it never blocks the issue. */
export function showsCashAlert(
  choice: PaymentChoice,
  context: { isQuote: boolean; total: number; threshold: number; customerTaxId?: string | undefined },
): boolean {
  if (context.isQuote || choice.mode === "credit" || choice.method !== "CASH") return false;
  if (context.customerTaxId) return false;
  const amount = choice.mode === "full" ? context.total : fieldNumber(choice.partAmount);
  return Math.round(toMinor(amount)) >= Math.round(toMinor(context.threshold));
}

export type PaymentOutcome = { payment?: PaymentAtIssue } | { error: string };

/** The payment to record for the choice, or why it is refused. On credit records none. */
export function paymentAtIssueFor(choice: PaymentChoice, total: number): PaymentOutcome {
  if (choice.mode === "credit") return {};
  const reference = choice.reference.trim();
  const withReference = (amountMinor: number): PaymentOutcome => ({
    payment: { method: choice.method, amountMinor, ...(reference ? { reference } : {}) },
  });
  const totalMinor = Math.round(toMinor(total));
  if (choice.mode === "full") return withReference(totalMinor);
  const partMinor = Math.round(toMinor(fieldNumber(choice.partAmount)));
  if (partMinor <= 0) return { error: "Part payment amount must be greater than zero." };
  if (partMinor > totalMinor) return { error: "Part payment cannot exceed total invoice amount." };
  return withReference(partMinor);
}

export function piecesText(count: number): string {
  return `${count} ${count === 1 ? "piece" : "pieces"}`;
}

/**
 * The window title while a bill prints, which the print dialog proposes as the PDF's file name:
 * only the customer part is cleaned, the number keeps its own characters.
 */
export function printWindowTitle(number: string, customerName: string | undefined): string {
  const customer = (customerName || "Customer").replace(/[^A-Za-z0-9_-]/g, "_");
  return `Orvelline_${number}_${customer}`;
}
