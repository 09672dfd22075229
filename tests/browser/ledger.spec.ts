import { expect, test, type Page } from "@playwright/test";
import { OWNER_USER_ID } from "../../web/model/staff-user";
import { UserRepository } from "../../web/data/user-repository";
import type { MemoryDriver } from "../../web/data/memory-driver";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { SettingsRepository } from "../../web/data/settings-repository";
import { insertCustomer, insertDocument } from "../../web/data/test-fixtures";
import { issueDocument } from "../../web/sales/issue-document";
import { fixedLine, pricedDraft } from "../../web/sales/test-documents";
import { databaseImage, saveScreenshot, storePreviewImage } from "./shell-fixtures";

// Each test walks a whole errand on a machine that may be busy.
test.describe.configure({ timeout: 120_000 });

const pad = (n: number) => String(n).padStart(4, "0");

/** 26 issued invoices, the one of interest sold to Meera Kapoor for 1,000.00 and unpaid. */
async function seedLedger(driver: MemoryDriver, profile: Record<string, unknown> = {}) {
  await runMigrations(driver);
  const settings = new SettingsRepository(driver);
  await settings.set("boutique_profile", {
    name: "Maison Aurum",
    currency: "INR",
    countryCode: "IN",
    ...profile,
  });
  await settings.set("onboarding_completed", true);
  await insertCustomer(driver, { id: "meera", name: "Meera Kapoor", phone: "+91 98200 12345" });
  await insertDocument(driver, {
    id: "inv_42",
    number: "INV/2026/0042",
    customer_id: "meera",
    customer_snapshot: JSON.stringify({ name: "Meera Kapoor" }),
    date: "2026-05-02",
    total_minor: 100_000,
    is_locked: 1,
  });
  for (let i = 1; i <= 25; i++) {
    await insertDocument(driver, {
      id: `inv_${i}`,
      number: `INV/2026/${pad(100 + i)}`,
      date: "2026-04-01",
      total_minor: 5_000,
      paid_minor: 5_000,
      status: "PAID",
      is_locked: 1,
    });
  }
}

async function openLedger(page: Page) {
  await page.goto("/");
  await page
    .getByRole("navigation", { name: "Main Navigation" })
    .getByRole("button", { name: "Sales" })
    .click();
  await expect(page.getByText("26 records")).toBeVisible({ timeout: 20_000 });
}

const drawer = (page: Page) => page.getByRole("dialog", { name: "INV/2026/0042" });

test("finds a bill, takes part of the money, refunds part, prints a receipt alone and voids the bill", async ({
  page,
}) => {
  await page.addInitScript(() => {
    // The browser's print dialog would block the test; the page's own call is what is checked.
    (window as unknown as { printedAlone: boolean[] }).printedAlone = [];
    window.print = () => {
      (window as unknown as { printedAlone: boolean[] }).printedAlone.push(
        document.documentElement.classList.contains("print-only-area"),
      );
    };
  });
  await storePreviewImage(page, await databaseImage((driver) => seedLedger(driver)));
  await openLedger(page);
  await expect(page.getByText("Page 1 of 2")).toBeVisible();
  await page.getByRole("button", { name: "Next page" }).click();
  await expect(page.getByText("Page 2 of 2")).toBeVisible({ timeout: 20_000 });
  await expect(page.getByRole("button", { name: "Next page" })).toBeDisabled();
  await expect(page.locator("tbody tr")).toHaveCount(1);

  const search = page.getByPlaceholder("Search number, client, phone...");
  for (const text of ["0042", "Meera", "98200 12345"]) {
    await search.fill(text);
    await expect(page.getByText("1 record", { exact: true })).toBeVisible({ timeout: 20_000 });
    await expect(page.getByRole("row", { name: /INV\/2026\/0042/ })).toBeVisible();
  }
  await expect(page.getByText("Page 1 of 1")).toBeVisible();
  await page.getByRole("row", { name: /INV\/2026\/0042/ }).click();
  await expect(drawer(page).getByText("Unpaid")).toBeVisible({ timeout: 20_000 });

  await drawer(page).getByRole("button", { name: "Record payment" }).click();
  const payment = page.getByRole("dialog", { name: "Record Payment — INV/2026/0042" });
  await payment.getByLabel("Amount").fill("400");
  await payment.getByRole("button", { name: "Record Payment" }).click();
  await expect(page.getByText("Payment recorded successfully")).toBeVisible({ timeout: 20_000 });
  await expect(drawer(page).getByText("Partial", { exact: true })).toBeVisible({ timeout: 20_000 });
  const summary = drawer(page).getByRole("region", { name: "Document Summary" });
  await expect(summary).toContainText("Paid So Far:₹400.00");

  await drawer(page).getByRole("button", { name: "Issue Refund" }).click();
  const refund = page.getByRole("dialog", { name: "Issue Refund — INV/2026/0042" });
  await refund.getByLabel("Refund Amount").fill("100");
  await refund.getByRole("button", { name: "Confirm Refund" }).click();
  await expect(page.getByText("Refund recorded successfully")).toBeVisible({ timeout: 20_000 });
  await expect(summary).toContainText("Paid So Far:₹300.00", { timeout: 20_000 });

  const timeline = drawer(page).getByRole("region", { name: "Payments Timeline" });
  await timeline.getByRole("button", { name: "Print Receipt" }).first().click();
  const receipt = page.getByRole("dialog", { name: "Print Payment Receipt" });
  await expect(receipt).toContainText("OFFICIAL PAYMENT RECEIPT");
  await expect(receipt).toContainText("RCT-0001");
  await expect(receipt).toContainText("Meera Kapoor");
  await receipt.getByRole("button", { name: "Print Receipt" }).click();
  await expect
    .poll(() => page.evaluate(() => (window as unknown as { printedAlone: boolean[] }).printedAlone))
    .toEqual([true]);
  // On paper only the receipt shows.
  await page.emulateMedia({ media: "print" });
  await expect(page.locator("#payment-receipt-print-area")).toBeVisible();
  await expect(page.getByRole("region", { name: "Key figures" })).toBeHidden();
  await saveScreenshot(page, "ledger-receipt-print");
  await page.emulateMedia({ media: "screen" });
  await receipt.getByRole("button", { name: "Close" }).last().click();

  await timeline.getByRole("button", { name: "Print Receipt" }).last().click();
  await expect(receipt).toContainText("REFUND ACKNOWLEDGEMENT");
  await expect(receipt).toContainText("RCT-0002");
  await receipt.getByRole("button", { name: "Close" }).last().click();

  // Everything paid is given back before the bill is voided.
  await drawer(page).getByRole("button", { name: "Issue Refund" }).click();
  await refund.getByRole("button", { name: "Confirm Refund" }).click();
  await expect(summary).toContainText("Paid So Far:₹0.00", { timeout: 20_000 });
  await drawer(page).getByRole("button", { name: "Void" }).click();
  await page
    .getByRole("dialog", { name: "Void Invoice — INV/2026/0042" })
    .getByRole("button", { name: "Confirm Void" })
    .click();
  await expect(page.getByText("Invoice voided")).toBeVisible({ timeout: 20_000 });
  await expect(drawer(page).getByText("Void", { exact: true })).toBeVisible({ timeout: 20_000 });
  await expect(page.getByRole("row", { name: /INV\/2026\/0042/ }).getByText("Void")).toBeVisible();
  await saveScreenshot(page, "ledger-voided");
});

test("quotations, credit notes and day-end reports add nothing to the key figures", async ({ page }) => {
  const image = await databaseImage(async (driver) => {
    await seedLedger(driver);
    for (const type of ["QUOTE", "CREDIT_NOTE", "DAY_END"]) {
      await insertDocument(driver, {
        id: type,
        number: `${type}-1`,
        type,
        total_minor: 900_000,
        is_locked: 1,
      });
    }
  });
  await storePreviewImage(page, image);
  await page.goto("/");
  await page
    .getByRole("navigation", { name: "Main Navigation" })
    .getByRole("button", { name: "Sales" })
    .click();
  await expect(page.getByRole("group", { name: "Outstanding (Unpaid Balance)" })).toContainText("₹1,000.00", {
    timeout: 20_000,
  });
  await page.getByRole("row", { name: /QUOTE-1/ }).click();
  await expect(
    page.getByRole("dialog", { name: "QUOTE-1" }).getByRole("button", { name: "Print" }),
  ).toBeVisible({
    timeout: 20_000,
  });
  await expect(
    page.getByRole("dialog", { name: "QUOTE-1" }).getByRole("button", { name: "Record payment" }),
  ).toHaveCount(0);
});

test("a cashier is offered no void, refund, reveal or export", async ({ page }) => {
  const image = await databaseImage(async (driver) => {
    await seedLedger(driver, { isPinLockEnabled: true });
    await insertDocument(driver, {
      id: "paid_part",
      number: "INV/2026/0077",
      total_minor: 50_000,
      paid_minor: 10_000,
      status: "PARTIALLY_PAID",
      is_locked: 1,
    });
    const users = new UserRepository(driver);
    await users.setOwnerPin(OWNER_USER_ID, "2468", "K7QM-ZP3R-WX9D-H2TB", OWNER_USER_ID);
    await users.create({ name: "Meera Iyer", role: "cashier", pin: "1357" }, OWNER_USER_ID);
  });
  await storePreviewImage(page, image);
  await page.goto("/");
  const lock = page.getByRole("dialog", { name: "Terminal locked" });
  await lock.getByRole("button", { name: /Meera Iyer/ }).click({ timeout: 20_000 });
  await page.keyboard.type("1357");
  await page.keyboard.press("Enter");
  await expect(lock).toHaveCount(0, { timeout: 20_000 });
  await page
    .getByRole("navigation", { name: "Main Navigation" })
    .getByRole("button", { name: "Sales" })
    .click();
  await page.getByRole("row", { name: /INV\/2026\/0077/ }).click({ timeout: 20_000 });
  const panel = page.getByRole("dialog", { name: "INV/2026/0077" });
  await expect(panel.getByRole("button", { name: "Record payment" })).toBeVisible({ timeout: 20_000 });
  await expect(panel.getByRole("button", { name: "Void" })).toHaveCount(0);
  await expect(panel.getByRole("button", { name: "Credit note" })).toHaveCount(0);
  await expect(panel.getByRole("button", { name: "Issue Refund" })).toHaveCount(0);
  await panel.getByRole("button", { name: "Close" }).click();

  await page
    .getByRole("navigation", { name: "Main Navigation" })
    .getByRole("button", { name: "Customers" })
    .click();
  await page.getByRole("row", { name: /Meera Kapoor/ }).click({ timeout: 20_000 });
  const customer = page.getByRole("dialog", { name: "Meera Kapoor" });
  await customer.getByRole("tab", { name: "ID & Compliance" }).click();
  await customer.getByLabel("ID Number").fill("Z1234567");
  await customer.getByRole("button", { name: "Save Customer" }).click();
  await expect(page.getByText("Customer updated.")).toBeVisible({ timeout: 20_000 });
  await page.getByRole("row", { name: /Meera Kapoor/ }).click();
  await customer.getByRole("tab", { name: "ID & Compliance" }).click();
  await expect(customer.getByText("VERIFIED ON FILE")).toBeVisible({ timeout: 20_000 });
  await expect(customer.getByRole("button", { name: "Reveal Full ID" })).toHaveCount(0);
  await expect(customer.getByRole("button", { name: "Export Data" })).toHaveCount(0);
});

test("Print puts the bill on paper through its template, marked as a copy, and nothing of the screen", async ({
  page,
}) => {
  await page.addInitScript(() => {
    // The browser's print dialog would block the test; the bill drawn at the call is checked.
    (window as unknown as { printed: (string | null)[] }).printed = [];
    window.print = () => {
      (window as unknown as { printed: (string | null)[] }).printed.push(
        document.querySelector("[data-testid=bill-print]")?.textContent ?? null,
      );
    };
  });
  const image = await databaseImage(async (driver) => {
    await seedLedger(driver);
    const bill = pricedDraft({
      id: "bill",
      lines: [fixedLine("l1", 2500, { name: "Solitaire Ring" })],
      customerName: "Asha Rao",
    });
    await issueDocument(bill, { now: "2026-05-06T10:00:00.000Z" }, driver);
  });
  await storePreviewImage(page, image);
  await page.goto("/");
  await page
    .getByRole("navigation", { name: "Main Navigation" })
    .getByRole("button", { name: "Sales" })
    .click();
  await page.getByRole("row", { name: /INV\/2026\/0001/ }).click({ timeout: 20_000 });
  await page
    .getByRole("dialog")
    .getByRole("button", { name: "Print", exact: true })
    .click({ timeout: 20_000 });
  await expect(page.getByText("Document ready to print")).toBeVisible({ timeout: 20_000 });
  await expect
    .poll(() => page.evaluate(() => (window as unknown as { printed: (string | null)[] }).printed), {
      timeout: 30_000,
    })
    .toHaveLength(1);
  const [printed] = await page.evaluate(() => (window as unknown as { printed: (string | null)[] }).printed);
  expect(printed).toContain("Solitaire Ring");
  expect(printed).toContain("Asha Rao");
  expect(printed).toMatch(/COPY - reprinted \d{4}-\d{2}-\d{2}/i);
  // On paper only the bill's pages show.
  await page.emulateMedia({ media: "print" });
  await expect(page.getByTestId("bill-print").locator(".invoice-page").first()).toBeVisible();
  await expect(page.getByRole("region", { name: "Key figures" })).toBeHidden();
  await saveScreenshot(page, "ledger-bill-print");
});
