// The rules of the void and credit-note dialogs, apart from their components.

import type { SalesDocumentLine } from "../model/sales-document";

export const VOID_REASONS = ["Entered in error", "Customer cancelled", "Duplicate", "Other"] as const;
export type VoidReasonChoice = (typeof VOID_REASONS)[number];

/** The reason a void is recorded with: the choice, or for "Other" the text typed (trimmed). */
export function voidReasonOf(choice: VoidReasonChoice, otherText: string): string {
  return choice === "Other" ? otherText.trim() : choice;
}

/** Why the void cannot go ahead, or null. */
export function voidRefusal(hasActivePayments: boolean, reason: string): string | null {
  if (hasActivePayments) return "Cannot void an invoice with active payments. Refund all payments first.";
  if (reason.trim() === "") return "A void reason is mandatory.";
  return null;
}

/** A typed quantity as a whole number between 1 and the line's quantity (1 when it does not read). */
export function creditQuantity(text: string, lineQty: number): number {
  const value = Number.parseInt(text, 10);
  const max = Math.max(1, Math.floor(lineQty) || 1);
  if (!Number.isFinite(value)) return 1;
  return Math.min(max, Math.max(1, value));
}

export interface CreditChoice {
  ticked: boolean;
  qty: number;
}

/** Every line ticked with its whole quantity, as the dialog opens. */
export function initialCreditChoices(lines: readonly SalesDocumentLine[]): Record<string, CreditChoice> {
  return Object.fromEntries(lines.map((line) => [line.id, { ticked: true, qty: line.qty }]));
}

/** Why the credit note cannot be issued yet, or null. */
export function creditRefusal(
  reason: string,
  choices: Readonly<Record<string, CreditChoice>>,
): string | null {
  if (reason.trim() === "") return "A reason for the credit note is mandatory.";
  if (!Object.values(choices).some((choice) => choice.ticked))
    return "Please select at least one item to credit.";
  return null;
}
