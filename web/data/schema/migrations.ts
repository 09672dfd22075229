// The shop database's schema, built by numbered migrations. A migration, once shipped,
// never changes: a database records each applied version with its name, and a later change of
// shape is a new migration. Each script is split into single statements by `splitSqlStatements`,
// so every statement ends its last line with ";" (a trigger with "END;").

import { INVOICE_BUYERS } from "./invoice-buyers";
import { REPORT_DAY_SUMS, SOLD_PIECE_DAY_SUMS } from "./report-day-sums";
import { REPORT_ROWS } from "./report-rows";

export interface SchemaMigration {
  version: number;
  name: string;
  sql: string;
}

const LOCKED_DOCUMENT_GUARD = `
CREATE TRIGGER prevent_locked_document_update
BEFORE UPDATE ON documents
FOR EACH ROW
WHEN OLD.is_locked = 1 AND (
  NEW.items_json != OLD.items_json
  OR NEW.subtotal_minor != OLD.subtotal_minor
  OR NEW.discount_minor != OLD.discount_minor
  OR NEW.tax_minor != OLD.tax_minor
  OR NEW.total_minor != OLD.total_minor
  OR NEW.date != OLD.date
  OR NEW.currency != OLD.currency
  OR NEW.number IS NOT OLD.number
  OR NEW.customer_id IS NOT OLD.customer_id
  OR NEW.customer_snapshot IS NOT OLD.customer_snapshot
)
BEGIN
  SELECT RAISE(ABORT, 'Cannot update a locked document');
END;
`;

const INITIAL_SCHEMA = `
-- Shop configuration: one JSON value per fixed key.
CREATE TABLE IF NOT EXISTS settings (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL,
  updated_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS number_series (
  id TEXT PRIMARY KEY,
  prefix TEXT NOT NULL,
  next_number INTEGER NOT NULL,
  padding INTEGER NOT NULL,
  reset_frequency TEXT NOT NULL,
  last_reset_year INTEGER,
  pattern TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS customers (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  phone TEXT,
  email TEXT,
  address TEXT,
  tax_id TEXT,
  country TEXT,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  is_demo INTEGER DEFAULT 0
);

CREATE TABLE IF NOT EXISTS documents (
  id TEXT PRIMARY KEY,
  number TEXT UNIQUE,
  series_id TEXT REFERENCES number_series(id) ON DELETE SET NULL,
  type TEXT NOT NULL,
  date TEXT NOT NULL,
  due_date TEXT,
  customer_id TEXT REFERENCES customers(id) ON DELETE SET NULL,
  customer_snapshot TEXT,
  currency TEXT NOT NULL,
  subtotal_minor INTEGER NOT NULL,
  discount_minor INTEGER NOT NULL,
  tax_minor INTEGER NOT NULL,
  total_minor INTEGER NOT NULL,
  balance_due_minor INTEGER NOT NULL,
  roundoff_minor INTEGER DEFAULT 0,
  status TEXT NOT NULL,
  is_locked INTEGER DEFAULT 0,
  locked_at TEXT,
  items_json TEXT NOT NULL,
  taxes_json TEXT NOT NULL,
  notes TEXT,
  terms TEXT,
  is_demo INTEGER DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS payments (
  id TEXT PRIMARY KEY,
  document_id TEXT NOT NULL REFERENCES documents(id) ON DELETE CASCADE,
  date TEXT NOT NULL,
  amount_minor INTEGER NOT NULL,
  method TEXT NOT NULL,
  reference TEXT,
  notes TEXT,
  is_demo INTEGER DEFAULT 0,
  created_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS catalog_items (
  id TEXT PRIMARY KEY,
  sku TEXT,
  name TEXT NOT NULL,
  category TEXT,
  metal_type TEXT,
  purity TEXT,
  gross_weight_mg INTEGER,
  net_weight_mg INTEGER,
  stone_weight_mg INTEGER,
  making_charge_type TEXT,
  making_charge_rate INTEGER,
  is_active INTEGER DEFAULT 1,
  is_demo INTEGER DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);

CREATE TABLE IF NOT EXISTS rate_snapshots (
  id TEXT PRIMARY KEY,
  fetched_at TEXT NOT NULL,
  rates_json TEXT NOT NULL,
  source TEXT NOT NULL
);

-- The activity log: rows are only ever added (see the triggers below).
CREATE TABLE IF NOT EXISTS audit_log (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  timestamp TEXT NOT NULL,
  entity_type TEXT NOT NULL,
  entity_id TEXT NOT NULL,
  action TEXT NOT NULL,
  payload_json TEXT,
  user_id TEXT
);

CREATE INDEX IF NOT EXISTS idx_documents_type_date ON documents (type, date);
CREATE INDEX IF NOT EXISTS idx_documents_customer_id ON documents (customer_id);
CREATE INDEX IF NOT EXISTS idx_documents_status ON documents (status);
CREATE INDEX IF NOT EXISTS idx_customers_phone ON customers (phone);
CREATE INDEX IF NOT EXISTS idx_customers_name ON customers (name);
CREATE INDEX IF NOT EXISTS idx_catalog_items_category ON catalog_items (category);
CREATE INDEX IF NOT EXISTS idx_catalog_items_sku ON catalog_items (sku);
CREATE INDEX IF NOT EXISTS idx_audit_log_entity ON audit_log (entity_type, entity_id);
CREATE INDEX IF NOT EXISTS idx_payments_document_id ON payments (document_id);

-- An issued document is locked: first form, every update refused (002 narrows it).
CREATE TRIGGER IF NOT EXISTS prevent_locked_document_update
BEFORE UPDATE ON documents
FOR EACH ROW
WHEN OLD.is_locked = 1
BEGIN
  SELECT RAISE(ABORT, 'Cannot update a locked document');
END;

CREATE TRIGGER IF NOT EXISTS prevent_locked_document_delete
BEFORE DELETE ON documents
FOR EACH ROW
WHEN OLD.is_locked = 1
BEGIN
  SELECT RAISE(ABORT, 'Cannot delete a locked document');
END;

CREATE TRIGGER IF NOT EXISTS audit_log_append_only
BEFORE UPDATE ON audit_log
FOR EACH ROW
BEGIN
  SELECT RAISE(ABORT, 'Audit log is append-only');
END;

CREATE TRIGGER IF NOT EXISTS audit_log_no_delete
BEFORE DELETE ON audit_log
FOR EACH ROW
BEGIN
  SELECT RAISE(ABORT, 'Audit log is append-only');
END;
`;

const INVOICE_LIFECYCLE = `
ALTER TABLE documents ADD COLUMN data TEXT;
ALTER TABLE documents ADD COLUMN paid_minor INTEGER NOT NULL DEFAULT 0;
ALTER TABLE documents ADD COLUMN replaces_id TEXT;
ALTER TABLE documents ADD COLUMN related_id TEXT;
ALTER TABLE documents ADD COLUMN void_reason TEXT;
ALTER TABLE documents ADD COLUMN voided_at TEXT;
ALTER TABLE documents ADD COLUMN issued_at TEXT;
ALTER TABLE documents ADD COLUMN reprinted_count INTEGER NOT NULL DEFAULT 0;
ALTER TABLE documents ADD COLUMN last_reprinted_at TEXT;
ALTER TABLE payments ADD COLUMN kind TEXT NOT NULL DEFAULT 'payment';
ALTER TABLE payments ADD COLUMN receipt_number TEXT;
ALTER TABLE payments ADD COLUMN cash_alert INTEGER DEFAULT 0;
ALTER TABLE payments ADD COLUMN cash_alert_at TEXT;

INSERT OR IGNORE INTO number_series (id, prefix, next_number, padding, reset_frequency, last_reset_year, pattern) VALUES
  ('CREDIT_NOTE', 'CN', 1, 4, 'YEARLY', 2026, '{PREFIX}-{NUMBER:4}'),
  ('RECEIPT', 'RCT', 1, 4, 'YEARLY', 2026, '{PREFIX}-{NUMBER:4}'),
  ('APPRAISAL', 'AP', 1, 4, 'YEARLY', 2026, '{PREFIX}-{NUMBER:4}');

-- A locked document still takes payments, voids, reprints and extras: only the columns that
-- make up what was issued are refused.
DROP TRIGGER IF EXISTS prevent_locked_document_update;
${LOCKED_DOCUMENT_GUARD}`;

const STOCK_CUSTOMERS_SCRAP = `
CREATE TABLE IF NOT EXISTS stock_items (
  id TEXT PRIMARY KEY,
  tag TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  category TEXT,
  metal_type TEXT,
  purity TEXT,
  gross_grams REAL,
  stone_deduction_grams REAL,
  net_grams REAL,
  display_unit TEXT DEFAULT 'g',
  cost_minor INTEGER,
  currency TEXT NOT NULL DEFAULT 'USD',
  pricing_mode TEXT NOT NULL DEFAULT 'formula',
  fixed_price_minor INTEGER,
  making_method TEXT,
  making_rate REAL,
  wastage_percent REAL,
  stones TEXT,
  certificate TEXT,
  hallmark_id TEXT,
  hs_code TEXT,
  status TEXT NOT NULL DEFAULT 'in_stock',
  status_ref TEXT,
  location TEXT,
  supplier TEXT,
  acquired_on TEXT,
  notes TEXT,
  is_demo INTEGER DEFAULT 0,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_stock_items_status ON stock_items (status);
CREATE INDEX IF NOT EXISTS idx_stock_items_tag ON stock_items (tag);
CREATE INDEX IF NOT EXISTS idx_stock_items_category ON stock_items (category);

CREATE TABLE IF NOT EXISTS stock_photos (
  id TEXT PRIMARY KEY,
  stock_id TEXT NOT NULL REFERENCES stock_items(id) ON DELETE CASCADE,
  thumb BLOB NOT NULL,
  full BLOB NOT NULL,
  sort INTEGER DEFAULT 0
);
CREATE INDEX IF NOT EXISTS idx_stock_photos_stock_id ON stock_photos (stock_id);

CREATE TABLE IF NOT EXISTS stock_events (
  id TEXT PRIMARY KEY,
  stock_id TEXT NOT NULL REFERENCES stock_items(id) ON DELETE CASCADE,
  at TEXT NOT NULL,
  type TEXT NOT NULL,
  document_id TEXT,
  note TEXT,
  actor TEXT
);
CREATE INDEX IF NOT EXISTS idx_stock_events_stock_id ON stock_events (stock_id);

ALTER TABLE customers ADD COLUMN data TEXT;

CREATE TABLE IF NOT EXISTS customer_sensitive (
  customer_id TEXT PRIMARY KEY REFERENCES customers(id) ON DELETE CASCADE,
  id_type TEXT,
  id_number TEXT,
  id_country TEXT,
  id_expiry TEXT,
  id_checked_on TEXT,
  id_checked_by TEXT,
  id_photo BLOB
);

CREATE TABLE IF NOT EXISTS scrap_register (
  id TEXT PRIMARY KEY,
  document_id TEXT,
  seller_customer_id TEXT,
  seller_snapshot TEXT,
  description TEXT NOT NULL,
  metal_type TEXT,
  purity TEXT,
  gross_grams REAL,
  net_grams REAL,
  rate_per_gram REAL,
  valuation_minor INTEGER NOT NULL,
  test_method TEXT,
  hold_until TEXT,
  source TEXT NOT NULL,
  created_at TEXT NOT NULL
);
CREATE INDEX IF NOT EXISTS idx_scrap_register_doc ON scrap_register (document_id);
CREATE INDEX IF NOT EXISTS idx_scrap_register_customer ON scrap_register (seller_customer_id);

INSERT OR IGNORE INTO number_series (id, prefix, next_number, padding, reset_frequency, last_reset_year, pattern) VALUES
  ('STOCK', 'TAG-', 1, 5, 'NEVER', 2026, '{PREFIX}{NUMBER:5}'),
  ('PURCHASE_SLIP', 'BP', 1, 4, 'YEARLY', 2026, '{PREFIX}-{NUMBER:4}');
`;

const QUOTES_ORDERS_REPAIRS_LAYAWAY = `
ALTER TABLE payments ADD COLUMN applied_to_document_id TEXT;
ALTER TABLE documents ADD COLUMN pipeline_status TEXT;
INSERT OR IGNORE INTO number_series (id, prefix, next_number, padding, reset_frequency, last_reset_year, pattern) VALUES
  ('QUOTE', 'QT', 1, 4, 'YEARLY', 2026, '{PREFIX}-{NUMBER:4}'),
  ('ORDER', 'OR', 1, 4, 'YEARLY', 2026, '{PREFIX}-{NUMBER:4}'),
  ('REPAIR', 'RP', 1, 4, 'YEARLY', 2026, '{PREFIX}-{NUMBER:4}'),
  ('LAYAWAY', 'LY', 1, 4, 'YEARLY', 2026, '{PREFIX}-{NUMBER:4}');
`;

const REPORTS_AND_DAY_END = `
INSERT OR IGNORE INTO number_series (id, prefix, next_number, padding, reset_frequency, last_reset_year, pattern) VALUES
  ('DAY_END', 'ZR', 1, 4, 'YEARLY', 2026, '{PREFIX}-{YEAR}-{NUMBER:4}');
-- Report queries filter by date, type, status, customer and payment method.
CREATE INDEX IF NOT EXISTS idx_documents_type_date ON documents (type, date);
CREATE INDEX IF NOT EXISTS idx_documents_date_type_status ON documents (date, type, status);
CREATE INDEX IF NOT EXISTS idx_documents_customer_due ON documents (customer_id, due_date, balance_due_minor);
CREATE INDEX IF NOT EXISTS idx_payments_date_kind ON payments (date, kind);
CREATE INDEX IF NOT EXISTS idx_payments_method_date ON payments (method, date);
CREATE INDEX IF NOT EXISTS idx_stock_items_status_category ON stock_items (status, category);
CREATE INDEX IF NOT EXISTS idx_stock_items_status_acquired ON stock_items (status, acquired_on);
CREATE INDEX IF NOT EXISTS idx_scrap_register_date ON scrap_register (created_at);
`;

const USERS_SECURITY_BACKUPS = `
CREATE TABLE IF NOT EXISTS users (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  role TEXT NOT NULL CHECK(role IN ('owner','manager','cashier')),
  pin_hash TEXT,
  pin_salt TEXT,
  pin_iterations INTEGER,
  active INTEGER DEFAULT 1,
  discount_limit_percent REAL DEFAULT 5.0,
  created_at TEXT NOT NULL,
  last_login_at TEXT,
  failed_attempts INTEGER DEFAULT 0,
  locked_until TEXT
);
CREATE INDEX IF NOT EXISTS idx_users_active_role ON users (active, role);
CREATE INDEX IF NOT EXISTS idx_users_name ON users (name);
INSERT OR IGNORE INTO users (id, name, role, active, discount_limit_percent, created_at)
VALUES ('user_owner', 'Owner', 'owner', 1, 100.0, datetime('now'));
CREATE INDEX IF NOT EXISTS idx_audit_log_user_id ON audit_log (user_id, timestamp);
`;

const GST_EXTRAS_AND_META = `
ALTER TABLE documents ADD COLUMN document_extras TEXT;
DROP TRIGGER IF EXISTS prevent_locked_document_update;
${LOCKED_DOCUMENT_GUARD}`;

const TEMPLATES = `
CREATE TABLE IF NOT EXISTS templates (
  id TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  def TEXT NOT NULL,
  base_id TEXT,
  thumb BLOB,
  created_at TEXT NOT NULL,
  updated_at TEXT NOT NULL,
  archived INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS idx_templates_archived ON templates (archived);
`;

// Indexes the lists, searches and key figures read instead of the documents table itself, whose
// rows carry the whole record (about 2 KB each). Each covers every column its reads touch, so a
// count, a deep page or a search scans a few megabytes of index rather than the table.
const LIST_AND_SEARCH_INDEXES = `
CREATE INDEX IF NOT EXISTS idx_documents_list ON documents
  (date, created_at, id, type, status, is_demo, customer_id, number);
CREATE INDEX IF NOT EXISTS idx_documents_number_customer ON documents (number, customer_id);
CREATE INDEX IF NOT EXISTS idx_documents_type_volume ON documents (type, date, status, is_locked, total_minor);
CREATE INDEX IF NOT EXISTS idx_documents_open_balances ON documents
  (type, status, is_locked, due_date, balance_due_minor) WHERE balance_due_minor != 0;
CREATE INDEX IF NOT EXISTS idx_documents_customer_totals ON documents
  (customer_id, type, is_locked, status, date, total_minor, balance_due_minor);
CREATE INDEX IF NOT EXISTS idx_customers_updated ON customers (updated_at DESC, id);
CREATE INDEX IF NOT EXISTS idx_stock_items_updated ON stock_items (updated_at DESC, id);
`;

// The ledger's key figures sum what customers still owe. This index holds only the issued
// receivable documents with money open, so the sums read those rows and nothing else.
const RECEIVABLE_BALANCES = `
CREATE INDEX IF NOT EXISTS idx_documents_receivable ON documents
  (type, due_date, balance_due_minor, status, is_locked)
  WHERE balance_due_minor != 0 AND is_locked = 1 AND UPPER(status) NOT IN ('VOID', 'CANCELLED', 'DRAFT')
  AND type IN ('INVOICE', 'ORDER', 'REPAIR', 'LAYAWAY');
`;

// The receivables ageing sums what every open invoice still owes, less its credit notes, by
// customer and lateness. These two indexes hold just those rows with the columns the sums read:
// the invoices with a balance, and the credit notes raised against an invoice.
const OPEN_RECEIVABLE_INDEXES = `
CREATE INDEX IF NOT EXISTS idx_documents_open_invoices ON documents
  (type, customer_id, due_date, date, id, balance_due_minor, number, status)
  WHERE type = 'INVOICE' AND balance_due_minor > 0;
CREATE INDEX IF NOT EXISTS idx_documents_invoice_credits ON documents
  (type, related_id, number, status, total_minor, id)
  WHERE type = 'CREDIT_NOTE' AND related_id IS NOT NULL;
`;

export const MIGRATIONS: readonly SchemaMigration[] = [
  { version: 1, name: "001_initial_schema", sql: INITIAL_SCHEMA },
  { version: 2, name: "002_invoice_lifecycle", sql: INVOICE_LIFECYCLE },
  { version: 3, name: "003_stock_customers_scrap", sql: STOCK_CUSTOMERS_SCRAP },
  { version: 4, name: "004_quotes_orders_repairs_layaway", sql: QUOTES_ORDERS_REPAIRS_LAYAWAY },
  { version: 5, name: "005_reports_and_day_end", sql: REPORTS_AND_DAY_END },
  { version: 6, name: "006_users_security_backups", sql: USERS_SECURITY_BACKUPS },
  { version: 7, name: "007_gst_extras_and_meta", sql: GST_EXTRAS_AND_META },
  { version: 8, name: "008_templates", sql: TEMPLATES },
  { version: 9, name: "009_list_and_search_indexes", sql: LIST_AND_SEARCH_INDEXES },
  { version: 10, name: "010_document_report_rows", sql: REPORT_ROWS },
  { version: 11, name: "011_receivable_balances_index", sql: RECEIVABLE_BALANCES },
  { version: 12, name: "012_open_receivable_indexes", sql: OPEN_RECEIVABLE_INDEXES },
  { version: 13, name: "013_report_day_sums", sql: REPORT_DAY_SUMS },
  { version: 14, name: "014_invoice_buyers", sql: INVOICE_BUYERS },
  { version: 15, name: "015_sold_piece_day_sums", sql: SOLD_PIECE_DAY_SUMS },
];
