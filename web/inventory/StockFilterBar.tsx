import { LayoutGrid, List, Search } from "lucide-react";
import { fieldClasses } from "../shell/ui/field-look";
import { cn } from "../shell/ui/class-names";
import type { StockView } from "./StockList";
import { ALL_CATEGORIES, ALL_METALS, type StockFilters } from "./stock-list-query";
import { STOCK_CATEGORIES, STOCK_METALS, STOCK_STATUS_FILTERS } from "./stock-vocabularies";

interface StockFilterBarProps {
  filters: StockFilters;
  onChange: (filters: StockFilters) => void;
  view: StockView;
  onViewChange: (view: StockView) => void;
}

const SELECT = cn(fieldClasses({ border: "strong" }), "h-9 w-auto px-3 text-[12.5px]");

export function StockFilterBar({ filters, onChange, view, onViewChange }: StockFilterBarProps) {
  const set = (patch: Partial<StockFilters>) => onChange({ ...filters, ...patch });
  return (
    <div className="no-print flex flex-wrap items-center gap-2">
      <div className="relative min-w-[240px] flex-1">
        <Search aria-hidden="true" className="absolute start-3 top-2.5 size-4 text-faint-3" />
        <input
          type="search"
          aria-label="Search stock"
          placeholder="Search by tag, name, purity, location..."
          value={filters.search}
          onChange={(event) => set({ search: event.target.value })}
          className={cn(fieldClasses({ border: "strong" }), "h-9 ps-9 pe-3 text-[12.5px]")}
        />
      </div>
      <select
        aria-label="Category"
        className={SELECT}
        value={filters.category}
        onChange={(e) => set({ category: e.target.value })}
      >
        {[ALL_CATEGORIES, ...STOCK_CATEGORIES].map((category) => (
          <option key={category}>{category}</option>
        ))}
      </select>
      <select
        aria-label="Metal"
        className={SELECT}
        value={filters.metal}
        onChange={(e) => set({ metal: e.target.value })}
      >
        {[ALL_METALS, ...STOCK_METALS].map((metal) => (
          <option key={metal}>{metal}</option>
        ))}
      </select>
      <select
        aria-label="Status"
        className={SELECT}
        value={filters.status}
        onChange={(e) => set({ status: e.target.value })}
      >
        {STOCK_STATUS_FILTERS.map((status) => (
          <option key={status.value} value={status.value}>
            {status.label}
          </option>
        ))}
      </select>
      <div className="flex rounded-lg border border-line-strong p-0.5">
        {(
          [
            ["table", "Table view", List],
            ["grid", "Grid view", LayoutGrid],
          ] as const
        ).map(([value, label, Icon]) => (
          <button
            key={value}
            type="button"
            title={label}
            aria-label={label}
            aria-pressed={view === value}
            onClick={() => onViewChange(value)}
            className={cn("rounded-md p-1.5", view === value ? "bg-ink text-white" : "text-muted-2")}
          >
            <Icon aria-hidden="true" className="size-4" />
          </button>
        ))}
      </div>
    </div>
  );
}
