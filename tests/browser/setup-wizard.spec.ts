import { expect, test, type Page } from "@playwright/test";
import { saveScreenshot, storedRows, waitForShell } from "./shell-fixtures";

const wizard = (page: Page) => page.getByRole("dialog", { name: "Orvelline Setup" });
const nav = (page: Page) => page.getByRole("navigation", { name: "Main Navigation" });
const WAIT = { timeout: 20_000 };

async function continueTo(page: Page, heading: string) {
  await wizard(page).getByRole("button", { name: "Continue" }).click();
  await expect(wizard(page).getByRole("heading", { name: heading })).toBeVisible(WAIT);
}

/** Steps 1 to 3 of a first run on pack IN, ending on the Branding step. */
async function throughTaxStep(page: Page) {
  await expect(wizard(page).getByRole("heading", { name: "Region & Market" })).toBeVisible(WAIT);
  await expect(wizard(page).getByRole("option", { name: /\[IN\] India/ })).toHaveAttribute(
    "aria-selected",
    "true",
  );
  await continueTo(page, "Business Identity");
  await wizard(page).getByRole("button", { name: "Continue" }).click();
  await expect(page.getByText("Boutique Business Name is required.")).toBeVisible(WAIT);
  await wizard(page).getByLabel("Boutique / Store Name *").fill("Maison Aurum");
  await wizard(page).getByLabel("Phone").fill("98200 12345");
  await wizard(page).getByLabel("Email").fill("desk@maison-aurum.in");
  await wizard(page).getByLabel("Address Line 1").fill("14, Janpath");
  await wizard(page).getByLabel("Postal Code / PIN").fill("110001");
  await expect(wizard(page).getByLabel("City / Town")).toHaveValue("New Delhi");
  await continueTo(page, "Tax & Compliance");
  await wizard(page).getByLabel("GSTIN *").fill("07aabcu9603r1zm");
  await expect(wizard(page).getByText("Valid format")).toBeVisible();
}

const rateBoard = (page: Page) => page.getByRole("dialog", { name: "Daily Metal Rate Board" });
const rateInput = (page: Page, purity: string) =>
  rateBoard(page).getByRole("textbox", { name: `${purity} rate per g` });

/** The stored value of a setting, parsed; undefined while none is stored. */
async function storedSetting(page: Page, key: string): Promise<unknown> {
  const [row] = await storedRows(page, `SELECT value FROM settings WHERE key = '${key}';`);
  return row ? JSON.parse(String(row.value)) : undefined;
}

test.describe("the set-up wizard", () => {
  test("a new Indian shop ends the wizard on the rupee rate table", async ({ page }) => {
    await page.goto("/");
    await throughTaxStep(page);
    for (const heading of ["Branding & Aesthetics", "Billing Preferences", "Security & Launch"]) {
      await continueTo(page, heading);
    }
    await wizard(page).getByRole("button", { name: "Start Billing" }).click();

    await expect(rateInput(page, "24K Fine Gold (999)")).toHaveValue("7850", WAIT);
    await expect(rateInput(page, "22K Gold (916)")).toHaveValue("7195");
    await rateBoard(page).getByRole("button", { name: "Close" }).click();
    await expect(page.getByTitle("Daily Spot Rates — Click to edit")).toContainText("₹7,850.00 / g");
    await expect
      .poll(() => storedSetting(page, "metal_rates"), WAIT)
      .toMatchObject({
        currency: "INR",
        rates: { "24K": 7850, "22K": 7195, "18K": 5888, "999_SILVER": 98, "925_SILVER": 90.65, PT950: 3200 },
      });
  });

  test("a first run goes through the six steps, sets the owner's PIN and opens billing", async ({ page }) => {
    await page.goto("/");
    await throughTaxStep(page);
    await continueTo(page, "Branding & Aesthetics");
    await wizard(page)
      .getByRole("radio", { name: /Luxury Gold & Black/ })
      .click();
    await continueTo(page, "Billing Preferences");
    await wizard(page).getByLabel("Bank Name").fill("HDFC");
    await wizard(page)
      .getByRole("option", { name: /HDFC Bank/ })
      .click();
    await expect(wizard(page).getByLabel("IFSC / Routing / SWIFT")).toHaveValue("HDFC0");
    await continueTo(page, "Security & Launch");
    await expect(wizard(page).getByText("Maison Aurum", { exact: true })).toBeVisible();

    await wizard(page).getByLabel("Set PIN (4-6 digits)").fill("123");
    await wizard(page).getByLabel("Confirm PIN").fill("123");
    await wizard(page).getByRole("button", { name: "Start Billing" }).click();
    await expect(wizard(page).getByRole("alert")).toHaveText("PIN must be 4 to 6 digits.", WAIT);

    await wizard(page).getByLabel("Set PIN (4-6 digits)").fill("4826");
    await wizard(page).getByLabel("Confirm PIN").fill("4826");
    await saveScreenshot(page, "setup-wizard-security-step");
    await wizard(page).getByRole("button", { name: "Start Billing" }).click();

    const recovery = page.getByRole("dialog", { name: /recovery/i });
    await expect(recovery).toBeVisible(WAIT);
    await recovery.getByRole("checkbox").check();
    await recovery.getByRole("button", { name: "Activate Security PIN" }).click();

    await expect(page.getByText("Boutique setup completed! Ready for billing.")).toBeVisible(WAIT);
    await expect(page.getByRole("dialog", { name: "Daily Metal Rate Board" })).toBeVisible(WAIT);
    await page
      .getByRole("dialog", { name: "Daily Metal Rate Board" })
      .getByRole("button", { name: "Close" })
      .click();
    await expect(wizard(page)).toHaveCount(0);
    await expect(nav(page).getByText("Maison Aurum")).toBeVisible(WAIT);
    await expect(page.getByRole("button", { name: /New Invoice/ }).first()).toBeEnabled();

    await expect
      .poll(
        async () => (await storedRows(page, "SELECT value FROM settings WHERE key = 'templateDefaults';"))[0],
        WAIT,
      )
      .toEqual({ value: '{"invoice":"luxury-gold-black"}' });
  });

  test("a new shop with sample data is not offered the earlier version's data at the next start", async ({
    page,
  }) => {
    await page.goto("/");
    await throughTaxStep(page);
    for (const heading of ["Branding & Aesthetics", "Billing Preferences", "Security & Launch"]) {
      await continueTo(page, heading);
    }
    await wizard(page)
      .getByRole("checkbox", { name: /Load Sample Data/ })
      .check();
    await wizard(page).getByRole("button", { name: "Start Billing" }).click();
    await rateInput(page, "22K Gold (916)").fill("7250");
    await rateBoard(page).getByRole("button", { name: "Save rates" }).click();
    await expect(page.getByRole("status").filter({ hasText: "Daily spot rates updated." })).toBeVisible(WAIT);
    await expect
      .poll(() => storedSetting(page, "metal_rates"), WAIT)
      .toMatchObject({ rates: { "22K": 7250 } });

    await page.reload();
    await waitForShell(page);
    await expect(page.getByTitle("Daily Spot Rates — Click to edit")).toBeVisible(WAIT);
    await expect(page.getByRole("dialog", { name: "Import Previous Version Data" })).toHaveCount(0);
  });

  test("the invoice prefix typed in the wizard starts the first bill's number", async ({ page }) => {
    await page.goto("/");
    await throughTaxStep(page);
    await continueTo(page, "Branding & Aesthetics");
    await continueTo(page, "Billing Preferences");
    await wizard(page).getByLabel("Invoice Prefix").fill("SJ-");
    await continueTo(page, "Security & Launch");
    await wizard(page).getByRole("button", { name: "Start Billing" }).click();
    await rateBoard(page).getByRole("button", { name: "Close" }).click();
    await waitForShell(page);

    await page
      .getByRole("button", { name: /New Invoice/ })
      .first()
      .click();
    await page.getByRole("button", { name: "Add piece" }).click();
    const drawer = page.getByRole("dialog", { name: "Add New Custom Piece" });
    await drawer.getByLabel("Piece Description").fill("Rose Ring");
    await drawer.getByLabel("Gross Wt (g)").fill("5");
    await page.keyboard.press("Control+Enter");
    await expect(drawer).toBeHidden(WAIT);
    await page.keyboard.press("Control+Enter");
    const issue = page.getByRole("dialog", { name: "Issue this invoice?" });
    await issue.getByRole("button", { name: "Issue only" }).click(WAIT);
    const year = new Date().getFullYear();
    await expect(page.getByText(`Invoice issued: SJ-/${year}/0001`)).toBeVisible(WAIT);

    await nav(page).getByRole("button", { name: "Settings" }).click();
    await page.getByRole("tab", { name: "Identity & Assets" }).click();
    await expect(page.getByLabel("Series Prefix")).toHaveValue("SJ-", WAIT);
  });

  test("a first run left at step 3 resumes there after a reload", async ({ page }) => {
    await page.goto("/");
    await throughTaxStep(page);
    // The reload comes once the draft of step 3 has reached the stored database.
    await expect
      .poll(
        async () => (await storedRows(page, "SELECT value FROM settings WHERE key = 'onboardingDraft';"))[0],
        WAIT,
      )
      .toMatchObject({ value: expect.stringContaining('"step":3') });
    await page.reload();
    await expect(wizard(page).getByRole("heading", { name: "Tax & Compliance" })).toBeVisible(WAIT);
    await expect(wizard(page).getByLabel("GSTIN *")).toHaveValue("");
    await wizard(page).getByRole("button", { name: "Back" }).click();
    await expect(wizard(page).getByLabel("Boutique / Store Name *")).toHaveValue("Maison Aurum");
    await expect(wizard(page).getByLabel("Email")).toHaveValue("desk@maison-aurum.in");
    await expect(wizard(page).getByLabel("Address Line 1")).toHaveValue("14, Janpath");
    await expect(wizard(page).getByLabel("City / Town")).toHaveValue("New Delhi");
    await expect(wizard(page).getByLabel("Postal Code / PIN")).toHaveValue("110001");

    await continueTo(page, "Tax & Compliance");
    await wizard(page).getByLabel("GSTIN *").fill("07aabcu9603r1zm");
    for (const heading of ["Branding & Aesthetics", "Billing Preferences", "Security & Launch"]) {
      await continueTo(page, heading);
    }
    await wizard(page).getByRole("button", { name: "Start Billing" }).click();
    await expect
      .poll(() => storedSetting(page, "boutique_profile"), WAIT)
      .toMatchObject({
        address: {
          line1: "14, Janpath",
          city: "New Delhi",
          postalCode: "110001",
          region: "07",
          country: "IN",
        },
      });
  });

  test("Run Setup Wizard saved with empty PIN fields keeps the owner's PIN", async ({ page }) => {
    await page.goto("/");
    await throughTaxStep(page);
    for (const heading of ["Branding & Aesthetics", "Billing Preferences", "Security & Launch"]) {
      await continueTo(page, heading);
    }
    await wizard(page).getByLabel("Set PIN (4-6 digits)").fill("4826");
    await wizard(page).getByLabel("Confirm PIN").fill("4826");
    await wizard(page).getByRole("button", { name: "Start Billing" }).click();
    const recovery = page.getByRole("dialog", { name: /recovery/i });
    await recovery.getByRole("checkbox").check();
    await recovery.getByRole("button", { name: "Activate Security PIN" }).click();
    await page
      .getByRole("dialog", { name: "Daily Metal Rate Board" })
      .getByRole("button", { name: "Close" })
      .click();
    await waitForShell(page);

    await nav(page).getByRole("button", { name: "Settings" }).click();
    await page.getByRole("button", { name: "Run Setup Wizard" }).click();
    const rerun = page.getByRole("dialog", { name: "Boutique Profile" });
    await rerun.getByRole("button", { name: /Business Identity/ }).click();
    await rerun.getByLabel("Boutique / Store Name *").fill("Maison Aurum & Fils");
    await rerun.getByRole("button", { name: /Security & Launch/ }).click();
    await expect(rerun.getByLabel("Set PIN (4-6 digits)")).toHaveValue("");
    await rerun.getByRole("button", { name: "Save Changes" }).click();
    await expect(rerun).toHaveCount(0, WAIT);
    await expect(nav(page).getByText("Maison Aurum & Fils")).toBeVisible(WAIT);

    await page.keyboard.press("Control+l");
    const lock = page.getByRole("dialog", { name: "Terminal locked" });
    await expect(lock).toBeVisible(WAIT);
    await page.keyboard.type("4826");
    await page.keyboard.press("Enter");
    await expect(lock).toHaveCount(0, WAIT);
  });
});
