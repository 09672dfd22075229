// The rules of the payment, refund and receipt dialogs, apart from their components: the methods
// offered, the high-value cash check, quick fills, what the dialogs refuse and the receipt texts.

import { formatMinor, toMinor } from "../engine/money";
import { getPack } from "../engine/packs";
import type { Payment, PaymentTender } from "../data/payment-repository";
import type { BoutiqueProfile } from "../model/boutique-profile";
import { codeLabel } from "../model/code-labels";

export const PAYMENT_METHODS = [
  { value: "CASH", label: "Cash" },
  { value: "CARD", label: "Card" },
  { value: "BANK_TRANSFER", label: "Bank transfer / wire" },
  { value: "CHEQUE", label: "Cheque" },
  { value: "DIGITAL_WALLET", label: "Digital wallet" },
  { value: "OTHER", label: "Other" },
] as const;

export const REFUND_METHODS = [
  { value: "CASH", label: "Cash Refund" },
  { value: "CARD", label: "Card Reversal" },
  { value: "BANK_TRANSFER", label: "Bank Wire / Transfer" },
  { value: "CHEQUE", label: "Cheque Refund" },
  { value: "OTHER", label: "Store Credit / Other" },
] as const;

export const MAX_TENDERS = 4;
const FALLBACK_THRESHOLD = 10_000;
const FALLBACK_ALERT_TEXT =
  "High-value cash transaction threshold exceeded. Anti-money laundering compliance requires customer identification.";

export interface CashAlertThreshold {
  /** 0 switches the check off. */
  thresholdMinor: number;
  text: string;
}

/** The shop's own cash limit, else its region's, else 10,000; with the text shown when it is reached. */
export function cashAlertThreshold(
  profile: Pick<BoutiqueProfile, "cashAlertAmount" | "cashAlertText" | "countryCode">,
): CashAlertThreshold {
  const compliance = getPack(profile.countryCode || "IN").compliance;
  const amount =
    typeof profile.cashAlertAmount === "number" && Number.isFinite(profile.cashAlertAmount)
      ? profile.cashAlertAmount
      : (compliance.cashAlertAmount ?? FALLBACK_THRESHOLD);
  return {
    thresholdMinor: toMinor(amount),
    text: profile.cashAlertText || compliance.cashAlertText || FALLBACK_ALERT_TEXT,
  };
}

/** A share of the balance in whole minor units, halves rounded up: 50% of 5 is 3. */
export function quickFillMinor(balanceMinor: number, fraction: number): number {
  return Math.round(balanceMinor * fraction);
}

/** A tender row of the payment dialog; the amount is the text typed, in major units. */
export interface TenderRow {
  id: string;
  method: string;
  amount: string;
  reference: string;
  notes: string;
}

export function rowMinor(row: Pick<TenderRow, "amount">): number {
  const amount = Number.parseFloat(row.amount);
  return Number.isFinite(amount) && amount > 0 ? toMinor(amount) : 0;
}

export interface PaymentFigures {
  paymentMinor: number;
  remainingMinor: number;
  overMinor: number;
  cashMinor: number;
  alertRaised: boolean;
}

export function paymentFigures(
  rows: readonly TenderRow[],
  balanceDueMinor: number,
  cumulativeCashMinor: number,
  thresholdMinor: number,
): PaymentFigures {
  const paymentMinor = rows.reduce((sum, row) => sum + rowMinor(row), 0);
  const cashMinor = rows
    .filter((row) => row.method.toUpperCase() === "CASH")
    .reduce((sum, row) => sum + rowMinor(row), 0);
  return {
    paymentMinor,
    remainingMinor: Math.max(0, balanceDueMinor - paymentMinor),
    overMinor: Math.max(0, paymentMinor - balanceDueMinor),
    cashMinor,
    alertRaised: thresholdMinor > 0 && cumulativeCashMinor + cashMinor >= thresholdMinor,
  };
}

/** The rows with an amount, in order, as the tenders of one payment. */
export function tendersOf(rows: readonly TenderRow[]): PaymentTender[] {
  return rows
    .filter((row) => rowMinor(row) > 0)
    .map((row) => ({
      amount_minor: rowMinor(row),
      method: row.method,
      kind: "payment" as const,
      ...(row.reference.trim() ? { reference: row.reference.trim() } : {}),
      ...(row.notes.trim() ? { notes: row.notes.trim() } : {}),
    }));
}

export function paymentRefusal(input: {
  paymentMinor: number;
  balanceDueMinor: number;
  alertRaised: boolean;
  idConfirmed: boolean;
  currency: string;
}): string | null {
  if (input.paymentMinor <= 0) return "Payment amount must be greater than zero.";
  if (input.paymentMinor > input.balanceDueMinor) {
    return `Payment exceeds the balance by ${formatMinor(input.paymentMinor - input.balanceDueMinor, input.currency)}.`;
  }
  if (input.alertRaised && !input.idConfirmed) {
    return "Please confirm customer identification verification for high-value cash transaction.";
  }
  return null;
}

export function refundRefusal(input: {
  refundMinor: number;
  paidMinor: number;
  currency: string;
}): string | null {
  if (input.refundMinor <= 0) return "Refund amount must be greater than zero.";
  if (input.refundMinor > input.paidMinor) {
    return `Refund amount cannot exceed the total amount paid (${formatMinor(input.paidMinor, input.currency)}).`;
  }
  return null;
}

/** The note a refund is stored with. */
export function refundNote(reason: string): string {
  return reason.trim() ? `Refund: ${reason.trim()}` : "Customer refund";
}

/**
 * The receipt's number. Rows written before every payment was numbered have none; they show the
 * whole payment id, which is unique, rather than a shortened one that several rows can share.
 */
export function receiptNumberOf(payment: Pick<Payment, "receipt_number" | "id">): string {
  return payment.receipt_number || `RCT-${payment.id}`;
}

const RECEIPT_METHODS: Readonly<Record<string, string>> = {
  CASH: "Cash Payment",
  CARD: "Card Tender",
  BANK_TRANSFER: "Bank Wire / SWIFT",
};

export function receiptMethodText(method: string): string {
  return RECEIPT_METHODS[method] ?? codeLabel("paymentMethod", method);
}
