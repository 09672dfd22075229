// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { AuditRepository } from "./audit-repository";
import {
  archiveLegacyKeys,
  hasLegacyData,
  importLegacyData,
  legacyDateToBusinessDate,
  LEGACY_KEYS,
} from "./legacy-import-repository";
import { type LegacyInvoice, SAMPLE_CATALOG, SAMPLE_INVOICE } from "./legacy-samples";
import { DEFAULT_BOUTIQUE_PROFILE, LegacyStore } from "./legacy-store";
import type { MemoryDriver } from "./memory-driver";
import { NumberSeriesRepository } from "./number-series-repository";
import { SettingsRepository } from "./settings-repository";
import { insertDocument, migratedMemoryDriver } from "./test-fixtures";

/** An earlier-version invoice with only what a case is about. */
function invoice(
  id: string,
  fields: Omit<Partial<LegacyInvoice>, "customer"> & { customer?: Partial<LegacyInvoice["customer"]> },
) {
  return { id, invoiceNumber: `INV-${id}`, issueDate: "22 Oct 2026", ...fields } as LegacyInvoice;
}

const store = (key: string, value: unknown) =>
  localStorage.setItem(key, typeof value === "string" ? value : JSON.stringify(value));

describe("hasLegacyData and archiveLegacyKeys", () => {
  beforeEach(() => localStorage.clear());

  it.each([
    ["no keys", {}, false],
    ["only blanks", { orvelline_rates: "  \n" }, false],
    ["an older key", { orvelline_catalog: "[]" }, true],
    ["the initialised flag", { orvelline_initialized_v2: "true" }, true],
    ["a key that is not the earlier version's", { orvelline_locale: "en" }, false],
  ])("with %s answers %s", (_, keys, expected) => {
    for (const [key, value] of Object.entries(keys)) localStorage.setItem(key, value);
    expect(hasLegacyData()).toBe(expected);
  });

  it("does not take what this program wrote for the earlier version's data", () => {
    const ours = new LegacyStore();
    ours.saveProfile({ ...DEFAULT_BOUTIQUE_PROFILE, name: "Maison Aurum" });
    ours.saveRates({ unit: "g", currency: "INR", lastUpdated: "2026-12-17T08:00:00.000Z", rates: {} });
    ours.getCatalog();
    ours.setInitialized(true);
    expect(hasLegacyData()).toBe(false);

    store("orvelline_invoices_v2", [invoice("0009", {})]);
    expect(hasLegacyData()).toBe(true);
  });

  it("answers false and archives nothing without local storage", () => {
    expect(hasLegacyData(null)).toBe(false);
    expect(() => archiveLegacyKeys(null)).not.toThrow();
  });

  it("moves every existing key, an empty one too, to its archive", () => {
    store("orvelline_profile_v2", "{}");
    store("orvelline_rates", "");
    store("orvelline_profile_v2_imported_backup", "older archive");
    store("orvelline_locale", "en");
    archiveLegacyKeys();
    expect(LEGACY_KEYS.map((key) => localStorage.getItem(key))).toEqual(LEGACY_KEYS.map(() => null));
    expect(localStorage.getItem("orvelline_profile_v2_imported_backup")).toBe("{}");
    expect(localStorage.getItem("orvelline_rates_imported_backup")).toBe("");
    expect(localStorage.getItem("orvelline_locale")).toBe("en");
    expect(hasLegacyData()).toBe(false);
  });
});

describe("legacyDateToBusinessDate", () => {
  it.each([
    ["22 Oct 2026", "2026-10-22"],
    ["5 March 2026", "2026-03-05"],
    ["01-Jan-2027", "2027-01-01"],
    ["Oct 22, 2026", "2026-10-22"],
    ["2026-10-22", "2026-10-22"],
    ["31 Feb 2026", "31 Feb 2026"],
    ["22 Foo 2026", "22 Foo 2026"],
    ["last Tuesday", "last Tuesday"],
  ])("%j gives %j", (text, expected) => {
    expect(legacyDateToBusinessDate(text)).toBe(expected);
  });
});

describe("importLegacyData", () => {
  let driver: MemoryDriver;
  beforeEach(async () => {
    localStorage.clear();
    driver = await migratedMemoryDriver();
  });
  afterEach(() => {
    vi.restoreAllMocks();
    driver.close();
  });

  const rows = (sql: string) => driver.query<Record<string, unknown>>(sql);

  it("moves profile, rates, catalogue, customers and invoices in, then archives the keys", async () => {
    store("orvelline_profile_v2", { name: "Aurum", currencySymbol: "₹" });
    store("orvelline_rates_v2", { unit: "g", rates: { "24K": 7000 } });
    store("orvelline_catalog_v2", SAMPLE_CATALOG);
    store("orvelline_initialized_v2", "true");
    store("orvelline_invoices_v2", [
      SAMPLE_INVOICE,
      invoice("a", {
        invoiceNumber: "INV-0009",
        customer: { name: "Meera Kapoor", phone: " +91 98200 12345 ", gstin: "27AABCM1234K1Z8" },
        finalNetPayable: 1000,
        amountPaid: 1000,
        balanceDue: 0,
        paymentMethod: "card",
        paidDate: "23 Oct 2026",
      }),
      invoice("b", {
        invoiceNumber: "INV-0041",
        customer: { name: "M. Kapoor", phone: "+91 98200 12345" },
        grandTotal: 500,
        amountPaid: 200,
      }),
      invoice("c", {
        customer: { name: "  ravi SHAH " },
        finalNetPayable: 0,
        paymentStatus: "void",
        balanceDue: 50,
      }),
      invoice("d", { customer: { name: "Ravi Shah" }, finalNetPayable: 300, issueDate: "sometime" }),
      invoice("e", { finalNetPayable: 10 }),
    ]);

    expect(await importLegacyData(driver)).toEqual({
      importedInvoices: 5,
      importedCustomers: 2,
      importedCatalog: 8,
    });

    const settings = new SettingsRepository(driver);
    expect(await settings.get("boutique_profile")).toEqual({ name: "Aurum", currencySymbol: "₹" });
    expect(await settings.get("metal_rates")).toEqual({ unit: "g", rates: { "24K": 7000 } });
    expect(await rows("SELECT source FROM rate_snapshots;")).toEqual([{ source: "IMPORT" }]);
    expect(
      await rows(
        "SELECT id, making_charge_type, making_charge_rate, gross_weight_mg FROM catalog_items WHERE id IN ('cat_01', 'cat_03', 'cat_08') ORDER BY id;",
      ),
    ).toEqual([
      { id: "cat_01", making_charge_type: "FIXED", making_charge_rate: 65000, gross_weight_mg: 4250 },
      { id: "cat_03", making_charge_type: "PER_GRAM", making_charge_rate: 2500, gross_weight_mg: 22400 },
      { id: "cat_08", making_charge_type: "PER_GRAM", making_charge_rate: 250, gross_weight_mg: 24000 },
    ]);
    expect(await rows("SELECT id, name, phone, tax_id FROM customers ORDER BY id;")).toEqual([
      { id: "cust_leg_1", name: "Meera Kapoor", phone: "+91 98200 12345", tax_id: "27AABCM1234K1Z8" },
      { id: "cust_leg_2", name: "ravi SHAH", phone: null, tax_id: null },
    ]);
    expect(
      await rows(
        "SELECT id, date, customer_id, currency, total_minor, balance_due_minor, paid_minor, status FROM documents ORDER BY id;",
      ),
    ).toEqual([
      {
        id: "a",
        date: "2026-10-22",
        customer_id: "cust_leg_1",
        currency: "INR",
        total_minor: 100000,
        balance_due_minor: 0,
        paid_minor: 100000,
        status: "PAID",
      },
      {
        id: "b",
        date: "2026-10-22",
        customer_id: "cust_leg_1",
        currency: "INR",
        total_minor: 50000,
        balance_due_minor: 30000,
        paid_minor: 20000,
        status: "PARTIALLY_PAID",
      },
      {
        id: "c",
        date: "2026-10-22",
        customer_id: "cust_leg_2",
        currency: "INR",
        total_minor: 0,
        balance_due_minor: 5000,
        paid_minor: 0,
        status: "CANCELLED",
      },
      {
        id: "d",
        date: "sometime",
        customer_id: "cust_leg_2",
        currency: "INR",
        total_minor: 30000,
        balance_due_minor: 30000,
        paid_minor: 0,
        status: "DRAFT",
      },
      {
        id: "e",
        date: "2026-10-22",
        customer_id: null,
        currency: "INR",
        total_minor: 1000,
        balance_due_minor: 1000,
        paid_minor: 0,
        status: "DRAFT",
      },
    ]);
    expect(await rows("SELECT id, date, amount_minor, method, notes FROM payments ORDER BY id;")).toEqual([
      { id: "pay_leg_a", date: "2026-10-23", amount_minor: 100000, method: "CARD", notes: "Legacy payment" },
      { id: "pay_leg_b", date: "2026-10-22", amount_minor: 20000, method: "CASH", notes: "Legacy payment" },
    ]);
    expect((await new NumberSeriesRepository(driver).getSeries("INVOICE")).next_number).toBe(42);
    const [entry] = (await new AuditRepository(driver).list()).items;
    expect(entry).toMatchObject({
      entity_type: "system",
      entity_id: "legacy_import",
      action: "MIGRATE_FROM_LOCALSTORAGE",
      user_id: null,
    });
    expect(JSON.parse(entry.payload_json!)).toEqual({
      importedInvoices: 5,
      importedCustomers: 2,
      importedCatalog: 8,
      maxInvoiceNum: 41,
    });
    expect(hasLegacyData()).toBe(false);
    expect(localStorage.getItem("orvelline_initialized_v2_imported_backup")).toBe("true");
  });

  it("imports the rates alone, sets up the invoice series and logs the import", async () => {
    store("orvelline_rates", { unit: "g", rates: {} });
    expect(await importLegacyData(driver)).toEqual({
      importedInvoices: 0,
      importedCustomers: 0,
      importedCatalog: 0,
    });
    expect(await rows("SELECT COUNT(*) AS n FROM rate_snapshots;")).toEqual([{ n: 1 }]);
    expect(await new NumberSeriesRepository(driver).getSeries("INVOICE")).toMatchObject({
      next_number: 1,
      prefix: "INV",
      pattern: "{PREFIX}/{YYYY}/{NUMBER:4}",
    });
    expect((await new AuditRepository(driver).list()).total).toBe(1);
  });

  it("skips what does not parse with a warning, and never lowers the invoice series", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    store("orvelline_profile_v2", "{oops");
    store("orvelline_invoices_v2", [invoice("a", { invoiceNumber: "INV-0009", finalNetPayable: 1 })]);
    await new NumberSeriesRepository(driver).updateSeries("INVOICE", { next_number: 100 });
    await importLegacyData(driver);
    expect(warn).toHaveBeenCalledWith("Failed to parse legacy profile:", expect.anything());
    expect(await rows("SELECT currency FROM documents;")).toEqual([{ currency: "USD" }]);
    expect((await new NumberSeriesRepository(driver).getSeries("INVOICE")).next_number).toBe(100);
  });

  it("keeps rows already imported and counts their invoices again", async () => {
    store("orvelline_invoices_v2", [invoice("a", { finalNetPayable: 5, amountPaid: 5 })]);
    await importLegacyData(driver);
    await driver.exec("UPDATE documents SET notes = 'edited' WHERE id = 'a';");
    store("orvelline_invoices_v2", [invoice("a", { finalNetPayable: 9, amountPaid: 9 })]);
    expect((await importLegacyData(driver)).importedInvoices).toBe(1);
    expect(await rows("SELECT total_minor, notes FROM documents;")).toEqual([
      { total_minor: 500, notes: "edited" },
    ]);
    expect(await rows("SELECT amount_minor FROM payments;")).toEqual([{ amount_minor: 500 }]);
  });

  it.each([
    ["an invoice number another document holds", { id: "a", invoiceNumber: "INV/2026/0001" }, null],
    ["a preset without a name", null, [{ id: "cat_x", category: "Ring" }]],
  ])("imports nothing and archives nothing when it meets %s", async (_, clash, catalog) => {
    await insertDocument(driver, { id: "mine", number: "INV/2026/0001", is_locked: 1 });
    store("orvelline_profile_v2", { currency: "EUR" });
    store("orvelline_invoices_v2", clash ? [invoice("ok", {}), clash] : [invoice("ok", {})]);
    if (catalog) store("orvelline_catalog_v2", catalog);
    await expect(importLegacyData(driver)).rejects.toThrow(/constraint failed/);
    expect(await rows("SELECT id FROM documents;")).toEqual([{ id: "mine" }]);
    expect(await new SettingsRepository(driver).get("boutique_profile")).toBeNull();
    expect(hasLegacyData()).toBe(true);
  });

  it("answers zeros and writes nothing without local storage", async () => {
    expect(await importLegacyData(driver, null)).toEqual({
      importedInvoices: 0,
      importedCustomers: 0,
      importedCatalog: 0,
    });
    expect((await new AuditRepository(driver).list()).total).toBe(0);
  });
});
