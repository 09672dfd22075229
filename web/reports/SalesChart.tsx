import { useState } from "react";
import { formatMinor } from "../engine/money";
import { cn } from "../shell/ui/class-names";
import type { SalesDay } from "./dashboard-metrics";

const GRID_SHARES = [0, 0.33, 0.66, 1];
const MIN_TOP_MINOR = 10_000;
const MIN_BAR_PERCENT = 4;

/** Whole units of the shop's currency, for the chart's axis. */
function axisLabel(minor: number, currency: string): string {
  return formatMinor(Math.round(minor / 100) * 100, currency).replace(/\.00$/, "");
}

/** Thirty days of net revenue as bars, today's dark; a bar shows its day and amount on hover or focus. */
export function SalesChart({ days, currency }: { days: SalesDay[]; currency: string }) {
  const [shown, setShown] = useState<SalesDay | null>(null);
  const top = Math.max(MIN_TOP_MINOR, ...days.map((day) => day.amountMinor));
  return (
    <section aria-label="Sales, Last 30 Days" className="rounded-xl border border-line bg-white p-4">
      <header className="mb-3 flex items-start justify-between">
        <div>
          <h3 className="text-[14px] font-bold text-ink">Sales, Last 30 Days</h3>
          <p className="text-[11.5px] text-muted-2">Daily net revenue in {currency}</p>
        </div>
        <div className="flex gap-3 text-[11px] text-muted">
          <span className="flex items-center gap-1">
            <span className="size-2.5 rounded-sm bg-gold" /> Past Days
          </span>
          <span className="flex items-center gap-1">
            <span className="size-2.5 rounded-sm bg-ink" /> Today
          </span>
        </div>
      </header>
      <p aria-live="polite" className="h-5 text-[12px] font-semibold text-ink">
        {shown ? `${shown.dayLabel}: ${formatMinor(shown.amountMinor, currency)}` : ""}
      </p>
      <div className="relative h-44">
        {GRID_SHARES.map((share) => (
          <div
            key={share}
            className="absolute inset-x-0 border-t border-dashed border-line"
            style={{ bottom: `${share * 100}%` }}
          >
            <span className="absolute -top-2 start-0 bg-white pe-1 text-[10px] text-faint">
              {axisLabel(top * share, currency)}
            </span>
          </div>
        ))}
        <div className="absolute inset-y-0 end-0 start-14 flex items-end gap-[3px]">
          {days.map((day) => (
            <button
              key={day.date}
              type="button"
              aria-label={`${day.dayLabel}: ${formatMinor(day.amountMinor, currency)}`}
              onMouseEnter={() => setShown(day)}
              onMouseLeave={() => setShown(null)}
              onFocus={() => setShown(day)}
              onBlur={() => setShown(null)}
              className={cn("flex-1 rounded-t-sm", day.isToday ? "bg-ink" : "bg-gold")}
              style={{ height: `${Math.max(MIN_BAR_PERCENT, (day.amountMinor / top) * 100)}%` }}
            />
          ))}
        </div>
      </div>
      <div className="ms-14 mt-1 flex justify-between text-[10px] text-faint">
        <span>{days[0]?.date.slice(5)}</span>
        <span>{days[14]?.date.slice(5)}</span>
        <span>{days[days.length - 1]?.date.slice(5)}</span>
      </div>
    </section>
  );
}
