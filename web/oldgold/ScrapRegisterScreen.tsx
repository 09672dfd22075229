import { Download, Plus, Search } from "lucide-react";
import { useEffect, useMemo, useState } from "react";
import { requirePermission } from "../model/permissions";
import { today } from "../engine/dates";
import { type ScrapEntry, ScrapRegisterRepository } from "../data/scrap-register-repository";
import { useToast } from "../shell/feedback/ToastProvider";
import { Button } from "../shell/ui/Button";
import { CSV_MIME } from "../engine/csv";
import { RegisterCards } from "./RegisterCards";
import { ScrapRegisterTable } from "./ScrapRegisterTable";
import {
  REGISTER_LIMIT,
  SOURCE_FILTERS,
  type ScrapSourceFilter,
  registerSummary,
  scrapRegisterCsv,
  scrapRegisterFileName,
} from "./scrap-register-view";
import { errorText } from "../model/error-text";
import { saveBytes } from "../host/downloads";

export interface ScrapRegisterScreenProps {
  /** The shop's currency code. */
  currency?: string;
  onOpenPurchaseSlip: () => void;
  /** Changed by the host to load the list again (after a slip is issued). */
  reloadKey?: number;
}

/** The register of old gold bought and taken in trade, with its totals and the CSV export. */
export function ScrapRegisterScreen({
  currency = "USD",
  onOpenPurchaseSlip,
  reloadKey = 0,
}: ScrapRegisterScreenProps) {
  const toast = useToast();
  const [search, setSearch] = useState("");
  const [source, setSource] = useState<ScrapSourceFilter>("all");
  const [page, setPage] = useState<{ rows: ScrapEntry[]; total: number }>({ rows: [], total: 0 });
  const trimmed = search.trim();
  const query = useMemo(() => ({ source, search: trimmed, reloadKey }), [source, trimmed, reloadKey]);
  const [settled, setSettled] = useState<typeof query | null>(null);
  const loading = settled !== query;

  useEffect(() => {
    // Typing fast starts loads that may answer out of order: only the latest counts.
    let current = true;
    new ScrapRegisterRepository()
      .list({ source: query.source, search: query.search || undefined, limit: REGISTER_LIMIT })
      .then(
        (loaded) => {
          if (!current) return;
          setPage({ rows: loaded.items, total: loaded.total });
          setSettled(query);
        },
        (error: unknown) => {
          console.error("Failed to load scrap register entries:", errorText(error));
          if (!current) return;
          toast("Failed to load scrap register entries.");
          setSettled(query);
        },
      );
    return () => {
      current = false;
    };
  }, [query, toast]);
  const { rows, total } = page;

  const day = today();
  const summary = registerSummary(rows, total, day);

  const exportCsv = () => {
    try {
      requirePermission("exportData");
    } catch (error) {
      toast(errorText(error));
      return;
    }
    if (rows.length === 0) {
      toast("No scrap entries to export.");
      return;
    }
    saveBytes(scrapRegisterFileName(day), scrapRegisterCsv(rows, currency), CSV_MIME);
    toast("Scrap register exported to CSV.");
  };

  return (
    <div className="flex flex-col gap-5">
      <RegisterCards summary={summary} currency={currency} />
      <div className="flex flex-wrap items-center gap-3">
        <label className="relative min-w-[260px] flex-1">
          <span className="sr-only">Search scrap register</span>
          <Search aria-hidden="true" className="absolute start-3 top-2.5 size-4 text-muted-2" />
          <input
            type="search"
            value={search}
            onChange={(event) => setSearch(event.target.value)}
            placeholder="Search by customer, description, document #..."
            className="h-9 w-full rounded-lg border border-line-strong bg-white ps-9 pe-3 text-[13px] outline-none focus:border-gold"
          />
        </label>
        <label className="flex items-center gap-2 text-[12.5px] text-muted">
          <span className="sr-only">Source</span>
          <select
            value={source}
            onChange={(event) => setSource(event.target.value as ScrapSourceFilter)}
            className="h-9 rounded-lg border border-line-strong bg-white px-3 text-[13px] text-ink"
          >
            {SOURCE_FILTERS.map((filter) => (
              <option key={filter.value} value={filter.value}>
                {filter.label}
              </option>
            ))}
          </select>
        </label>
        <Button variant="secondary" icon={<Download className="size-4" />} onClick={exportCsv}>
          Export CSV
        </Button>
        <Button variant="accent" icon={<Plus className="size-4" />} onClick={onOpenPurchaseSlip}>
          Buy Old Gold / Scrap
        </Button>
      </div>
      <ScrapRegisterTable rows={rows} loading={loading} currency={currency} today={day} />
    </div>
  );
}
