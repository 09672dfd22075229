// What a document is owed and has been paid the moment it is issued. Every amount is whole
// hundredths. Three things settle a bill at issue: payments already recorded against the draft
// (deposits moved onto it from an order, repair or layaway), the old gold taken in exchange, and
// the payment taken in the issue dialog, which is cut to what is still due.

import { storedMinor } from "../engine/money";
import { type SalesDocument, readTradeIn } from "../model/sales-document";

/** The payment taken in the issue dialog. */
export interface PaymentAtIssue {
  /** Whole minor units at two decimals. */
  amountMinor: number;
  method: string;
  reference?: string;
  notes?: string;
}

export interface IssueSettlement {
  totalMinor: number;
  /** The trade-in's value set against the total; written as a settlement row of its own. */
  tradeInMinor: number;
  /** The dialog's payment as recorded, or null when none is recorded. */
  cashMinor: number | null;
  priorPaidMinor: number;
  paidMinor: number;
  balanceMinor: number;
  /** What the shop owes the buyer: old gold or deposits worth more than the bill. */
  shopOwesMinor: number;
  status: "ISSUED" | "PARTIALLY_PAID" | "PAID";
}

/**
 * The trade-in credit set against the grand total, and the part of it beyond the total. The
 * totals know both when they were computed with the trade-in; an older record without them
 * sets the entries' valuations against the total.
 */
export function tradeInSettlement(document: SalesDocument): {
  againstTotalMinor: number;
  excessMinor: number;
} {
  const totals = document.engineResult ?? ({} as Partial<SalesDocument["engineResult"]>);
  const totalMinor = storedMinor(totals.grandTotal);
  if (typeof totals.amountPayable === "number" && Number.isFinite(totals.amountPayable)) {
    return {
      againstTotalMinor: Math.max(0, totalMinor - storedMinor(totals.amountPayable)),
      excessMinor: Math.max(0, storedMinor(totals.creditCarryOver)),
    };
  }
  const creditMinor = (document.tradeIns ?? []).reduce(
    (sum, entry) => sum + storedMinor(readTradeIn(entry).valuation),
    0,
  );
  return {
    againstTotalMinor: Math.min(Math.max(0, totalMinor), creditMinor),
    excessMinor: Math.max(0, creditMinor - Math.max(0, totalMinor)),
  };
}

/**
 * The settlement of a document at issue. Quotations are never paid; a payment larger than what
 * is due is recorded as what is due, so nothing is ever counted twice.
 */
export function settleAtIssue(
  document: SalesDocument,
  priorPaidMinor: number,
  payment: PaymentAtIssue | undefined,
): IssueSettlement {
  const totalMinor = storedMinor(document.engineResult?.grandTotal);
  const paid = document.docType !== "quote";
  const tradeIn = paid ? tradeInSettlement(document) : { againstTotalMinor: 0, excessMinor: 0 };
  const prior = paid ? priorPaidMinor : 0;
  const dueAfterCredits = Math.max(0, totalMinor - tradeIn.againstTotalMinor - prior);
  const cashMinor =
    paid && payment && payment.amountMinor > 0
      ? Math.min(Math.trunc(payment.amountMinor), dueAfterCredits)
      : null;
  const paidMinor = prior + tradeIn.againstTotalMinor + (cashMinor ?? 0);
  const balanceMinor = Math.max(0, totalMinor - paidMinor);
  const settled = cashMinor !== null || tradeIn.againstTotalMinor > 0 || prior > 0;
  return {
    totalMinor,
    tradeInMinor: tradeIn.againstTotalMinor,
    cashMinor,
    priorPaidMinor: prior,
    paidMinor,
    balanceMinor,
    shopOwesMinor: tradeIn.excessMinor + Math.max(0, paidMinor - totalMinor),
    status: !settled ? "ISSUED" : balanceMinor === 0 ? "PAID" : "PARTIALLY_PAID",
  };
}
