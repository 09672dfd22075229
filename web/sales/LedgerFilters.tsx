import { Search } from "lucide-react";
import { cn } from "../shell/ui/class-names";
import { inputClasses } from "../shell/ui/form-look";
import {
  DATE_PRESETS,
  type DatePreset,
  LEDGER_TABS,
  type LedgerTab,
  recordsText,
  STATUS_FILTERS,
} from "./ledger-rules";

export interface LedgerFilterState {
  tab: LedgerTab;
  search: string;
  status: string;
  preset: DatePreset;
  customFrom: string;
  customTo: string;
}

export const INITIAL_FILTERS: LedgerFilterState = {
  tab: "all",
  search: "",
  status: "all",
  preset: "all",
  customFrom: "",
  customTo: "",
};

export function filterActive(filters: LedgerFilterState): boolean {
  return (
    filters.search.trim() !== "" ||
    filters.status !== "all" ||
    filters.preset !== "all" ||
    filters.customFrom !== "" ||
    filters.customTo !== ""
  );
}

export function LedgerFilters({
  filters,
  total,
  onChange,
}: {
  filters: LedgerFilterState;
  total: number;
  onChange: (patch: Partial<LedgerFilterState>) => void;
}) {
  const selectClasses = cn(inputClasses, "mt-0 w-auto");
  return (
    <div className="space-y-3">
      <div className="flex flex-wrap items-center gap-2">
        <div role="tablist" aria-label="Document types" className="flex gap-1 rounded-lg bg-surface-4 p-1">
          {LEDGER_TABS.map((tab) => (
            <button
              key={tab.value}
              type="button"
              role="tab"
              aria-selected={filters.tab === tab.value}
              onClick={() => onChange({ tab: tab.value })}
              className={cn(
                "rounded-md px-3 py-1.5 text-[12px] font-semibold",
                filters.tab === tab.value ? "bg-white text-ink shadow-sm" : "text-muted-3",
              )}
            >
              {tab.label}
            </button>
          ))}
        </div>
        <span className="text-[12px] text-muted-3">{recordsText(total)}</span>
      </div>
      <div className="flex flex-wrap items-center gap-2">
        <label className="relative min-w-[260px] flex-1">
          <span className="sr-only">Search documents</span>
          <Search
            className="absolute start-3 top-1/2 size-4 -translate-y-1/2 text-muted-3"
            aria-hidden="true"
          />
          <input
            type="search"
            className={cn(inputClasses, "mt-0 ps-9")}
            placeholder="Search number, client, phone..."
            value={filters.search}
            onChange={(event) => onChange({ search: event.target.value })}
          />
        </label>
        <select
          aria-label="Status filter"
          className={selectClasses}
          value={filters.status}
          onChange={(event) => onChange({ status: event.target.value })}
        >
          {STATUS_FILTERS.map((option) => (
            <option key={option.value} value={option.value}>
              {option.label}
            </option>
          ))}
        </select>
        <select
          aria-label="Date filter"
          className={selectClasses}
          value={filters.preset}
          onChange={(event) => onChange({ preset: event.target.value as DatePreset })}
        >
          {DATE_PRESETS.map((option) => (
            <option key={option.value} value={option.value}>
              {option.label}
            </option>
          ))}
        </select>
        {filters.preset === "custom" && (
          <span className="flex items-center gap-1 text-[12px]">
            <input
              type="date"
              aria-label="From date"
              className={selectClasses}
              value={filters.customFrom}
              onChange={(event) => onChange({ customFrom: event.target.value })}
            />
            to
            <input
              type="date"
              aria-label="To date"
              className={selectClasses}
              value={filters.customTo}
              onChange={(event) => onChange({ customTo: event.target.value })}
            />
          </span>
        )}
        {filterActive(filters) && (
          <button
            type="button"
            className="text-[12px] font-semibold text-gold-bronze underline"
            onClick={() =>
              onChange({ search: "", status: "all", preset: "all", customFrom: "", customTo: "" })
            }
          >
            Clear filters
          </button>
        )}
      </div>
    </div>
  );
}
