// Old gold at the counter in the browser preview: buying scrap on a purchase slip, the register
// with its police holds on the shop's calendar, the CSV export and its permission, and issuing a
// valuation certificate from the command palette.
import { expect, test, type Page } from "@playwright/test";
import { readFileSync } from "node:fs";
import { OWNER_USER_ID } from "../../web/model/staff-user";
import { UserRepository } from "../../web/data/user-repository";
import type { MemoryDriver } from "../../web/data/memory-driver";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { SettingsRepository } from "../../web/data/settings-repository";
import { DocumentRepository } from "../../web/data/document-repository";
import { priceLine } from "../../web/engine/pricing";
import { buildStudioDocument } from "../../web/studio/build-studio-document";
import { createInvoiceDraft } from "../../web/studio/invoice-draft";
import { databaseImage, saveScreenshot, storePreviewImage } from "./shell-fixtures";

// Each test walks a whole counter task; a busy machine needs more than the default half minute.
test.describe.configure({ timeout: 120_000 });

/** An Indian shop with today's rates; `prepare` adds what a test needs. */
async function shop(
  page: Page,
  prepare: (driver: MemoryDriver) => Promise<void> = async () => {},
  now = new Date(),
) {
  const image = await databaseImage(async (driver) => {
    await runMigrations(driver);
    const settings = new SettingsRepository(driver);
    await settings.set("boutique_profile", { name: "Maison Aurum", currency: "INR", currencySymbol: "₹" });
    await settings.set("onboarding_completed", true);
    await settings.set("metal_rates", {
      unit: "g",
      currency: "₹",
      lastUpdated: now.toISOString(),
      rates: { "24K": 6500, "22K": 6000, "18K": 4900 },
    });
    await prepare(driver);
  });
  await storePreviewImage(page, image);
}

/** Counts the preview's print requests instead of opening the browser's dialog. */
async function countPrints(page: Page) {
  await page.addInitScript(() => {
    const counted = window as unknown as { printCount: number };
    counted.printCount = 0;
    window.print = () => {
      counted.printCount += 1;
    };
  });
}
const printCount = (page: Page) =>
  page.evaluate(() => (window as unknown as { printCount: number }).printCount);

async function openScrapRegister(page: Page) {
  await page.goto("/");
  await page
    .getByRole("navigation", { name: "Main Navigation" })
    .getByRole("button", { name: "Stock" })
    .click({ timeout: 20_000 });
  await page.getByRole("tab", { name: "Scrap Register" }).click({ timeout: 20_000 });
}

const slipDialog = (page: Page) => page.getByRole("dialog", { name: "Buy Old Gold / Scrap Purchase Slip" });
const toast = (page: Page, text: string) => page.getByRole("status").filter({ hasText: text });

test("a counter purchase: the slip refuses in order, then issues BP-0001, prints alone and enters the register", async ({
  page,
}) => {
  await shop(page, async (driver) => new SettingsRepository(driver).set("scrap_hold_days", 7));
  await countPrints(page);
  await openScrapRegister(page);
  await expect(page.getByText("No scrap metal records found")).toBeVisible({ timeout: 20_000 });
  await page.getByRole("button", { name: "Buy Old Gold / Scrap" }).click();
  const slip = slipDialog(page);
  await expect(slip.getByText("ID Verification Mandatory")).toBeVisible({ timeout: 20_000 });

  const issue = slip.getByRole("button", { name: "Issue Purchase Slip & Pay Seller" });
  await expect(issue).toBeDisabled();
  await slip.getByRole("checkbox").check();
  await issue.click();
  await expect(toast(page, "Please enter the seller customer name.")).toBeVisible();

  await slip.getByLabel("Seller Name *").fill("Ravi Kumar");
  await slip.getByLabel("Phone Number").fill("+91 98200 11111");
  await slip.getByLabel("Residential Address").fill("Pune, Maharashtra");
  await issue.click();
  await expect(
    toast(page, "Seller identification is mandatory for scrap gold purchases under compliance policy."),
  ).toBeVisible();

  await slip.getByLabel("Government ID Type").selectOption("PAN Card");
  await slip.getByLabel("ID Number *").fill("abcde1234f");
  await expect(slip.getByLabel("ID Number *")).toHaveValue("ABCDE1234F");
  await issue.click();
  await expect(toast(page, "Please enter valid scrap items and weights.")).toBeVisible();

  await slip.getByRole("checkbox").uncheck();
  await expect(issue).toBeDisabled();

  const row = slip.getByRole("group", { name: "Item #1" });
  await row.getByLabel("Purity").selectOption("22K");
  await row.getByLabel("Assay Test").selectOption("XRF");
  await row.getByLabel("Gross (g)").fill("10.5");
  await row.getByLabel("Deduction (g)").fill("0.75");
  await row.getByLabel("Rate / g (INR)").fill("6000");
  await expect(slip.getByText("Total Scrap Net Weight: 9.750 g")).toBeVisible();
  await expect(slip.getByText("Total Cash / Payout: ₹58,500.00")).toBeVisible();
  await slip.getByRole("checkbox").check();
  await issue.click();

  const result = page.getByRole("dialog", { name: "Purchase Slip Issued — BP-0001" });
  await expect(result).toBeVisible({ timeout: 20_000 });
  await expect(result.getByText("Slip #BP-0001 Created")).toBeVisible();
  await expect(toast(page, "Purchase slip BP-0001 issued.")).toBeVisible();
  await expect(page.getByText("ABCDE1234F")).toHaveCount(0);

  await result.getByRole("button", { name: "Print Purchase Slip" }).click();
  await expect.poll(() => printCount(page), { timeout: 20_000 }).toBe(1);
  // What the printer gets: the slip alone, none of the dialog or the window around it.
  await page.emulateMedia({ media: "print" });
  const printout = page.getByRole("article", { name: "Purchase slip BP-0001" });
  await expect(printout).toBeVisible();
  await expect(printout).toContainText("Ravi Kumar");
  await expect(printout).toContainText("₹58,500.00");
  await expect(printout).not.toContainText("ABCDE1234F");
  await expect(result.getByRole("button", { name: "Done" })).toBeHidden();
  await expect(page.getByRole("navigation", { name: "Main Navigation" })).toBeHidden();
  await page.emulateMedia({ media: "screen" });

  await result.getByRole("button", { name: "Done" }).click();
  const table = page.getByRole("table", { name: "Scrap register" });
  const entry = table.getByRole("row").filter({ hasText: "Ravi Kumar" });
  await expect(entry).toContainText("Scrap Purchase");
  await expect(entry).toContainText("9.750 g");
  await expect(entry).toContainText("Assay: XRF");
  const holdDay = await page.evaluate(() => {
    const day = new Date();
    day.setDate(day.getDate() + 7);
    return `${day.getFullYear()}-${String(day.getMonth() + 1).padStart(2, "0")}-${String(day.getDate()).padStart(2, "0")}`;
  });
  await expect(entry.getByText(`Hold until ${holdDay}`)).toBeVisible();
  await expect(page.getByRole("region", { name: "Total Entries" })).toContainText("1");
  await expect(page.getByRole("region", { name: "Total Valuation" })).toContainText("₹58,500.00");
  await expect(page.getByRole("region", { name: "Active Police Holds" })).toContainText("1");
  await saveScreenshot(page, "old-gold-register");

  // Reopened, the slip keeps its seller but starts undeclared, for a new slip.
  await page.getByRole("button", { name: "Buy Old Gold / Scrap" }).click();
  await expect(slip.getByLabel("Seller Name *")).toHaveValue("Ravi Kumar");
  await expect(slip.getByRole("checkbox")).not.toBeChecked();
});

test.describe("a shop in New York", () => {
  test.use({ timezoneId: "America/New_York" });

  test("a hold until 17 March shows through that evening and clears on the 18th", async ({ page }) => {
    // 21:00 on 17 March in New York, already 18 March in UTC.
    const evening = new Date("2026-03-18T01:00:00.000Z");
    await page.clock.setFixedTime(evening);
    await shop(
      page,
      async (driver) => {
        await driver.exec(
          `INSERT INTO scrap_register (id, document_id, seller_snapshot, description, purity, net_grams, valuation_minor,
             hold_until, source, created_at)
           VALUES ('scr_buy_1', 'slip_1', ?, 'Old Gold Scrap', '22K', 9.75, 5850000, '2026-03-17', 'purchase', '2026-03-10T16:00:00.000Z');`,
          [JSON.stringify({ name: "Ravi Kumar" })],
        );
      },
      evening,
    );
    await openScrapRegister(page);
    const entry = page
      .getByRole("table", { name: "Scrap register" })
      .getByRole("row")
      .filter({ hasText: "Ravi Kumar" });
    await expect(entry.getByText("Hold until 2026-03-17")).toBeVisible({ timeout: 20_000 });
    await expect(page.getByRole("region", { name: "Active Police Holds" })).toContainText("1");

    await page.clock.setFixedTime(new Date("2026-03-18T14:00:00.000Z"));
    await page.reload();
    await page
      .getByRole("navigation", { name: "Main Navigation" })
      .getByRole("button", { name: "Stock" })
      .click({ timeout: 20_000 });
    await page.getByRole("tab", { name: "Scrap Register" }).click();
    await expect(entry.getByText("Cleared")).toBeVisible({ timeout: 20_000 });
    await expect(page.getByRole("region", { name: "Active Police Holds" })).toContainText("0");
  });
});

const registerRow = (driver: MemoryDriver, id: string, description: string) =>
  driver.exec(
    `INSERT INTO scrap_register (id, document_id, seller_snapshot, description, metal_type, purity, gross_grams, net_grams,
       rate_per_gram, valuation_minor, test_method, source, created_at)
     VALUES (?, 'inv_1', ?, ?, 'gold', '22K', 5, 5, 6000, 3000000, 'Stated by customer', 'trade_in', '2026-03-10T10:00:00.000Z');`,
    [id, JSON.stringify({ name: "Asha Rao", phone: "+91 1" }), description],
  );

test("the owner exports the loaded rows as CSV; a cashier is refused and gets no file", async ({ page }) => {
  await shop(page, async (driver) => {
    await registerRow(driver, "scr_1", 'Old "temple" chain');
    const settings = new SettingsRepository(driver);
    const profile = await settings.get<Record<string, unknown>>("boutique_profile");
    await settings.set("boutique_profile", { ...profile, isPinLockEnabled: true });
    const users = new UserRepository(driver);
    await users.setOwnerPin(OWNER_USER_ID, "2468", "K7QM-ZP3R-WX9D-H2TB", OWNER_USER_ID);
    await users.create({ name: "Meera Iyer", role: "cashier", pin: "1357" }, OWNER_USER_ID);
  });
  await page.goto("/");
  const lock = page.getByRole("dialog", { name: "Terminal locked" });
  await lock.getByRole("button", { name: /Owner/ }).click({ timeout: 20_000 });
  await page.keyboard.type("2468");
  await page.keyboard.press("Enter");
  await expect(lock).toHaveCount(0);
  await page
    .getByRole("navigation", { name: "Main Navigation" })
    .getByRole("button", { name: "Stock" })
    .click();
  await page.getByRole("tab", { name: "Scrap Register" }).click();
  await expect(page.getByRole("table", { name: "Scrap register" })).toContainText("Asha Rao", {
    timeout: 20_000,
  });

  const downloading = page.waitForEvent("download");
  await page.getByRole("button", { name: "Export CSV" }).click();
  const download = await downloading;
  expect(download.suggestedFilename()).toMatch(/^scrap_register_\d{4}-\d{2}-\d{2}\.csv$/);
  const text = readFileSync(await download.path(), "utf8");
  expect(text.split("\n")).toHaveLength(2);
  // The phone's leading + would make a spreadsheet read it as a formula: it is kept as text.
  expect(text).toContain('"Asha Rao","\'+91 1","Old ""temple"" chain"');
  await expect(toast(page, "Scrap register exported to CSV.")).toBeVisible();

  await page.keyboard.press("Control+l");
  await lock.getByRole("button", { name: /Meera Iyer/ }).click({ timeout: 20_000 });
  await page.keyboard.type("1357");
  await page.keyboard.press("Enter");
  await expect(lock).toHaveCount(0);
  let cashierDownloads = 0;
  page.on("download", () => {
    cashierDownloads += 1;
  });
  await page.getByRole("button", { name: "Export CSV" }).click();
  await expect(toast(page, "Meera Iyer (cashier) may not export data")).toBeVisible();
  expect(cashierDownloads).toBe(0);
});

test("a valuation certificate from the command palette: issued, locked and printable alone", async ({
  page,
}) => {
  await shop(page);
  await countPrints(page);
  await page.goto("/");
  await page.getByRole("button", { name: /Search invoices, customers, stock/ }).click({ timeout: 20_000 });
  const palette = page.getByRole("dialog", { name: "Command search palette" });
  await palette.getByRole("option", { name: /Create Appraisal/ }).click();

  const dialog = page.getByRole("dialog", { name: "Create Valuation & Appraisal Certificate" });
  await expect(dialog.getByLabel("Article Description")).toHaveValue("Fine Diamond Ring", {
    timeout: 20_000,
  });
  const value = dialog.getByLabel("Estimated Replacement Value (INR)");
  await value.fill("0");
  await expect(dialog.getByRole("button", { name: "Issue & Lock Certificate" })).toBeDisabled();
  await value.fill("12345.67");
  await dialog.getByRole("button", { name: "Issue & Lock Certificate" }).click();

  const issued = page.getByRole("dialog", { name: "Valuation Certificate Issued" });
  await expect(issued.getByText("Certificate #AP-0001 Locked")).toBeVisible({ timeout: 20_000 });
  await expect(toast(page, "Appraisal certificate issued: AP-0001")).toBeVisible();
  const certificate = issued.getByRole("article", { name: "Valuation certificate AP-0001" });
  await expect(certificate).toContainText("Jewellery Valuation Certificate");
  await expect(certificate).toContainText("Certificate Reference: #AP-0001");
  await expect(certificate).toContainText("₹12,345.67");
  await expect(certificate).toContainText("Valued Client");
  await saveScreenshot(page, "old-gold-certificate");

  await issued.getByRole("button", { name: "Print Certificate" }).click();
  await expect.poll(() => printCount(page), { timeout: 20_000 }).toBe(1);
  await page.emulateMedia({ media: "print" });
  await expect(page.locator(".print-sheet").getByText("Certificate Reference: #AP-0001")).toBeVisible();
  await expect(issued.getByRole("button", { name: "Print Certificate" })).toBeHidden();
});

test("a piece on the bill opens its certificate from the piece's menu, valued a quarter above its price", async ({
  page,
}) => {
  const profile = { name: "Maison Aurum", currency: "INR", currencySymbol: "₹", countryCode: "IN" };
  await shop(page, async (driver) => {
    const draft = {
      ...createInvoiceDraft(),
      customer: { ...createInvoiceDraft().customer, name: "Asha Rao", phone: "+91 98450 12345" },
      items: [
        priceLine({ name: "Emerald Necklace", pricingMode: "fixed", fixedPrice: 4000 }, { currency: "INR" }),
      ],
    };
    await new DocumentRepository(driver).saveDraft(buildStudioDocument(draft, { profile, quoteMode: false }));
  });
  await page.goto("/");
  await page.getByRole("button", { name: "Resume" }).click({ timeout: 20_000 });
  await page.getByRole("button", { name: /Piece Options for .*Emerald Necklace/ }).click({ timeout: 20_000 });
  await page.getByRole("menuitem", { name: "Create Appraisal" }).click();

  const dialog = page.getByRole("dialog", { name: "Create Valuation & Appraisal Certificate" });
  await expect(dialog.getByLabel("Article Description")).toHaveValue("Emerald Necklace");
  await expect(dialog.getByLabel("Estimated Replacement Value (INR)")).toHaveValue("5000");
  await dialog.getByRole("button", { name: "Issue & Lock Certificate" }).click();
  const certificate = page.getByRole("article", { name: "Valuation certificate AP-0001" });
  await expect(certificate).toContainText("Asha Rao", { timeout: 20_000 });
  await expect(certificate).toContainText("₹5,000.00");
});
