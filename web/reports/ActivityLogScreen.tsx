import { ChevronLeft, ChevronRight, Download, History, Search } from "lucide-react";
import { useEffect, useState } from "react";
import { type AuditEntry, AuditRepository } from "../data/audit-repository";
import { UserRepository } from "../data/user-repository";
import { isAllowed } from "../model/permissions";
import type { StaffUser } from "../model/staff-user";
import { EmptyState } from "../shell/feedback/EmptyState";
import { useToast } from "../shell/feedback/ToastProvider";
import { Button } from "../shell/ui/Button";
import {
  type ActivityFilters,
  activityCsv,
  activityCsvFileName,
  footerText,
  listFilters,
  pageCount,
  shownTime,
} from "./activity-log";
import { CSV_MIME } from "../engine/csv";
import { saveExport } from "./save-export";
import { codeLabel, staffLabel } from "../model/code-labels";

const fieldClasses =
  "h-9 rounded-lg border border-line-strong bg-white px-3 text-[13px] text-ink outline-none focus:border-gold";

const NO_FILTERS: ActivityFilters = { search: "", userId: "", from: "", to: "", page: 1 };

/** The append-only activity log, a page at a time, with search, user and date filters. */
export function ActivityLogScreen() {
  const toast = useToast();
  const [filters, setFilters] = useState<ActivityFilters>(NO_FILTERS);
  const [entries, setEntries] = useState<AuditEntry[]>([]);
  const [total, setTotal] = useState(0);
  // The filters whose page is on screen; any others are still loading.
  const [settled, setSettled] = useState<ActivityFilters | null>(null);
  const loading = settled !== filters;
  const [staff, setStaff] = useState<StaffUser[]>([]);

  useEffect(() => {
    new UserRepository().list(true).then(setStaff, (error: unknown) => {
      console.error("Failed to load staff for the activity log:", error);
    });
  }, []);

  useEffect(() => {
    new AuditRepository()
      .list(listFilters(filters))
      .then(
        (page) => {
          setEntries(page.items);
          setTotal(page.total);
        },
        (error: unknown) => console.error("Failed to load activity logs:", error),
      )
      .finally(() => setSettled(filters));
  }, [filters]);

  // Any change of filter starts again at page 1.
  const filterBy = (change: Partial<ActivityFilters>) =>
    setFilters((current) => ({ ...current, ...change, page: 1 }));
  const pages = pageCount(total);

  const exportCsv = async () => {
    const report = await saveExport(activityCsvFileName(), activityCsv(entries), CSV_MIME);
    if (report) toast(report.message);
  };

  return (
    <section aria-labelledby="activity-log-title" className="space-y-4">
      <header className="flex items-start justify-between gap-4">
        <div>
          <h3 id="activity-log-title" className="font-serif text-[18px] font-semibold text-ink">
            System Activity Log
          </h3>
          <p className="text-[12.5px] text-muted">
            Immutable, append-only security and operational audit trail.
          </p>
        </div>
        {isAllowed("exportData") && (
          <Button
            variant="secondary"
            icon={<Download className="size-4" />}
            disabled={entries.length === 0}
            onClick={() => void exportCsv()}
          >
            Export CSV
          </Button>
        )}
      </header>
      <div className="flex flex-wrap items-center gap-3">
        <label className="relative min-w-[240px] flex-1">
          <span className="sr-only">Search activity</span>
          <Search aria-hidden="true" className="absolute start-3 top-2.5 size-4 text-muted-2" />
          <input
            type="search"
            value={filters.search}
            onChange={(event) => filterBy({ search: event.target.value })}
            placeholder="Search action, record, details..."
            className={`${fieldClasses} w-full ps-9`}
          />
        </label>
        <label>
          <span className="sr-only">Staff member</span>
          <select
            value={filters.userId}
            onChange={(event) => filterBy({ userId: event.target.value })}
            className={fieldClasses}
          >
            <option value="">All Staff &amp; System</option>
            {staff.map((user) => (
              <option key={user.id} value={user.id}>
                {user.name} ({codeLabel("staffRole", user.role)})
              </option>
            ))}
          </select>
        </label>
        <label className="flex items-center gap-2 text-[12.5px] text-muted">
          From:
          <input
            type="date"
            value={filters.from}
            onChange={(event) => filterBy({ from: event.target.value })}
            className={fieldClasses}
          />
        </label>
        <label className="flex items-center gap-2 text-[12.5px] text-muted">
          To:
          <input
            type="date"
            value={filters.to}
            onChange={(event) => filterBy({ to: event.target.value })}
            className={fieldClasses}
          />
        </label>
        {(filters.search || filters.from || filters.to) && (
          <Button variant="ghost" onClick={() => filterBy({ search: "", from: "", to: "" })}>
            Reset
          </Button>
        )}
      </div>
      <ActivityTable entries={entries} loading={loading} staff={staff} />
      <footer className="flex items-center justify-between text-[12.5px] text-muted">
        <span>{footerText(entries.length, total, filters.page)}</span>
        <div className="flex gap-2">
          <Button
            variant="outline"
            size="sm"
            aria-label="Previous page"
            disabled={filters.page <= 1}
            onClick={() => setFilters((current) => ({ ...current, page: current.page - 1 }))}
          >
            <ChevronLeft className="size-4" aria-hidden />
          </Button>
          <Button
            variant="outline"
            size="sm"
            aria-label="Next page"
            disabled={filters.page >= pages}
            onClick={() => setFilters((current) => ({ ...current, page: current.page + 1 }))}
          >
            <ChevronRight className="size-4" aria-hidden />
          </Button>
        </div>
      </footer>
    </section>
  );
}

function ActivityTable({
  entries,
  loading,
  staff,
}: {
  entries: AuditEntry[];
  loading: boolean;
  staff: readonly StaffUser[];
}) {
  const cell = "px-3 py-2 text-start align-top";
  return (
    <div className="overflow-x-auto rounded-xl border border-line bg-white">
      <table className="w-full table-fixed text-[12.5px]">
        <thead className="bg-surface text-[11px] uppercase tracking-wide text-muted-2">
          <tr>
            <th className={`${cell} w-40`}>Time</th>
            <th className={`${cell} w-28`}>User</th>
            <th className={`${cell} w-44`}>Action</th>
            <th className={`${cell} w-44`}>Record</th>
            <th className={cell}>Details / Payload</th>
          </tr>
        </thead>
        <tbody>
          {loading ? (
            <tr>
              <td colSpan={5} className={`${cell} text-muted-2`}>
                Loading audit trail...
              </td>
            </tr>
          ) : entries.length === 0 ? (
            <tr>
              <td colSpan={5}>
                <EmptyState
                  icon={<History />}
                  headline="No Activity Found"
                  text="System actions such as invoice issuing, voiding, and payments will appear here."
                />
              </td>
            </tr>
          ) : (
            entries.map((entry) => (
              <tr key={entry.id} className="border-t border-line-faint">
                <td className={`${cell} font-mono text-[11.5px] text-ink-soft`}>
                  {shownTime(entry.timestamp)}
                </td>
                <td className={cell}>{staffLabel(entry.user_id, staff)}</td>
                <td className={cell}>
                  <span className="rounded-full bg-gold-wash px-2 py-0.5 text-[10.5px] font-bold uppercase text-gold-dark">
                    {entry.action}
                  </span>
                </td>
                <td className={`${cell} truncate`}>{entry.entity_id}</td>
                <td
                  className={`${cell} truncate font-mono text-[11px] text-muted`}
                  title={entry.payload_json ?? undefined}
                >
                  {entry.payload_json ?? "—"}
                </td>
              </tr>
            ))
          )}
        </tbody>
      </table>
    </div>
  );
}

export default ActivityLogScreen;
