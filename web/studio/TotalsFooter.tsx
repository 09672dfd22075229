import { memo, useState } from "react";
import { formatMoney } from "../engine/money";
import type { DocumentTotals } from "../engine/totals";

/** The bill's totals at the foot of the left column; a click opens the calculation ledger. */
export const TotalsFooter = memo(function TotalsFooter({
  totals,
  currency,
}: {
  totals: DocumentTotals;
  currency: string;
}) {
  const [ledgerOpen, setLedgerOpen] = useState(false);
  const money = (amount: number) => formatMoney(amount, currency);
  return (
    <footer role="region" className="sticky bottom-0 border-t border-line bg-white" aria-label="Bill totals">
      {ledgerOpen && (
        <section
          aria-label="Tax & Calculation Ledger"
          className="border-b border-line bg-surface-3 px-5 py-3 text-[12.5px]"
        >
          <div className="mb-2 flex justify-between font-bold">
            Tax &amp; Calculation Ledger
            <button
              type="button"
              className="text-[12px] font-semibold text-gold-deep"
              onClick={() => setLedgerOpen(false)}
            >
              Close
            </button>
          </div>
          <dl className="space-y-1">
            <LedgerRow label="Items Subtotal:" value={money(totals.subtotal)} />
            {totals.discountTotal > 0 && (
              <LedgerRow label="Invoice Discount:" value={`-${money(totals.discountTotal)}`} />
            )}
            {totals.taxSummary.map((row) => (
              <LedgerRow
                key={`${row.componentName}-${row.ratePercent}`}
                label={`${row.componentName} (on ${money(row.taxableBase)}):`}
                value={money(row.taxAmount)}
              />
            ))}
            {totals.tradeInApplied > 0 && (
              <LedgerRow label="Trade-in Credit Applied:" value={`-${money(totals.tradeInApplied)}`} />
            )}
            {totals.creditCarryOver > 0 && (
              <LedgerRow label="Shop owes customer:" value={money(totals.creditCarryOver)} />
            )}
            {totals.roundOff !== 0 && (
              <LedgerRow
                label="Rounding Adjustment:"
                value={`${totals.roundOff > 0 ? "+" : ""}${money(totals.roundOff)}`}
              />
            )}
          </dl>
        </section>
      )}
      <button
        type="button"
        aria-expanded={ledgerOpen}
        onClick={() => setLedgerOpen((open) => !open)}
        className="flex w-full items-center justify-between px-5 py-3 text-start"
      >
        <span className="text-[12px] text-muted">
          Tax Breakdown
          <span className="block text-[13px] font-semibold text-ink">Tax: {money(totals.taxTotal)}</span>
        </span>
        <span className="text-end">
          <span className="block text-[12px] text-muted">Total</span>
          <span className="font-serif text-xl font-bold" data-testid="grand-total">
            {money(totals.grandTotal)}
          </span>
          {totals.tradeInApplied > 0 && (
            <span className="block text-[12px]">
              Amount Payable <strong data-testid="amount-payable">{money(totals.amountPayable)}</strong>
            </span>
          )}
          {totals.creditCarryOver > 0 && (
            <span className="block text-[12px]">
              Shop owes customer: <strong data-testid="shop-owes">{money(totals.creditCarryOver)}</strong>
            </span>
          )}
        </span>
      </button>
    </footer>
  );
});

function LedgerRow({ label, value }: { label: string; value: string }) {
  return (
    <div className="flex justify-between gap-4">
      <dt>{label}</dt>
      <dd className="font-semibold">{value}</dd>
    </div>
  );
}
