// The activity log viewer's rules: paging, the footer, the table's cells and the CSV of a page.

import type { AuditEntry } from "../data/audit-repository";
import { buildPlainCsv } from "../engine/csv";

export const ACTIVITY_PAGE_SIZE = 25;
const NO_USER = "owner";

export function pageCount(total: number): number {
  return Math.max(1, Math.ceil(total / ACTIVITY_PAGE_SIZE));
}

export function footerText(shown: number, total: number, page: number): string {
  return `Showing ${shown} of ${total} events (Page ${page} of ${pageCount(total)})`;
}

/** The stored UTC time to the second, with a blank for the "T". */
export function shownTime(timestamp: string): string {
  return timestamp.replace("T", " ").slice(0, 19);
}

export function shownUser(entry: Pick<AuditEntry, "user_id">): string {
  return entry.user_id || NO_USER;
}

export function activityCsv(entries: readonly AuditEntry[]): string {
  return buildPlainCsv(
    ["ID", "Timestamp", "User", "Action", "Entity Type", "Entity ID", "Details"],
    entries.map((entry) => [
      entry.id,
      entry.timestamp,
      shownUser(entry),
      entry.action,
      entry.entity_type,
      entry.entity_id,
      entry.payload_json ?? "",
    ]),
  );
}

export function activityCsvFileName(now: Date = new Date()): string {
  return `orvelline_activity_log_${now.toISOString().slice(0, 10)}.csv`;
}

export interface ActivityFilters {
  search: string;
  userId: string;
  from: string;
  to: string;
  page: number;
}

/** The repository's filters for the viewer's state. */
export function listFilters(filters: ActivityFilters) {
  const dateRange =
    filters.from || filters.to
      ? { ...(filters.from ? { from: filters.from } : {}), ...(filters.to ? { to: filters.to } : {}) }
      : undefined;
  return {
    search: filters.search,
    ...(filters.userId ? { userId: filters.userId } : {}),
    ...(dateRange ? { dateRange } : {}),
    limit: ACTIVITY_PAGE_SIZE,
    offset: (filters.page - 1) * ACTIVITY_PAGE_SIZE,
  };
}
