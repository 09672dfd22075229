import type { ReactNode } from "react";
import { formatMinor } from "../../engine/money";
import { cn } from "../../shell/ui/class-names";

/** Money of the shop's currency from stored hundredths; "—" style gaps show as 0.00. */
export function moneyText(minor: number | null | undefined, currency: string): string {
  return formatMinor(minor ?? 0, currency);
}

export function StatCard({
  label,
  value,
  note,
  tone,
}: {
  label: string;
  value: ReactNode;
  note?: ReactNode;
  tone?: "danger";
}) {
  return (
    <div className="rounded-xl border border-line bg-white p-4">
      <p className="text-[11px] font-semibold uppercase tracking-wide text-muted-2">{label}</p>
      <p
        className={cn(
          "mt-1 font-serif text-[20px] font-semibold text-ink",
          tone === "danger" && "text-danger",
        )}
      >
        {value}
      </p>
      {note && <p className="mt-0.5 text-[11.5px] text-muted-3">{note}</p>}
    </div>
  );
}

export function StatGrid({ children }: { children: ReactNode }) {
  return <div className="grid grid-cols-2 gap-3 lg:grid-cols-4">{children}</div>;
}

export function Panel({
  title,
  children,
  className,
}: {
  title: string;
  children: ReactNode;
  className?: string;
}) {
  return (
    <section aria-label={title} className={cn("rounded-xl border border-line bg-white p-4", className)}>
      <h4 className="mb-3 text-[13px] font-bold text-ink">{title}</h4>
      {children}
    </section>
  );
}

export interface Column<T> {
  header: string;
  cell: (row: T) => ReactNode;
  align?: "end";
}

/** A plain table of rows under a caption, the caption naming it for readers and tests. */
export function ReportTable<T>({
  caption,
  columns,
  rows,
  rowKey,
  scroll,
}: {
  caption: string;
  columns: readonly Column<T>[];
  rows: readonly T[];
  rowKey: (row: T, index: number) => string;
  scroll?: boolean;
}) {
  return (
    <div
      className={cn(
        "overflow-x-auto rounded-xl border border-line bg-white",
        scroll && "max-h-[480px] overflow-y-auto",
      )}
    >
      <table className="w-full text-[12.5px]">
        <caption className="px-4 py-3 text-start text-[13px] font-bold text-ink">{caption}</caption>
        <thead className="bg-surface text-[11px] uppercase tracking-wide text-muted-2">
          <tr>
            {columns.map((column) => (
              <th
                key={column.header}
                className={cn("px-3 py-2 text-start", column.align === "end" && "text-end")}
              >
                {column.header}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {rows.map((row, index) => (
            <tr key={rowKey(row, index)} className="border-t border-line-faint">
              {columns.map((column) => (
                <td
                  key={column.header}
                  className={cn("px-3 py-2", column.align === "end" && "text-end tabular-nums")}
                >
                  {column.cell(row)}
                </td>
              ))}
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}

export function Tabs<T extends string>({
  tabs,
  value,
  onChange,
  label,
}: {
  tabs: readonly { id: T; label: string }[];
  value: T;
  onChange: (tab: T) => void;
  label: string;
}) {
  return (
    <div role="tablist" aria-label={label} className="flex gap-1 border-b border-line">
      {tabs.map((tab) => (
        <button
          key={tab.id}
          type="button"
          role="tab"
          aria-selected={value === tab.id}
          onClick={() => onChange(tab.id)}
          className={cn(
            "-mb-px border-b-2 px-3 py-2 text-[12.5px] font-semibold",
            value === tab.id ? "border-gold text-ink" : "border-transparent text-muted",
          )}
        >
          {tab.label}
        </button>
      ))}
    </div>
  );
}

export const capitalised = (text: string) => text.charAt(0).toUpperCase() + text.slice(1);
