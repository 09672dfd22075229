import { ArrowDownRight, ArrowUpRight, CheckCircle2, Plus, RefreshCw } from "lucide-react";
import { errorText } from "../model/error-text";
import { useEffect, useState } from "react";
import { getDriver } from "../data/get-driver";
import { onStoredDataChange } from "../data/stored-data-signal";
import { formatMinor } from "../engine/money";
import type { BoutiqueProfile } from "../model/boutique-profile";
import { Button } from "../shell/ui/Button";
import { cn } from "../shell/ui/class-names";
import { type DashboardMetrics, type DashboardStat, getDashboardMetrics } from "./dashboard-metrics";
import { SalesChart } from "./SalesChart";
import { shopCurrency } from "../model/boutique-profile";

type Route = "sales" | "orders" | "stock" | "reports";

export interface ExecutiveDashboardProps {
  profile: BoutiqueProfile;
  onNavigate: (route: Route) => void;
  onOpenRateEditor: () => void;
  onNewInvoice: () => void;
}

const REFRESH_MS = 60_000;

/** How the shop is doing today and what needs doing. */
export function ExecutiveDashboard({
  profile,
  onNavigate,
  onOpenRateEditor,
  onNewInvoice,
}: ExecutiveDashboardProps) {
  const currency = shopCurrency(profile);
  const [metrics, setMetrics] = useState<DashboardMetrics | null>(null);
  const [error, setError] = useState<string | null>(null);
  const [loads, setLoads] = useState(0);
  // Figures change under the screen when rates are saved, the shop is set up or a bill is paid in
  // a dialog over it: each stored change loads them again, without the placeholder.
  const [changes, setChanges] = useState(0);
  useEffect(() => onStoredDataChange(() => setChanges((count) => count + 1)), []);

  useEffect(() => {
    let current = true;
    const load = () =>
      getDriver()
        .then((driver) => getDashboardMetrics(driver, new Date(), currency))
        .then(
          (loaded) => {
            if (!current) return;
            setMetrics(loaded);
            setError(null);
          },
          (failure: unknown) => {
            if (current) setError(errorText(failure, "Unknown error occurred."));
          },
        );
    void load();
    const timer = window.setInterval(() => void load(), REFRESH_MS);
    return () => {
      current = false;
      window.clearInterval(timer);
    };
  }, [currency, loads, changes]);

  // "Refresh" shows the placeholder again until the new figures are in.
  const refresh = () => {
    setMetrics(null);
    setLoads((count) => count + 1);
  };

  if (error) {
    return (
      <div
        role="alert"
        className="mx-auto mt-16 max-w-md rounded-xl border border-danger-line bg-danger-wash p-6 text-center"
      >
        <h2 className="font-serif text-[18px] font-semibold text-danger">Unable to load dashboard</h2>
        <p className="mt-1 text-[12.5px] text-danger">{error}</p>
        <Button className="mt-4" variant="primary" onClick={refresh}>
          Retry
        </Button>
      </div>
    );
  }

  const money = (minor: number) => formatMinor(minor, currency);
  return (
    <div className="mx-auto max-w-7xl space-y-5 p-6">
      <header className="flex flex-wrap items-start justify-between gap-3">
        <div>
          <h2 className="font-serif text-[22px] font-semibold text-ink">Executive Dashboard</h2>
          <p className="text-[12.5px] text-muted">
            {profile.name} • Live financial reconciliation &amp; inventory insights
          </p>
        </div>
        <div className="flex gap-2">
          <Button
            variant="outline"
            title="Refresh metrics"
            icon={<RefreshCw className="size-4" />}
            onClick={refresh}
          >
            Refresh
          </Button>
          <Button variant="primary" icon={<Plus className="size-4" />} onClick={onNewInvoice}>
            New Invoice
          </Button>
        </div>
      </header>
      {!metrics ? (
        <DashboardPlaceholder />
      ) : (
        <>
          <div className="grid grid-cols-2 gap-3 lg:grid-cols-4">
            <StatTile
              stat={metrics.stats.salesToday}
              value={money(metrics.stats.salesToday.valueMinor ?? 0)}
            />
            <StatTile
              stat={metrics.stats.paymentsToday}
              value={money(metrics.stats.paymentsToday.valueMinor ?? 0)}
            />
            <StatTile
              stat={metrics.stats.outstanding}
              value={money(metrics.stats.outstanding.valueMinor ?? 0)}
              danger
            />
            <StatTile
              stat={metrics.stats.piecesThisMonth}
              value={String(metrics.stats.piecesThisMonth.countValue ?? 0)}
            />
          </div>
          <div className="grid gap-4 lg:grid-cols-3">
            <div className="lg:col-span-2">
              <SalesChart days={metrics.sales30Days} currency={currency} />
            </div>
            <AttentionPanel items={metrics.attentionItems} onNavigate={onNavigate} />
          </div>
          <div className="grid gap-4 lg:grid-cols-3">
            <MilestonesPanel metrics={metrics} />
            <SlowMoversPanel metrics={metrics} money={money} />
            <RatesPanel
              metrics={metrics}
              money={money}
              onOpenRateEditor={onOpenRateEditor}
              onNavigate={onNavigate}
            />
          </div>
        </>
      )}
    </div>
  );
}

function StatTile({ stat, value, danger }: { stat: DashboardStat; value: string; danger?: boolean }) {
  const Arrow = stat.deltaDirection === "down" ? ArrowDownRight : ArrowUpRight;
  return (
    <section aria-label={stat.label} className="rounded-xl border border-line bg-white p-4">
      <p className="text-[11px] font-bold tracking-wide text-muted-2">{stat.label}</p>
      <p className={cn("mt-1 font-serif text-[22px] font-semibold text-ink", danger && "text-danger")}>
        {value}
      </p>
      {stat.deltaText && (
        <p
          className={cn(
            "mt-0.5 flex items-center gap-1 text-[11.5px]",
            stat.deltaDirection === "up" && "text-success-bright",
            stat.deltaDirection === "down" && "text-danger",
            stat.deltaDirection === "neutral" && "text-muted-3",
          )}
        >
          {stat.deltaDirection !== "neutral" && <Arrow className="size-3.5" aria-hidden />}
          {stat.deltaText}
        </p>
      )}
    </section>
  );
}

function Panel({ title, note, children }: { title: string; note?: string; children: React.ReactNode }) {
  return (
    <section aria-label={title} className="rounded-xl border border-line bg-white p-4">
      <header className="mb-3 flex items-center justify-between">
        <h3 className="text-[14px] font-bold text-ink">{title}</h3>
        {note && <span className="text-[11px] text-muted-2">{note}</span>}
      </header>
      {children}
    </section>
  );
}

function AttentionPanel({
  items,
  onNavigate,
}: {
  items: DashboardMetrics["attentionItems"];
  onNavigate: (route: Route) => void;
}) {
  return (
    <Panel title="Needs Attention" note={String(items.length)}>
      {items.length === 0 ? (
        <div className="py-6 text-center">
          <CheckCircle2 className="mx-auto size-8 text-success-bright" aria-hidden />
          <p className="mt-2 text-[13px] font-semibold text-ink">All clear!</p>
          <p className="text-[12px] text-muted-2">No overdue invoices, urgent repairs, or expiring quotes.</p>
        </div>
      ) : (
        <ul className="space-y-2">
          {items.map((item) => (
            <li key={`${item.type}-${item.id}`}>
              <button
                type="button"
                onClick={() => onNavigate(item.route)}
                className="flex w-full items-start justify-between gap-2 rounded-lg border border-line-faint p-2 text-start hover:bg-surface"
              >
                <span>
                  <span className="block text-[12.5px] font-semibold text-ink">{item.title}</span>
                  <span className="block text-[11.5px] text-muted">{item.subtitle}</span>
                </span>
                <span className="shrink-0 rounded-full bg-warning-wash px-2 py-0.5 text-[10.5px] font-semibold text-warning">
                  {item.meta}
                </span>
              </button>
            </li>
          ))}
        </ul>
      )}
      <Button variant="ghost" className="mt-3 w-full" onClick={() => onNavigate("sales")}>
        View all sales &amp; orders
      </Button>
    </Panel>
  );
}

function MilestonesPanel({ metrics }: { metrics: DashboardMetrics }) {
  return (
    <Panel title="Client Milestones" note="Next 30 Days">
      {metrics.customerEvents.length === 0 ? (
        <p className="text-[12px] text-muted-2">
          No upcoming client birthdays or anniversaries in the next 30 days.
        </p>
      ) : (
        <ul className="space-y-2 text-[12.5px]">
          {metrics.customerEvents.map((event) => (
            <li key={event.id} className="flex justify-between">
              <span>
                <span className="block font-semibold text-ink">{event.name}</span>
                <span className="text-[11.5px] text-muted">
                  {event.eventType === "birthday" ? "Birthday" : "Anniversary"} on {event.eventDate}
                </span>
              </span>
              <span className="text-[11.5px] font-semibold text-gold-dark">
                {event.daysUntil === 0 ? "Today!" : `in ${event.daysUntil}d`}
              </span>
            </li>
          ))}
        </ul>
      )}
    </Panel>
  );
}

function SlowMoversPanel({
  metrics,
  money,
}: {
  metrics: DashboardMetrics;
  money: (minor: number) => string;
}) {
  return (
    <Panel title="Slow Movers" note="> 180 Days in Stock">
      {metrics.slowMovers.length === 0 ? (
        <p className="text-[12px] text-muted-2">
          Great turnover! No inventory items currently exceeding 180 days.
        </p>
      ) : (
        <ul className="space-y-2 text-[12.5px]">
          {metrics.slowMovers.map((piece) => (
            <li key={piece.id} className="flex justify-between gap-2">
              <span>
                <span className="block font-semibold text-ink">{piece.name}</span>
                <span className="text-[11.5px] text-muted">
                  Tag: {piece.tag} • {piece.category}
                </span>
              </span>
              <span className="text-end">
                <span className="block">{piece.costMinor === null ? "---" : money(piece.costMinor)}</span>
                <span className="text-[11.5px] text-muted">{piece.daysInStock} days</span>
              </span>
            </li>
          ))}
        </ul>
      )}
    </Panel>
  );
}

function RatesPanel({
  metrics,
  money,
  onOpenRateEditor,
  onNavigate,
}: {
  metrics: DashboardMetrics;
  money: (minor: number) => string;
  onOpenRateEditor: () => void;
  onNavigate: (route: Route) => void;
}) {
  const { gold24kRate, ratesFresh } = metrics.backupAndRates;
  return (
    <Panel title="System & Rates Status">
      <dl className="space-y-2 text-[12.5px]">
        <div className="flex justify-between">
          <dt className="text-muted">24K Gold Benchmark:</dt>
          <dd className="font-semibold text-ink">{money(Math.round(gold24kRate * 100))}/g</dd>
        </div>
        <div className="flex justify-between">
          <dt className="text-muted">Rate Freshness:</dt>
          <dd className={cn("font-semibold", ratesFresh ? "text-success-bright" : "text-danger")}>
            {ratesFresh ? "Updated Today" : "Rates Need Refresh"}
          </dd>
        </div>
        <div className="flex justify-between">
          <dt className="text-muted">Database Storage:</dt>
          <dd className="font-semibold text-ink">SQLite Offline Local</dd>
        </div>
      </dl>
      <div className="mt-3 flex gap-2">
        <Button variant="outline" onClick={onOpenRateEditor}>
          Update Rates
        </Button>
        <Button variant="ghost" onClick={() => onNavigate("reports")}>
          Reports &amp; Audit
        </Button>
      </div>
    </Panel>
  );
}

function DashboardPlaceholder() {
  return (
    <div aria-busy="true" aria-label="Loading dashboard" className="space-y-4">
      <div className="grid grid-cols-2 gap-3 lg:grid-cols-4">
        {[0, 1, 2, 3].map((index) => (
          <div key={index} className="h-24 animate-pulse rounded-xl border border-line bg-surface" />
        ))}
      </div>
      <div className="grid gap-4 lg:grid-cols-3">
        <div className="h-64 animate-pulse rounded-xl border border-line bg-surface lg:col-span-2" />
        <div className="h-64 animate-pulse rounded-xl border border-line bg-surface" />
      </div>
      <div className="grid gap-4 lg:grid-cols-3">
        {[0, 1, 2].map((index) => (
          <div key={index} className="h-40 animate-pulse rounded-xl border border-line bg-surface" />
        ))}
      </div>
    </div>
  );
}

export default ExecutiveDashboard;
