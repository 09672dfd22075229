// The shop's append-only activity log. Entries are only ever added; the table's triggers refuse
// every change and deletion.

import { businessDayBounds, isBusinessDate, timestamp } from "../engine/dates";
import type { DbDriver, StatementInput } from "./driver";
import { getActiveDriver } from "./get-driver";

/** A row of `audit_log` as the driver answers it. */
export interface AuditEntry {
  id: number;
  timestamp: string;
  entity_type: string;
  entity_id: string;
  action: string;
  payload_json: string | null;
  user_id: string | null;
}

/** An entry as callers hand it in. */
export interface AuditEntryInput {
  entityType: string;
  entityId: string;
  action: string;
  /** Any JSON value; absent stores NULL, null stores the JSON text null. */
  payload?: unknown;
  /** The acting user; absent or null means "owner". */
  userId?: string | null;
}

export interface AuditListFilters {
  entityType?: string;
  entityId?: string;
  userId?: string;
  /** Business dates ("YYYY-MM-DD", the shop's local days, both included) or ISO timestamps. */
  dateRange?: { from?: string; to?: string };
  search?: string;
  limit?: number;
  offset?: number;
}

export const AUDIT_PAGE_SIZE = 50;
export const DEFAULT_AUDIT_USER = "owner";

const INSERT_ENTRY =
  "INSERT INTO audit_log (timestamp, entity_type, entity_id, action, payload_json, user_id) VALUES (?, ?, ?, ?, ?, ?);";

/**
 * The insert of one entry, for writers that add it as one more statement of their own
 * transaction. `withoutUser` leaves `user_id` NULL (the legacy import and the demo removal).
 */
export function auditEntryStatement(
  entry: AuditEntryInput,
  options: { at?: string; withoutUser?: boolean } = {},
): StatementInput {
  const payload = "payload" in entry && entry.payload !== undefined ? JSON.stringify(entry.payload) : null;
  const userId = options.withoutUser ? null : (entry.userId ?? DEFAULT_AUDIT_USER);
  return {
    sql: INSERT_ENTRY,
    params: [options.at ?? timestamp(), entry.entityType, entry.entityId, entry.action, payload, userId],
  };
}

/** A bare date stands for the shop's whole local day; a timestamp is taken as it is. */
function lowerBound(from: string): string {
  return isBusinessDate(from) ? businessDayBounds(from).start : from;
}

function upperBound(to: string): string {
  return isBusinessDate(to) ? businessDayBounds(to).end : to;
}

function conditionsOf(filters: AuditListFilters): { where: string; params: unknown[] } {
  const conditions: string[] = [];
  const params: unknown[] = [];
  const add = (condition: string, ...values: unknown[]) => {
    conditions.push(condition);
    params.push(...values);
  };
  if (filters.entityType) add("entity_type = ?", filters.entityType);
  if (filters.entityId) add("entity_id = ?", filters.entityId);
  if (filters.userId) add("user_id = ?", filters.userId);
  if (filters.dateRange?.from) add("timestamp >= ?", lowerBound(filters.dateRange.from));
  if (filters.dateRange?.to) add("timestamp <= ?", upperBound(filters.dateRange.to));
  const search = filters.search?.trim();
  if (search) {
    const pattern = `%${search}%`;
    add(
      "(action LIKE ? OR entity_id LIKE ? OR payload_json LIKE ? OR user_id LIKE ?)",
      pattern,
      pattern,
      pattern,
      pattern,
    );
  }
  return { where: conditions.length > 0 ? ` WHERE ${conditions.join(" AND ")}` : "", params };
}

export class AuditRepository {
  constructor(private readonly driver?: DbDriver) {}

  async append(entry: AuditEntryInput): Promise<void> {
    const driver = await getActiveDriver(this.driver);
    const { sql, params } = auditEntryStatement(entry);
    await driver.exec(sql, params);
  }

  /** One page of matching entries, newest first, and the count of all matches. */
  async list(filters: AuditListFilters = {}): Promise<{ items: AuditEntry[]; total: number }> {
    const driver = await getActiveDriver(this.driver);
    const { where, params } = conditionsOf(filters);
    const counted = await driver.query<{ count: number }>(
      `SELECT COUNT(*) as count FROM audit_log${where};`,
      params,
    );
    const items = await driver.query<AuditEntry>(
      `SELECT * FROM audit_log${where} ORDER BY id DESC LIMIT ? OFFSET ?;`,
      [...params, filters.limit ?? AUDIT_PAGE_SIZE, filters.offset ?? 0],
    );
    return { items, total: Number(counted[0]?.count ?? 0) };
  }
}
