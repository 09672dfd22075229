import { formatMoney, fromMinor } from "../engine/money";
import { cn } from "../shell/ui/class-names";
import { type RegisterSummary, gramsText } from "./scrap-register-view";

function Card({
  title,
  value,
  note,
  tone,
}: {
  title: string;
  value: string;
  note: string;
  tone?: "amber" | "green";
}) {
  return (
    <section aria-label={title} className="rounded-xl border border-line bg-white p-4">
      <h3 className="text-[11px] font-semibold tracking-wider text-muted-2 uppercase">{title}</h3>
      <p
        className={cn(
          "mt-1 font-serif text-2xl font-bold text-ink",
          tone === "amber" && "text-warning",
          tone === "green" && "text-success-bright",
        )}
      >
        {value}
      </p>
      <p className="mt-0.5 text-[11.5px] text-muted">{note}</p>
    </section>
  );
}

/** The register's four totals. */
export function RegisterCards({ summary, currency }: { summary: RegisterSummary; currency: string }) {
  return (
    <div className="grid grid-cols-2 gap-4 xl:grid-cols-4">
      <Card title="Total Entries" value={String(summary.totalEntries)} note="Purchased & trade-ins" />
      <Card title="Total Net Weight" value={gramsText(summary.netGrams)} note="Scrap metal acquired" />
      <Card
        title="Total Valuation"
        value={formatMoney(fromMinor(summary.valuationMinor), currency)}
        note="Paid out / credited"
      />
      <Card
        title="Active Police Holds"
        value={String(summary.activeHolds)}
        note="Under holding period"
        tone={summary.activeHolds > 0 ? "amber" : "green"}
      />
    </div>
  );
}
