import { Gem, ImageIcon, LockOpen, Pencil, Printer, Trash2, Undo2, UserRoundPlus } from "lucide-react";
import type { ReactNode } from "react";
import type { StockItem, StockListItem } from "../data/stock-repository";
import { formatMoney } from "../engine/money";
import { EmptyState } from "../shell/feedback/EmptyState";
import { cn } from "../shell/ui/class-names";
import { pricingText } from "./stock-list-query";
import { stockStatusBadge, type BadgeTone } from "./stock-vocabularies";

export type StockView = "table" | "grid";

interface StockListProps {
  view: StockView;
  items: readonly StockListItem[];
  loading: boolean;
  currency: string;
  onAdd: () => void;
  onEdit: (item: StockItem) => void;
  onPrint: (item: StockItem) => void;
  onMemoOut: (item: StockItem) => void;
  onMemoReturn: (item: StockItem) => void;
  onDelete: (item: StockItem) => void;
  /** Who holds each reserved piece on the page, by piece id. */
  holders: ReadonlyMap<string, string>;
  /** Absent when the user may not release a reservation. */
  onRelease?: (item: StockItem) => void;
}

const TONE_CLASSES: Record<BadgeTone, string> = {
  green: "bg-success-wash text-success-deep",
  amber: "bg-gold-mist text-amber-brown",
  blue: "bg-info-wash text-info",
  grey: "bg-surface-4 text-ink-mid",
  neutral: "bg-surface-4 text-ink-grey",
};

function StatusChip({ status }: { status: string }) {
  const { text, tone } = stockStatusBadge(status);
  return (
    <span
      className={cn("inline-block rounded-full px-2 py-0.5 text-[10.5px] font-semibold", TONE_CLASSES[tone])}
    >
      {text}
    </span>
  );
}

function IconButton({
  title,
  onClick,
  children,
}: {
  title: string;
  onClick: () => void;
  children: ReactNode;
}) {
  return (
    <button
      type="button"
      title={title}
      aria-label={title}
      onClick={onClick}
      className="rounded-md p-1.5 text-muted hover:bg-surface-4 hover:text-ink focus-visible:ring-2 focus-visible:ring-gold focus-visible:outline-none"
    >
      {children}
    </button>
  );
}

const withoutThumb = ({ thumb: _thumb, ...item }: StockListItem): StockItem => item;

export function StockList(props: StockListProps) {
  const { view, items, loading, onAdd } = props;
  if (loading && items.length === 0) {
    return <p className="py-10 text-center text-[12.5px] text-muted-2">Loading stock items...</p>;
  }
  if (items.length === 0) {
    return (
      <EmptyState
        icon={<Gem />}
        headline="No stock pieces found"
        text="Add pieces with photos, certificates, and barcode tags, or import inventory from CSV."
        action={{ label: "Add Your First Piece", onClick: onAdd }}
      />
    );
  }
  return view === "table" ? <StockTable {...props} /> : <StockGrid {...props} />;
}

function Thumb({ item, className }: { item: StockListItem; className?: string }) {
  return item.thumb ? (
    <img src={item.thumb} alt="" className={cn("object-cover", className)} />
  ) : (
    <div className={cn("flex items-center justify-center bg-surface-4 text-faint-3", className)}>
      <ImageIcon aria-hidden="true" className="size-4" />
    </div>
  );
}

function StockTable(props: StockListProps) {
  const { items, currency, onEdit, onPrint, onMemoOut, onMemoReturn, onDelete, holders, onRelease } = props;
  const price = (minor: number) => formatMoney(minor / 100, currency);
  return (
    <div className="min-h-0 flex-1 overflow-auto rounded-xl border border-line bg-white">
      <table className="w-full text-[12.5px]">
        <thead className="sticky top-0 bg-surface text-start text-[11px] tracking-wide text-muted uppercase">
          <tr>
            {[
              "Photo",
              "Tag",
              "Name & Category",
              "Purity",
              "Net Weight",
              "Pricing",
              "Status",
              "Location",
              "Actions",
            ].map((column) => (
              <th
                key={column}
                className={cn(
                  "px-3 py-2 font-semibold",
                  column === "Net Weight" || column === "Actions" ? "text-end" : "text-start",
                )}
              >
                {column}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {items.map((row) => {
            const item = withoutThumb(row);
            return (
              <tr key={item.id} className="border-t border-surface-4">
                <td className="px-3 py-2">
                  <Thumb item={row} className="size-10 rounded-md" />
                </td>
                <td className="px-3 py-2 font-mono font-semibold">{item.tag}</td>
                <td className="px-3 py-2">
                  <div className="font-semibold text-ink">{item.name}</div>
                  <div className="text-[11px] text-muted-2">{item.category}</div>
                </td>
                <td className="px-3 py-2">
                  {item.purity} {item.metal_type}
                </td>
                <td className="px-3 py-2 text-end">{item.net_grams ?? 0} g</td>
                <td className="px-3 py-2">{pricingText(item, price)}</td>
                <td className="px-3 py-2">
                  <StatusChip status={item.status} />
                  {item.status === "reserved" && holders.has(item.id) && (
                    <div className="mt-1 max-w-[220px] text-[11px] text-muted-2">{holders.get(item.id)}</div>
                  )}
                </td>
                <td className="px-3 py-2">{item.location || "—"}</td>
                <td className="px-3 py-2">
                  <div className="flex justify-end gap-0.5">
                    <IconButton title="Print tag label" onClick={() => onPrint(item)}>
                      <Printer className="size-4" />
                    </IconButton>
                    {item.status === "in_stock" && (
                      <IconButton title="Send on memo" onClick={() => onMemoOut(item)}>
                        <UserRoundPlus className="size-4" />
                      </IconButton>
                    )}
                    {item.status === "memo_out" && (
                      <IconButton title="Return from memo" onClick={() => onMemoReturn(item)}>
                        <Undo2 className="size-4" />
                      </IconButton>
                    )}
                    {item.status === "reserved" && onRelease && (
                      <IconButton title="Release reservation" onClick={() => onRelease(item)}>
                        <LockOpen className="size-4" />
                      </IconButton>
                    )}
                    <IconButton title="Edit piece" onClick={() => onEdit(item)}>
                      <Pencil className="size-4" />
                    </IconButton>
                    <IconButton title="Delete piece" onClick={() => onDelete(item)}>
                      <Trash2 className="size-4" />
                    </IconButton>
                  </div>
                </td>
              </tr>
            );
          })}
        </tbody>
      </table>
    </div>
  );
}

function StockGrid({ items, currency, onEdit, onPrint }: StockListProps) {
  return (
    <ul className="grid min-h-0 flex-1 grid-cols-[repeat(auto-fill,minmax(220px,1fr))] gap-4 overflow-auto">
      {items.map((row) => {
        const item = withoutThumb(row);
        const fixed = item.pricing_mode === "fixed" && item.fixed_price_minor;
        return (
          <li key={item.id} className="overflow-hidden rounded-xl border border-line bg-white">
            <div className="relative aspect-[4/3]">
              <Thumb item={row} className="size-full" />
              <span className="absolute start-2 top-2">
                <StatusChip status={item.status} />
              </span>
              <span className="absolute end-2 top-2 rounded bg-white/90 px-1.5 py-0.5 font-mono text-[10.5px] font-semibold">
                {item.tag}
              </span>
            </div>
            <div className="space-y-1 p-3">
              <div className="text-[10.5px] tracking-wide text-muted-2 uppercase">{item.category}</div>
              <div className="truncate font-semibold text-ink">{item.name}</div>
              <div className="text-[11.5px] text-muted">
                {item.purity} · {item.net_grams ?? 0} g
              </div>
              <div className="flex items-center justify-between pt-1">
                <span className="text-[12.5px] font-semibold">
                  {fixed ? formatMoney(item.fixed_price_minor! / 100, currency) : "Formula"}
                </span>
                <div className="flex">
                  <IconButton title="Print label" onClick={() => onPrint(item)}>
                    <Printer className="size-4" />
                  </IconButton>
                  <IconButton title="Edit" onClick={() => onEdit(item)}>
                    <Pencil className="size-4" />
                  </IconButton>
                </div>
              </div>
            </div>
          </li>
        );
      })}
    </ul>
  );
}
