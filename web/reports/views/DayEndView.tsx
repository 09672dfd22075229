import { AlertTriangle, Lock, LockOpen } from "lucide-react";
import { Button } from "../../shell/ui/Button";
import { cn } from "../../shell/ui/class-names";
import type { DayEndReport } from "../day-end";
import { Panel, moneyText } from "./report-parts";
import { codeLabel } from "../../model/code-labels";

export interface DayEndViewProps {
  report: DayEndReport;
  currency: string;
  /** Absent when the user may not close or reopen days. */
  onClose?: () => void;
  onReopen?: () => void;
}

function Line({ label, value, strong }: { label: string; value: string; strong?: boolean }) {
  return (
    <div
      className={cn(
        "flex justify-between py-1 text-[12.5px]",
        strong && "border-t border-line pt-2 font-bold",
      )}
    >
      <span className="text-muted">{label}</span>
      <span className="tabular-nums text-ink">{value}</span>
    </div>
  );
}

export function DayEndView({ report, currency, onClose, onReopen }: DayEndViewProps) {
  const money = (minor: number) => moneyText(minor, currency);
  const { sales, payments } = report;
  return (
    <div className="space-y-4">
      <header className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <h3 className="flex items-center gap-2 font-serif text-[18px] font-semibold text-ink">
            Day-End (Z) Report — {report.date}
            <span
              className={cn(
                "rounded-full px-2.5 py-0.5 text-[11px] font-bold",
                report.isClosed ? "bg-success-wash text-success" : "bg-warning-wash text-warning",
              )}
            >
              {report.isClosed ? `Closed as ${report.closedNumber}` : "Open (Trading)"}
            </span>
          </h3>
          <p className="text-[12px] text-muted-2">
            {report.isClosed
              ? `Locked permanently on ${(report.closedAt ?? "").replace("T", " ").slice(0, 16)}`
              : "Live figures up to this moment. Closing generates an irreversible Z-Report record."}
          </p>
          {report.figuresChangedSinceClosing && (
            <p role="status" className="mt-1 flex items-center gap-1 text-[12px] font-semibold text-warning">
              <AlertTriangle className="size-3.5" aria-hidden /> Figures changed since closing
            </p>
          )}
        </div>
        <div className="no-print">
          {report.isClosed
            ? onReopen && (
                <Button variant="outline" icon={<LockOpen className="size-4" />} onClick={onReopen}>
                  Reopen Day
                </Button>
              )
            : onClose && (
                <Button variant="primary" icon={<Lock className="size-4" />} onClick={onClose}>
                  Close Day (Z-Report)
                </Button>
              )}
        </div>
      </header>
      <div className="grid gap-4 lg:grid-cols-3">
        <Panel title="Cash Drawer Reconciliation">
          <Line label="Opening Float" value={money(report.openingFloatMinor)} />
          <Line label="Cash Received" value={money(payments.cashSalesMinor)} />
          <Line label="Cash Refunded" value={`-${money(payments.cashRefundsMinor)}`} />
          <Line label="Net Cash Sales" value={money(payments.cashSalesMinor - payments.cashRefundsMinor)} />
          <Line label="Cash Paid for Old Gold" value={`-${money(payments.cashPaidForOldGoldMinor)}`} />
          <Line label="Expected Cash" value={money(report.expectedCashMinor)} />
          <div className="flex justify-between border-t border-line pt-2 text-[12.5px] font-bold">
            <span className="text-muted">Till Variance</span>
            <span className={report.varianceStatus === "matched" ? "text-success" : "text-danger"}>
              {money(report.varianceMinor)} ({report.varianceStatus})
            </span>
          </div>
        </Panel>
        <Panel title="Sales Breakdown">
          <Line label="Invoices Issued:" value={String(sales.invoicesCount)} />
          <Line label="Gross Sales (Subtotal):" value={money(sales.grossSalesMinor)} />
          <Line label="Discounts Allowed:" value={`-${money(sales.discountMinor)}`} />
          <Line label="Net Taxable Sales:" value={money(sales.netSalesMinor)} />
          <Line label="Tax Collected:" value={money(sales.taxMinor)} />
          <Line
            label={`Credit Notes (${sales.creditNotesCount}):`}
            value={`-${money(sales.creditNotesTotalMinor)}`}
          />
          <Line label="Total Net Revenue:" value={money(sales.totalNetRevenueMinor)} strong />
        </Panel>
        <Panel title="Payments Tendered By Method">
          {payments.byMethod.length === 0 ? (
            <p className="text-[12.5px] text-muted-2">No payments recorded on this date.</p>
          ) : (
            payments.byMethod.map((method) => (
              <Line
                key={method.method}
                label={codeLabel("paymentMethod", method.method)}
                value={`${money(method.netMinor)}${method.refundsMinor > 0 ? ` (-${money(method.refundsMinor)} refund)` : ""}`}
              />
            ))
          )}
          <Line label="Net Cash & Card Tendered:" value={money(payments.totalNetPaymentsMinor)} strong />
        </Panel>
      </div>
      <div className="grid grid-cols-2 gap-3 lg:grid-cols-4">
        {[
          ["Voided Invoices", `${report.voidedInvoices.count} (${money(report.voidedInvoices.totalMinor)})`],
          ["Trade-Ins / Scrap", `${report.tradeIns.count} (${money(report.tradeIns.totalScrapValueMinor)})`],
          ["New Customers Added", String(report.newCustomersCount)],
          ["Pieces Sold", String(report.itemsSoldCount)],
        ].map(([label, value]) => (
          <div key={label} className="rounded-xl border border-line bg-white p-3">
            <p className="text-[11px] font-semibold uppercase tracking-wide text-muted-2">{label}</p>
            <p className="mt-1 text-[14px] font-semibold text-ink">{value}</p>
          </div>
        ))}
      </div>
    </div>
  );
}
