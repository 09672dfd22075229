import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { AuditRepository } from "./audit-repository";
import { isDemoMode, removeDemoData, seedDemoData } from "./demo-data-repository";
import type { MemoryDriver } from "./memory-driver";
import { NumberSeriesRepository } from "./number-series-repository";
import { PaymentRepository } from "./payment-repository";
import { StockRepository } from "./stock-repository";
import { insertCustomer, insertDocument, migratedMemoryDriver } from "./test-fixtures";

describe("demo data", () => {
  let driver: MemoryDriver;
  beforeEach(async () => {
    driver = await migratedMemoryDriver();
  });
  afterEach(() => driver.close());

  /** Rows per table, all and demo ones. */
  async function counts(): Promise<Record<string, [number, number]>> {
    const result: Record<string, [number, number]> = {};
    for (const table of ["customers", "catalog_items", "documents", "payments"]) {
      const [row] = await driver.query<{ all: number; demo: number }>(
        `SELECT COUNT(*) AS "all", COALESCE(SUM(is_demo), 0) AS demo FROM ${table};`,
      );
      result[table] = [row.all, row.demo];
    }
    return result;
  }

  describe("isDemoMode", () => {
    it.each([
      [null, false],
      ["true", true],
      ["false", false],
      ['"true"', false],
      ["1", false],
      ["yes", false],
    ])("with %j stored answers %s", async (value, expected) => {
      if (value !== null) {
        await driver.exec("INSERT INTO settings (key, value, updated_at) VALUES ('demo_mode', ?, 'x');", [
          value,
        ]);
      }
      expect(await isDemoMode(driver)).toBe(expected);
    });
  });

  it("seeds the sample rows once, however often it runs", async () => {
    await seedDemoData(driver);
    const seeded = await counts();
    expect(seeded).toEqual({
      customers: [5, 5],
      catalog_items: [12, 12],
      documents: [6, 6],
      payments: [4, 4],
    });
    expect(await isDemoMode(driver)).toBe(true);
    await seedDemoData(driver);
    expect(await counts()).toEqual(seeded);
    const [first] = await driver.query("SELECT * FROM documents WHERE id = 'demo_inv_01';");
    expect(first).toMatchObject({
      number: "OV/2026/0001",
      currency: "USD",
      total_minor: 850000,
      paid_minor: 850000,
      balance_due_minor: 0,
      status: "PAID",
      is_locked: 0,
      notes: "Demo invoice",
    });
    expect(JSON.parse(first.customer_snapshot as string)).toMatchObject({
      id: "demo_cust_01",
      country: "US",
    });
    expect(
      await driver.query(
        "SELECT id, making_charge_type, making_charge_rate FROM catalog_items WHERE id IN ('demo_item_01', 'demo_item_03', 'demo_item_05') ORDER BY id;",
      ),
    ).toEqual([
      { id: "demo_item_01", making_charge_type: "FIXED", making_charge_rate: 65000 },
      { id: "demo_item_03", making_charge_type: "PER_GRAM", making_charge_rate: 1500 },
      { id: "demo_item_05", making_charge_type: "PERCENT", making_charge_rate: 150 },
    ]);
    const [indian] = await driver.query<{ tax_id: string }>(
      "SELECT tax_id FROM customers WHERE country = 'IN';",
    );
    expect(indian.tax_id).toMatch(/^\d{2}[A-Z]{5}\d{4}[A-Z]\dZ[0-9A-Z]$/);
  });

  it("stores the shop's currency on the sample invoices", async () => {
    await seedDemoData(driver, "INR");
    expect(await driver.query("SELECT DISTINCT currency FROM documents;")).toEqual([{ currency: "INR" }]);
  });

  it.each([
    ["a new shop", null, 7],
    ["a series at 3", 3, 7],
    ["a series at 12", 12, 12],
  ])("moves the invoice series of %s on to at least 7, keeping its look", async (_, start, expected) => {
    const series = new NumberSeriesRepository(driver);
    if (start !== null) await series.updateSeries("INVOICE", { next_number: start });
    await seedDemoData(driver);
    expect(await series.getSeries("INVOICE")).toMatchObject({
      next_number: expected,
      ...(start === null ? { prefix: "OV", pattern: "OV/{YYYY}/{NUMBER:4}" } : { prefix: "INV" }),
    });
  });

  it("removes exactly the demo rows, with what the shop added to them, and logs it", async () => {
    await insertCustomer(driver, { id: "mine", name: "Real Client" });
    await insertDocument(driver, { id: "my_inv", number: "INV-1", customer_id: "mine", is_locked: 1 });
    await new StockRepository(driver).create({ name: "Real ring", tag: "R-1" });
    await seedDemoData(driver);
    await new PaymentRepository(driver).addSplitPayment("demo_inv_03", [
      { amount_minor: 1000, method: "CASH" },
    ]);

    expect(await removeDemoData(driver)).toEqual({ keptIssuedDocuments: 0, keptCustomers: 0 });
    expect(await counts()).toEqual({
      customers: [1, 0],
      catalog_items: [0, 0],
      documents: [1, 0],
      payments: [0, 0],
    });
    expect((await new StockRepository(driver).list()).total).toBe(1);
    expect(await isDemoMode(driver)).toBe(false);
    const [entry] = (await new AuditRepository(driver).list()).items;
    expect(entry).toMatchObject({
      entity_type: "system",
      entity_id: "demo_mode",
      action: "REMOVE_DEMO_DATA",
      payload_json: null,
      user_id: null,
    });
    expect(
      (await new NumberSeriesRepository(driver).getSeries("INVOICE")).next_number,
    ).toBeGreaterThanOrEqual(7);
  });

  it("keeps a demo bill the shop has issued, and the demo customers issued bills name, and says so", async () => {
    await seedDemoData(driver);
    await driver.exec("UPDATE documents SET is_locked = 1, status = 'ISSUED' WHERE id = 'demo_inv_05';");
    await insertDocument(driver, {
      id: "my_inv",
      number: "INV-1",
      customer_id: "demo_cust_02",
      is_locked: 1,
    });

    expect(await removeDemoData(driver)).toEqual({ keptIssuedDocuments: 1, keptCustomers: 2 });
    expect(await driver.query("SELECT id FROM documents ORDER BY id;")).toEqual([
      { id: "demo_inv_05" },
      { id: "my_inv" },
    ]);
    expect(await driver.query("SELECT id FROM customers ORDER BY id;")).toEqual([
      { id: "demo_cust_02" },
      { id: "demo_cust_05" },
    ]);
    expect(await isDemoMode(driver)).toBe(false);
    // Removing again succeeds and keeps reporting what it cannot remove.
    expect(await removeDemoData(driver)).toEqual({ keptIssuedDocuments: 1, keptCustomers: 2 });
  });
});
