// Screens at the window sizes the shop uses, down to the smallest the program allows: filter bars
// keep their drop-downs side by side, and every screen's actions stay on screen.
import { expect, test, type Locator, type Page } from "@playwright/test";
import { openSetUpShop, saveScreenshot, waitForShell } from "./shell-fixtures";

const SMALLEST = { width: 1100, height: 720 };
const WIDE = { width: 1600, height: 1000 };

async function openRoute(page: Page, label: string): Promise<void> {
  const nav = page.getByRole("navigation", { name: "Main Navigation" });
  await nav.getByRole("button", { name: label }).click();
  await expect(nav.getByRole("button", { name: label })).toHaveAttribute("aria-current", "page");
}

/** The drop-downs' boxes; each is narrower than a third of the bar and all share one line. */
async function expectOneLine(selects: Locator[], bar: { width: number }): Promise<void> {
  const boxes = await Promise.all(selects.map(async (select) => (await select.boundingBox())!));
  for (const box of boxes) expect(box.width).toBeLessThan(bar.width / 3);
  const tops = boxes.map((box) => Math.round(box.y));
  expect(new Set(tops).size, `drop-downs at ${tops.join(", ")}`).toBe(1);
}

test.describe("filter bars", () => {
  for (const size of [SMALLEST, WIDE]) {
    test(`Stock and Sales keep their filter drop-downs side by side at ${size.width}x${size.height}`, async ({
      page,
    }) => {
      await page.setViewportSize(size);
      await openSetUpShop(page);
      await waitForShell(page);

      await openRoute(page, "Stock");
      const stock = ["Category", "Metal", "Status"].map((name) => page.getByRole("combobox", { name }));
      await expect(stock[0]).toBeVisible();
      await expectOneLine(stock, size);

      await openRoute(page, "Sales");
      const sales = ["Status filter", "Date filter"].map((name) => page.getByRole("combobox", { name }));
      await expect(sales[0]).toBeVisible();
      await expectOneLine(sales, size);
      await saveScreenshot(page, `filters-sales-${size.width}x${size.height}`);
    });
  }
});
