// The words a person reads for the codes the program stores: payment methods, statuses, kinds of
// document, making methods, sources and roles. Screens, receipts, reports and bills all go through
// this one table, so "DIGITAL_WALLET" or "per_unit" never reaches a counter or a customer.

import { OWNER_USER_ID, type StaffUser } from "./staff-user";

const LABELS = {
  paymentMethod: {
    CASH: "Cash",
    CARD: "Card",
    BANK_TRANSFER: "Bank Transfer",
    CHEQUE: "Cheque",
    DIGITAL_WALLET: "Digital Wallet",
    UPI: "UPI",
    OTHER: "Other",
    // Old gold taken in exchange and credited against the bill.
    TRADE_IN: "Old gold",
  },
  makingMethod: {
    per_unit: "Per Gram",
    flat: "Flat Amount",
    percent: "Percentage",
  },
  stockStatus: {
    in_stock: "In Stock",
    reserved: "Reserved",
    memo_out: "On Memo",
    on_hold: "On Hold",
    repair: "In Repair",
    sold: "Sold",
    scrapped: "Scrapped",
  },
  docType: {
    invoice: "Invoice",
    credit_note: "Credit Note",
    quote: "Quotation",
    order: "Order",
    repair: "Repair",
    layaway: "Layaway",
    appraisal: "Appraisal",
    day_end: "Z Report",
    purchase_slip: "Purchase Slip",
  },
  documentStatus: {
    DRAFT: "Draft",
    ISSUED: "Issued",
    PARTIALLY_PAID: "Partially Paid",
    PAID: "Paid",
    VOID: "Void",
    CANCELLED: "Cancelled",
    COMPLETED: "Completed",
  },
  paymentKind: {
    payment: "Payment",
    refund: "Refund",
    deposit_applied: "Deposit Applied",
  },
  scrapSource: {
    trade_in: "Trade-In",
    purchase: "Scrap Purchase",
  },
  staffRole: {
    owner: "Owner",
    manager: "Manager",
    cashier: "Cashier",
  },
} as const satisfies Record<string, Record<string, string>>;

export type CodeKind = keyof typeof LABELS;

/** Every code of a kind the table knows, as the program writes it. */
export function knownCodes(kind: CodeKind): string[] {
  return Object.keys(LABELS[kind]);
}

// Stored codes come in either case ("CASH", "cash"; a row type "DAY_END" for the kind "day_end"),
// so the table is read without regard to case.
const BY_FOLDED_CODE: Record<CodeKind, Map<string, string>> = Object.fromEntries(
  Object.entries(LABELS).map(([kind, labels]) => [
    kind,
    new Map(Object.entries(labels).map(([code, label]) => [code.toLowerCase(), label])),
  ]),
) as Record<CodeKind, Map<string, string>>;

/** A code the table does not know, as words: "gift_voucher" -> "Gift voucher". */
function codeAsWords(code: string): string {
  const words = code.replace(/[_-]+/g, " ").trim().toLowerCase();
  return words.charAt(0).toUpperCase() + words.slice(1);
}

/** The words for a stored code; a code the table does not know (older data, a legacy import) is written as words. */
export function codeLabel(kind: CodeKind, code: string | null | undefined): string {
  const trimmed = (code ?? "").trim();
  if (!trimmed) return "";
  return BY_FOLDED_CODE[kind].get(trimmed.toLowerCase()) ?? codeAsWords(trimmed);
}

/**
 * The name of the staff member a stored user id stands for. Entries written without a user, or by
 * the seeded owner account before it was named, read "Owner"; an id no longer on the staff list is
 * shown as it is, so the record still says who it was.
 */
export function staffLabel(
  userId: string | null | undefined,
  staff: readonly Pick<StaffUser, "id" | "name">[],
): string {
  const stored = (userId ?? "").trim();
  const id = !stored || stored === "owner" ? OWNER_USER_ID : stored;
  const member = staff.find((candidate) => candidate.id === id);
  if (member?.name.trim()) return member.name;
  return id === OWNER_USER_ID ? "Owner" : id;
}
