// The reports screen and the dashboard as the shop uses them in the browser preview: closing and
// reopening the day, the accountant's pack, what a cashier is offered, and the dashboard of an
// Indian shop.
import { expect, test, type Page } from "@playwright/test";
import type { MemoryDriver } from "../../web/data/memory-driver";
import { SettingsRepository } from "../../web/data/settings-repository";
import { UserRepository } from "../../web/data/user-repository";
import { OWNER_USER_ID } from "../../web/model/staff-user";
import { openSetUpShop } from "./shell-fixtures";

test.describe.configure({ timeout: 120_000 });

// Noon on 7 March 2026, in the zone the browser runs in.
const TODAY = "2026-03-07";
const YESTERDAY = "2026-03-06";

async function insert(driver: MemoryDriver, table: string, row: Record<string, unknown>) {
  const columns = Object.keys(row);
  await driver.exec(
    `INSERT INTO ${table} (${columns.join(", ")}) VALUES (${columns.map(() => "?").join(", ")});`,
    columns.map((column) => row[column]),
  );
}

async function invoice(driver: MemoryDriver, id: string, date: string, totalMinor: number, cashMinor = 0) {
  await insert(driver, "documents", {
    id,
    number: id.toUpperCase(),
    type: "INVOICE",
    date,
    currency: "INR",
    subtotal_minor: totalMinor,
    discount_minor: 0,
    tax_minor: 0,
    total_minor: totalMinor,
    paid_minor: cashMinor,
    balance_due_minor: totalMinor - cashMinor,
    status: cashMinor >= totalMinor ? "PAID" : "ISSUED",
    is_locked: 1,
    items_json: JSON.stringify([{ qty: 1, lineBase: totalMinor / 100, category: "Rings" }]),
    taxes_json: "[]",
    created_at: `${date}T06:00:00.000Z`,
    updated_at: `${date}T06:00:00.000Z`,
  });
  if (cashMinor > 0) {
    await insert(driver, "payments", {
      id: `pay_${id}`,
      document_id: id,
      date,
      amount_minor: cashMinor,
      method: "cash",
      kind: "payment",
      created_at: `${date}T06:00:00.000Z`,
    });
  }
}

async function openShop(page: Page, prepare: (driver: MemoryDriver) => Promise<void>) {
  await page.clock.setFixedTime(new Date(2026, 2, 7, 12, 0));
  await openSetUpShop(page, async (driver) => {
    await new SettingsRepository(driver).set("boutique_profile", {
      name: "Maison Aurum",
      currency: "INR",
      currencySymbol: "₹",
    });
    await prepare(driver);
  });
}

const nav = (page: Page) => page.getByRole("navigation", { name: "Main Navigation" });

test("closes the day with float and count, refuses a blank reopen reason, and reopens", async ({ page }) => {
  await openShop(page, async (driver) => {
    await invoice(driver, "inv-1", TODAY, 30000, 30000);
    await invoice(driver, "inv-2", TODAY, 15000, 15000);
  });
  await nav(page).getByRole("button", { name: "Reports" }).click({ timeout: 20_000 });
  await expect(page.getByRole("heading", { name: /Day-End \(Z\) Report — 2026-03-07/ })).toBeVisible({
    timeout: 20_000,
  });
  await expect(page.getByText("Open (Trading)")).toBeVisible();

  await page.getByRole("button", { name: "Close Day (Z-Report)" }).click();
  const closing = page.getByRole("dialog", { name: "Close Day 2026-03-07" });
  await closing.getByLabel("Opening Cash Float (₹)").fill("100.00");
  await closing.getByLabel("Physical Counted Cash (₹)").fill("550.00");
  await expect(closing.getByRole("status")).toContainText("Variance: ₹0.00");
  await closing.getByRole("button", { name: "Confirm & Lock Day-End" }).click();
  await expect(closing).toHaveCount(0, { timeout: 20_000 });
  await expect(page.getByText("Closed as ZR-2026-0001")).toBeVisible();
  const drawer = page.getByRole("region", { name: "Cash Drawer Reconciliation" });
  await expect(drawer).toContainText("₹100.00");
  await expect(drawer).toContainText("₹0.00 (matched)");

  await page.getByRole("button", { name: "Reopen Day" }).click();
  const reopening = page.getByRole("dialog", { name: "Reopen Closed Day 2026-03-07" });
  const confirm = reopening.getByRole("button", { name: "Confirm Reopen" });
  await expect(confirm).toBeDisabled();
  await reopening.getByLabel(/Audit Reason for Reopening/).fill("   ");
  await expect(confirm).toBeDisabled();
  await reopening.getByLabel(/Audit Reason for Reopening/).fill("Envelope found in safe");
  await confirm.click();
  await expect(reopening).toHaveCount(0, { timeout: 20_000 });
  await expect(page.getByText("Open (Trading)")).toBeVisible({ timeout: 20_000 });
});

test("packs the accountant's files once however often it is pressed, and groups sales by week", async ({
  page,
}) => {
  await openShop(page, async (driver) => {
    await invoice(driver, "inv-1", TODAY, 30000, 30000);
  });
  await nav(page).getByRole("button", { name: "Reports" }).click({ timeout: 20_000 });
  await expect(page.getByRole("heading", { name: /Day-End \(Z\) Report/ })).toBeVisible({ timeout: 20_000 });

  // Count each time the pack button starts reading "Packing...", and press it again right then.
  await page.evaluate(() => {
    const seen = window as unknown as { packingShown: number };
    seen.packingShown = 0;
    let showing = false;
    new MutationObserver(() => {
      const busy = [...document.querySelectorAll("button")].find(
        (button) => button.textContent === "Packing...",
      );
      if (busy && !showing) {
        seen.packingShown += 1;
        busy.click();
      }
      showing = busy !== undefined;
    }).observe(document.body, { subtree: true, childList: true, characterData: true });
  });
  let downloads = 0;
  page.on("download", () => {
    downloads += 1;
  });
  const downloading = page.waitForEvent("download");
  const pack = page.getByRole("button", { name: /Accountant Pack|Packing/ });
  await pack.click();
  const download = await downloading;
  expect(download.suggestedFilename()).toBe("accountant_pack_2026-03-01_to_2026-03-07.zip");
  await expect(page.getByRole("button", { name: "Accountant Pack" })).toBeEnabled();
  expect([
    downloads,
    await page.evaluate(() => (window as unknown as { packingShown: number }).packingShown),
  ]).toEqual([1, 1]);

  await page.getByRole("button", { name: "Sales Summary" }).click();
  await expect(page.getByRole("table", { name: "Sales by Period" })).toContainText(TODAY, {
    timeout: 20_000,
  });
  await page.getByRole("button", { name: "WEEK" }).click();
  await expect(page.getByRole("table", { name: "Sales by Period" })).toContainText("2026-W10", {
    timeout: 20_000,
  });
});

test("a cashier is offered no export and no close", async ({ page }) => {
  await openShop(page, async (driver) => {
    const settings = new SettingsRepository(driver);
    const profile = await settings.get<Record<string, unknown>>("boutique_profile");
    await settings.set("boutique_profile", { ...profile, isPinLockEnabled: true });
    const users = new UserRepository(driver);
    await users.setOwnerPin(OWNER_USER_ID, "2468", "K7QM-ZP3R-WX9D-H2TB", OWNER_USER_ID);
    await users.create({ name: "Meera Iyer", role: "cashier", pin: "1357" }, OWNER_USER_ID);
  });
  const lock = page.getByRole("dialog", { name: "Terminal locked" });
  await lock.getByRole("button", { name: /Meera Iyer/ }).click({ timeout: 20_000 });
  await page.keyboard.type("1357");
  await page.keyboard.press("Enter");
  await expect(lock).toHaveCount(0, { timeout: 20_000 });
  await nav(page).getByRole("button", { name: "Reports" }).click();
  await expect(page.getByRole("alert")).toContainText("may not see these reports", { timeout: 20_000 });
  for (const name of ["CSV", "Excel", "Accountant Pack", "Close Day (Z-Report)"]) {
    await expect(page.getByRole("button", { name, exact: true })).toHaveCount(0);
  }
});

test("an Indian shop's dashboard shows rupees and today against yesterday", async ({ page }) => {
  await openShop(page, async (driver) => {
    await invoice(driver, "inv-y", YESTERDAY, 20000);
    await invoice(driver, "inv-t", TODAY, 25000);
  });
  const sales = page.getByRole("region", { name: "SALES TODAY" });
  await expect(sales).toContainText("₹250.00", { timeout: 20_000 });
  await expect(sales).toContainText("vs yesterday +25%");
  await expect(page.getByRole("region", { name: "OUTSTANDING" })).toContainText("₹450.00");
  await expect(page.getByText("Daily net revenue in INR")).toBeVisible();
  await page.getByRole("button", { name: /Sat, Mar 7: ₹250\.00/ }).focus();
  await expect(page.getByText("Sat, Mar 7: ₹250.00", { exact: true })).toBeVisible();
  await page.getByRole("button", { name: "Reports & Audit" }).click();
  await expect(page.getByRole("heading", { level: 2, name: "Financial & Inventory Reports" })).toBeVisible({
    timeout: 20_000,
  });
});
