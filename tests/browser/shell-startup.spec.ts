// The start-up's offers in the built page: the earlier version's data, the draft left open and
// the sample data, with the toasts they raise, as a person at the counter meets them.
import { expect, test, type Page } from "@playwright/test";
import { OWNER_USER_ID } from "../../web/model/staff-user";
import { UserRepository } from "../../web/data/user-repository";
import { seedDemoData } from "../../web/data/demo-data-repository";
import { DocumentRepository } from "../../web/data/document-repository";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { SettingsRepository } from "../../web/data/settings-repository";
import type { DocumentTotals } from "../../web/engine/totals";
import {
  databaseImage,
  localKeys,
  saveScreenshot,
  setUpShopImage,
  storeLocalKeys,
  storedRows,
  storePreviewImage,
  waitForShell,
} from "./shell-fixtures";

const CUSTOMER = {
  name: "Asha Rao",
  phone: "+91 98450 12345",
  email: "asha@example.com",
  address: "12 MG Road",
};

/** What the earlier version kept: two invoices of one customer and one catalogue preset. */
const LEGACY_DATA = {
  orvelline_invoices_v2: JSON.stringify([
    {
      id: "inv_1",
      invoiceNumber: "INV-0009",
      issueDate: "2026-03-02",
      customer: CUSTOMER,
      finalNetPayable: 500,
      amountPaid: 500,
      balanceDue: 0,
      items: [],
    },
    {
      id: "inv_2",
      invoiceNumber: "INV-0010",
      issueDate: "2026-03-04",
      customer: CUSTOMER,
      finalNetPayable: 800,
      amountPaid: 0,
      balanceDue: 800,
      items: [],
    },
  ]),
  orvelline_catalog_v2: JSON.stringify([
    {
      id: "cat_1",
      skuTag: "RNG-01",
      name: "Plain band",
      category: "Ring",
      purity: "22K",
      defaultGrossWeight: 4.2,
      makingMethod: "flat",
      defaultMakingRate: 500,
    },
  ]),
};

const importPrompt = (page: Page) => page.getByRole("dialog", { name: "Import Previous Version Data" });
const toast = (page: Page, text: string | RegExp) => page.getByRole("status").filter({ hasText: text });
const paletteSearch = (page: Page) =>
  page.getByPlaceholder("Search invoices, clients, stock tags, or actions...");
const palette = (page: Page) => page.getByRole("dialog", { name: "Command search palette" });

async function searchPalette(page: Page, text: string) {
  await page.keyboard.press("Control+k");
  await expect(paletteSearch(page)).toBeFocused();
  await paletteSearch(page).fill(text);
}

/** A shop that saved an invoice draft and never issued it. */
async function shopWithDraft(page: Page) {
  const image = await setUpShopImage(async (driver) => {
    await new DocumentRepository(driver).saveDraft({
      id: "draft_1",
      docType: "invoice",
      status: "draft",
      issueDate: "2026-05-05",
      currency: "INR",
      lines: [],
      tradeIns: [],
      engineResult: {
        subtotal: 0,
        discountTotal: 0,
        taxSummary: [],
        taxTotal: 0,
        roundOff: 0,
        grandTotal: 0,
      } as unknown as DocumentTotals,
      createdAt: "2026-05-05T09:00:00.000Z",
    });
  });
  await storePreviewImage(page, image);
}

test.describe("the earlier version's data", () => {
  test.beforeEach(async ({ page }) => {
    await storePreviewImage(page, await setUpShopImage());
    await storeLocalKeys(page, LEGACY_DATA);
  });

  test("a store with legacy keys and no documents offers the import; Import my data brings in the customers", async ({
    page,
  }) => {
    await page.goto("/");
    await expect(importPrompt(page)).toBeVisible({ timeout: 15_000 });
    await expect(
      importPrompt(page).getByText("We found data from the earlier version of Orvelline. Import it now?"),
    ).toBeVisible();
    await saveScreenshot(page, "startup-import-prompt");
    await importPrompt(page).getByRole("button", { name: "Import my data" }).click();

    await expect(toast(page, "Imported 2 invoices, 1 customers, 1 catalog items.")).toBeVisible();
    await expect(importPrompt(page)).toHaveCount(0);
    await searchPalette(page, "Asha");
    await expect(palette(page).getByRole("option", { name: /^Asha Rao/ })).toContainText("+91 98450 12345");
    await expect(palette(page).getByRole("option", { name: /INV-0009 PAID/ })).toBeVisible();

    await expect
      .poll(() => storedRows(page, "SELECT number, status FROM documents ORDER BY number;"))
      .toEqual([
        { number: "INV-0009", status: "PAID" },
        { number: "INV-0010", status: "DRAFT" },
      ]);
    const keys = await localKeys(page);
    expect(keys).not.toHaveProperty("orvelline_invoices_v2");
    expect(keys.orvelline_invoices_v2_imported_backup).toContain("INV-0009");
    await page.reload();
    await waitForShell(page);
    await expect(importPrompt(page)).toHaveCount(0);
  });

  test("Skip archives the keys, imports nothing and the next start does not ask", async ({ page }) => {
    await page.goto("/");
    await importPrompt(page).getByRole("button", { name: "Skip" }).click({ timeout: 15_000 });
    await expect(importPrompt(page)).toHaveCount(0);
    const keys = await localKeys(page);
    expect(
      Object.keys(keys)
        .filter((key) => key.endsWith("_imported_backup"))
        .sort(),
    ).toEqual(["orvelline_catalog_v2_imported_backup", "orvelline_invoices_v2_imported_backup"]);
    await searchPalette(page, "Asha");
    await expect(palette(page).getByRole("option", { name: /Asha Rao/ })).toHaveCount(0);

    await page.reload();
    await waitForShell(page);
    await expect(importPrompt(page)).toHaveCount(0);
  });

  test("a locked terminal asks only after the unlock, and the cashier who unlocked stays signed in after the import", async ({
    page,
  }) => {
    const image = await databaseImage(async (driver) => {
      await runMigrations(driver);
      const settings = new SettingsRepository(driver);
      await settings.set("boutique_profile", {
        name: "Maison Aurum",
        currency: "INR",
        isPinLockEnabled: true,
      });
      await settings.set("onboarding_completed", true);
      const users = new UserRepository(driver);
      await users.setOwnerPin(OWNER_USER_ID, "2468", "K7QM-ZP3R-WX9D-H2TB", OWNER_USER_ID);
      await users.create({ name: "Meera Iyer", role: "cashier", pin: "1357" }, OWNER_USER_ID);
    });
    await storePreviewImage(page, image);
    await page.goto("/");
    const lockScreen = page.getByRole("dialog", { name: "Terminal locked" });
    await lockScreen.getByRole("button", { name: /Meera Iyer/ }).click({ timeout: 15_000 });
    await expect(importPrompt(page)).toHaveCount(0);
    await page.keyboard.type("1357");
    await page.keyboard.press("Enter");
    await expect(lockScreen).toHaveCount(0);

    await importPrompt(page).getByRole("button", { name: "Import my data" }).click();
    await expect(toast(page, "Imported 2 invoices, 1 customers, 1 catalog items.")).toBeVisible();
    const nav = page.getByRole("navigation", { name: "Main Navigation" });
    await expect(nav.getByText("Meera Iyer")).toBeVisible();
    await expect(nav.getByRole("button", { name: "Settings" })).toBeDisabled();
  });
});

test.describe("the draft left open", () => {
  test("a database with a draft offers it at start; Resume opens the Invoice Studio", async ({ page }) => {
    await shopWithDraft(page);
    await page.goto("/");
    const offer = toast(page, "Draft from 2026-05-05 found.");
    await expect(offer).toBeVisible({ timeout: 15_000 });
    await saveScreenshot(page, "startup-draft-offer");
    await offer.getByRole("button", { name: "Resume" }).click();
    await expect(page.getByRole("heading", { level: 1, name: "Invoice Studio" })).toBeVisible();
    await expect(offer).toHaveCount(0);
  });

  test("a fourth toast drops the first: three rate saves push out the draft offer before its time", async ({
    page,
  }) => {
    await shopWithDraft(page);
    await page.clock.install();
    await page.goto("/");
    const offer = toast(page, "Draft from 2026-05-05 found.");
    await expect(offer).toBeVisible({ timeout: 15_000 });
    // Time stands still from here, so no toast leaves by its own timer. On a busy machine the
    // page's clock may pass the chosen moment before the pause arrives; then a later one is chosen.
    for (let attempt = 1; ; attempt++) {
      try {
        await page.clock.pauseAt(await page.evaluate(() => Date.now() + 200));
        break;
      } catch (error) {
        if (attempt >= 5 || !String(error).includes("to the past")) throw error;
      }
    }

    const rateCard = page.getByTitle("Daily Spot Rates — Click to edit");
    const board = page.getByRole("dialog", { name: "Daily Metal Rate Board" });
    for (const rate of ["7900", "7910", "7920"]) {
      await rateCard.click();
      await board.getByRole("textbox", { name: "24K Fine Gold (999) rate per g" }).fill(rate);
      await board.getByRole("button", { name: "Save rates" }).click();
      await expect(board).toHaveCount(0);
    }
    await expect(page.getByRole("status")).toHaveText([
      /Daily spot rates updated\./,
      /Daily spot rates updated\./,
      /Daily spot rates updated\./,
    ]);
    await expect(offer).toHaveCount(0);
  });
});

test.describe("the sample data", () => {
  test("a demo database shows the banner; removing it asks, removes the sample rows and says so", async ({
    page,
  }) => {
    const image = await setUpShopImage(async (driver) => {
      await seedDemoData(driver, "INR");
    });
    await storePreviewImage(page, image);
    await page.goto("/");
    const banner = page.getByRole("note").filter({ hasText: "Demo mode active — sample data is visible." });
    await expect(banner).toBeVisible({ timeout: 15_000 });
    await searchPalette(page, "Eleanor");
    await expect(palette(page).getByRole("option", { name: /^Eleanor Whitfield/ })).toBeVisible();
    await page.keyboard.press("Escape");
    await saveScreenshot(page, "startup-demo-banner");

    await banner.getByRole("button", { name: "[Remove demo data]" }).click();
    const question = page.getByRole("dialog", { name: "Remove demo data?" });
    await expect(
      question.getByText(
        "Remove demo data? This will delete all sample customers, items and invoices. Your real data will not be affected.",
      ),
    ).toBeVisible();
    await question.getByRole("button", { name: "Cancel" }).click();
    await expect(banner).toBeVisible();

    await banner.getByRole("button", { name: "[Remove demo data]" }).click();
    await question.getByRole("button", { name: "Remove sample data" }).click();
    await expect(toast(page, "Sample demo data removed.")).toBeVisible();
    await expect(banner).toHaveCount(0);
    await searchPalette(page, "Eleanor");
    await expect(palette(page).getByRole("option", { name: /Eleanor Whitfield/ })).toHaveCount(0);

    const demoRows = `SELECT (SELECT COUNT(*) FROM documents WHERE is_demo = 1) AS documents,
      (SELECT COUNT(*) FROM customers WHERE is_demo = 1) AS customers,
      (SELECT COUNT(*) FROM catalog_items WHERE is_demo = 1) AS items;`;
    await expect.poll(() => storedRows(page, demoRows)).toEqual([{ documents: 0, customers: 0, items: 0 }]);
    await page.reload();
    await waitForShell(page);
    await expect(page.getByText("Demo mode active — sample data is visible.")).toHaveCount(0);
  });
});

test.describe("start-up failures after the migrations", () => {
  for (const { lookup, legacy } of [
    { lookup: "the previous-data count", legacy: true },
    { lookup: "the draft lookup", legacy: false },
  ]) {
    test(`a failure of ${lookup} shows the error screen`, async ({ page }) => {
      const image = await databaseImage(async (driver) => {
        await runMigrations(driver);
        await driver.exec("DROP TABLE documents;");
      });
      await storePreviewImage(page, image);
      if (legacy) await storeLocalKeys(page, LEGACY_DATA);
      await page.goto("/");
      const card = page.getByRole("alert");
      await expect(card.getByRole("heading", { name: "Database Failed to Start" })).toBeVisible({
        timeout: 15_000,
      });
      await expect(card).toContainText("no such table: documents");
      await expect(page.getByRole("navigation", { name: "Main Navigation" })).toHaveCount(0);
    });
  }
});
