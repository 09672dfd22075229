// The Bill Designer's gallery as an owner uses it in the browser preview: the twelve built-ins,
// the filter, the preview and its GST check, defaults, rename, delete, import and export, the
// size limit on files from outside, and a cashier kept out.
import { expect, test, type Page } from "@playwright/test";
import { readFileSync } from "node:fs";
import type { MemoryDriver } from "../../web/data/memory-driver";
import { SettingsRepository } from "../../web/data/settings-repository";
import { TemplateRepository } from "../../web/data/template-repository";
import { exportTemplateFile } from "../../web/designer/template-file";
import { getBuiltinTemplate } from "../../web/print/builtin-templates";
import { addCashier, openSetUpShop, saveScreenshot, storedRows, unlockAsCashier } from "./shell-fixtures";

test.describe.configure({ timeout: 180_000 });

const nav = (page: Page) => page.getByRole("navigation", { name: "Main Navigation" });
// The drawn pages hold lists of their own: a card is a direct item of the gallery's list.
const cards = (page: Page) => page.getByRole("list", { name: "Templates" }).locator(":scope > li");
const card = (page: Page, name: string) =>
  cards(page).filter({ has: page.getByRole("heading", { name, exact: true }) });
const toast = (page: Page, text: string) => page.getByText(text, { exact: true });

async function openDesigner(page: Page, prepare?: (driver: MemoryDriver) => Promise<void>) {
  await openSetUpShop(page, prepare);
  await nav(page).getByRole("button", { name: "Bill Designer" }).click({ timeout: 20_000 });
  await expect(page.getByRole("heading", { name: "Bill Designer", level: 2 })).toBeVisible({
    timeout: 20_000,
  });
}

/** A shop with one template of its own, "Festive Gold", which its invoices print with. */
async function withFestiveGold(driver: MemoryDriver) {
  const stored = await new TemplateRepository(driver).create({
    name: "Festive Gold",
    def: getBuiltinTemplate("classic-gst"),
    baseId: "classic-gst",
  });
  await new SettingsRepository(driver).set("templateDefaults", { invoice: stored.id });
}

test("the owner browses, filters and previews the built-in templates", async ({ page }) => {
  await openDesigner(page);
  await expect(cards(page)).toHaveCount(12, { timeout: 20_000 });
  await expect(card(page, "Classic Tax Invoice").getByText("Default", { exact: true })).toBeVisible();
  await saveScreenshot(page, "designer-gallery");

  await page.getByLabel("Document:").selectOption({ label: "Receipt" });
  await expect(cards(page)).toHaveCount(3);
  await expect(card(page, "Thermal Receipt (58/80 mm)").getByText("Default", { exact: true })).toBeVisible();

  await card(page, "Modern Minimal").click();
  const preview = page.getByRole("dialog", { name: "Modern Minimal" });
  await expect(preview.getByRole("heading", { name: "Live Preview" })).toBeVisible();
  await expect(preview.getByRole("button", { name: "Use as default for receipt" })).toBeEnabled();
  await preview.getByText("Close", { exact: true }).click();

  await page.getByLabel("Document:").selectOption({ label: "Invoice" });
  await card(page, "Modern Minimal").getByRole("button", { name: "Preview" }).click();
  const gstCheck = preview.getByRole("region", { name: "Statutory GST Check" });
  await expect(gstCheck).toContainText("13 of 14 required");
  await expect(gstCheck).toContainText("Missing required fields: Reverse charge indicator");
  // In India a template missing a required field cannot become the invoice default.
  const useAsDefault = preview.getByRole("button", { name: "Use as default for invoice" });
  await expect(useAsDefault).toBeDisabled();
  await expect(useAsDefault).toHaveAttribute(
    "title",
    "Cannot set as default: missing Reverse charge indicator",
  );
  await preview.getByLabel("Sample").selectOption({ label: "Long Invoice (40 lines)" });
  await expect(preview.locator("[data-layout-state='ready']")).toBeVisible();
  await saveScreenshot(page, "designer-preview");
  await preview.getByText("Close", { exact: true }).click();

  await card(page, "Heritage Traditional").click();
  await expect(page.getByRole("region", { name: "Statutory GST Check" })).toContainText(
    "Ready for GST invoicing in India",
  );
  await page.getByRole("button", { name: "Use as default for invoice" }).click();
  await expect(toast(page, 'Set "Heritage Traditional" as default for invoice.')).toBeVisible();
  await expect(card(page, "Heritage Traditional").getByText("Default", { exact: true })).toBeVisible();
  await expect
    .poll(
      async () =>
        (await storedRows(page, "SELECT value FROM settings WHERE key = 'templateDefaults'"))[0]?.value,
    )
    .toContain('"invoice":"heritage-traditional"');
});

test("the owner renames, duplicates and deletes a template of the shop's own", async ({ page }) => {
  await openDesigner(page, withFestiveGold);
  const festive = card(page, "Festive Gold");
  await expect(festive.getByText("Yours", { exact: true })).toBeVisible({ timeout: 20_000 });
  await expect(festive.getByText("Default", { exact: true })).toBeVisible();
  await expect(card(page, "Classic Tax Invoice").getByRole("button", { name: /Actions for/ })).toHaveCount(0);

  await festive.getByRole("button", { name: "Actions for Festive Gold" }).click();
  await page.getByRole("menuitem", { name: "Rename" }).click();
  const rename = page.getByRole("dialog", { name: "Rename Template" });
  await rename.getByLabel("Template Name").fill("   ");
  await expect(rename.getByRole("button", { name: "Save Name" })).toBeDisabled();
  await rename.getByLabel("Template Name").fill("  Diwali Gold  ");
  await rename.getByRole("button", { name: "Save Name" }).click();
  await expect(toast(page, 'Template renamed to "Diwali Gold".')).toBeVisible();
  await expect
    .poll(async () => (await storedRows(page, "SELECT name, def FROM templates"))[0], { timeout: 20_000 })
    .toMatchObject({ name: "Diwali Gold", def: expect.stringContaining('"name":"Diwali Gold"') });

  await page.reload();
  await nav(page).getByRole("button", { name: "Bill Designer" }).click({ timeout: 20_000 });
  const diwali = card(page, "Diwali Gold");
  await expect(diwali.getByText("Default", { exact: true })).toBeVisible({ timeout: 20_000 });

  await diwali.getByRole("button", { name: "Actions for Diwali Gold" }).click();
  await page.getByRole("menuitem", { name: "Duplicate" }).click();
  await expect(toast(page, 'Created copy "Diwali Gold (Copy)".')).toBeVisible();
  await expect(cards(page)).toHaveCount(14);

  // Declining the question keeps the template.
  await diwali.getByRole("button", { name: "Actions for Diwali Gold" }).click();
  await page.getByRole("menuitem", { name: "Delete" }).click();
  const question = page
    .getByRole("dialog")
    .filter({ hasText: 'Are you sure you want to delete "Diwali Gold"?' });
  await question.getByRole("button", { name: "Cancel" }).click();
  await expect(diwali).toBeVisible();

  await diwali.getByRole("button", { name: "Actions for Diwali Gold" }).click();
  await page.getByRole("menuitem", { name: "Delete" }).click();
  await question.getByRole("button", { name: "Delete" }).click();
  await expect(
    toast(page, "Custom template removed. Defaults that used it are back to the built-in ones."),
  ).toBeVisible();
  await expect(diwali).toHaveCount(0);
  await expect(card(page, "Classic Tax Invoice").getByText("Default", { exact: true })).toBeVisible();
  await expect
    .poll(
      async () =>
        (await storedRows(page, "SELECT value FROM settings WHERE key = 'templateDefaults'"))[0]?.value,
    )
    .toContain('"invoice":"classic-gst"');
});

test("templates travel as files: export, import back, and files too large are refused", async ({ page }) => {
  await openDesigner(page, withFestiveGold);
  const festive = card(page, "Festive Gold");
  await festive.getByRole("button", { name: "Actions for Festive Gold" }).click({ timeout: 20_000 });
  const downloading = page.waitForEvent("download");
  await page.getByRole("menuitem", { name: "Export" }).click();
  const download = await downloading;
  expect(download.suggestedFilename()).toBe("Festive Gold.ovtemplate");
  await expect(toast(page, "Template exported: Festive Gold.ovtemplate")).toBeVisible();
  const exported = readFileSync(await download.path());
  expect(JSON.parse(exported.toString("utf8"))).toMatchObject({
    format: "ovtemplate",
    def: { name: "Festive Gold" },
  });

  const picker = page.getByLabel("Template file");
  await picker.setInputFiles({
    name: "Festive Gold.ovtemplate",
    mimeType: "application/json",
    buffer: exported,
  });
  await expect(toast(page, 'Successfully imported "Festive Gold".')).toBeVisible();
  await expect(card(page, "Festive Gold")).toHaveCount(2);

  const tooLarge = Buffer.alloc(307_200, " ");
  for (let attempt = 0; attempt < 2; attempt += 1) {
    // The same file can be chosen again at once.
    await picker.setInputFiles({ name: "huge.ovtemplate", mimeType: "application/json", buffer: tooLarge });
    await expect(
      toast(page, "Import Failed: File size (300 KB) exceeds the maximum allowed limit of 200 KB.").first(),
    ).toBeVisible();
  }

  const { jsonString } = await exportTemplateFile({
    ...getBuiltinTemplate("elegant-rose"),
    name: "Rose Night",
  });
  const altered = jsonString.replace('"name": "Rose Night"', '"name": "Rose Nights"');
  await picker.setInputFiles({
    name: "rose.json",
    mimeType: "application/json",
    buffer: Buffer.from(altered),
  });
  await expect(toast(page, "Checksum altered: Template was safely imported and sanitized.")).toBeVisible();
  await expect(toast(page, 'Successfully imported "Rose Nights".')).toBeVisible();

  await picker.setInputFiles({
    name: "notes.json",
    mimeType: "application/json",
    buffer: Buffer.from('{"a":1}'),
  });
  await expect(
    toast(page, "Import Failed: Unrecognised template format. Expected Orvelline template (.ovtemplate)."),
  ).toBeVisible();
  await expect(cards(page)).toHaveCount(15);
});

test("the owner starts a blank template and picks defaults in the editor's Defaults tab", async ({
  page,
}) => {
  await openDesigner(page);
  await page.getByRole("button", { name: "New template" }).click({ timeout: 20_000 });
  const start = page.getByRole("dialog", { name: "Start From Template" });
  await expect(start.getByRole("button", { name: /Clone & Edit/ })).toHaveCount(12);
  await start.getByRole("button", { name: /\+ Blank \(Minimal\)/ }).click();
  await expect(toast(page, 'Created "New Custom Template". Ready for customization.')).toBeVisible();
  await expect(page.getByLabel("Template name")).toHaveValue("New Custom Template");

  const setting = async (key: string) =>
    (await storedRows(page, `SELECT value FROM settings WHERE key = '${key}'`))[0]?.value;
  await page.getByRole("tab", { name: "Defaults" }).click();
  const invoiceDefault = page.getByRole("combobox", { name: "Tax Invoice" });
  await expect(invoiceDefault).toHaveValue("classic-gst");
  // In India a tax invoice template short of a required field is refused and nothing is stored.
  await invoiceDefault.selectOption({ label: "Modern Minimal (A4)" });
  await expect(page.getByText("Missing: Reverse charge indicator", { exact: true })).toBeVisible();
  await expect(toast(page, "Template Not GST-Compliant: Missing: Reverse charge indicator")).toBeVisible();
  await page
    .getByRole("combobox", { name: "Quotation / Estimate" })
    .selectOption({ label: "Elegant Rose (A4)" });
  await expect(toast(page, 'Set "Elegant Rose" as default for quote.')).toBeVisible();
  // The refused choice was never stored: the invoice keeps the built-in default.
  await expect
    .poll(() => setting("templateDefaults"), { timeout: 20_000 })
    .toMatch(/"invoice":"classic-gst".*"quote":"elegant-rose"/);
  await invoiceDefault.selectOption({ label: "New Custom Template (A4)" });
  await expect(toast(page, 'Set "New Custom Template" as default for invoice.')).toBeVisible();
  await expect(page.getByText("Missing: Reverse charge indicator", { exact: true })).toHaveCount(0);

  await page.getByRole("switch", { name: "B2B Customers (With GSTIN)" }).click();
  await expect(page.getByRole("combobox", { name: "B2B Customers (With GSTIN) template" })).toHaveValue(
    await invoiceDefault.inputValue(),
  );
  await expect
    .poll(() => setting("templateRules"), { timeout: 20_000 })
    .toMatch(/"b2b":"tmpl_user_\w+","b2c":null/);
  await expect.poll(() => setting("templateDefaults")).toMatch(/"invoice":"tmpl_user_\w+"/);
  expect(await setting("templateDefaults")).toContain('"quote":"elegant-rose"');
  await saveScreenshot(page, "designer-defaults-tab");

  await page.getByRole("button", { name: "Back to gallery" }).click();
  await expect(card(page, "New Custom Template").getByText("Default", { exact: true })).toBeVisible();
});

test("the studio's Customize opens the editor on the bill's template and back returns to the bill", async ({
  page,
}) => {
  await openSetUpShop(page);
  // The header's button: the dashboard, once drawn, shows one of the same name.
  await page.getByRole("banner").getByRole("button", { name: "New Invoice" }).click({ timeout: 20_000 });
  await page.getByTitle("Bill template").click({ timeout: 20_000 });
  await page.getByRole("button", { name: "Customize this template" }).click();
  await expect(page.getByLabel("Template name")).toHaveValue("Classic Tax Invoice", { timeout: 20_000 });
  await page.getByRole("button", { name: "Back to gallery" }).click();
  await expect(page.getByTitle("Bill template")).toBeVisible({ timeout: 20_000 });

  await page.getByTitle("Bill template").click();
  await page.getByRole("button", { name: "Open Bill Designer" }).click();
  await expect(cards(page)).toHaveCount(12, { timeout: 20_000 });
});

test("a cashier sees the Bill Designer greyed and cannot open it", async ({ page }) => {
  await openSetUpShop(page, addCashier);
  await unlockAsCashier(page);
  const entry = nav(page).getByRole("button", { name: "Bill Designer" });
  await expect(entry).toBeDisabled();
  await expect(entry).toHaveAttribute("title", "Bill Designer (owners and managers only)");
  await page.keyboard.press("Control+k");
  await page.getByRole("option", { name: /Bill Designer/ }).click();
  await expect(page.getByRole("heading", { name: "Dashboard", level: 1 })).toBeVisible();
  await expect(page.getByRole("list", { name: "Templates" })).toHaveCount(0);
});
