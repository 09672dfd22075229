import { Printer } from "lucide-react";
import type { AuditEntry } from "../data/audit-repository";
import type { Payment } from "../data/payment-repository";
import { formatMinor, formatMoney } from "../engine/money";
import { Button } from "../shell/ui/Button";
import { cardClasses, cardTitleClasses, mutedTextClasses } from "../shell/ui/form-look";
import type { SalesDocument } from "../model/sales-document";
import { showsBalance } from "./ledger-rules";
import type { DocumentDetail } from "./load-document-detail";
import { codeLabel, staffLabel } from "../model/code-labels";
import type { StaffUser } from "../model/staff-user";

function Line({ label, value }: { label: string; value: string }) {
  return (
    <div className="flex justify-between gap-3">
      <dt className="text-muted-3">{label}</dt>
      <dd className="text-right font-semibold text-ink">{value}</dd>
    </div>
  );
}

export function DetailSummary({ detail, currency }: { detail: DocumentDetail; currency: string }) {
  const { row, record } = detail;
  const money = (minor: number) => formatMinor(minor, currency);
  return (
    <section className={cardClasses} aria-label="Document Summary">
      <h3 className={cardTitleClasses}>Document Summary</h3>
      <dl className="space-y-1 text-[12.5px]">
        <Line label="Client:" value={detail.customerName} />
        <Line label={detail.isQuotation ? "Quote Date:" : "Issue Date:"} value={row.date} />
        {!detail.isQuotation && row.due_date && <Line label="Due Date:" value={row.due_date} />}
        {detail.isQuotation ? (
          <>
            {record?.validUntil && <Line label="Valid Until:" value={record.validUntil} />}
            <Line
              label="Metal Rate Policy:"
              value={record?.lockMetalPrices ? "Locked until expiry" : "Floating spot rates"}
            />
            <Line label="Quoted Amount:" value={money(row.total_minor)} />
            {record?.quoteStatus === "converted" && record.relatedId && (
              <Line label="Converted to Invoice:" value={record.relatedId} />
            )}
          </>
        ) : (
          <>
            <Line label="Total Amount:" value={money(row.total_minor)} />
            {showsBalance(row.type) && (
              <>
                <Line label="Paid So Far:" value={money(detail.netPaidMinor)} />
                <Line label="Balance Due:" value={money(row.balance_due_minor)} />
              </>
            )}
          </>
        )}
        {row.void_reason && <Line label="Void Reason:" value={row.void_reason} />}
      </dl>
    </section>
  );
}

export function LineItems({ record, currency }: { record: SalesDocument | null; currency: string }) {
  const lines = record?.lines ?? [];
  if (lines.length === 0) return null;
  return (
    <section className={cardClasses}>
      <h3 className={cardTitleClasses}>Line Items ({lines.length})</h3>
      <ul className="space-y-2 text-[12.5px]">
        {lines.map((line) => (
          <li key={line.id} className="flex justify-between gap-3">
            <div>
              <p className="font-semibold">{line.name}</p>
              <p className={mutedTextClasses}>
                {[line.purity, `${line.qty}x`, `${line.grossGrams ?? 0}g`].filter(Boolean).join(" · ")}
              </p>
            </div>
            <span>{formatMoney(Number(line.lineBase ?? 0), currency)}</span>
          </li>
        ))}
      </ul>
    </section>
  );
}

export function PaymentsTimeline({
  detail,
  currency,
  canRefund,
  onRefund,
  onReceipt,
}: {
  detail: DocumentDetail;
  currency: string;
  canRefund: boolean;
  onRefund: () => void;
  onReceipt: (payment: Payment) => void;
}) {
  return (
    <section className={cardClasses} aria-label="Payments Timeline">
      <div className="flex items-center justify-between">
        <h3 className={cardTitleClasses}>Payments Timeline</h3>
        {canRefund && !detail.isDraft && !detail.isVoid && detail.netPaidMinor > 0 && (
          <button
            type="button"
            className="text-[12px] font-semibold text-danger underline"
            onClick={onRefund}
          >
            Issue Refund
          </button>
        )}
      </div>
      {detail.payments.length === 0 ? (
        <p className={mutedTextClasses}>No payments recorded yet.</p>
      ) : (
        <ul className="space-y-2 text-[12.5px]">
          {detail.payments.map((payment) => {
            const refund = payment.kind === "refund";
            return (
              <li
                key={payment.id}
                className="flex items-center justify-between gap-3 border-t border-line pt-2"
              >
                <div>
                  <p className="font-semibold">
                    {refund ? "Refund" : codeLabel("paymentMethod", payment.method)}
                  </p>
                  <p className={mutedTextClasses}>
                    {[payment.date, payment.reference && `Ref: ${payment.reference}`, payment.receipt_number]
                      .filter(Boolean)
                      .join(" · ")}
                  </p>
                </div>
                <span className="font-semibold">
                  {refund ? "-" : ""}
                  {formatMinor(payment.amount_minor, currency)}
                </span>
                <Button
                  size="sm"
                  variant="secondary"
                  icon={<Printer className="size-3.5" aria-hidden="true" />}
                  onClick={() => onReceipt(payment)}
                >
                  Print Receipt
                </Button>
              </li>
            );
          })}
        </ul>
      )}
    </section>
  );
}

export function AuditLog({
  entries,
  staff,
}: {
  entries: readonly AuditEntry[];
  staff: readonly StaffUser[];
}) {
  return (
    <section className={cardClasses}>
      <h3 className={cardTitleClasses}>Audit Log ({entries.length})</h3>
      {entries.length === 0 ? (
        <p className={mutedTextClasses}>No audit entries yet.</p>
      ) : (
        <ul className="space-y-1.5 text-[11.5px]">
          {entries.map((entry) => (
            <li key={entry.id}>
              <p>
                <span className="font-semibold">{entry.action}</span>{" "}
                {entry.timestamp.replace("T", " ").slice(0, 19)}
                {" · User: "}
                {staffLabel(entry.user_id, staff)}
              </p>
              {entry.payload_json && <p className="truncate text-muted-3">{entry.payload_json}</p>}
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
