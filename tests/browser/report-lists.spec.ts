// A long report list on screen reads a page at a time, while its export holds every row: a month
// of 250 bills, each paid in cash, in the browser preview.
import { readFileSync } from "node:fs";
import { expect, test, type Page } from "@playwright/test";
import { formatMinor } from "../../web/engine/money";
import type { MemoryDriver } from "../../web/data/memory-driver";
import { SettingsRepository } from "../../web/data/settings-repository";
import { openSetUpShop } from "./shell-fixtures";

test.describe.configure({ timeout: 120_000 });

const BILLS = 250;

/** 250 paid bills of 1,000.00 + 30.00 tax on 7 March 2026 (INV-0001 to INV-0250), each with its cash payment. */
async function seedMonth(driver: MemoryDriver): Promise<void> {
  await seedBills(driver);
  // Paid a minute apart from 06:00, so the ledger (newest first) runs from INV-0250 down.
  await driver.exec(
    `INSERT INTO payments (id, document_id, date, amount_minor, method, kind, created_at)
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)
     SELECT 'pay-' || i, 'inv-' || i, '2026-03-07', 103000, 'cash', 'payment',
       '2026-03-07T' || printf('%02d:%02d', 6 + i / 60, i % 60) || ':00.000Z' FROM n;`,
    [BILLS],
  );
}

/**
 * The 250 bills, one to each walk-in buyer "Client 1" to "Client 250"; unpaid, they are owed in
 * full, the Nth due N days before 7 March 2026 (so "Client 250" owes the most overdue).
 */
async function seedBills(driver: MemoryDriver, unpaid = false): Promise<void> {
  await new SettingsRepository(driver).set("boutique_profile", {
    name: "Maison Aurum",
    currency: "INR",
    currencySymbol: "₹",
  });
  await driver.exec(
    `INSERT INTO documents (id, number, type, date, due_date, currency, customer_snapshot, subtotal_minor, discount_minor,
       tax_minor, total_minor, paid_minor, balance_due_minor, status, is_locked, items_json, taxes_json, created_at,
       updated_at)
     WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?)
     SELECT 'inv-' || i, 'INV-' || printf('%04d', i), 'INVOICE', '2026-03-07', date('2026-03-07', '-' || i || ' days'),
       'INR', '{"name":"Client ' || i || '"}', 100000, 0, 3000, 103000, ${unpaid ? "0, 103000, 'ISSUED'" : "103000, 0, 'PAID'"},
       1, '[{"qty":1,"lineBase":1000,"category":"Rings","name":"Ring ' || i || '"}]', '[]',
       '2026-03-07T06:00:00.000Z', '2026-03-07T06:00:00.000Z' FROM n;`,
    [BILLS],
  );
}

async function openReport(
  page: Page,
  label: string,
  seed: (driver: MemoryDriver) => Promise<void> = seedMonth,
): Promise<void> {
  await page.clock.setFixedTime(new Date(2026, 2, 7, 12, 0));
  await openSetUpShop(page, seed);
  await page
    .getByRole("navigation", { name: "Main Navigation" })
    .getByRole("button", { name: "Reports" })
    .click({ timeout: 20_000 });
  await page.getByRole("button", { name: label }).click({ timeout: 20_000 });
}

/** The rows of the exported CSV of the report shown, header first. */
async function exportedRows(page: Page): Promise<string[]> {
  const downloading = page.waitForEvent("download");
  await page.getByRole("button", { name: "CSV", exact: true }).click();
  const download = await downloading;
  return readFileSync(await download.path(), "utf8").split("\r\n");
}

test("the tax register pages through its entries and exports them all", async ({ page }) => {
  await openReport(page, "Tax Summary");
  const register = page.getByRole("table", { name: "Invoices Tax Register (250 entries)" });
  await expect(register).toBeVisible({ timeout: 20_000 });
  const pages = page.getByRole("navigation", { name: "Invoices Tax Register pages" });
  await expect(pages.getByRole("status")).toHaveText("Showing 1–200 of 250");
  await expect(register.getByRole("row")).toHaveCount(201);
  await expect(register.getByRole("row").nth(1)).toContainText("INV-0001");
  await expect(pages.getByRole("button", { name: "Previous" })).toBeDisabled();

  await pages.getByRole("button", { name: "Next" }).click();
  await expect(pages.getByRole("status")).toHaveText("Showing 201–250 of 250", { timeout: 20_000 });
  await expect(register.getByRole("row")).toHaveCount(51);
  await expect(register.getByRole("row").nth(1)).toContainText("INV-0201");
  await expect(pages.getByRole("button", { name: "Next" })).toBeDisabled();
  // The whole period's sums stay as they were on the first page.
  await expect(page.getByText(formatMinor(BILLS * 3000, "INR")).first()).toBeVisible();

  const rows = await exportedRows(page);
  expect(rows).toHaveLength(BILLS + 1);
  expect(rows[1]).toContain("INV-0001");
  expect(rows[BILLS]).toContain("INV-0250");

  await pages.getByRole("button", { name: "Previous" }).click();
  await expect(pages.getByRole("status")).toHaveText("Showing 1–200 of 250", { timeout: 20_000 });
});

test("the payments ledger pages through its entries, newest first, and exports them all", async ({
  page,
}) => {
  await openReport(page, "Payments Ledger");
  await page.getByRole("tab", { name: "Detailed Ledger" }).click({ timeout: 20_000 });
  const ledger = page.getByRole("table", { name: "Detailed Ledger" });
  const pages = page.getByRole("navigation", { name: "Detailed Ledger pages" });
  await expect(pages.getByRole("status")).toHaveText("Showing 1–200 of 250");
  await expect(ledger.getByRole("row").nth(1)).toContainText("INV-0250");

  await pages.getByRole("button", { name: "Next" }).click();
  await expect(pages.getByRole("status")).toHaveText("Showing 201–250 of 250", { timeout: 20_000 });
  await expect(ledger.getByRole("row")).toHaveCount(51);
  await expect(ledger.getByRole("row").nth(1)).toContainText("INV-0050");
  // The tab and the period's sums stay while the pages turn.
  await expect(page.getByText(formatMinor(BILLS * 103000, "INR")).first()).toBeVisible();

  const rows = await exportedRows(page);
  expect(rows).toHaveLength(BILLS + 1);
  expect(rows[1]).toContain("INV-0250");
  expect(rows[BILLS]).toContain("INV-0001");
});

test("the sold items list pages through its lines", async ({ page }) => {
  await openReport(page, "Sold Items & Margin");
  const pages = page.getByRole("navigation", { name: "Line Items Sold & Profit Margin pages" });
  await expect(pages.getByRole("status")).toHaveText("Showing 1–200 of 250", { timeout: 20_000 });
  const lines = page.getByRole("table", { name: "Line Items Sold & Profit Margin" });
  await expect(lines.getByRole("row").nth(1)).toContainText("Ring 250");
  await pages.getByRole("button", { name: "Next" }).click();
  await expect(pages.getByRole("status")).toHaveText("Showing 201–250 of 250", { timeout: 20_000 });
  await expect(lines.getByRole("row").nth(1)).toContainText("Ring 50");
  await expect(page.getByText(formatMinor(BILLS * 100000, "INR")).first()).toBeVisible();
});

test("the customers and what they owe page through their lists and export them all", async ({ page }) => {
  await openReport(page, "Customer Directory & Insights", (driver) => seedBills(driver, true));
  const clients = page.getByRole("table", { name: "Top Clients by Spending" });
  const clientPages = page.getByRole("navigation", { name: "Top Clients by Spending pages" });
  await expect(clientPages.getByRole("status")).toHaveText("Showing 1–200 of 250", { timeout: 20_000 });
  await expect(clients.getByRole("row")).toHaveCount(201);
  // Equal spend: first bought first.
  await expect(clients.getByRole("row").nth(1)).toContainText("Client 1");
  await clientPages.getByRole("button", { name: "Next" }).click();
  await expect(clientPages.getByRole("status")).toHaveText("Showing 201–250 of 250", { timeout: 20_000 });
  await expect(clients.getByRole("row").nth(1)).toContainText("Client 201");
  // Every buyer of the period counts, not only those of the page.
  await expect(page.getByText("Active Clients in Period").locator("..")).toContainText("250");
  const clientRows = await exportedRows(page);
  expect(clientRows).toHaveLength(BILLS + 1);

  await page.getByRole("button", { name: "Receivables Ageing" }).click();
  const owing = page.getByRole("table", { name: "Accounts Receivable Ageing by Customer" });
  const owingPages = page.getByRole("navigation", { name: "Accounts Receivable Ageing by Customer pages" });
  await expect(owingPages.getByRole("status")).toHaveText("Showing 1–200 of 250", { timeout: 20_000 });
  await expect(owing.getByRole("row")).toHaveCount(201);
  // Equal debts: the bill due first is listed first.
  await expect(owing.getByRole("row").nth(1)).toContainText("Client 250");
  await owingPages.getByRole("button", { name: "Next" }).click();
  await expect(owingPages.getByRole("status")).toHaveText("Showing 201–250 of 250", { timeout: 20_000 });
  await expect(owing.getByRole("row")).toHaveCount(51);
  await expect(owing.getByRole("row").nth(1)).toContainText("Client 50");
  await expect(owingPages.getByRole("button", { name: "Next" })).toBeDisabled();
  // The whole debt, not the page's.
  await expect(page.getByText(formatMinor(BILLS * 103000, "INR")).first()).toBeVisible();
  const owingRows = await exportedRows(page);
  expect(owingRows.filter((row) => row.includes("Client ")).length).toBe(BILLS);
});
