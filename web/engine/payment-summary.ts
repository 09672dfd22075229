import { today as businessToday } from "./dates";
import { storedMinor } from "./money";

export type PaymentKind = "payment" | "deposit_applied" | "refund";

/** A payment as the ledger reads it: minor units (hundredths) or major units. */
export interface PaymentLike {
  readonly kind?: PaymentKind | string;
  readonly amountMinor?: number;
  readonly amount?: number;
}

export type StatusChip = "Draft" | "Void" | "Credited" | "Paid" | "Overdue" | "Partial" | "Unpaid";

export interface PaymentSummary {
  /** Hundredths of the currency unit, as every stored amount. */
  readonly paidMinor: number;
  readonly balanceMinor: number;
  readonly totalMinor: number;
  readonly isUnpaid: boolean;
  readonly isPartial: boolean;
  readonly isPaid: boolean;
  readonly isOverdue: boolean;
  readonly isCredited: boolean;
  readonly statusChip: StatusChip;
}

function paymentMinor(payment: PaymentLike): number {
  if (typeof payment.amountMinor === "number" && Number.isFinite(payment.amountMinor))
    return payment.amountMinor;
  return storedMinor(payment.amount);
}

function netPaidMinor(payments: readonly PaymentLike[]): number {
  let paid = 0;
  for (const payment of payments) {
    const kind = payment.kind ?? "payment";
    if (kind === "payment" || kind === "deposit_applied") paid += paymentMinor(payment);
    else if (kind === "refund") paid -= paymentMinor(payment);
  }
  return Math.max(0, paid);
}

function isDateText(value: string | null | undefined): value is string {
  return typeof value === "string" && value.trim().length === 10;
}

/**
 * Paid, balance and the status chip of a document from its total and payments, in
 * whole hundredths so the ledger never shows a balance of a fraction of a paisa.
 * `today` is a "YYYY-MM-DD" business date; it defaults to the shop's current local day.
 */
export function summarisePayments(
  total: number,
  payments: readonly PaymentLike[] = [],
  dueDate?: string | null,
  today: string = businessToday(),
  isVoid = false,
  isDraft = false,
  creditedAmount = 0,
): PaymentSummary {
  const totalMinor = storedMinor(total);
  const creditedMinor = storedMinor(creditedAmount);
  const paidMinor = netPaidMinor(Array.isArray(payments) ? payments : []);
  const balanceMinor = Math.max(0, totalMinor - paidMinor - creditedMinor);

  const isPaid = totalMinor > 0 ? paidMinor + creditedMinor >= totalMinor : true;
  const isPartial = paidMinor > 0 && paidMinor + creditedMinor < totalMinor;
  const isUnpaid = paidMinor === 0 && totalMinor - creditedMinor > 0;
  const isCredited = totalMinor > 0 && creditedMinor >= totalMinor;
  const isOverdue =
    isDateText(dueDate) && isDateText(today) && dueDate.trim() < today.trim() && balanceMinor > 0;

  const statusChip: StatusChip = isDraft
    ? "Draft"
    : isVoid
      ? "Void"
      : isCredited
        ? "Credited"
        : isPaid
          ? "Paid"
          : isOverdue
            ? "Overdue"
            : isPartial
              ? "Partial"
              : "Unpaid";

  return {
    paidMinor,
    balanceMinor,
    totalMinor,
    isUnpaid,
    isPartial,
    isPaid,
    isOverdue,
    isCredited,
    statusChip,
  };
}
