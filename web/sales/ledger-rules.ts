// The sales ledger's rules apart from its screen: tabs, filters, date ranges, paging, sorting,
// the status chip of a row and which actions a document offers.

import type { BadgeStatus } from "../shell/feedback/StatusBadge";
import type { StatusChip } from "../engine/payment-summary";
import { codeLabel } from "../model/code-labels";

export const LEDGER_PAGE_SIZE = 25;

export const LEDGER_TABS = [
  { value: "all", label: "All Documents" },
  { value: "invoices", label: "Invoices" },
  { value: "credit_notes", label: "Credit Notes" },
  { value: "quotes", label: "Quotes" },
  { value: "drafts", label: "Drafts" },
] as const;
export type LedgerTab = (typeof LEDGER_TABS)[number]["value"];

export const STATUS_FILTERS = [
  { value: "all", label: "All Statuses" },
  { value: "PAID", label: "Paid in Full" },
  { value: "PARTIALLY_PAID", label: "Partially Paid" },
  { value: "ISSUED", label: "Unpaid / Issued" },
  { value: "VOID", label: "Voided" },
  { value: "DRAFT", label: "Draft" },
] as const;

export const DATE_PRESETS = [
  { value: "all", label: "All Dates" },
  { value: "today", label: "Today" },
  { value: "last7", label: "Last 7 days" },
  { value: "thisMonth", label: "This month" },
  { value: "lastMonth", label: "Last month" },
  { value: "thisYear", label: "This year" },
  { value: "custom", label: "Custom Date Range" },
] as const;
export type DatePreset = (typeof DATE_PRESETS)[number]["value"];

export interface DateRange {
  from?: string;
  to?: string;
}

const utcDate = (moment: Date) => moment.toISOString().slice(0, 10);

/** The bounds a date preset compares document dates with; none for "all" or an empty custom range. */
export function datePresetRange(
  preset: DatePreset,
  now: Date = new Date(),
  custom: { from: string; to: string } = { from: "", to: "" },
): DateRange | undefined {
  const today = utcDate(now);
  const localMidnight = (year: number, month: number, day: number) => utcDate(new Date(year, month, day));
  const year = now.getFullYear();
  const month = now.getMonth();
  switch (preset) {
    case "today":
      return { from: today, to: today };
    case "last7": {
      const weekAgo = new Date(now);
      weekAgo.setDate(weekAgo.getDate() - 7);
      return { from: utcDate(weekAgo), to: today };
    }
    case "thisMonth":
      return { from: localMidnight(year, month, 1), to: today };
    case "lastMonth":
      // Day 0 of this month is the last day of the previous one.
      return { from: localMidnight(year, month - 1, 1), to: localMidnight(year, month, 0) };
    case "thisYear":
      return { from: localMidnight(year, 0, 1), to: today };
    case "custom": {
      if (!custom.from && !custom.to) return undefined;
      return { ...(custom.from ? { from: custom.from } : {}), ...(custom.to ? { to: custom.to } : {}) };
    }
    default:
      return undefined;
  }
}

export type SortColumn = "number" | "date" | "total";
export interface LedgerSort {
  column: SortColumn;
  direction: "asc" | "desc";
}

/** The current column reverses; another column starts descending. */
export function nextSort(current: LedgerSort, column: SortColumn): LedgerSort {
  if (current.column === column) return { column, direction: current.direction === "desc" ? "asc" : "desc" };
  return { column, direction: "desc" };
}

export function ledgerPageCount(total: number): number {
  return Math.max(1, Math.ceil(total / LEDGER_PAGE_SIZE));
}

export function recordsText(count: number): string {
  return count === 1 ? "1 record" : `${count} records`;
}

export function ledgerEmptyText(tab: LedgerTab, filterActive: boolean): { headline: string; text: string } {
  const headline =
    tab === "drafts"
      ? "No Draft Invoices"
      : tab === "credit_notes"
        ? "No Credit Notes"
        : "No Documents Found";
  return {
    headline,
    text: filterActive
      ? "Try adjusting your filters or search keywords."
      : "New bills and credit notes will appear here once created.",
  };
}

/** The badge style of each chip `summarisePayments` names; any other name looks like a draft. */
export const STATUS_CHIP_KEYS: Readonly<Record<StatusChip, BadgeStatus>> = {
  Paid: "paid",
  Partial: "partial",
  Unpaid: "unpaid",
  Overdue: "overdue",
  Void: "void",
  Credited: "void",
  Draft: "draft",
};

export function chipStyle(chip: string): BadgeStatus {
  return Object.hasOwn(STATUS_CHIP_KEYS, chip) ? STATUS_CHIP_KEYS[chip as StatusChip] : "draft";
}

export interface LedgerChip {
  label: string;
  style: BadgeStatus;
}

const QUOTE_CHIPS: Readonly<Record<string, LedgerChip>> = {
  draft: { label: "Draft", style: "draft" },
  accepted: { label: "Accepted", style: "paid" },
  converted: { label: "Converted", style: "paid" },
  declined: { label: "Declined", style: "void" },
  expired: { label: "Expired", style: "void" },
};

type ChipRow = { type: string; status: string; is_locked: number | null; pipeline_status?: string | null };

export const isDraftRow = (row: Pick<ChipRow, "status" | "is_locked">) =>
  row.status.toUpperCase() === "DRAFT" || row.is_locked !== 1;
export const isVoidRow = (row: Pick<ChipRow, "status">) =>
  ["VOID", "CANCELLED"].includes(row.status.toUpperCase());

/**
 * The shop's own papers, kept in the ledger beside the bills: nobody owes anything on them, so
 * they carry a chip naming what they are instead of a payment status, and no balance.
 */
const SHOP_PAPERS: ReadonlySet<string> = new Set(["DAY_END", "PURCHASE_SLIP", "APPRAISAL"]);

/** The chip of one of the shop's own papers (a Z report, purchase slip or certificate); null for a bill. */
export function recordChip(type: string): LedgerChip | null {
  return SHOP_PAPERS.has(type) ? { label: codeLabel("docType", type), style: "issued" } : null;
}

/** Whether a row shows what was paid and what is owed: not on quotations nor the shop's own papers. */
export function showsBalance(type: string): boolean {
  return type !== "QUOTE" && recordChip(type) === null;
}

/** The status chip of a list row. */
export function ledgerRowChip(row: ChipRow): LedgerChip {
  if (row.type === "QUOTE") {
    const status = (row.pipeline_status || (row.is_locked === 1 ? "sent" : "draft")).toLowerCase();
    return QUOTE_CHIPS[status] ?? { label: "Sent", style: "partial" };
  }
  const record = recordChip(row.type);
  if (record) return isVoidRow(row) ? { label: "Void", style: "void" } : record;
  if (isDraftRow(row)) return { label: "Draft", style: "draft" };
  if (isVoidRow(row)) return { label: "Void", style: "void" };
  const status = row.status.toUpperCase();
  if (status === "PAID") return { label: "Paid", style: "paid" };
  if (status === "PARTIALLY_PAID") return { label: "Partial", style: "partial" };
  return { label: "Unpaid", style: "unpaid" };
}

/** Row types money is taken on: invoices and the work a customer pays for as it goes. */
export const PAYABLE_TYPES: ReadonlySet<string> = new Set(["INVOICE", "ORDER", "REPAIR", "LAYAWAY"]);

/**
 * Why money may not be taken on a document, or null when it may: only an issued invoice, order,
 * repair or layaway that is not void takes payments.
 */
export function paymentNotTakenReason(
  row: Pick<ChipRow, "type" | "status" | "is_locked"> & { id: string; number: string | null },
): string | null {
  const name = row.number || row.id;
  if (isVoidRow(row)) return `Document ${name} is void; it takes no payments.`;
  if (isDraftRow(row)) return `Document ${name} is a draft; payments are taken once it is issued.`;
  if (!PAYABLE_TYPES.has(row.type)) {
    const kind = row.type.toLowerCase().replace(/_/g, " ");
    return `No payment can be taken on ${kind} ${name}: only invoices, orders, repairs and layaways take payments.`;
  }
  return null;
}

export type DocumentAction =
  | "deleteDraft"
  | "openInEditor"
  | "convertQuote"
  | "markAccepted"
  | "markDeclined"
  | "print"
  | "duplicate"
  | "recordPayment"
  | "reprintCurrent"
  | "creditNote"
  | "void"
  | "printVoid"
  | "duplicateToDraft";

export interface ActionInput {
  type: string;
  status: string;
  is_locked: number | null;
  /** The quotation's status (`quoteStatusOf`), for quotations. */
  quoteStatus?: string | null;
  isQuotation: boolean;
  /** The acting user's permissions by action. */
  allowed: (action: "recordPayment" | "voidInvoice" | "issueCreditNote") => boolean;
}

/**
 * The foot actions of a document. Money moves only on what a customer owes (never on a credit
 * note, quotation or day-end report), a credit note only against an invoice, and each only when
 * the acting user may do it.
 */
export function documentActions(input: ActionInput): DocumentAction[] {
  const draft = isDraftRow(input);
  if (draft) return ["deleteDraft", "openInEditor"];
  if (input.isQuotation) {
    const status = input.quoteStatus ?? "";
    return [
      ...(status !== "converted" ? (["convertQuote"] as const) : []),
      ...(status === "sent" ? (["markAccepted", "markDeclined"] as const) : []),
      "print",
      "duplicate",
    ];
  }
  if (isVoidRow(input)) return ["printVoid", "duplicateToDraft"];
  const actions: DocumentAction[] = [];
  if (paymentNotTakenReason({ ...input, id: "", number: null }) === null && input.allowed("recordPayment"))
    actions.push("recordPayment");
  actions.push("print", "reprintCurrent");
  if (input.type === "INVOICE" && input.allowed("issueCreditNote")) actions.push("creditNote");
  if (input.allowed("voidInvoice")) actions.push("void");
  actions.push("duplicate");
  return actions;
}
