import { expect, test, type Page } from "@playwright/test";
import {
  databaseImage,
  deletePreviewStore,
  openSetUpShop,
  openStoreAtVersion,
  saveScreenshot,
  setUpShopImage,
  storePreviewImage,
  WINDOW_SIZES,
} from "./shell-fixtures";

const shellReady = (page: Page) =>
  expect(page.getByRole("navigation", { name: "Main Navigation" })).toBeVisible({ timeout: 15_000 });

test.describe("start-up", () => {
  test("a first start on an empty store shows the loading card, then the shell with the preview banner", async ({
    page,
  }) => {
    let releaseEngine = () => {};
    const engineHeld = new Promise<void>((resolve) => (releaseEngine = resolve));
    await page.route("**/sql-wasm.wasm", async (route) => {
      await engineHeld;
      await route.fallback();
    });
    await page.goto("/");
    await expect(page).toHaveTitle("Orvelline — Fine Jewellery Billing");
    await expect(page.getByText("Opening SQLite database & verifying schema...")).toBeVisible();
    await expect(page.getByRole("img", { name: "Orvelline" })).toBeVisible();
    releaseEngine();
    await shellReady(page);
    await expect(
      page.getByText("Running in browser preview mode - data saved to browser storage"),
    ).toBeVisible();
    await expect(page.getByRole("heading", { level: 1, name: "Dashboard" })).toBeVisible();
    await expect(page.getByText("Orvelline POS v1.1.3")).toBeVisible();
    // The card the host page drew before the script ran is replaced, not left under the shell.
    await expect(page.getByText("Opening SQLite database & verifying schema...")).toHaveCount(0);
  });

  test.describe("before any script has run", () => {
    test.use({ javaScriptEnabled: false });

    test("the host page itself shows the loading card, styled, so the window is never blank", async ({
      page,
    }) => {
      await page.goto("/");
      const card = page.locator("section[aria-busy=true]");
      await expect(card.getByRole("heading", { name: "Orvelline POS" })).toBeVisible();
      await expect(card.getByText("Opening SQLite database & verifying schema...")).toBeVisible();
      await expect(card.getByRole("img", { name: "Orvelline" })).toBeVisible();
      await expect(card.getByRole("progressbar", { name: "Loading" })).toBeVisible();
      // The stylesheet shapes it as it does under the running app: a 360 px card in the window's middle.
      const box = await card.boundingBox();
      const window = page.viewportSize();
      expect(box?.width).toBe(360);
      expect(Math.abs((box?.x ?? 0) + 180 - (window?.width ?? 0) / 2)).toBeLessThan(2);
      expect(Math.abs((box?.y ?? 0) + (box?.height ?? 0) / 2 - (window?.height ?? 0) / 2)).toBeLessThan(2);
    });
  });

  test("a store left by a newer version shows Database Failed to Start, and Retry Connection recovers once it is gone", async ({
    page,
  }) => {
    await openStoreAtVersion(page, 2);
    await page.goto("/");
    const card = page.getByRole("alert");
    await expect(card.getByRole("heading", { name: "Database Failed to Start" })).toBeVisible({
      timeout: 15_000,
    });
    await expect(card.getByText("Check your disk permissions or contact Orvelline support.")).toBeVisible();
    await saveScreenshot(page, "preview-startup-error");
    await deletePreviewStore(page);
    await page.getByRole("button", { name: "Retry Connection" }).click();
    await shellReady(page);
  });

  test("a database whose migrations fail shows the reason on the error card", async ({ page }) => {
    const image = await databaseImage(async (driver) => {
      await driver.exec(
        "CREATE TABLE schema_migrations (version INTEGER PRIMARY KEY, applied_at TEXT NOT NULL, name TEXT NOT NULL);",
      );
      await driver.exec(
        "INSERT INTO schema_migrations VALUES (1, '2020-01-01T00:00:00Z', 'a_foreign_schema');",
      );
    });
    await storePreviewImage(page, image);
    await page.goto("/");
    const card = page.getByRole("alert");
    await expect(card.getByRole("heading", { name: "Database Failed to Start" })).toBeVisible({
      timeout: 15_000,
    });
    await expect(card).toContainText('version 1 was previously applied as "a_foreign_schema"');
    await page.getByRole("button", { name: "Retry Connection" }).click();
    await expect(card.getByRole("heading", { name: "Database Failed to Start" })).toBeVisible();
  });

  test("the page's right-click menu is suppressed", async ({ page }) => {
    await openSetUpShop(page);
    await shellReady(page);
    const prevented = await page.evaluate(() => {
      const event = new MouseEvent("contextmenu", { bubbles: true, cancelable: true });
      document.body.dispatchEvent(event);
      return event.defaultPrevented;
    });
    expect(prevented).toBe(true);
  });
});

test.describe("navigation and shortcuts", () => {
  test.beforeEach(async ({ page }) => {
    await openSetUpShop(page);
    await shellReady(page);
  });

  test("the sidebar switches screens and Ctrl+N opens the Invoice Studio under Sales", async ({ page }) => {
    const nav = page.getByRole("navigation", { name: "Main Navigation" });
    await nav.getByRole("button", { name: "Customers" }).click();
    await expect(
      page.getByRole("banner").getByRole("heading", { level: 1, name: "Client Directory" }),
    ).toBeVisible();
    await page.keyboard.press("Control+n");
    await expect(page.getByRole("heading", { level: 1, name: "Invoice Studio" })).toBeVisible();
    await expect(nav.getByRole("button", { name: "Sales" })).toHaveAttribute("aria-current", "page");
  });

  test("the collapsed sidebar stays collapsed after a restart", async ({ page }) => {
    await page.getByRole("button", { name: "Collapse sidebar" }).click();
    await expect(page.getByRole("button", { name: "Expand sidebar" })).toBeVisible();
    await page.reload();
    await expect(page.getByRole("button", { name: "Expand sidebar" })).toBeVisible({ timeout: 15_000 });
  });

  test('"?" types into a text field and elsewhere opens the shortcuts dialog; Ctrl+/ opens it anywhere', async ({
    page,
  }) => {
    await page.keyboard.press("Control+k");
    const search = page.getByPlaceholder("Search invoices, clients, stock tags, or actions...");
    await expect(search).toBeFocused();
    await page.keyboard.type("?");
    await expect(search).toHaveValue("?");
    await expect(page.getByRole("dialog", { name: "Keyboard Shortcuts" })).toHaveCount(0);

    await page.keyboard.press("Control+/");
    await expect(page.getByRole("dialog", { name: "Keyboard Shortcuts" })).toBeVisible();
    await page.keyboard.press("Escape");
    await expect(page.getByRole("dialog")).toHaveCount(0);

    await page.keyboard.press("?");
    const sheet = page.getByRole("dialog", { name: "Keyboard Shortcuts" });
    await expect(sheet).toBeVisible();
    await expect(sheet.getByText("Lock Terminal Screen Immediately")).toBeVisible();
  });

  test("Escape closes the palette, the shortcuts dialog and the rate board together", async ({ page }) => {
    await page.getByTitle("Daily Spot Rates — Click to edit").click();
    await expect(page.getByRole("dialog", { name: "Daily Metal Rate Board" })).toBeVisible();
    await page.keyboard.press("Control+k");
    await expect(page.getByRole("dialog", { name: "Command search palette" })).toBeVisible();
    await page.keyboard.press("Control+/");
    await expect(page.getByRole("dialog", { name: "Keyboard Shortcuts" })).toBeVisible();
    await expect(page.getByRole("dialog")).toHaveCount(3);
    await page.keyboard.press("Escape");
    await expect(page.getByRole("dialog")).toHaveCount(0);
  });

  test("the palette's quick actions run from the keyboard", async ({ page }) => {
    await page.keyboard.press("Control+k");
    const palette = page.getByRole("dialog", { name: "Command search palette" });
    await expect(palette.getByRole("option")).toHaveCount(10);
    await expect(page.getByPlaceholder("Search invoices, clients, stock tags, or actions...")).toBeFocused();
    await page.keyboard.press("ArrowUp");
    await expect(palette.getByRole("option", { name: /Boutique Settings/ })).toHaveAttribute(
      "aria-selected",
      "true",
    );
    await page.keyboard.press("Enter");
    await expect(palette).toHaveCount(0);
    await expect(page.getByRole("heading", { level: 1, name: "Settings & Configuration" })).toBeVisible();
  });
});

test.describe("command palette search", () => {
  // The palette searches through the customer, document and stock repositories; the shell passes
  // no search source until those repositories exist.
  test("Ctrl+K finds a seeded customer by name", async ({ page }) => {
    const image = await setUpShopImage(async (driver) => {
      await driver.exec(
        "INSERT INTO customers (id, name, phone, email, created_at, updated_at, is_demo) VALUES (?, ?, ?, ?, ?, ?, 0);",
        [
          "cust_1",
          "Asha Rao",
          "+91 98450 12345",
          "asha@example.com",
          "2026-01-02T10:00:00Z",
          "2026-01-02T10:00:00Z",
        ],
      );
    });
    await storePreviewImage(page, image);
    await page.goto("/");
    await shellReady(page);
    await page.keyboard.press("Control+k");
    await expect(page.getByPlaceholder("Search invoices, clients, stock tags, or actions...")).toBeFocused();
    await page.keyboard.type("Asha");
    const found = page
      .getByRole("dialog", { name: "Command search palette" })
      .getByRole("option", { name: /Asha Rao/ });
    await expect(found).toBeVisible();
    await expect(found).toContainText("+91 98450 12345 • asha@example.com");
    await found.click();
    await expect(
      page.getByRole("banner").getByRole("heading", { level: 1, name: "Client Directory" }),
    ).toBeVisible();
  });
});

test.describe("locales", () => {
  test("en-XA pseudo-localises the shared widgets' texts", async ({ page }) => {
    await page.addInitScript(() => window.localStorage.setItem("orvelline_locale", "en-XA"));
    await openSetUpShop(page);
    await shellReady(page);
    await expect(page.locator("html")).toHaveAttribute("lang", "en");
    await page.keyboard.press("?");
    await expect(
      page.getByRole("dialog", { name: "Keyboard Shortcuts" }).getByRole("button", { name: "[Çĺöšé ~~]" }),
    ).toBeVisible();
  });

  test('"ar" turns the layout right to left', async ({ page }) => {
    await page.addInitScript(() => window.localStorage.setItem("orvelline_locale", "ar"));
    await openSetUpShop(page);
    await shellReady(page);
    await expect(page.locator("html")).toHaveAttribute("dir", "rtl");
    const sidebar = await page.getByRole("navigation", { name: "Main Navigation" }).boundingBox();
    const main = await page.locator("#main-content").boundingBox();
    expect(sidebar!.x).toBeGreaterThan(main!.x);
    await page.keyboard.press("?");
    await expect(page.getByRole("button", { name: "إغلاق" })).toBeVisible();
    await saveScreenshot(page, "preview-ar-shortcuts");
  });
});

test.describe("screenshots", () => {
  for (const size of WINDOW_SIZES) {
    test(`every route at ${size.width}x${size.height}`, async ({ page }) => {
      await page.setViewportSize(size);
      await openSetUpShop(page);
      await shellReady(page);
      const nav = page.getByRole("navigation", { name: "Main Navigation" });
      const tag = `${size.width}x${size.height}`;
      for (const label of [
        "Dashboard",
        "Sales",
        "Stock",
        "Customers",
        "Orders & Repairs",
        "Reports",
        "Bill Designer",
        "Settings",
      ]) {
        await nav.getByRole("button", { name: label }).click();
        await expect(nav.getByRole("button", { name: label })).toHaveAttribute("aria-current", "page");
        await saveScreenshot(page, `preview-${tag}-${label.replace(/\W+/g, "-").toLowerCase()}`);
      }
      await page.getByRole("button", { name: "New Invoice" }).click();
      await expect(page.getByRole("heading", { level: 1, name: "Invoice Studio" })).toBeVisible();
      await saveScreenshot(page, `preview-${tag}-invoice-studio`);
      await page.keyboard.press("Control+k");
      await expect(
        page.getByPlaceholder("Search invoices, clients, stock tags, or actions..."),
      ).toBeFocused();
      await saveScreenshot(page, `preview-${tag}-palette`);
      await page.keyboard.press("Escape");
      await page.keyboard.press("?");
      await expect(page.getByRole("dialog", { name: "Keyboard Shortcuts" })).toBeVisible();
      await saveScreenshot(page, `preview-${tag}-shortcuts`);
      await page.keyboard.press("Escape");
      await page.getByRole("button", { name: "Collapse sidebar" }).click();
      await expect.poll(async () => (await nav.boundingBox())?.width).toBe(64);
      await saveScreenshot(page, `preview-${tag}-collapsed`);
    });
  }
});
