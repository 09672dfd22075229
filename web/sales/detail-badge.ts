// The status badge of the ledger's detail panel: a quotation's pipeline word, the kind of one of
// the shop's own papers, else the payment chip worked out from the document's own payments.

import { today } from "../engine/dates";
import { summarisePayments } from "../engine/payment-summary";
import type { BadgeStatus } from "../shell/feedback/StatusBadge";
import { chipStyle, type LedgerChip, recordChip } from "./ledger-rules";
import type { DocumentDetail } from "./load-document-detail";
import { quoteStatusOf } from "./quotations";

const QUOTE_STYLES: Readonly<Record<string, BadgeStatus>> = {
  accepted: "paid",
  converted: "paid",
  declined: "void",
  expired: "void",
  sent: "partial",
};

export function detailBadge(detail: DocumentDetail, day: string = today()): LedgerChip {
  const { row, record } = detail;
  if (detail.isQuotation) {
    const status = record
      ? quoteStatusOf(record, day)
      : row.pipeline_status || (detail.isDraft ? "draft" : "sent");
    return {
      label: status.charAt(0).toUpperCase() + status.slice(1),
      style: QUOTE_STYLES[status] ?? "draft",
    };
  }
  const paper = recordChip(row.type);
  if (paper) return detail.isVoid ? { label: "Void", style: "void" } : paper;
  const summary = summarisePayments(
    row.total_minor / 100,
    detail.payments.map((payment) => ({ kind: payment.kind, amountMinor: payment.amount_minor })),
    row.due_date,
    day,
    detail.isVoid,
    detail.isDraft,
  );
  return { label: summary.statusChip, style: chipStyle(summary.statusChip) };
}
