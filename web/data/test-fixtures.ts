// Rows for repository tests, written with plain SQL so a test states only what it is about.

import type { DbDriver } from "./driver";
import { MemoryDriver } from "./memory-driver";
import { runMigrations } from "./schema/run-migrations";

/** A migrated in-memory database. */
export async function migratedMemoryDriver(): Promise<MemoryDriver> {
  const driver = await MemoryDriver.open();
  await runMigrations(driver);
  return driver;
}

export interface DocumentRow {
  id: string;
  number?: string | null;
  type?: string;
  date?: string;
  due_date?: string | null;
  customer_id?: string | null;
  customer_snapshot?: string | null;
  currency?: string;
  subtotal_minor?: number;
  discount_minor?: number;
  tax_minor?: number;
  total_minor?: number;
  paid_minor?: number;
  balance_due_minor?: number;
  status?: string;
  is_locked?: number;
  is_demo?: number;
  data?: string | null;
  pipeline_status?: string | null;
  items_json?: string;
  taxes_json?: string;
  created_at?: string;
  updated_at?: string;
}

/** Inserts a documents row; a locked row is issued with its whole total due unless told otherwise. */
export async function insertDocument(driver: DbDriver, row: DocumentRow): Promise<void> {
  const total = row.total_minor ?? 0;
  const at = row.created_at ?? "2026-05-01T10:00:00.000Z";
  await driver.exec(
    `INSERT INTO documents (id, number, series_id, type, date, due_date, customer_id, customer_snapshot, currency,
       subtotal_minor, discount_minor, tax_minor, total_minor, paid_minor, balance_due_minor, status, is_locked,
       items_json, taxes_json, is_demo, data, pipeline_status, created_at, updated_at)
     VALUES (?, ?, NULL, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);`,
    [
      row.id,
      row.number ?? null,
      row.type ?? "INVOICE",
      row.date ?? "2026-05-01",
      row.due_date ?? null,
      row.customer_id ?? null,
      row.customer_snapshot ?? null,
      row.currency ?? "INR",
      row.subtotal_minor ?? total,
      row.discount_minor ?? 0,
      row.tax_minor ?? 0,
      total,
      row.paid_minor ?? 0,
      row.balance_due_minor ?? total - (row.paid_minor ?? 0),
      row.status ?? (row.is_locked ? "ISSUED" : "DRAFT"),
      row.is_locked ?? 0,
      row.items_json ?? "[]",
      row.taxes_json ?? "[]",
      row.is_demo ?? 0,
      row.data ?? null,
      row.pipeline_status ?? null,
      at,
      row.updated_at ?? at,
    ],
  );
}

export async function insertCustomer(
  driver: DbDriver,
  row: {
    id: string;
    name: string;
    phone?: string;
    email?: string;
    country?: string;
    data?: string;
    updated_at?: string;
  },
): Promise<void> {
  const at = row.updated_at ?? "2026-05-01T10:00:00.000Z";
  await driver.exec(
    "INSERT INTO customers (id, name, phone, email, country, data, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, ?);",
    [row.id, row.name, row.phone ?? null, row.email ?? null, row.country ?? null, row.data ?? null, at, at],
  );
}

/** Every column of one row, for comparing a row before and after an operation byte for byte. */
export async function rowOf(driver: DbDriver, table: string, id: string): Promise<Record<string, unknown>> {
  const [row] = await driver.query(`SELECT * FROM ${table} WHERE id = ?;`, [id]);
  return row;
}

/** Where each stock move takes a piece, and the statuses it may start from, as the shop's rules have them. */
export const STOCK_MACHINE: Readonly<
  Record<string, { from: readonly string[]; to: string; event: boolean }>
> = {
  reserve: { from: ["in_stock"], to: "reserved", event: true },
  release: { from: ["reserved"], to: "in_stock", event: true },
  memoOut: { from: ["in_stock"], to: "memo_out", event: true },
  returnFromMemo: { from: ["memo_out"], to: "in_stock", event: true },
  sell: { from: ["in_stock", "reserved"], to: "sold", event: true },
  sellOnInvoice: { from: ["in_stock", "reserved", "on_hold", "memo_out", "repair"], to: "sold", event: true },
  creditReturn: { from: ["sold"], to: "in_stock", event: true },
  voidReturn: { from: ["sold"], to: "in_stock", event: true },
  holdForLayaway: { from: ["in_stock", "reserved"], to: "on_hold", event: true },
  layawayCancelled: { from: ["on_hold"], to: "in_stock", event: true },
  layawayCompleted: { from: ["on_hold"], to: "sold", event: false },
  sendToRepair: { from: ["in_stock", "reserved"], to: "repair", event: true },
  repairStep: { from: ["in_stock", "repair"], to: "repair", event: true },
  repairEnd: { from: ["repair"], to: "in_stock", event: true },
  returnToStock: { from: ["reserved", "memo_out", "on_hold", "repair", "sold"], to: "in_stock", event: true },
};
