// The money rules of workshop jobs: what a cancellation keeps and gives back, the figures the
// detail panels show, what a deposit asks for, and the ranges the dialogs accept. All amounts are
// whole hundredths; percentages are applied exactly, never through binary fractions.

import { div, mul, ratioOf, ratioOfInteger, roundRatioHalfUpToInteger } from "../engine/decimal";
import { fromMinor, storedMinor } from "../engine/money";
import type { SalesDocument } from "../model/sales-document";

export interface CancellationRefund {
  paidMinor: number;
  totalPriceMinor: number;
  cancellationFeePercent: number;
  feeMinor: number;
  refundMinor: number;
}

/** `minor` × `percent` / 100 in whole hundredths, halves upward. */
export function percentOfMinor(minor: number, percent: number): number {
  const product = mul(ratioOfInteger(BigInt(Math.trunc(minor))), ratioOf(percent));
  return Number(roundRatioHalfUpToInteger(div(product, ratioOf(100)), 0));
}

/**
 * The fee kept on a cancellation and what goes back: the fee is the percentage of the total, never
 * more than was paid, and the refund is what was paid less the fee, never below 0.
 */
export function computeCancellationRefund(
  paidMinor: number,
  totalPriceMinor: number,
  feePercent: number,
): CancellationRefund {
  const fee = Math.min(paidMinor, percentOfMinor(totalPriceMinor, feePercent));
  return {
    paidMinor,
    totalPriceMinor,
    cancellationFeePercent: feePercent,
    feeMinor: fee,
    refundMinor: Math.max(0, paidMinor - fee),
  };
}

export interface JobMoney {
  totalMinor: number;
  paidMinor: number;
  balanceMinor: number;
}

/** A panel's figures: the record's total, its payments net of refunds, and what is left. */
export function jobMoney(
  record: Pick<SalesDocument, "engineResult"> | null | undefined,
  payments: readonly { kind?: string | null; amount_minor: number }[],
): JobMoney {
  const totalMinor = storedMinor(record?.engineResult?.grandTotal);
  const paidMinor = payments.reduce(
    (sum, payment) => sum + (payment.kind === "refund" ? -payment.amount_minor : payment.amount_minor),
    0,
  );
  return { totalMinor, paidMinor, balanceMinor: Math.max(0, totalMinor - paidMinor) };
}

/** The deposit asked for: the quoted price in currency units × percent / 100, to the cent. */
export function requiredDeposit(amount: number, percent: number): number {
  const amountMinor = storedMinor(amount);
  return fromMinor(percentOfMinor(amountMinor, Number.isFinite(percent) ? percent : 0));
}

export const PERCENT_RANGE_MESSAGE = "Enter a percentage between 0 and 100.";
export const INSTALMENT_COUNT_MESSAGE = "Enter between 1 and 24 instalments.";

/** Why a percentage field cannot be taken, or null. */
export function percentRefusal(percent: number | null | undefined): string | null {
  const value = percent ?? 0;
  return Number.isFinite(value) && value >= 0 && value <= 100 ? null : PERCENT_RANGE_MESSAGE;
}

/** Why an instalment count cannot be taken, or null; an emptied field or 0 counts as 1. */
export function instalmentCountRefusal(count: number | null | undefined): string | null {
  const value = count === null || count === undefined || count === 0 ? 1 : count;
  return Number.isFinite(value) && value >= 1 && value <= 24 ? null : INSTALMENT_COUNT_MESSAGE;
}
