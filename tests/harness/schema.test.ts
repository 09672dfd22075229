// The schema, its migrations and its guards, on every driver: what the page builds must hold
// on the SQLite the desktop program ships as well as on the preview's and Node's builds.

import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import type { DbDriver } from "../../web/data/driver";
import { errorText } from "../../web/model/error-text";
import { MIGRATIONS } from "../../web/data/schema/migrations";
import { currentSchemaVersion, runMigrations } from "../../web/data/schema/run-migrations";
import { splitSqlStatements } from "../../web/data/schema/split-sql";
import { DRIVER_KINDS, type OpenedDriver, openDriver } from "./drivers";

const COLUMNS: Record<string, string> = {
  settings: "key value updated_at",
  number_series: "id prefix next_number padding reset_frequency last_reset_year pattern",
  customers: "id name phone email address tax_id country created_at updated_at is_demo data",
  documents:
    "id number series_id type date due_date customer_id customer_snapshot currency subtotal_minor " +
    "discount_minor tax_minor total_minor balance_due_minor roundoff_minor status is_locked locked_at " +
    "items_json taxes_json notes terms is_demo created_at updated_at data paid_minor replaces_id related_id " +
    "void_reason voided_at issued_at reprinted_count last_reprinted_at pipeline_status document_extras",
  payments:
    "id document_id date amount_minor method reference notes is_demo created_at kind receipt_number " +
    "cash_alert cash_alert_at applied_to_document_id",
  catalog_items:
    "id sku name category metal_type purity gross_weight_mg net_weight_mg stone_weight_mg " +
    "making_charge_type making_charge_rate is_active is_demo created_at updated_at",
  rate_snapshots: "id fetched_at rates_json source",
  audit_log: "id timestamp entity_type entity_id action payload_json user_id",
  stock_items:
    "id tag name category metal_type purity gross_grams stone_deduction_grams net_grams display_unit " +
    "cost_minor currency pricing_mode fixed_price_minor making_method making_rate wastage_percent stones " +
    "certificate hallmark_id hs_code status status_ref location supplier acquired_on notes is_demo " +
    "created_at updated_at",
  stock_photos: "id stock_id thumb full sort",
  stock_events: "id stock_id at type document_id note actor",
  customer_sensitive:
    "customer_id id_type id_number id_country id_expiry id_checked_on id_checked_by id_photo",
  scrap_register:
    "id document_id seller_customer_id seller_snapshot description metal_type purity gross_grams net_grams " +
    "rate_per_gram valuation_minor test_method hold_until source created_at",
  users:
    "id name role pin_hash pin_salt pin_iterations active discount_limit_percent created_at last_login_at " +
    "failed_attempts locked_until",
  templates: "id name def base_id thumb created_at updated_at archived",
  document_lines:
    "type date category tax_treatment document_id position number status seen quantity amount_minor name " +
    "metal_type purity stock_item_id",
  document_tax_rows:
    "type date name rate_percent document_id position number status seen base_minor amount_minor",
  document_day_sums: "type date documents subtotal_minor discount_minor tax_minor total_minor",
  document_line_day_sums:
    "type date category tax_treatment lines quantity amount_minor unpriced fractional first_seen",
  document_line_piece_day_sums:
    "type date category stock_item_id lines quantity amount_minor assumed_cost_minor unpriced fractional",
  document_tax_row_day_sums:
    "type date name rate_percent tax_rows base_minor amount_minor unsettled first_seen",
  invoice_buyers: "customer_id buyer date document_id seen total_minor balance_due_minor",
  schema_migrations: "version applied_at name",
};

const INDEXES = [
  "idx_audit_log_entity",
  "idx_audit_log_user_id",
  "idx_catalog_items_category",
  "idx_catalog_items_sku",
  "idx_customers_name",
  "idx_customers_phone",
  "idx_customers_updated",
  "idx_document_lines_document",
  "idx_document_tax_rows_document",
  "idx_documents_customer_due",
  "idx_documents_customer_id",
  "idx_documents_customer_totals",
  "idx_documents_date_type_status",
  "idx_documents_invoice_credits",
  "idx_documents_list",
  "idx_documents_number_customer",
  "idx_documents_open_balances",
  "idx_documents_open_invoices",
  "idx_documents_receivable",
  "idx_documents_sales_sums",
  "idx_documents_status",
  "idx_documents_type_date",
  "idx_documents_type_volume",
  "idx_invoice_buyers_day",
  "idx_invoice_buyers_document",
  "idx_payments_date_kind",
  "idx_payments_document_id",
  "idx_payments_method_date",
  "idx_scrap_register_customer",
  "idx_scrap_register_date",
  "idx_scrap_register_doc",
  "idx_stock_events_stock_id",
  "idx_stock_items_category",
  "idx_stock_items_status",
  "idx_stock_items_status_acquired",
  "idx_stock_items_status_category",
  "idx_stock_items_tag",
  "idx_stock_items_updated",
  "idx_stock_photos_stock_id",
  "idx_templates_archived",
  "idx_users_active_role",
  "idx_users_name",
];

const SEEDED_SERIES = [
  ["APPRAISAL", "AP", 1, 4, "YEARLY", 2026, "{PREFIX}-{NUMBER:4}"],
  ["CREDIT_NOTE", "CN", 1, 4, "YEARLY", 2026, "{PREFIX}-{NUMBER:4}"],
  ["DAY_END", "ZR", 1, 4, "YEARLY", 2026, "{PREFIX}-{YEAR}-{NUMBER:4}"],
  ["LAYAWAY", "LY", 1, 4, "YEARLY", 2026, "{PREFIX}-{NUMBER:4}"],
  ["ORDER", "OR", 1, 4, "YEARLY", 2026, "{PREFIX}-{NUMBER:4}"],
  ["PURCHASE_SLIP", "BP", 1, 4, "YEARLY", 2026, "{PREFIX}-{NUMBER:4}"],
  ["QUOTE", "QT", 1, 4, "YEARLY", 2026, "{PREFIX}-{NUMBER:4}"],
  ["RECEIPT", "RCT", 1, 4, "YEARLY", 2026, "{PREFIX}-{NUMBER:4}"],
  ["REPAIR", "RP", 1, 4, "YEARLY", 2026, "{PREFIX}-{NUMBER:4}"],
  ["STOCK", "TAG-", 1, 5, "NEVER", 2026, "{PREFIX}{NUMBER:5}"],
];

async function names(driver: DbDriver, type: string, pattern = "%"): Promise<string[]> {
  const rows = await driver.query<{ name: string }>(
    "SELECT name FROM sqlite_master WHERE type = ? AND name LIKE ? AND name NOT LIKE 'sqlite_%' ORDER BY name;",
    [type, pattern],
  );
  return rows.map((row) => row.name);
}

/** Everything a migration run could touch: the schema's text and every row of every table. */
async function snapshot(driver: DbDriver): Promise<unknown> {
  const schema = await driver.query<{ type: string; name: string; sql: string | null }>(
    "SELECT type, name, sql FROM sqlite_master ORDER BY type, name;",
  );
  const rows: Record<string, unknown> = {};
  for (const { type, name, sql } of schema) {
    // A table without rowids reads in the order of its key.
    const order = sql?.includes("WITHOUT ROWID") ? "" : " ORDER BY rowid";
    if (type === "table") rows[name] = await driver.query(`SELECT * FROM "${name}"${order};`);
  }
  return { schema, rows };
}

async function failureOf(attempt: Promise<unknown>): Promise<string> {
  try {
    await attempt;
  } catch (error) {
    return errorText(error);
  }
  throw new Error("expected a failure");
}

it("splits each migration into the statements it is made of", () => {
  const counts = MIGRATIONS.map((migration) => [migration.name, splitSqlStatements(migration.sql).length]);
  expect(counts).toEqual([
    ["001_initial_schema", 21],
    ["002_invoice_lifecycle", 16],
    ["003_stock_customers_scrap", 14],
    ["004_quotes_orders_repairs_layaway", 3],
    ["005_reports_and_day_end", 9],
    ["006_users_security_backups", 5],
    ["007_gst_extras_and_meta", 3],
    ["008_templates", 2],
    ["009_list_and_search_indexes", 7],
    ["010_document_report_rows", 24],
    ["011_receivable_balances_index", 1],
    ["012_open_receivable_indexes", 2],
    ["013_report_day_sums", 16],
    ["014_invoice_buyers", 18],
    ["015_sold_piece_day_sums", 6],
  ]);
});

describe.each(DRIVER_KINDS)("migrations on the %s driver", (kind) => {
  let subject: OpenedDriver;
  let driver: DbDriver;
  beforeEach(async () => {
    subject = await openDriver(kind);
    driver = subject.driver;
  });
  afterEach(async () => {
    await subject.close();
  });

  it("build the twenty-one tables, schema_migrations, the indexes, triggers and seeds", async () => {
    await runMigrations(driver);

    expect(await names(driver, "table")).toEqual(Object.keys(COLUMNS).sort());
    for (const [table, columns] of Object.entries(COLUMNS)) {
      const info = await driver.query<{ name: string }>(
        `SELECT name FROM pragma_table_info('${table}') ORDER BY cid;`,
      );
      expect(info.map((column) => column.name).join(" "), table).toBe(columns);
    }
    expect(await names(driver, "index", "idx_%")).toEqual(INDEXES);
    expect(await names(driver, "trigger")).toEqual([
      "audit_log_append_only",
      "audit_log_no_delete",
      "document_day_sums_on_delete",
      "document_day_sums_on_insert",
      "document_day_sums_on_update",
      "document_line_day_sums_on_delete",
      "document_line_day_sums_on_fraction_insert",
      "document_line_day_sums_on_insert",
      "document_line_day_sums_on_update",
      "document_line_piece_day_sums_on_delete",
      "document_line_piece_day_sums_on_fraction_insert",
      "document_line_piece_day_sums_on_insert",
      "document_line_piece_day_sums_on_update",
      "document_report_rows_on_delete",
      "document_report_rows_on_insert",
      "document_report_rows_on_update",
      "document_tax_row_day_sums_on_delete",
      "document_tax_row_day_sums_on_insert",
      "document_tax_row_day_sums_on_update",
      "invoice_buyers_on_delete",
      "invoice_buyers_on_insert",
      "invoice_buyers_on_update",
      "prevent_locked_document_delete",
      "prevent_locked_document_update",
    ]);
    const recorded = await driver.query<{ version: number; name: string }>(
      "SELECT version, name FROM schema_migrations ORDER BY version;",
    );
    expect(recorded.map((row) => [row.version, row.name])).toEqual(
      MIGRATIONS.map((m) => [m.version, m.name]),
    );

    const series = await driver.query(
      "SELECT id, prefix, next_number, padding, reset_frequency, last_reset_year, pattern FROM number_series ORDER BY id;",
    );
    const fields = COLUMNS.number_series.split(" ");
    expect(series.map((row) => fields.map((field) => row[field]))).toEqual(SEEDED_SERIES);
    const [owner] = await driver.query("SELECT * FROM users;");
    expect(owner).toMatchObject({
      id: "user_owner",
      name: "Owner",
      role: "owner",
      active: 1,
      discount_limit_percent: 100,
      pin_hash: null,
      failed_attempts: 0,
    });
    expect(owner.created_at).toMatch(/^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$/);

    const foreignKeys = await driver.query<{ owner: string; from: string; table: string; on_delete: string }>(
      `SELECT m.name AS owner, f."from" AS "from", f."table" AS "table", f.on_delete AS on_delete
       FROM sqlite_master AS m, pragma_foreign_key_list(m.name) AS f WHERE m.type = 'table' ORDER BY m.name, f."from";`,
    );
    expect(foreignKeys.map((k) => `${k.owner}.${k.from} -> ${k.table} ${k.on_delete}`)).toEqual([
      "customer_sensitive.customer_id -> customers CASCADE",
      "documents.customer_id -> customers SET NULL",
      "documents.series_id -> number_series SET NULL",
      "payments.document_id -> documents CASCADE",
      "stock_events.stock_id -> stock_items CASCADE",
      "stock_photos.stock_id -> stock_items CASCADE",
    ]);
  });

  it("change nothing when run again", async () => {
    await runMigrations(driver);
    const before = await snapshot(driver);
    await runMigrations(driver);
    expect(await snapshot(driver)).toEqual(before);
  });

  it("tell the version the database has reached from its own records", async () => {
    await runMigrations(driver, MIGRATIONS.slice(0, 2));
    expect(await currentSchemaVersion(driver)).toBe(2);
    await runMigrations(driver);
    expect(await currentSchemaVersion(driver)).toBe(MIGRATIONS.at(-1)?.version);
    expect(await currentSchemaVersion(driver)).toBeGreaterThan(5);
  });

  it("refuse a version recorded under another name, and change nothing", async () => {
    await runMigrations(driver, MIGRATIONS.slice(0, 2));
    await driver.exec("UPDATE schema_migrations SET name = '002_something_else' WHERE version = 2;");
    const before = await snapshot(driver);
    expect(await failureOf(runMigrations(driver))).toBe(
      'Migration mismatch: version 2 was previously applied as "002_something_else" but current code has "002_invoice_lifecycle"',
    );
    expect(await snapshot(driver)).toEqual(before);
  });

  it("leave no trace of a migration that fails, and try none after it", async () => {
    await runMigrations(driver, MIGRATIONS.slice(0, 2));
    // Migration 003 adds this column; a database that already has it makes the migration fail.
    await driver.exec("ALTER TABLE customers ADD COLUMN data TEXT;");
    expect(await failureOf(runMigrations(driver))).toContain("duplicate column name: data");
    expect(await names(driver, "table", "stock%")).toEqual([]);
    expect(await names(driver, "table", "users")).toEqual([]);
    expect(
      await driver.query("SELECT id FROM number_series WHERE id IN ('STOCK', 'PURCHASE_SLIP');"),
    ).toEqual([]);
    expect(await driver.query("SELECT MAX(version) AS version FROM schema_migrations;")).toEqual([
      { version: 2 },
    ]);
  });

  it("run every split piece as exactly one statement", async () => {
    // Each driver refuses a text holding a second statement, so every piece passing proves it.
    for (const migration of MIGRATIONS) {
      for (const piece of splitSqlStatements(migration.sql)) await driver.exec(piece);
    }
    expect(await names(driver, "index", "idx_%")).toEqual(INDEXES);
  });
});

const NOW = "2026-05-05T10:00:00.000Z";

describe.each(DRIVER_KINDS)("the guards of locked documents and the audit log on the %s driver", (kind) => {
  let subject: OpenedDriver;
  let driver: DbDriver;
  let serial = 0;

  beforeAll(async () => {
    subject = await openDriver(kind);
    driver = subject.driver;
    await runMigrations(driver);
    await driver.tx([
      {
        sql: "INSERT INTO customers (id, name, created_at, updated_at) VALUES ('cust_a', 'A', ?, ?);",
        params: [NOW, NOW],
      },
      {
        sql: "INSERT INTO customers (id, name, created_at, updated_at) VALUES ('cust_b', 'B', ?, ?);",
        params: [NOW, NOW],
      },
      {
        sql: "INSERT INTO audit_log (timestamp, entity_type, entity_id, action) VALUES (?, 'system', 'x', 'test.entry');",
        params: [NOW],
      },
    ]);
  });
  afterAll(async () => {
    await subject.close();
  });

  /** A new issued (locked) invoice with a payment, or a draft when `locked` is false. */
  async function document(locked = true, customer: string | null = "cust_a"): Promise<string> {
    serial += 1;
    const id = `doc_${serial}`;
    await driver.tx([
      {
        sql: `INSERT INTO documents (id, number, series_id, type, date, customer_id, customer_snapshot, currency,
                subtotal_minor, discount_minor, tax_minor, total_minor, balance_due_minor, status, is_locked,
                items_json, taxes_json, created_at, updated_at)
              VALUES (?, ?, 'RECEIPT', 'INVOICE', '2026-05-05', ?, NULL, 'INR', 1000, 0, 30, 1030, 1030, ?, ?, '[]', '[]', ?, ?);`,
        params: [
          id,
          locked ? `INV/2026/${serial}` : null,
          customer,
          locked ? "ISSUED" : "DRAFT",
          locked,
          NOW,
          NOW,
        ],
      },
      {
        sql: "INSERT INTO payments (id, document_id, date, amount_minor, method, created_at) VALUES (?, ?, '2026-05-05', 100, 'CASH', ?);",
        params: [`pay_${serial}`, id, NOW],
      },
    ]);
    return id;
  }

  const PROTECTED: [string, string][] = [
    ["items_json", "'[1]'"],
    ["subtotal_minor", "1"],
    ["discount_minor", "1"],
    ["tax_minor", "1"],
    ["total_minor", "1"],
    ["date", "'2026-05-06'"],
    ["currency", "'USD'"],
    ["number", "NULL"],
    ["number", "'OTHER-1'"],
    ["customer_id", "'cust_b'"],
    ["customer_id", "NULL"],
    ["customer_snapshot", "'{}'"],
  ];
  it.each(PROTECTED)("refuses a change of %s to %s on a locked document", async (column, value) => {
    const id = await document();
    const before = await driver.query("SELECT * FROM documents WHERE id = ?;", [id]);
    expect(
      await failureOf(driver.exec(`UPDATE documents SET ${column} = ${value} WHERE id = ?;`, [id])),
    ).toContain("Cannot update a locked document");
    expect(await driver.query("SELECT * FROM documents WHERE id = ?;", [id])).toEqual(before);
  });

  const WRITABLE: [string, string][] = [
    ["series_id", "NULL"],
    ["type", "'CREDIT_NOTE'"],
    ["due_date", "'2026-06-01'"],
    ["balance_due_minor", "0"],
    ["roundoff_minor", "5"],
    ["status", "'PAID'"],
    ["locked_at", "'2026-05-05T11:00:00.000Z'"],
    ["taxes_json", "'[{}]'"],
    ["notes", "'n'"],
    ["terms", "'t'"],
    ["is_demo", "1"],
    ["created_at", "'2026-05-05T09:00:00.000Z'"],
    ["updated_at", "'2026-05-05T12:00:00.000Z'"],
    ["data", "'{}'"],
    ["paid_minor", "1030"],
    ["replaces_id", "'doc_x'"],
    ["related_id", "'doc_y'"],
    ["void_reason", "'wrong item'"],
    ["voided_at", "'2026-05-05T12:00:00.000Z'"],
    ["issued_at", "'2026-05-05T10:00:00.000Z'"],
    ["reprinted_count", "2"],
    ["last_reprinted_at", "'2026-05-05T12:00:00.000Z'"],
    ["pipeline_status", "'ready'"],
    ["document_extras", '\'{"irn":"x"}\''],
    ["total_minor", "total_minor"],
    ["is_locked", "0"],
  ];
  it.each(WRITABLE)("lets %s change to %s on a locked document", async (column, value) => {
    const id = await document();
    expect((await driver.exec(`UPDATE documents SET ${column} = ${value} WHERE id = ?;`, [id])).changes).toBe(
      1,
    );
  });

  it("refuses to delete a locked document; a draft goes with its payments", async () => {
    const locked = await document();
    expect(await failureOf(driver.exec("DELETE FROM documents WHERE id = ?;", [locked]))).toContain(
      "Cannot delete a locked document",
    );
    const draft = await document(false);
    await driver.exec("DELETE FROM documents WHERE id = ?;", [draft]);
    expect(await driver.query("SELECT id FROM payments WHERE document_id = ?;", [draft])).toEqual([]);
  });

  it("refuses to delete a customer that a locked document names; an unlocked one is let go", async () => {
    await driver.exec(
      "INSERT INTO customers (id, name, created_at, updated_at) VALUES ('cust_gone', 'Gone', ?, ?);",
      [NOW, NOW],
    );
    const locked = await document(true, "cust_b");
    expect(await failureOf(driver.exec("DELETE FROM customers WHERE id = 'cust_b';"))).toContain(
      "Cannot update a locked document",
    );
    const draft = await document(false, "cust_gone");
    await driver.exec('UPDATE documents SET customer_snapshot = \'{"name":"Gone"}\' WHERE id = ?;', [draft]);
    await driver.exec("DELETE FROM customers WHERE id = 'cust_gone';");
    const buyer = (id: string) =>
      driver.query("SELECT customer_id, customer_snapshot FROM documents WHERE id = ?;", [id]);
    expect(await buyer(locked)).toEqual([{ customer_id: "cust_b", customer_snapshot: null }]);
    expect(await buyer(draft)).toEqual([{ customer_id: null, customer_snapshot: '{"name":"Gone"}' }]);
  });

  it("keeps the audit log append-only, also inside a transaction", async () => {
    const before = await driver.query("SELECT * FROM audit_log;");
    expect(await failureOf(driver.exec("UPDATE audit_log SET action = 'edited';"))).toContain(
      "Audit log is append-only",
    );
    expect(await failureOf(driver.exec("DELETE FROM audit_log;"))).toContain("Audit log is append-only");
    const refusal = await failureOf(
      driver.tx([
        { sql: "INSERT INTO settings (key, value, updated_at) VALUES ('probe', 'true', ?);", params: [NOW] },
        { sql: "DELETE FROM audit_log;" },
      ]),
    );
    expect(refusal).toContain("Audit log is append-only");
    expect(await driver.query("SELECT key FROM settings WHERE key = 'probe';")).toEqual([]);
    expect(await driver.query("SELECT * FROM audit_log;")).toEqual(before);
  });

  it("holds the table constraints: numbers unique but optional, payments need their document, known roles", async () => {
    const draftA = await document(false);
    const draftB = await document(false);
    expect(
      await driver.query("SELECT COUNT(*) AS n FROM documents WHERE id IN (?, ?) AND number IS NULL;", [
        draftA,
        draftB,
      ]),
    ).toEqual([{ n: 2 }]);
    const locked = await document();
    const [{ number }] = await driver.query<{ number: string }>(
      "SELECT number FROM documents WHERE id = ?;",
      [locked],
    );
    expect(
      await failureOf(driver.exec("UPDATE documents SET number = ? WHERE id = ?;", [number, draftA])),
    ).toContain("UNIQUE constraint failed: documents.number");
    expect(
      await failureOf(
        driver.exec(
          "INSERT INTO payments (id, document_id, date, amount_minor, method, created_at) VALUES ('p', 'missing', '2026-05-05', 1, 'CASH', ?);",
          [NOW],
        ),
      ),
    ).toContain("FOREIGN KEY constraint failed");
    expect(
      await failureOf(
        driver.exec("INSERT INTO users (id, name, role, created_at) VALUES ('u', 'U', 'admin', ?);", [NOW]),
      ),
    ).toContain("CHECK constraint failed");
    expect(
      await driver.query(
        "SELECT paid_minor, reprinted_count, roundoff_minor, is_locked FROM documents WHERE id = ?;",
        [draftA],
      ),
    ).toEqual([{ paid_minor: 0, reprinted_count: 0, roundoff_minor: 0, is_locked: 0 }]);
  });
});
