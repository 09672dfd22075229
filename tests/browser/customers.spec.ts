import { expect, test, type Page } from "@playwright/test";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { SettingsRepository } from "../../web/data/settings-repository";
import { insertCustomer } from "../../web/data/test-fixtures";
import { databaseImage, saveScreenshot, storePreviewImage } from "./shell-fixtures";

// Each test walks a whole errand on a machine that may be busy.
test.describe.configure({ timeout: 120_000 });

const pad = (n: number) => String(n).padStart(2, "0");

/** A shop with 26 customers: one with a Gulf phone, one whose birthday is today. */
async function shopWithCustomers(page: Page) {
  const now = new Date();
  const today = `${now.getFullYear()}-${pad(now.getMonth() + 1)}-${pad(now.getDate())}`;
  const image = await databaseImage(async (driver) => {
    await runMigrations(driver);
    const settings = new SettingsRepository(driver);
    await settings.set("boutique_profile", { name: "Maison Aurum", currency: "INR", countryCode: "IN" });
    await settings.set("onboarding_completed", true);
    for (let i = 1; i <= 24; i++) {
      await insertCustomer(driver, {
        id: `c${i}`,
        name: `Client ${pad(i)}`,
        phone: `+91 98200 100${pad(i)}`,
        country: "IN",
        updated_at: `2026-05-01T10:00:${pad(i)}.000Z`,
      });
    }
    await insertCustomer(driver, {
      id: "gulf",
      name: "Fatima Al Noor",
      phone: "+971 50 123 4567",
      email: "fatima@noor.example",
      country: "AE",
      data: JSON.stringify({ shippingAddress: { line1: "Warehouse 2, Jebel Ali", country: "AE" } }),
    });
    await insertCustomer(driver, {
      id: "birthday",
      name: "Asha Rao",
      phone: "+91 98200 55555",
      email: "asha@rao.example",
      country: "IN",
      data: JSON.stringify({ birthday: `1990-${today.slice(5)}` }),
    });
  });
  await storePreviewImage(page, image);
  await page.goto("/");
  await page
    .getByRole("navigation", { name: "Main Navigation" })
    .getByRole("button", { name: "Customers" })
    .click();
  await expect(
    page.getByRole("banner").getByRole("heading", { level: 1, name: "Client Directory" }),
  ).toBeVisible({
    timeout: 20_000,
  });
}

test("the directory pages, greets today's birthday and opens a customer with her dial code and identity record", async ({
  page,
}) => {
  await shopWithCustomers(page);
  await expect(page.getByText("26 registered customers & purchase records")).toBeVisible({ timeout: 20_000 });
  const celebrations = page.getByRole("region", { name: "Upcoming Celebrations" });
  await expect(celebrations).toContainText("Upcoming Celebrations in 30 Days (1)");
  await expect(celebrations).toContainText("Asha Rao");
  await expect(celebrations).toContainText("Today!");
  await expect(page.getByText("Showing 1 to 25 of 26 clients")).toBeVisible();
  await page.getByRole("button", { name: "Next" }).click();
  await expect(page.getByText("Showing 26 to 26 of 26 clients")).toBeVisible({ timeout: 20_000 });
  await expect(page.getByRole("button", { name: "Next" })).toBeDisabled();

  await page.getByPlaceholder("Search by customer name, phone, email, tax ID...").fill("noor");
  await expect(page.getByRole("row", { name: /Fatima Al Noor/ })).toBeVisible({ timeout: 20_000 });
  await expect(page.getByText(/Showing/)).toHaveCount(0);
  await page
    .getByRole("row", { name: /Fatima Al Noor/ })
    .getByRole("button", { name: "View & Edit" })
    .click();
  const panel = page.getByRole("dialog", { name: "Fatima Al Noor" });
  await expect(panel.getByText("+971 50 123 4567")).toBeVisible({ timeout: 20_000 });
  await expect(panel.getByLabel("Dial code")).toContainText("+971");

  // An identity document entered once is shown masked from then on.
  await panel.getByRole("tab", { name: "ID & Compliance" }).click();
  await panel.getByLabel("ID Number").fill("p9876543");
  await panel.getByRole("button", { name: "Save Customer" }).click();
  await expect(page.getByText("Customer updated.")).toBeVisible({ timeout: 20_000 });
  await page.getByRole("row", { name: /Fatima Al Noor/ }).click();
  await panel.getByRole("tab", { name: "ID & Compliance" }).click();
  await expect(panel.getByText("VERIFIED ON FILE")).toBeVisible({ timeout: 20_000 });
  await expect(panel.getByText("Checked by: Staff")).toBeVisible();
  await expect(panel.getByLabel("ID Number")).toHaveText("••••6543");
  await panel.getByRole("button", { name: "Reveal Full ID" }).click();
  await page
    .getByRole("dialog", { name: "Reveal Customer ID Number?" })
    .getByRole("button", { name: "Cancel" })
    .click();
  await expect(panel.getByLabel("ID Number")).toHaveText("••••6543");
  await panel.getByRole("button", { name: "Reveal Full ID" }).click();
  await page.getByRole("button", { name: "Reveal ID (Audit Logged)" }).click();
  await expect(panel.getByLabel("ID Number")).toHaveText("P9876543", { timeout: 20_000 });
  await expect(panel.getByText("Unmasked (Logged)")).toBeVisible();
  await saveScreenshot(page, "customers-panel-id");

  await panel.getByRole("tab", { name: "Notes & Sizes" }).click();
  await panel.getByLabel("Ring Size").fill("14");
  await panel.getByRole("button", { name: "Save Customer" }).click();
  await expect(page.getByText("Customer updated.")).toBeVisible({ timeout: 20_000 });
  await page.getByRole("row", { name: /Fatima Al Noor/ }).click();
  await page
    .getByRole("dialog", { name: "Fatima Al Noor" })
    .getByRole("tab", { name: "Notes & Sizes" })
    .click();
  await expect(page.getByRole("dialog", { name: "Fatima Al Noor" }).getByLabel("Ring Size")).toHaveValue(
    "14",
    {
      timeout: 20_000,
    },
  );
});

test("adding a customer checks the e-mail and asks about a known phone", async ({ page }) => {
  await shopWithCustomers(page);
  await page.getByRole("button", { name: "Add Customer" }).click();
  // The panel's title follows the name as it is typed; it is the only dialog open.
  const panel = page.getByRole("dialog");
  await expect(panel).toHaveAccessibleName("New Customer");
  await panel.getByLabel("Full Legal Name *").fill("Asha R.");
  await expect(panel).toHaveAccessibleName("Asha R.");
  await panel.getByRole("textbox", { name: "Phone Number" }).fill("98200 55555");
  await panel.getByLabel("Email Address").fill("asha@rao");
  await panel.getByRole("button", { name: "Add Customer" }).click();
  await expect(page.getByText(/^Email Address must be one address/)).toBeVisible({ timeout: 20_000 });
  await panel.getByLabel("Email Address").fill("asha.r@rao.example");
  await panel.getByRole("button", { name: "Add Customer" }).click();
  const question = page.getByRole("dialog", { name: "Duplicate Contact Detected" });
  await expect(question).toContainText('A customer named "Asha Rao" already exists', { timeout: 20_000 });
  await question.getByRole("button", { name: "Save Anyway" }).click();
  await expect(page.getByText("New customer added.")).toBeVisible({ timeout: 20_000 });
  await expect(page.getByText("27 registered customers & purchase records")).toBeVisible({ timeout: 20_000 });
});
