// The documents table: the ledger's lists and figures, drafts saved by the studio and the
// workshop screens, plain rows (certificates), locking, voiding, the pipeline of quotations,
// orders, repairs and layaways, and post-issue extras. Issuing, voiding, crediting and reprinting
// a sales document belong to its lifecycle, which writes its own statements.
//
// A locked row is an issued bill: nothing here may rewrite it. Drafts and plain rows are written
// by one guarded upsert that leaves a locked row untouched, so a late autosave can never replace
// an issued bill.

import { storedMinor } from "../engine/money";
import type { DocumentStatus, SalesDocument } from "../model/sales-document";
import { auditEntryStatement } from "./audit-repository";
import { RECEIVABLE_TYPES } from "./customer-repository";
import { timestamp, today } from "../engine/dates";
import type { DbDriver, StatementInput } from "./driver";
import { getActiveDriver } from "./get-driver";
import { NumberSeriesRepository } from "./number-series-repository";
import {
  type ListConditions,
  type ListPage,
  countOf,
  fewMatches,
  foundRowsFrom,
  likePattern,
  pageWindow,
  whereClause,
} from "./paging";
import { timedId } from "../model/record-ids";
import { type StockMove, canMove, stockMoveStatements } from "./stock-move-repository";

/** A row of `documents`, exactly as the driver answers it. */
export interface DocumentRecord {
  id: string;
  number: string | null;
  series_id: string | null;
  type: string;
  date: string;
  due_date: string | null;
  customer_id: string | null;
  customer_snapshot: string | null;
  currency: string;
  subtotal_minor: number;
  discount_minor: number;
  tax_minor: number;
  total_minor: number;
  balance_due_minor: number;
  roundoff_minor: number | null;
  status: DocumentStatus | string;
  is_locked: number | null;
  locked_at: string | null;
  items_json: string;
  taxes_json: string;
  notes: string | null;
  terms: string | null;
  is_demo: number | null;
  created_at: string;
  updated_at: string;
  data: string | null;
  paid_minor: number;
  replaces_id: string | null;
  related_id: string | null;
  void_reason: string | null;
  voided_at: string | null;
  issued_at: string | null;
  reprinted_count: number;
  last_reprinted_at: string | null;
  pipeline_status: string | null;
  document_extras: string | null;
}

/** A row of the document list, with the linked customer's name and phone. */
export interface DocumentListRow {
  id: string;
  number: string | null;
  series_id: string | null;
  type: string;
  date: string;
  due_date: string | null;
  customer_id: string | null;
  customer_name: string | null;
  customer_phone: string | null;
  currency: string;
  total_minor: number;
  paid_minor: number;
  balance_due_minor: number;
  status: DocumentStatus | string;
  is_locked: number | null;
  is_demo: number | null;
  created_at: string;
  replaces_id: string | null;
  related_id: string | null;
  void_reason: string | null;
  pipeline_status: string | null;
  data: string | null;
}

export type DocumentTab =
  "all" | "invoices" | "credit_notes" | "drafts" | "quotes" | "orders" | "repairs" | "layaway";

export interface DocumentListFilter {
  isDemo?: boolean;
  tab?: DocumentTab | string;
  type?: string;
  status?: string;
  customerId?: string;
  dateRange?: { from?: string; to?: string };
  search?: string;
  limit?: number;
  offset?: number;
  sortBy?: "date" | "number" | "total" | string;
  sortOrder?: "asc" | "desc" | string;
}

export interface DocumentStats {
  outstandingMinor: number;
  overdueMinor: number;
  thisMonthMinor: number;
}

/** A plain row written from column values (certificates); `id`, `type` and `currency` are required. */
export type DocumentRowInput = Partial<DocumentRecord> & Pick<DocumentRecord, "id" | "type" | "currency">;

export const LOCKED_DOCUMENT = "Cannot update a locked document";

const notFound = (id: string) => new Error(`Document not found: ${id}`);

const LIST_COLUMNS = `d.id, d.number, d.series_id, d.type, d.date, d.due_date, d.customer_id,
  c.name AS customer_name, c.phone AS customer_phone, d.currency, d.total_minor,
  COALESCE(d.paid_minor, 0) AS paid_minor, d.balance_due_minor, d.status, d.is_locked, d.is_demo,
  d.created_at, d.replaces_id, d.related_id, d.void_reason, d.pipeline_status, d.data`;
const LIST_FROM = "FROM documents d LEFT JOIN customers c ON c.id = d.customer_id";

const TAB_CONDITIONS: Readonly<Record<string, string>> = {
  invoices: "d.type = 'INVOICE' AND d.status != 'DRAFT'",
  credit_notes: "d.type IN ('RETURN', 'CREDIT_NOTE') AND d.status != 'DRAFT'",
  drafts: "d.status = 'DRAFT'",
  quotes: "d.type = 'QUOTE'",
  orders: "d.type = 'ORDER'",
  repairs: "d.type = 'REPAIR'",
  layaway: "d.type = 'LAYAWAY'",
};

/** The sort columns a list may ask for; anything else sorts by date. */
const SORT_COLUMNS: Readonly<Record<string, readonly string[]>> = {
  date: ["d.date", "d.created_at"],
  number: ["d.number"],
  total: ["d.total_minor"],
};

function orderBy(sortBy: string | undefined, sortOrder: string | undefined): string {
  const chosen = sortBy && Object.hasOwn(SORT_COLUMNS, sortBy) ? SORT_COLUMNS[sortBy] : null;
  const direction = chosen && sortOrder === "asc" ? "ASC" : "DESC";
  return [...(chosen ?? SORT_COLUMNS.date), "d.id"].map((column) => `${column} ${direction}`).join(", ");
}

/**
 * Where a search's matches lie. The search text may stand anywhere in a number, so no index can
 * seek it: finding a few matches means reading every number once. Those few are then read by row
 * id. Many matches are found sooner by walking the list's own order until a page is full.
 */
type SearchScope =
  { kind: "none" } | { kind: "rows"; rowIds: number[] } | { kind: "listOrder"; withCustomers: boolean };

/**
 * The documents of customers whose name or phone holds the text come first: the customers are a
 * few thousand short rows and their documents are found through the customer index. A common
 * word matches many customers and is left to the list-order walk without reading any number.
 */
async function searchScope(driver: DbDriver, pattern: string | null): Promise<SearchScope> {
  if (!pattern) return { kind: "none" };
  const byCustomer = await fewMatches(
    driver,
    `SELECT d.rowid AS row_id FROM documents d
     WHERE d.customer_id IN (SELECT id FROM customers WHERE name LIKE ? OR phone LIKE ?) LIMIT ?;`,
    [pattern, pattern],
  );
  if (!byCustomer) return { kind: "listOrder", withCustomers: true };
  const byNumber = await fewMatches(
    driver,
    "SELECT rowid AS row_id FROM documents WHERE number LIKE ? LIMIT ?;",
    [pattern],
  );
  if (!byNumber) return { kind: "listOrder", withCustomers: byCustomer.length > 0 };
  return { kind: "rows", rowIds: [...new Set([...byCustomer, ...byNumber])] };
}

const FOUND_DOCUMENTS = foundRowsFrom("documents", "d");

function listConditions(filter: DocumentListFilter, search: SearchScope): ListConditions {
  const conditions: string[] = [];
  const params: unknown[] = [];
  const add = (condition: string, ...values: unknown[]) => {
    conditions.push(condition);
    params.push(...values);
  };
  if (typeof filter.isDemo === "boolean") add("d.is_demo = ?", filter.isDemo ? 1 : 0);
  if (filter.tab && Object.hasOwn(TAB_CONDITIONS, filter.tab)) add(TAB_CONDITIONS[filter.tab]);
  if (filter.type) add("d.type = ?", filter.type);
  if (filter.status && filter.status !== "all") add("d.status = ?", filter.status.toUpperCase());
  if (filter.customerId) add("d.customer_id = ?", filter.customerId);
  if (filter.dateRange?.from) add("d.date >= ?", filter.dateRange.from);
  if (filter.dateRange?.to) add("d.date <= ?", filter.dateRange.to);
  const pattern = likePattern(filter.search);
  if (search.kind === "rows") {
    return {
      from: FOUND_DOCUMENTS,
      where: whereClause(conditions),
      params: [JSON.stringify(search.rowIds), ...params],
    };
  }
  if (search.kind === "listOrder" && search.withCustomers) {
    // The customers are matched on their own (a few thousand short rows) and the documents by
    // their customer id, so neither the count nor the page needs the join.
    add(
      "(d.number LIKE ? OR d.customer_id IN (SELECT id FROM customers WHERE name LIKE ? OR phone LIKE ?))",
      pattern,
      pattern,
      pattern,
    );
  } else if (search.kind === "listOrder") {
    add("d.number LIKE ?", pattern);
  }
  return { from: "documents d", where: whereClause(conditions), params };
}

function parseJson(text: string | null | undefined): unknown {
  if (!text) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

/** `docType` of a record to the row's type; every kind the workshop does not own counts as an invoice. */
function draftRowType(docType: string | undefined): string {
  const types: Record<string, string> = {
    credit_note: "CREDIT_NOTE",
    quote: "QUOTE",
    order: "ORDER",
    repair: "REPAIR",
    layaway: "LAYAWAY",
  };
  return (docType && Object.hasOwn(types, docType) ? types[docType] : null) ?? "INVOICE";
}

function draftPipelineStatus(draft: SalesDocument): string | null {
  if (draft.pipelineStatus) return draft.pipelineStatus;
  if (draft.docType === "quote") return draft.quoteStatus || "draft";
  if (draft.docType === "repair") return draft.repairStatus || "received";
  return null;
}

function snapshotAddress(address: unknown): string {
  if (typeof address === "string") return address;
  return address == null ? "" : JSON.stringify(address);
}

/** Every column of `documents`; each statement writes a part of this one list. */
export const DOCUMENT_COLUMNS = [
  "id",
  "number",
  "series_id",
  "type",
  "date",
  "due_date",
  "customer_id",
  "customer_snapshot",
  "currency",
  "subtotal_minor",
  "discount_minor",
  "tax_minor",
  "total_minor",
  "balance_due_minor",
  "roundoff_minor",
  "status",
  "is_locked",
  "locked_at",
  "items_json",
  "taxes_json",
  "notes",
  "terms",
  "is_demo",
  "created_at",
  "updated_at",
  "data",
  "paid_minor",
  "replaces_id",
  "related_id",
  "void_reason",
  "voided_at",
  "issued_at",
  "reprinted_count",
  "last_reprinted_at",
  "pipeline_status",
  "document_extras",
] as const satisfies readonly (keyof DocumentRecord)[];

export type DocumentColumn = (typeof DOCUMENT_COLUMNS)[number];

/** The document columns but those named, in the list's order. */
export function documentColumnsWithout<Left extends DocumentColumn>(
  ...left: Left[]
): Exclude<DocumentColumn, Left>[] {
  const excluded = new Set<DocumentColumn>(left);
  return DOCUMENT_COLUMNS.filter((column): column is Exclude<DocumentColumn, Left> => !excluded.has(column));
}

/** What the lifecycle keeps to itself: a reprint's count, and extras added after issue. */
const DRAFT_COLUMNS = documentColumnsWithout("reprinted_count", "last_reprinted_at", "document_extras");

/** What a later autosave of the same draft replaces; number, status, payments and lock stay. */
const DRAFT_REPLACED = [
  "type",
  "date",
  "due_date",
  "customer_id",
  "customer_snapshot",
  "currency",
  "subtotal_minor",
  "discount_minor",
  "tax_minor",
  "total_minor",
  "balance_due_minor",
  "roundoff_minor",
  "pipeline_status",
  "items_json",
  "taxes_json",
  "data",
  "notes",
  "terms",
  "updated_at",
] as const satisfies readonly DocumentColumn[];

/** A plain row (a certificate) has no lifecycle: no pipeline, links, void or issue of its own. */
const ROW_COLUMNS = documentColumnsWithout(
  "pipeline_status",
  "issued_at",
  "void_reason",
  "voided_at",
  "replaces_id",
  "related_id",
  "document_extras",
  "reprinted_count",
  "last_reprinted_at",
);

/** The row columns that come straight from a document's record; drafts and issued rows share them. */
export function recordColumnValues(document: SalesDocument) {
  const totals = document.engineResult ?? ({} as Partial<SalesDocument["engineResult"]>);
  return {
    due_date: document.dueDate || null,
    customer_snapshot: document.customerSnapshot ? JSON.stringify(document.customerSnapshot) : null,
    currency: document.currency,
    subtotal_minor: storedMinor(totals.subtotal),
    discount_minor: storedMinor(totals.discountTotal),
    tax_minor: storedMinor(totals.taxTotal),
    roundoff_minor: storedMinor(totals.roundOff),
    replaces_id: document.replacesId || null,
    related_id: document.relatedId || null,
    items_json: JSON.stringify(document.lines ?? []),
    taxes_json: JSON.stringify(totals.taxSummary ?? []),
    data: JSON.stringify(document),
    notes: document.notes || null,
    terms: document.businessSnapshot?.termsText || null,
  };
}

/** One insert-or-update that changes an existing row only while it is unlocked. */
function guardedUpsert(
  columns: readonly string[],
  replaced: readonly string[],
  assignment: (column: string) => string = (column) => `${column} = excluded.${column}`,
): string {
  return `INSERT INTO documents (${columns.join(", ")}) VALUES (${columns.map(() => "?").join(", ")})
  ON CONFLICT(id) DO UPDATE SET ${replaced.map(assignment).join(", ")}
  WHERE COALESCE(documents.is_locked, 0) = 0;`;
}

// A saved draft keeps what was paid on it (deposits carried from an order or repair), so its
// balance is the new total less that, never the bare total.
const UPSERT_DRAFT = guardedUpsert(DRAFT_COLUMNS, DRAFT_REPLACED, (column) =>
  column === "balance_due_minor"
    ? "balance_due_minor = MAX(0, excluded.total_minor - COALESCE(documents.paid_minor, 0))"
    : `${column} = excluded.${column}`,
);
const UPSERT_ROW = guardedUpsert(
  ROW_COLUMNS,
  ROW_COLUMNS.filter((column) => column !== "id" && column !== "created_at"),
);

/** A plain row's every column: the given values over the repository's defaults. */
function plainRowRecord(input: DocumentRowInput, now: string, createdAt: string): DocumentRecord {
  const total = input.total_minor ?? 0;
  return {
    ...input,
    number: input.number ?? null,
    series_id: input.series_id ?? null,
    date: input.date || today(),
    due_date: input.due_date ?? null,
    customer_id: input.customer_id ?? null,
    customer_snapshot: input.customer_snapshot ?? null,
    subtotal_minor: input.subtotal_minor ?? 0,
    discount_minor: input.discount_minor ?? 0,
    tax_minor: input.tax_minor ?? 0,
    total_minor: total,
    balance_due_minor: input.balance_due_minor ?? total,
    roundoff_minor: input.roundoff_minor ?? 0,
    paid_minor: input.paid_minor ?? 0,
    status: input.status || "DRAFT",
    is_locked: input.is_locked ?? 0,
    locked_at: input.locked_at ?? null,
    issued_at: input.issued_at ?? null,
    items_json: input.items_json || "[]",
    taxes_json: input.taxes_json || "[]",
    notes: input.notes ?? null,
    terms: input.terms ?? null,
    data: input.data ?? null,
    is_demo: input.is_demo ?? 0,
    created_at: createdAt,
    updated_at: now,
  } as DocumentRecord;
}

const INSERT_ROW = `INSERT INTO documents (${ROW_COLUMNS.join(", ")})
  VALUES (${ROW_COLUMNS.map(() => "?").join(", ")})`;

/** What inserting a plain row does when its id is stored already: keep that row, or only mark it as sample data. */
export type RowConflict = "keepStored" | "markDemo";
const ON_ROW_CONFLICT: Readonly<Record<RowConflict, string>> = {
  keepStored: "ON CONFLICT(id) DO NOTHING",
  markDemo: "ON CONFLICT(id) DO UPDATE SET is_demo = 1",
};

/** A plain row (an imported or a sample invoice) inserted from column values in a caller's transaction. */
export function plainRowInsertStatement(
  input: DocumentRowInput,
  at: { createdAt: string; updatedAt: string },
  onConflict: RowConflict,
): StatementInput {
  const record = plainRowRecord(input, at.updatedAt, at.createdAt);
  return {
    sql: `${INSERT_ROW} ${ON_ROW_CONFLICT[onConflict]};`,
    params: ROW_COLUMNS.map((column) => record[column]),
  };
}

const LOCKED_ROW_COLUMNS = [...ROW_COLUMNS, "issued_at"] as const satisfies readonly DocumentColumn[];
const INSERT_LOCKED_ROW = `INSERT INTO documents (${LOCKED_ROW_COLUMNS.join(", ")})
  VALUES (${LOCKED_ROW_COLUMNS.map(() => "?").join(", ")});`;

/**
 * A plain row written already locked, for a caller's own transaction (purchase slips,
 * certificates): a plain insert, so an id that exists fails the transaction instead of
 * touching a row already issued.
 */
export function lockedRowInsertStatement(input: DocumentRowInput, now: string): StatementInput {
  const record = plainRowRecord({ ...input, is_locked: 1, locked_at: input.locked_at ?? now }, now, now);
  return { sql: INSERT_LOCKED_ROW, params: LOCKED_ROW_COLUMNS.map((column) => record[column]) };
}

/** The log entry of a row's locking, for the transaction that locks or writes it locked. */
export function lockEntryStatement(id: string, lockedAt: string, userId: string): StatementInput {
  return auditEntryStatement(
    {
      entityType: "document",
      entityId: id,
      action: "LOCK_DOCUMENT",
      payload: { locked_at: lockedAt },
      userId,
    },
    { at: lockedAt },
  );
}

const INSERT_CUSTOMER_FROM_DRAFT = `INSERT OR IGNORE INTO customers
  (id, name, phone, email, tax_id, address, country, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?);`;

/**
 * The customer row a document's snapshot makes when its `customerId` names no stored customer
 * (the row refers to it under the foreign key); ignored when the id exists by then.
 */
export function customerFromSnapshotStatement(
  customerId: string,
  snapshot: NonNullable<SalesDocument["customerSnapshot"]>,
  now: string,
): StatementInput {
  return {
    sql: INSERT_CUSTOMER_FROM_DRAFT,
    params: [
      customerId,
      snapshot.name,
      snapshot.phone ?? null,
      snapshot.email ?? null,
      snapshot.taxId ?? null,
      snapshotAddress(snapshot.address),
      snapshot.country ?? null,
      now,
      now,
    ],
  };
}

/**
 * The text bounds of the calendar month of `day` ("2026-05-05" gives "2026-05" and "2026-06"):
 * every date of the month sorts at or after the first and before the second.
 */
export function monthBounds(day: string): { from: string; to: string } {
  const year = Number(day.slice(0, 4));
  const month = Number(day.slice(5, 7));
  const next = month === 12 ? `${year + 1}-01` : `${day.slice(0, 4)}-${String(month + 1).padStart(2, "0")}`;
  return { from: day.slice(0, 7), to: next };
}

/** Issued documents a customer may owe on: not void, cancelled or a draft, and of a receivable kind. */
const STANDING_RECEIVABLE = `is_locked = 1 AND UPPER(status) NOT IN ('VOID', 'CANCELLED', 'DRAFT')
  AND type IN (${RECEIVABLE_TYPES.map((type) => `'${type}'`).join(", ")})`;
/**
 * Receivable documents with money still open. The receivable balances index holds exactly these
 * rows, and SQLite reads it only when a query states each of its conditions as the index does.
 */
const OPEN_RECEIVABLE = `balance_due_minor != 0 AND ${STANDING_RECEIVABLE}`;

/**
 * What each invoice's standing credit notes have not yet paid back in cash, by invoice id: the
 * buyer owes that much less on it. One grouped pass over the credit notes; each one's refunds are
 * found through the payments' document index.
 */
export const CREDITS_BY_INVOICE_SQL = `SELECT cn.related_id AS invoice_id,
    SUM(MAX(0, COALESCE(cn.total_minor, 0) - COALESCE((SELECT SUM(r.amount_minor) FROM payments r
      WHERE r.document_id = cn.id AND r.kind = 'refund'), 0))) AS credited_minor
  FROM documents cn
  WHERE cn.type = 'CREDIT_NOTE' AND cn.related_id IS NOT NULL AND cn.number IS NOT NULL AND cn.number <> ''
    AND UPPER(cn.status) IN ('ISSUED', 'PAID', 'PARTIALLY_PAID')
  GROUP BY cn.related_id`;

/** What is owed to the shop: the sum, the part past its due date, and how many invoices still owe. */
export interface OutstandingFigures {
  outstandingMinor: number;
  overdueMinor: number;
  owingInvoices: number;
}

const OVERDUE = "due_date IS NOT NULL AND due_date != '' AND due_date < ?";

const REPAIR_ENDS = new Set(["collected", "declined", "cancelled"]);

export const DEFAULT_DOCUMENT_ACTOR = "owner";
export const DEFAULT_EXTRAS_ACTOR = "system";

export class DocumentRepository {
  constructor(private readonly driver?: DbDriver) {}

  /** One page of the list and the count of every document that matches. */
  async list(filter: DocumentListFilter = {}): Promise<ListPage<DocumentListRow>> {
    const driver = await getActiveDriver(this.driver);
    const conditions = listConditions(filter, await searchScope(driver, likePattern(filter.search)));
    const [items, total] = await Promise.all([
      this.pageOf(driver, filter, conditions),
      this.countMatching(driver, conditions),
    ]);
    return { items, total };
  }

  /**
   * One page of the list without the count, for callers that show no total. The page is chosen
   * in the list index alone and only its rows are read from the table, so a deep page skips index
   * entries rather than whole records.
   */
  async listRows(filter: DocumentListFilter = {}): Promise<DocumentListRow[]> {
    const driver = await getActiveDriver(this.driver);
    const search = await searchScope(driver, likePattern(filter.search));
    return this.pageOf(driver, filter, listConditions(filter, search));
  }

  /** How many documents the list's conditions match. */
  async count(filter: DocumentListFilter = {}): Promise<number> {
    const driver = await getActiveDriver(this.driver);
    const search = await searchScope(driver, likePattern(filter.search));
    return this.countMatching(driver, listConditions(filter, search));
  }

  private pageOf(
    driver: DbDriver,
    filter: DocumentListFilter,
    { from, where, params }: ListConditions,
  ): Promise<DocumentListRow[]> {
    const { limit, offset } = pageWindow(filter.limit, filter.offset);
    const order = orderBy(filter.sortBy, filter.sortOrder);
    return driver.query<DocumentListRow>(
      `SELECT ${LIST_COLUMNS} ${LIST_FROM}
       WHERE d.rowid IN (SELECT d.rowid FROM ${from}${where} ORDER BY ${order} LIMIT ? OFFSET ?)
       ORDER BY ${order};`,
      [...params, limit, offset],
    );
  }

  private async countMatching(driver: DbDriver, { from, where, params }: ListConditions): Promise<number> {
    return countOf(await driver.query(`SELECT COUNT(*) AS count FROM ${from}${where};`, params));
  }

  /**
   * The ledger's figures. Only what a customer owes counts (`outstanding`); quotations, credit
   * notes, returns, day-end reports, certificates and purchase slips would count money twice or
   * money nobody owes. The month's volume is invoices alone.
   */
  async getStats(day: string = today()): Promise<DocumentStats> {
    const driver = await getActiveDriver(this.driver);
    const month = monthBounds(day);
    const { outstandingMinor, overdueMinor } = await this.outstanding(day);
    const [row] = await driver.query<{ this_month: number }>(
      `SELECT COALESCE(SUM(total_minor), 0) AS this_month FROM documents
       WHERE type = 'INVOICE' AND date >= ? AND date < ? AND ${STANDING_RECEIVABLE};`,
      [month.from, month.to],
    );
    return { outstandingMinor, overdueMinor, thisMonthMinor: Number(row?.this_month ?? 0) };
  }

  /**
   * What customers owe the shop as of `day`, the one rule of every "outstanding" figure: what
   * invoices still owe after their credit notes, plus the open balances of orders, repairs and
   * layaways. Overdue is the part of it due before `day`.
   */
  async outstanding(day: string = today()): Promise<OutstandingFigures> {
    const driver = await getActiveDriver(this.driver);
    // The balances come from one pass over the receivable index, which holds only documents with
    // money still open; the few invoices with credit notes are then found by id and offset.
    const [open] = await driver.query<Record<string, number>>(
      `SELECT COALESCE(SUM(balance_due_minor), 0) AS owed,
         COALESCE(SUM(CASE WHEN balance_due_minor > 0 AND ${OVERDUE} THEN balance_due_minor END), 0) AS overdue,
         COALESCE(SUM(type = 'INVOICE' AND balance_due_minor > 0), 0) AS invoices
       FROM documents WHERE ${OPEN_RECEIVABLE};`,
      [day],
    );
    const [credited] = await driver.query<Record<string, number>>(
      `SELECT COALESCE(SUM(offset_minor), 0) AS owed,
         COALESCE(SUM(CASE WHEN ${OVERDUE} THEN offset_minor END), 0) AS overdue,
         COALESCE(SUM(offset_minor >= balance_due_minor), 0) AS invoices
       FROM (SELECT balance_due_minor, due_date, MIN(balance_due_minor, credits.credited_minor) AS offset_minor
             FROM (${CREDITS_BY_INVOICE_SQL}) credits CROSS JOIN documents ON documents.id = credits.invoice_id
             WHERE type = 'INVOICE' AND balance_due_minor > 0 AND ${OPEN_RECEIVABLE});`,
      [day],
    );
    const figure = (key: string) => Number(open?.[key] ?? 0) - Number(credited?.[key] ?? 0);
    return {
      outstandingMinor: figure("owed"),
      overdueMinor: figure("overdue"),
      owingInvoices: figure("invoices"),
    };
  }

  async getById(id: string): Promise<DocumentRecord | null> {
    const driver = await getActiveDriver(this.driver);
    const [row] = await driver.query<DocumentRecord>("SELECT * FROM documents WHERE id = ? LIMIT 1;", [id]);
    return row ?? null;
  }

  /** The stored record, with the row's extras when the record carries none; null when unreadable. */
  async getInvoiceDoc(id: string): Promise<SalesDocument | null> {
    const row = await this.getById(id);
    const parsed = parseJson(row?.data);
    if (!row || parsed === null || typeof parsed !== "object") return null;
    const document = parsed as SalesDocument;
    if (row.document_extras && document.documentExtras === undefined) {
      document.documentExtras = (parseJson(row.document_extras) ?? row.document_extras) as never;
    }
    return document;
  }

  /**
   * Saves a draft from the studio or a workshop screen. A row that is locked by then (the bill
   * was issued meanwhile) is left exactly as it is and the save fails.
   */
  async saveDraft(draft: SalesDocument): Promise<void> {
    const driver = await getActiveDriver(this.driver);
    const now = timestamp();
    const totals = draft.engineResult ?? ({} as Partial<SalesDocument["engineResult"]>);
    const snapshot = draft.customerSnapshot;
    const customerId = draft.customerId && snapshot?.name ? draft.customerId : null;
    if (customerId && snapshot) {
      const { sql, params } = customerFromSnapshotStatement(customerId, snapshot, now);
      await driver.exec(sql, params);
    }
    const seriesId = draft.seriesId || "INVOICE";
    // The row refers to its series; a shop's first invoice draft comes before its INVOICE series.
    await new NumberSeriesRepository(driver).getSeries(seriesId);
    const total = storedMinor(totals.grandTotal);
    const values: Record<(typeof DRAFT_COLUMNS)[number], unknown> = {
      ...recordColumnValues(draft),
      id: draft.id,
      number: null,
      series_id: seriesId,
      type: draftRowType(draft.docType),
      date: draft.issueDate ?? today(),
      customer_id: customerId,
      total_minor: total,
      paid_minor: 0,
      balance_due_minor: total,
      status: "DRAFT",
      pipeline_status: draftPipelineStatus(draft),
      is_locked: 0,
      locked_at: null,
      issued_at: null,
      void_reason: null,
      voided_at: null,
      is_demo: 0,
      created_at: draft.createdAt || now,
      updated_at: now,
    };
    const { changes } = await driver.exec(
      UPSERT_DRAFT,
      DRAFT_COLUMNS.map((column) => values[column]),
    );
    if (changes === 0) throw new Error(LOCKED_DOCUMENT);
  }

  /** The most recently saved unlocked draft, or null. */
  async getLatestDraft(): Promise<SalesDocument | null> {
    const driver = await getActiveDriver(this.driver);
    const [row] = await driver.query<{ data: string | null }>(
      "SELECT data FROM documents WHERE status = 'DRAFT' AND COALESCE(is_locked, 0) = 0 ORDER BY updated_at DESC LIMIT 1;",
    );
    const parsed = parseJson(row?.data);
    return parsed !== null && typeof parsed === "object" ? (parsed as SalesDocument) : null;
  }

  /** Writes a plain row from column values (record and paid amount included); a locked row is refused. */
  async save(input: DocumentRowInput): Promise<DocumentRecord> {
    const driver = await getActiveDriver(this.driver);
    const existing = await this.getById(input.id);
    if (existing && existing.is_locked === 1) throw new Error(LOCKED_DOCUMENT);
    if (input.series_id) await new NumberSeriesRepository(driver).getSeries(input.series_id);
    const now = timestamp();
    const record = plainRowRecord(input, now, existing?.created_at ?? input.created_at ?? now);
    const { changes } = await driver.exec(
      UPSERT_ROW,
      ROW_COLUMNS.map((column) => record[column]),
    );
    if (changes === 0) throw new Error(LOCKED_DOCUMENT);
    return record;
  }

  /** Locks the row with its log entry in one transaction; a locked row is left alone. */
  async lock(id: string, userId: string = DEFAULT_DOCUMENT_ACTOR): Promise<void> {
    const driver = await getActiveDriver(this.driver);
    const row = await this.getById(id);
    if (!row) throw notFound(id);
    if (row.is_locked === 1) return;
    const now = timestamp();
    await driver.tx([
      { sql: "UPDATE documents SET is_locked = 1, locked_at = ? WHERE id = ?;", params: [now, id] },
      lockEntryStatement(id, now, userId),
    ]);
  }

  /**
   * Voids a row with its log entry in one transaction: a locked row stays as issued and gets a
   * negated reversal row; an unlocked one is cancelled with the reason in its notes.
   */
  async void(id: string, reason: string, userId: string = DEFAULT_DOCUMENT_ACTOR): Promise<void> {
    const driver = await getActiveDriver(this.driver);
    const row = await this.getById(id);
    if (!row) throw notFound(id);
    const now = timestamp();
    const number = row.number ?? row.id;
    if (row.is_locked === 1) {
      const reversalId = `rev_${id}`;
      const reversalNumber = `REV-${number}`;
      await driver.tx([
        lockedRowInsertStatement(
          {
            id: reversalId,
            number: reversalNumber,
            series_id: row.series_id,
            type: "RETURN",
            date: today(),
            customer_id: row.customer_id,
            customer_snapshot: row.customer_snapshot,
            currency: row.currency,
            subtotal_minor: -row.subtotal_minor,
            discount_minor: -row.discount_minor,
            tax_minor: -row.tax_minor,
            total_minor: -row.total_minor,
            balance_due_minor: 0,
            status: "CANCELLED",
            notes: `Void reversal for ${number}. Reason: ${reason}`,
            is_demo: row.is_demo ?? 0,
          },
          now,
        ),
        auditEntryStatement(
          {
            entityType: "document",
            entityId: id,
            action: "VOID_LOCKED_DOCUMENT",
            payload: { reason, reversalId, reversalNumber },
            userId,
          },
          { at: now },
        ),
      ]);
      return;
    }
    const notes = row.notes ? `${row.notes}\nVoided: ${reason}` : `Voided: ${reason}`;
    await driver.tx([
      {
        sql: "UPDATE documents SET status = 'CANCELLED', notes = ?, updated_at = ? WHERE id = ?;",
        params: [notes, now, id],
      },
      auditEntryStatement(
        { entityType: "document", entityId: id, action: "VOID_DOCUMENT", payload: { reason }, userId },
        { at: now },
      ),
    ]);
  }

  /**
   * Moves a quotation, order, repair or layaway along its pipeline, with its log entry and the
   * stock moves of its pieces, in one transaction. A piece not in the state the step expects
   * (sold meanwhile, say) is left as it is, with a warning.
   */
  async updatePipelineStatus(
    id: string,
    status: string,
    note?: string,
    userId: string = DEFAULT_DOCUMENT_ACTOR,
  ): Promise<SalesDocument> {
    const driver = await getActiveDriver(this.driver);
    const row = await this.getById(id);
    if (!row) throw notFound(id);
    const parsed = parseJson(row.data);
    const document = (parsed !== null && typeof parsed === "object" ? parsed : {}) as SalesDocument;
    const now = timestamp();
    const trimmedNote = note?.trim();
    document.statusHistory = [
      ...(document.statusHistory ?? []),
      { status, at: now, by: userId, ...(trimmedNote ? { note: trimmedNote } : {}) },
    ];
    document.pipelineStatus = status;
    if (document.docType === "quote") document.quoteStatus = status as SalesDocument["quoteStatus"];
    if (document.docType === "repair") document.repairStatus = status;
    document.updatedAt = now;

    let rowStatus = row.status;
    if (status === "completed") rowStatus = "COMPLETED";
    else if (status === "cancelled" || status === "declined") rowStatus = "CANCELLED";

    const statements: StatementInput[] = [
      {
        sql: "UPDATE documents SET pipeline_status = ?, status = ?, data = ?, updated_at = ? WHERE id = ?;",
        params: [status, rowStatus, JSON.stringify(document), now, id],
      },
      auditEntryStatement(
        {
          entityType: "document",
          entityId: id,
          action: "pipeline.status_changed",
          payload: { fromStatus: row.pipeline_status ?? row.status, toStatus: status, note },
          userId,
        },
        { at: now },
      ),
    ];
    const moves = this.pipelineMoves(document, status, id, row.number || id);
    await this.warnAboutPiecesElsewhere(driver, moves);
    // Only pieces this job holds move: a piece held, sold or repaired for another document
    // since is not this job's to release or sell.
    for (const { pieceId, move, statusRef, note: eventNote } of moves) {
      statements.push(
        ...stockMoveStatements(
          move,
          {
            pieceId,
            statusRef,
            note: eventNote,
            actor: userId,
            at: now,
            eventId: timedId("ev_", 4),
            currentRef: id,
            orInStock: move === "repairStep",
          },
          "lenient",
        ),
      );
    }
    await driver.tx(statements);
    return document;
  }

  /** Stores post-issue details (allowed on issued rows) with the log entry, in one transaction. */
  async updateDocumentExtras(
    id: string,
    extras: unknown,
    userId: string = DEFAULT_EXTRAS_ACTOR,
  ): Promise<void> {
    const driver = await getActiveDriver(this.driver);
    if (!(await this.getById(id))) throw notFound(id);
    const now = timestamp();
    await driver.tx([
      {
        sql: "UPDATE documents SET document_extras = ?, updated_at = ? WHERE id = ?;",
        params: [typeof extras === "string" ? extras : JSON.stringify(extras), now, id],
      },
      auditEntryStatement(
        {
          entityType: "document",
          entityId: id,
          action: "DOCUMENT_EXTRAS_UPDATED",
          payload: { details: `Updated document extras (e-invoice / e-way) for document ID ${id}` },
          userId,
        },
        { at: now },
      ),
    ]);
  }

  /** The stock moves a pipeline step makes: a repair's shop piece, a layaway's held pieces. */
  private pipelineMoves(
    document: SalesDocument,
    status: string,
    id: string,
    number: string,
  ): { pieceId: string; move: StockMove; statusRef: string | null; note: string | null }[] {
    if (document.docType === "repair" && document.shopStockId) {
      return REPAIR_ENDS.has(status)
        ? [
            {
              pieceId: document.shopStockId,
              move: "repairEnd",
              statusRef: null,
              note: `Returned to stock from repair #${number}`,
            },
          ]
        : [
            {
              pieceId: document.shopStockId,
              move: "repairStep",
              statusRef: id,
              note: `Sent for repair #${number}`,
            },
          ];
    }
    const held = document.docType === "layaway" ? (document.stockItemIds ?? []) : [];
    if (status === "cancelled") {
      return held.map((pieceId) => ({
        pieceId,
        move: "layawayCancelled" as const,
        statusRef: null,
        note: `Released from cancelled layaway #${number}`,
      }));
    }
    if (status === "completed") {
      return held.map((pieceId) => ({
        pieceId,
        move: "layawayCompleted" as const,
        statusRef: id,
        note: null,
      }));
    }
    return [];
  }

  private async warnAboutPiecesElsewhere(
    driver: DbDriver,
    moves: readonly { pieceId: string; move: StockMove }[],
  ): Promise<void> {
    for (const { pieceId, move } of moves) {
      const [piece] = await driver.query<{ tag: string; status: string }>(
        "SELECT tag, status FROM stock_items WHERE id = ? LIMIT 1;",
        [pieceId],
      );
      if (piece && !canMove(move, piece.status)) {
        console.warn(`Piece ${piece.tag} is ${piece.status}; the pipeline step leaves it as it is.`);
      }
    }
  }
}
