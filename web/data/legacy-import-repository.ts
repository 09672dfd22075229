// The one-time move of the earlier version's data (kept in the web view's local storage) into
// the database: profile, rates, catalogue presets, customers and invoices in one transaction,
// after which the old keys are archived so the offer is not made again.

import { toMinor } from "../engine/money";
import { auditEntryStatement } from "./audit-repository";
import { businessDate, businessDateOf, isBusinessDate, timestamp, today } from "../engine/dates";
import type { DbDriver, StatementInput } from "./driver";
import { plainRowInsertStatement } from "./document-repository";
import { getActiveDriver } from "./get-driver";
import type { CatalogPreset, LegacyInvoice } from "./legacy-samples";
import { isRecord, keysWrittenHere, pageStorage } from "./legacy-store";
import { SETTING_KEYS } from "./setting-keys";
import { settingUpsertStatement } from "./settings-repository";

/** The earlier version's keys: current forms first, each followed by its older fallback. */
export const LEGACY_KEYS = [
  "orvelline_invoices_v2",
  "orvelline_invoices",
  "orvelline_profile_v2",
  "orvelline_boutique_profile",
  "orvelline_rates_v2",
  "orvelline_rates",
  "orvelline_catalog_v2",
  "orvelline_catalog",
  "orvelline_initialized_v2",
] as const;

export const ARCHIVE_SUFFIX = "_imported_backup";

/** The sample invoice the earlier version shipped with; it is not the shop's. */
export const SAMPLE_INVOICE_ID = "inv_sample_001";

export interface LegacyImportResult {
  importedInvoices: number;
  importedCustomers: number;
  importedCatalog: number;
}

function localStorageOrNone(): Storage | null {
  return pageStorage() ?? null;
}

function readText(storage: Storage, key: string): string | null {
  try {
    return storage.getItem(key);
  } catch {
    return null;
  }
}

/**
 * True when any of the earlier version's keys holds more than blanks and was not written by this
 * program: its own mirrors of the profile and rates, and the catalogue it keeps, are not old data.
 */
export function hasLegacyData(storage: Storage | null = localStorageOrNone()): boolean {
  if (!storage) return false;
  const writtenHere = keysWrittenHere(storage);
  return LEGACY_KEYS.some((key) => !writtenHere.has(key) && (readText(storage, key) ?? "").trim() !== "");
}

/** Moves every key that exists (an empty one too) to its "_imported_backup" twin. */
export function archiveLegacyKeys(storage: Storage | null = localStorageOrNone()): void {
  if (!storage) return;
  for (const key of LEGACY_KEYS) {
    const value = readText(storage, key);
    if (value === null) continue;
    storage.setItem(key + ARCHIVE_SUFFIX, value);
    storage.removeItem(key);
  }
}

const MONTHS = ["jan", "feb", "mar", "apr", "may", "jun", "jul", "aug", "sep", "oct", "nov", "dec"];
const DAY_MONTH_YEAR = /^(\d{1,2})[\s-]+([A-Za-z]{3,})\.?,?[\s-]+(\d{4})$/;
const MONTH_DAY_YEAR = /^([A-Za-z]{3,})\.?\s+(\d{1,2}),?\s+(\d{4})$/;
const TIMESTAMP = /^\d{4}-\d{2}-\d{2}T/;

function calendarDate(year: number, monthName: string, day: number): string | null {
  const month = MONTHS.indexOf(monthName.slice(0, 3).toLowerCase());
  if (month < 0) return null;
  const text = `${String(year).padStart(4, "0")}-${String(month + 1).padStart(2, "0")}-${String(day).padStart(2, "0")}`;
  return isBusinessDate(text) ? text : null;
}

/**
 * The earlier version's display dates ("22 Oct 2026", "Oct 22, 2026") as "YYYY-MM-DD", so they
 * sort and compare with every other date; a timestamp gives its local day. Text it cannot
 * read is kept as it was.
 */
export function legacyDateToBusinessDate(text: string): string {
  const trimmed = text.trim();
  if (isBusinessDate(trimmed)) return trimmed;
  if (TIMESTAMP.test(trimmed) && !Number.isNaN(Date.parse(trimmed))) return businessDateOf(trimmed);
  let match = DAY_MONTH_YEAR.exec(trimmed);
  if (match) return calendarDate(Number(match[3]), match[2], Number(match[1])) ?? text;
  match = MONTH_DAY_YEAR.exec(trimmed);
  if (match) return calendarDate(Number(match[3]), match[1], Number(match[2])) ?? text;
  return text;
}

/** The first of the keys that holds text, parsed; undefined when none does or it does not parse. */
function readFirst(storage: Storage, keys: readonly string[], what: string): unknown {
  const text = keys.map((key) => readText(storage, key)).find((value) => value !== null && value !== "");
  if (text == null) return undefined;
  try {
    return JSON.parse(text);
  } catch (error) {
    console.warn(`Failed to parse legacy ${what}:`, error);
    return undefined;
  }
}

const amount = (value: unknown) => (typeof value === "number" && Number.isFinite(value) ? toMinor(value) : 0);
const present = (value: unknown) => value !== undefined && value !== null;
const textOrNull = (value: unknown) =>
  typeof value === "string" && value.trim() !== "" ? value.trim() : null;

const MAKING_TYPES: Record<string, string> = { percent: "PERCENT", flat: "FIXED" };

function catalogStatement(preset: CatalogPreset, index: number, now: string, stamp: number): StatementInput {
  const grossMg = preset.defaultGrossWeight ? Math.round(preset.defaultGrossWeight * 1000) : null;
  return {
    sql: `INSERT INTO catalog_items (id, sku, name, category, metal_type, purity, gross_weight_mg, net_weight_mg,
            stone_weight_mg, making_charge_type, making_charge_rate, is_active, is_demo, created_at, updated_at)
          VALUES (?, ?, ?, ?, 'gold', ?, ?, ?, 0, ?, ?, 1, 0, ?, ?)
          ON CONFLICT(id) DO UPDATE SET name = excluded.name, category = excluded.category,
            purity = excluded.purity, updated_at = excluded.updated_at;`,
    params: [
      preset.id || `cat_${stamp}_${index}`,
      preset.skuTag ?? null,
      preset.name ?? null,
      preset.category ?? null,
      preset.purity ?? null,
      grossMg,
      grossMg,
      MAKING_TYPES[preset.makingMethod] ?? "PER_GRAM",
      preset.defaultMakingRate ? toMinor(preset.defaultMakingRate) : 0,
      now,
      now,
    ],
  };
}

interface FoundCustomer {
  id: string;
  invoice: LegacyInvoice;
}

/** Customers by phone, else by name in any case: the first invoice of each defines it. */
function customersOf(invoices: readonly LegacyInvoice[]): Map<string, FoundCustomer> {
  const found = new Map<string, FoundCustomer>();
  for (const invoice of invoices) {
    const key = customerKey(invoice);
    if (key && !found.has(key)) found.set(key, { id: `cust_leg_${found.size + 1}`, invoice });
  }
  return found;
}

function customerKey(invoice: LegacyInvoice): string | null {
  const name = invoice.customer?.name;
  if (!name) return null;
  return invoice.customer.phone?.trim() || name.trim().toLowerCase();
}

/** The largest run of digits at the very end of a number ("INV-0041" gives 41). */
function trailingNumber(invoiceNumber: unknown): number {
  const match = typeof invoiceNumber === "string" ? /(\d+)$/.exec(invoiceNumber) : null;
  return match ? Number(match[1]) : 0;
}

function invoiceStatements(
  invoice: LegacyInvoice,
  customerId: string | null,
  currency: string,
  now: string,
): StatementInput[] {
  const total = present(invoice.finalNetPayable)
    ? amount(invoice.finalNetPayable)
    : amount(invoice.grandTotal);
  const paid = amount(invoice.amountPaid);
  const balance = Math.max(0, present(invoice.balanceDue) ? amount(invoice.balanceDue) : total - paid);
  let status = "DRAFT";
  if (invoice.paymentStatus === "void") status = "CANCELLED";
  else if (balance === 0) status = "PAID";
  else if (balance < total) status = "PARTIALLY_PAID";
  const issued = invoice.issueDate ? legacyDateToBusinessDate(invoice.issueDate) : today();
  const statements: StatementInput[] = [
    plainRowInsertStatement(
      {
        id: invoice.id,
        number: invoice.invoiceNumber || `INV-${invoice.id}`,
        series_id: "INVOICE",
        type: "INVOICE",
        date: issued,
        customer_id: customerId,
        customer_snapshot: invoice.customer ? JSON.stringify(invoice.customer) : null,
        currency,
        subtotal_minor: present(invoice.taxableAmount)
          ? amount(invoice.taxableAmount)
          : amount(invoice.totalMetalAmount),
        discount_minor: amount(invoice.invoiceDiscount),
        tax_minor: amount(invoice.totalTax),
        total_minor: total,
        balance_due_minor: balance,
        status,
        items_json: invoice.items ? JSON.stringify(invoice.items) : "[]",
        notes: textOrNull(invoice.notes),
        // The ledger reads the paid figure from the row; it agrees with the payment written below.
        paid_minor: Math.max(0, paid),
      },
      { createdAt: invoice.createdAt || now, updatedAt: invoice.updatedAt || now },
      "keepStored",
    ),
  ];
  if (paid > 0) {
    const paidOn = invoice.paidDate || invoice.issueDate;
    statements.push({
      sql: `INSERT INTO payments (id, document_id, date, amount_minor, method, reference, notes, is_demo, created_at)
            VALUES (?, ?, ?, ?, ?, NULL, 'Legacy payment', 0, ?) ON CONFLICT(id) DO NOTHING;`,
      params: [
        `pay_leg_${invoice.id}`,
        invoice.id,
        paidOn ? legacyDateToBusinessDate(paidOn) : today(),
        paid,
        invoice.paymentMethod ? invoice.paymentMethod.toUpperCase() : "CASH",
        now,
      ],
    });
  }
  return statements;
}

/**
 * Imports the earlier version's data in one transaction and archives its keys after the commit.
 * A value that does not parse is skipped with a warning; a statement that fails imports nothing
 * and archives nothing. Without local storage: three zeros, nothing written.
 */
export async function importLegacyData(
  driver?: DbDriver,
  storage: Storage | null = localStorageOrNone(),
): Promise<LegacyImportResult> {
  if (!storage) return { importedInvoices: 0, importedCustomers: 0, importedCatalog: 0 };
  const now = timestamp();
  const stamp = Date.now();
  const statements: StatementInput[] = [];
  let currency = "USD";

  const profile = readFirst(storage, ["orvelline_profile_v2", "orvelline_boutique_profile"], "profile");
  if (isRecord(profile)) {
    if (profile.currencySymbol === "₹" || profile.currency === "INR") currency = "INR";
    else if (typeof profile.currency === "string" && profile.currency) currency = profile.currency;
    statements.push(settingUpsertStatement(SETTING_KEYS.boutiqueProfile, profile, now));
  }

  const rates = readFirst(storage, ["orvelline_rates_v2", "orvelline_rates"], "rates");
  if (rates !== undefined) {
    statements.push(settingUpsertStatement(SETTING_KEYS.metalRates, rates, now), {
      sql: "INSERT INTO rate_snapshots (id, fetched_at, rates_json, source) VALUES (?, ?, ?, 'IMPORT');",
      params: [`rate_legacy_${stamp}`, now, JSON.stringify(rates)],
    });
  }

  const catalog = readFirst(storage, ["orvelline_catalog_v2", "orvelline_catalog"], "catalog");
  const presets = Array.isArray(catalog) ? (catalog as CatalogPreset[]) : [];
  presets.forEach((preset, index) => statements.push(catalogStatement(preset, index, now, stamp)));

  const stored = readFirst(storage, ["orvelline_invoices_v2", "orvelline_invoices"], "invoices");
  const invoices = (Array.isArray(stored) ? (stored as LegacyInvoice[]) : []).filter(
    (invoice) => invoice?.id !== SAMPLE_INVOICE_ID,
  );
  const customers = customersOf(invoices);
  for (const { id, invoice } of customers.values()) {
    const customer = invoice.customer;
    statements.push({
      sql: `INSERT INTO customers (id, name, phone, email, address, tax_id, country, created_at, updated_at, is_demo)
            VALUES (?, ?, ?, ?, ?, ?, NULL, ?, ?, 0) ON CONFLICT(id) DO NOTHING;`,
      params: [
        id,
        customer.name.trim(),
        textOrNull(customer.phone),
        textOrNull(customer.email),
        textOrNull(customer.address),
        textOrNull(customer.gstin),
        now,
        now,
      ],
    });
  }

  const maxInvoiceNum = invoices.reduce(
    (max, invoice) => Math.max(max, trailingNumber(invoice.invoiceNumber)),
    0,
  );
  statements.push({
    sql: `INSERT INTO number_series (id, prefix, next_number, padding, reset_frequency, last_reset_year, pattern)
          VALUES ('INVOICE', 'INV', ?, 4, 'YEARLY', ?, '{PREFIX}/{YYYY}/{NUMBER:4}')
          ON CONFLICT(id) DO UPDATE SET next_number = MAX(number_series.next_number, excluded.next_number);`,
    params: [Math.max(1, maxInvoiceNum + 1), Number(businessDate().slice(0, 4))],
  });

  for (const invoice of invoices) {
    const key = customerKey(invoice);
    statements.push(...invoiceStatements(invoice, key ? customers.get(key)!.id : null, currency, now));
  }

  const result: LegacyImportResult = {
    importedInvoices: invoices.length,
    importedCustomers: customers.size,
    importedCatalog: presets.length,
  };
  statements.push(
    auditEntryStatement(
      {
        entityType: "system",
        entityId: "legacy_import",
        action: "MIGRATE_FROM_LOCALSTORAGE",
        payload: { ...result, maxInvoiceNum },
      },
      { at: now, withoutUser: true },
    ),
  );
  await (await getActiveDriver(driver)).tx(statements);
  archiveLegacyKeys(storage);
  return result;
}
