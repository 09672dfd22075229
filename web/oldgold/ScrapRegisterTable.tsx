import { businessDateOf } from "../engine/dates";
import type { ScrapEntry } from "../data/scrap-register-repository";
import { formatMoney, fromMinor } from "../engine/money";
import { cn } from "../shell/ui/class-names";
import { gramsText, holdState, sellerOf, sourceLabel } from "./scrap-register-view";

const COLUMNS = [
  "Date",
  "Seller / Customer",
  "Description",
  "Purity",
  "Net Weight",
  "Valuation",
  "Source",
  "Hold Period",
];

function HoldCell({ holdUntil, today }: { holdUntil: string | null; today: string }) {
  const hold = holdState(holdUntil, today);
  if (hold.kind === "none") return <span className="text-faint-3">—</span>;
  if (hold.kind === "cleared") return <span className="font-semibold text-success-bright">Cleared</span>;
  return (
    <span title={`Hold mandatory until ${hold.until}`} className="font-semibold text-warning">
      Hold until {hold.until}
    </span>
  );
}

function RegisterRow({ row, currency, today }: { row: ScrapEntry; currency: string; today: string }) {
  const seller = sellerOf(row);
  return (
    <tr className="border-t border-line-faint align-top">
      <td className="px-3 py-2.5 font-mono text-[12px]">{businessDateOf(row.created_at)}</td>
      <td className="px-3 py-2.5">
        <div className="font-semibold">{seller.name || "Walk-in Customer"}</div>
        {seller.phone && <div className="text-[11.5px] text-muted">{seller.phone}</div>}
      </td>
      <td className="px-3 py-2.5">
        <div>{row.description}</div>
        {row.test_method && <div className="text-[11.5px] text-muted">Assay: {row.test_method}</div>}
      </td>
      <td className="px-3 py-2.5">{row.purity || "—"}</td>
      <td className="px-3 py-2.5 text-right font-mono">{gramsText(row.net_grams)}</td>
      <td className="px-3 py-2.5 text-right font-mono">
        {formatMoney(fromMinor(row.valuation_minor), currency)}
      </td>
      <td className="px-3 py-2.5">
        <span
          className={cn(
            "rounded-full px-2 py-0.5 text-[11px] font-semibold",
            row.source === "trade_in" ? "bg-info-wash text-info-deep" : "bg-gold-mist text-amber-text",
          )}
        >
          {sourceLabel(row.source)}
        </span>
      </td>
      <td className="px-3 py-2.5">
        <HoldCell holdUntil={row.hold_until} today={today} />
      </td>
    </tr>
  );
}

export function ScrapRegisterTable({
  rows,
  loading,
  currency,
  today,
}: {
  rows: readonly ScrapEntry[];
  loading: boolean;
  currency: string;
  today: string;
}) {
  if (loading && rows.length === 0) {
    return <p className="py-10 text-center text-[13px] text-muted">Loading scrap register...</p>;
  }
  if (rows.length === 0) {
    return (
      <div className="rounded-xl border border-dashed border-line-strong bg-white py-12 text-center">
        <p className="font-serif text-lg font-bold text-ink">No scrap metal records found</p>
        <p className="mt-1 text-[12.5px] text-muted">
          Trade-ins from issued invoices and direct scrap purchase slips will appear here automatically.
        </p>
      </div>
    );
  }
  return (
    <div className="overflow-x-auto rounded-xl border border-line bg-white">
      <table className="w-full text-[12.5px] text-ink" aria-label="Scrap register">
        <thead className="bg-canvas text-left text-[11px] tracking-wider text-muted-2 uppercase">
          <tr>
            {COLUMNS.map((column) => (
              <th key={column} scope="col" className="px-3 py-2 font-semibold">
                {column}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.map((row) => (
            <RegisterRow key={row.id} row={row} currency={currency} today={today} />
          ))}
        </tbody>
      </table>
    </div>
  );
}
