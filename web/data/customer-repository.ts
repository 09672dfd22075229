// The shop's customers and the one identity-document record each may have. Identity numbers and
// photos are sealed before they are written and opened after they are read; every time a number
// is shown in full or leaves the program in a dossier, the activity log says who did it.

import type { AddressRecord } from "../engine/doc-format";
import { decryptField, encryptField } from "../vault/field-crypto";
import { auditEntryStatement } from "./audit-repository";
import { timestamp, today } from "../engine/dates";
import type { DbDriver } from "./driver";
import { getActiveDriver } from "./get-driver";
import {
  type ListPage,
  countOf,
  fewMatches,
  foundRowsFrom,
  likePattern,
  pageWindow,
  whereClause,
} from "./paging";
import { randomUuidOr } from "../model/record-ids";

/** A row of `customers`. */
export interface Customer {
  id: string;
  name: string;
  phone: string | null;
  email: string | null;
  /** Lines joined by line feeds, or the JSON text of an address record (rows made from snapshots). */
  address: string | null;
  tax_id: string | null;
  /** Two-letter country code. */
  country: string | null;
  /** JSON text of `CustomerData`. */
  data: string | null;
  created_at: string;
  updated_at: string;
  is_demo: number;
}

/** A customer with its purchase figures, counted over locked documents that are not void. */
export interface CustomerListRow extends Customer {
  last_purchase_date: string | null;
  lifetime_spend_minor: number;
  balance_due_minor: number;
  sensitive_count: number;
  has_id: boolean;
}

export interface CustomerData {
  /** "YYYY-MM-DD", or "MM-DD" without a year. */
  birthday?: string;
  anniversary?: string;
  ring_size?: string;
  bracelet_size?: string;
  preferences?: string;
  notes?: string;
  /** Taken as true when absent. */
  marketingConsent?: boolean;
  shippingAddress?: AddressRecord | string;
  [key: string]: unknown;
}

export type IdDocumentType = "National ID" | "Passport" | "Driver licence" | "Other";

/** The identity-document record, handed out opened: number and photo in the clear. */
export interface CustomerSensitive {
  customer_id: string;
  id_type: IdDocumentType | string | null;
  id_number: string | null;
  id_country: string | null;
  id_expiry: string | null;
  id_checked_on: string | null;
  id_checked_by: string | null;
  id_photo: string | null;
}

export interface CustomerIdInput {
  id_type: IdDocumentType | string;
  id_number: string;
  id_country?: string | null;
  id_expiry?: string | null;
  /** Default: today's business date. */
  id_checked_on?: string | null;
  /** Default: "owner". */
  id_checked_by?: string | null;
  id_photo?: string | null;
}

/** What `save` takes: the columns, with the profile as a record (`parsedData`) or as text (`data`). */
export interface CustomerInput {
  id?: string;
  name: string;
  phone?: string | null;
  email?: string | null;
  address?: string | null;
  tax_id?: string | null;
  country?: string | null;
  created_at?: string;
  is_demo?: boolean | number;
  data?: string | null;
  parsedData?: CustomerData;
}

export interface CustomerListFilter {
  isDemo?: boolean;
  search?: string;
  limit?: number;
  offset?: number;
}

export type UpcomingEventType = "Birthday" | "Anniversary";

export interface UpcomingDate {
  customer_id: string;
  customer_name: string;
  phone: string | null;
  email: string | null;
  eventType: UpcomingEventType;
  /** The stored text. */
  dateStr: string;
  /** Whole days from today; 0 is today. */
  daysRemaining: number;
}

export interface PurchaseHistoryEntry {
  id: string;
  number: string | null;
  type: string;
  date: string;
  total_minor: number;
  status: string;
}

export interface CustomerDossier {
  exported_at: string;
  customer: CustomerListRow & { parsed_data: CustomerData };
  sensitive_identification: CustomerSensitive | null;
  purchase_history: PurchaseHistoryEntry[];
}

/** Who records identity checks and reveals when the screen names nobody. */
export const DEFAULT_CUSTOMER_ACTOR = "system";
export const ANONYMISED_NAME = "Anonymised Client";
const ANONYMISED_NOTE =
  "Customer personal data anonymised upon request; financial invoices retained per statutory requirements.";

/** Locked documents of the customer that are neither void nor cancelled. */
const STANDING = "d.customer_id = c.id AND d.is_locked = 1 AND UPPER(d.status) NOT IN ('VOID', 'CANCELLED')";
// The unary + keeps the type out of the index choice: SQLite would otherwise read MAX(date) down
// the (type, date) index and walk every invoice of the shop for a customer who has none. By
// customer, the few documents of one customer are read from an index that covers the sums.
/**
 * Purchases are invoices only: a quotation sells nothing, a credit note gives money back and a
 * day-end report repeats the day's bills, so counting them would inflate what a customer spent.
 */
const PURCHASE = `${STANDING} AND +d.type = 'INVOICE'`;
/** What the customer still owes: unpaid invoices and the open balances of work taken in. */
export const RECEIVABLE_TYPES = ["INVOICE", "ORDER", "REPAIR", "LAYAWAY"] as const;
const RECEIVABLE = `${STANDING} AND +d.type IN (${RECEIVABLE_TYPES.map((type) => `'${type}'`).join(", ")})`;

const LIST_COLUMNS = `SELECT c.*,
  (SELECT MAX(d.date) FROM documents d WHERE ${PURCHASE}) AS last_purchase_date,
  (SELECT COALESCE(SUM(d.total_minor), 0) FROM documents d WHERE ${PURCHASE}) AS lifetime_spend_minor,
  (SELECT COALESCE(SUM(d.balance_due_minor), 0) FROM documents d WHERE ${RECEIVABLE}) AS balance_due_minor,
  (SELECT COUNT(*) FROM customer_sensitive s WHERE s.customer_id = c.id) AS sensitive_count`;
const LIST_ROW = `${LIST_COLUMNS} FROM customers c`;

const UPSERT_CUSTOMER = `INSERT INTO customers
  (id, name, phone, email, address, tax_id, country, data, created_at, updated_at, is_demo)
  VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)
  ON CONFLICT(id) DO UPDATE SET name = excluded.name, phone = excluded.phone, email = excluded.email,
    address = excluded.address, tax_id = excluded.tax_id, country = excluded.country, data = excluded.data,
    updated_at = excluded.updated_at, is_demo = excluded.is_demo;`;

const UPSERT_SENSITIVE = `INSERT INTO customer_sensitive
  (customer_id, id_type, id_number, id_country, id_expiry, id_checked_on, id_checked_by, id_photo)
  VALUES (?, ?, ?, ?, ?, ?, ?, ?)
  ON CONFLICT(customer_id) DO UPDATE SET id_type = excluded.id_type, id_number = excluded.id_number,
    id_country = excluded.id_country, id_expiry = excluded.id_expiry, id_checked_on = excluded.id_checked_on,
    id_checked_by = excluded.id_checked_by, id_photo = excluded.id_photo;`;

function asListRow(row: Record<string, unknown>): CustomerListRow {
  const sensitive = Number(row.sensitive_count ?? 0);
  return {
    ...(row as unknown as CustomerListRow),
    lifetime_spend_minor: Number(row.lifetime_spend_minor ?? 0),
    balance_due_minor: Number(row.balance_due_minor ?? 0),
    sensitive_count: sensitive,
    has_id: sensitive > 0,
  };
}

function parseData(text: string | null | undefined): CustomerData | null {
  if (!text) return null;
  try {
    const parsed: unknown = JSON.parse(text);
    return parsed !== null && typeof parsed === "object" && !Array.isArray(parsed)
      ? (parsed as CustomerData)
      : null;
  } catch {
    return null;
  }
}

function textOrNull(value: string | null | undefined): string | null {
  return value === undefined ? null : value;
}

/** Month and day of a stored "YYYY-MM-DD" or "MM-DD"; null when it cannot be read. */
function monthAndDay(text: unknown): { month: number; day: number } | null {
  if (typeof text !== "string" || text.length < 5) return null;
  const parts = text.split("-");
  const [month, day] =
    parts.length === 2 ? parts.map(Number) : parts.length === 3 ? parts.slice(1).map(Number) : [];
  if (!month || !day || !Number.isFinite(month) || !Number.isFinite(day)) return null;
  return { month, day };
}

const DAY_MS = 86_400_000;

/**
 * The birthdays and anniversaries of the next `days` days, nearest first. Today is local
 * midnight; a day past the month's end rolls on (29 February is 1 March in other years).
 */
export function upcomingDates(
  rows: readonly Pick<Customer, "id" | "name" | "phone" | "email" | "data">[],
  days: number,
  now: Date = new Date(),
): UpcomingDate[] {
  const midnight = new Date(now.getFullYear(), now.getMonth(), now.getDate());
  const found: UpcomingDate[] = [];
  for (const row of rows) {
    const data = parseData(row.data);
    if (!data) continue;
    for (const [key, eventType] of [
      ["birthday", "Birthday"],
      ["anniversary", "Anniversary"],
    ] as const) {
      const when = monthAndDay(data[key]);
      if (!when) continue;
      let next = new Date(midnight.getFullYear(), when.month - 1, when.day);
      if (next < midnight) next = new Date(midnight.getFullYear() + 1, when.month - 1, when.day);
      // Rounded, so a clock change between today and the date does not shift the count.
      const daysRemaining = Math.round((next.getTime() - midnight.getTime()) / DAY_MS);
      if (daysRemaining < 0 || daysRemaining > days) continue;
      found.push({
        customer_id: row.id,
        customer_name: row.name,
        phone: row.phone,
        email: row.email,
        eventType,
        dateStr: data[key] as string,
        daysRemaining,
      });
    }
  }
  // Array sort is stable: equal days keep their reading order.
  return found.sort((a, b) => a.daysRemaining - b.daysRemaining);
}

/** A text safe inside a file name on every desktop system; white space runs become "_". */
function fileNamePart(text: string): string {
  return (
    text
      // eslint-disable-next-line no-control-regex
      .replace(/[\u0000-\u001f\u007f/\\:*?"<>|]+/g, "")
      .trim()
      .replace(/\s+/g, "_")
      .replace(/^\.+/, "")
      .slice(0, 60)
  );
}

/** "customer_export_{name}_{id}.json", with both parts made safe for a file name. */
export function customerDossierFileName(name: string, id: string): string {
  return `customer_export_${fileNamePart(name) || "customer"}_${fileNamePart(id) || "unknown"}.json`;
}

const SEARCHED_COLUMNS = "(c.name LIKE ? OR c.phone LIKE ? OR c.email LIKE ? OR c.tax_id LIKE ?)";
const FOUND_CUSTOMERS = foundRowsFrom("customers", "c");

interface CustomerConditions {
  /** The customers the conditions pick from, as `c`. */
  from: string;
  where: string;
  params: unknown[];
}

/**
 * The customers a search finds: a pass over the table finds a few, which are then read by row
 * id; many are left to the list's order, where a page's worth turns up early.
 */
async function customerConditions(driver: DbDriver, filter: CustomerListFilter): Promise<CustomerConditions> {
  const conditions: string[] = [];
  const params: unknown[] = [];
  if (typeof filter.isDemo === "boolean") {
    conditions.push("c.is_demo = ?");
    params.push(filter.isDemo ? 1 : 0);
  }
  const pattern = likePattern(filter.search);
  const searched = pattern ? [pattern, pattern, pattern, pattern] : [];
  const found = pattern
    ? await fewMatches(
        driver,
        `SELECT c.rowid AS row_id FROM customers c WHERE ${SEARCHED_COLUMNS} LIMIT ?;`,
        searched,
      )
    : null;
  if (found) {
    return {
      from: FOUND_CUSTOMERS,
      where: whereClause(conditions),
      params: [JSON.stringify(found), ...params],
    };
  }
  if (pattern) {
    conditions.push(SEARCHED_COLUMNS);
    params.push(...searched);
  }
  return { from: "customers c", where: whereClause(conditions), params };
}

/** Whether a customer row of this id is stored (a document may refer to it). */
export async function customerExists(driver: DbDriver, id: string): Promise<boolean> {
  const [found] = await driver.query("SELECT id FROM customers WHERE id = ? LIMIT 1;", [id]);
  return found !== undefined;
}

export class CustomerRepository {
  constructor(private readonly driver?: DbDriver) {}

  /** One page of the list and the count of every customer that matches. */
  async list(filter: CustomerListFilter = {}): Promise<ListPage<CustomerListRow>> {
    const driver = await getActiveDriver(this.driver);
    const conditions = await customerConditions(driver, filter);
    const [items, total] = await Promise.all([
      this.pageOf(driver, filter, conditions),
      this.countMatching(driver, conditions),
    ]);
    return { items, total };
  }

  /** One page of the list without the count, for callers that show no total. */
  async listRows(filter: CustomerListFilter = {}): Promise<CustomerListRow[]> {
    const driver = await getActiveDriver(this.driver);
    return this.pageOf(driver, filter, await customerConditions(driver, filter));
  }

  /** How many customers the list's conditions match. */
  async count(filter: CustomerListFilter = {}): Promise<number> {
    const driver = await getActiveDriver(this.driver);
    return this.countMatching(driver, await customerConditions(driver, filter));
  }

  private async pageOf(
    driver: DbDriver,
    filter: CustomerListFilter,
    { from, where, params }: CustomerConditions,
  ): Promise<CustomerListRow[]> {
    const { limit, offset } = pageWindow(filter.limit, filter.offset);
    const rows = await driver.query(
      `${LIST_COLUMNS} FROM ${from}${where} ORDER BY c.updated_at DESC, c.id LIMIT ? OFFSET ?;`,
      [...params, limit, offset],
    );
    return rows.map(asListRow);
  }

  private async countMatching(
    driver: DbDriver,
    { from, where, params }: CustomerConditions,
  ): Promise<number> {
    return countOf(await driver.query(`SELECT COUNT(*) AS count FROM ${from}${where};`, params));
  }

  async getById(id: string): Promise<CustomerListRow | null> {
    const driver = await getActiveDriver(this.driver);
    const rows = await driver.query(`${LIST_ROW} WHERE c.id = ? LIMIT 1;`, [id]);
    return rows.length > 0 ? asListRow(rows[0]) : null;
  }

  /**
   * The first customer with the same phone (as stored) or e-mail (any case), other than
   * `excludeId`; null without a query when both are blank.
   */
  async checkDuplicate(
    phone: string | null | undefined,
    email: string | null | undefined,
    excludeId?: string,
  ): Promise<Customer | null> {
    const trimmedPhone = phone?.trim() ?? "";
    const trimmedEmail = email?.trim().toLowerCase() ?? "";
    if (!trimmedPhone && !trimmedEmail) return null;
    const matches: string[] = [];
    const params: unknown[] = [];
    if (trimmedPhone) {
      matches.push("phone = ?");
      params.push(trimmedPhone);
    }
    if (trimmedEmail) {
      matches.push("LOWER(email) = ?");
      params.push(trimmedEmail);
    }
    let sql = `SELECT * FROM customers WHERE (${matches.join(" OR ")})`;
    if (excludeId) {
      sql += " AND id != ?";
      params.push(excludeId);
    }
    const driver = await getActiveDriver(this.driver);
    const rows = await driver.query<Customer>(`${sql} LIMIT 1;`, params);
    return rows[0] ?? null;
  }

  /** Writes the customer; contact fields left out are cleared, a profile left out is kept. */
  async save(input: CustomerInput): Promise<Customer> {
    const driver = await getActiveDriver(this.driver);
    const id = input.id || randomUuidOr("cust_");
    const [existing] = await driver.query<Customer>("SELECT * FROM customers WHERE id = ? LIMIT 1;", [id]);
    const now = timestamp();
    let data: string | null;
    if (input.parsedData !== undefined) data = JSON.stringify(input.parsedData);
    else if (input.data !== undefined) data = input.data;
    else data = existing?.data ?? null;
    const isDemo =
      input.is_demo !== undefined ? Number(Boolean(input.is_demo)) : Number(existing?.is_demo ?? 0);
    const customer: Customer = {
      id,
      name: input.name,
      phone: textOrNull(input.phone),
      email: textOrNull(input.email),
      address: textOrNull(input.address),
      tax_id: textOrNull(input.tax_id),
      country: textOrNull(input.country),
      data,
      created_at: existing?.created_at ?? input.created_at ?? now,
      updated_at: now,
      is_demo: isDemo,
    };
    await driver.exec(UPSERT_CUSTOMER, [
      customer.id,
      customer.name,
      customer.phone,
      customer.email,
      customer.address,
      customer.tax_id,
      customer.country,
      customer.data,
      customer.created_at,
      customer.updated_at,
      customer.is_demo,
    ]);
    return customer;
  }

  /** The identity record, opened; an envelope that cannot be opened is handed back as stored. */
  async getIdData(customerId: string): Promise<CustomerSensitive | null> {
    const driver = await getActiveDriver(this.driver);
    const [row] = await driver.query<CustomerSensitive>(
      "SELECT * FROM customer_sensitive WHERE customer_id = ? LIMIT 1;",
      [customerId],
    );
    if (!row) return null;
    return {
      ...row,
      id_number: (await decryptField(row.id_number)) || row.id_number,
      id_photo: row.id_photo ? await decryptField(row.id_photo) : null,
    };
  }

  /** Seals number and photo and writes the record; a seal that fails writes nothing. */
  async saveIdData(customerId: string, input: CustomerIdInput): Promise<void> {
    const idNumber = (await encryptField(input.id_number)) || input.id_number;
    const idPhoto = input.id_photo ? await encryptField(input.id_photo) : null;
    const driver = await getActiveDriver(this.driver);
    await driver.exec(UPSERT_SENSITIVE, [
      customerId,
      input.id_type,
      idNumber,
      input.id_country ?? null,
      input.id_expiry ?? null,
      input.id_checked_on || today(),
      input.id_checked_by || "owner",
      idPhoto,
    ]);
  }

  /**
   * The identity number in the clear, logged first as `customer.id_revealed` with the acting
   * user (never the number). Null, and nothing logged, without a record.
   */
  async revealId(customerId: string, userId: string = DEFAULT_CUSTOMER_ACTOR): Promise<string | null> {
    const record = await this.getIdData(customerId);
    if (!record) return null;
    const driver = await getActiveDriver(this.driver);
    const { sql, params } = auditEntryStatement({
      entityType: "customer",
      entityId: customerId,
      action: "customer.id_revealed",
      payload: { id_type: record.id_type, id_country: record.id_country },
      userId,
    });
    await driver.exec(sql, params);
    return record.id_number;
  }

  /** Clears the personal data and the identity record, with its log entry, in one transaction. */
  async anonymise(customerId: string, userId: string = DEFAULT_CUSTOMER_ACTOR): Promise<void> {
    const driver = await getActiveDriver(this.driver);
    const found = await driver.query("SELECT id FROM customers WHERE id = ? LIMIT 1;", [customerId]);
    if (found.length === 0) throw new Error("Customer not found");
    const now = timestamp();
    await driver.tx([
      {
        sql: `UPDATE customers SET name = ?, phone = NULL, email = NULL, address = NULL, tax_id = NULL,
                data = NULL, updated_at = ? WHERE id = ?;`,
        params: [ANONYMISED_NAME, now, customerId],
      },
      { sql: "DELETE FROM customer_sensitive WHERE customer_id = ?;", params: [customerId] },
      auditEntryStatement(
        {
          entityType: "customer",
          entityId: customerId,
          action: "customer.anonymised",
          payload: { timestamp: now, note: ANONYMISED_NOTE },
          userId,
        },
        { at: now },
      ),
    ]);
  }

  /**
   * The whole record of a customer for a download. The identity data leaves the program in it,
   * so the export is logged as `customer.exported` with the acting user before it is handed out.
   */
  async exportCustomerData(
    customerId: string,
    userId: string = DEFAULT_CUSTOMER_ACTOR,
  ): Promise<CustomerDossier> {
    const customer = await this.getById(customerId);
    if (!customer) throw new Error("Customer not found");
    const sensitive = await this.getIdData(customerId);
    const driver = await getActiveDriver(this.driver);
    const history = await driver.query<PurchaseHistoryEntry>(
      "SELECT id, number, type, date, total_minor, status FROM documents WHERE customer_id = ?;",
      [customerId],
    );
    const exportedAt = timestamp();
    const { sql, params } = auditEntryStatement(
      {
        entityType: "customer",
        entityId: customerId,
        action: "customer.exported",
        payload: {
          has_id: sensitive !== null,
          id_type: sensitive?.id_type ?? null,
          documents: history.length,
        },
        userId,
      },
      { at: exportedAt },
    );
    await driver.exec(sql, params);
    return {
      exported_at: exportedAt,
      customer: { ...customer, parsed_data: parseData(customer.data) ?? {} },
      sensitive_identification: sensitive,
      purchase_history: history,
    };
  }

  async listUpcomingDates(days = 30, now: Date = new Date()): Promise<UpcomingDate[]> {
    const driver = await getActiveDriver(this.driver);
    const rows = await driver.query<Pick<Customer, "id" | "name" | "phone" | "email" | "data">>(
      "SELECT id, name, phone, email, data FROM customers WHERE data IS NOT NULL;",
    );
    return upcomingDates(rows, days, now);
  }

  /**
   * Deletes a customer that no document names. One that any document names (a draft included,
   * which would otherwise silently lose its customer) is refused and left as it is: anonymising
   * removes the person while the documents keep their figures.
   */
  async delete(id: string): Promise<void> {
    const driver = await getActiveDriver(this.driver);
    const [named] = await driver.query<{ count: number }>(
      "SELECT COUNT(*) AS count FROM documents WHERE customer_id = ?;",
      [id],
    );
    const count = Number(named?.count ?? 0);
    if (count > 0) {
      throw new Error(
        `Cannot delete this customer: ${count} document${count === 1 ? "" : "s"} name${count === 1 ? "s" : ""} them. Anonymise the customer instead.`,
      );
    }
    await driver.exec("DELETE FROM customers WHERE id = ?;", [id]);
  }
}
