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

/** Every button shown in `scope`, outside its scroll areas, lies inside the window. */
async function expectActionsOnScreen(page: Page, scope: Locator, where: string): Promise<void> {
  const size = page.viewportSize()!;
  const outside = await scope.getByRole("button").evaluateAll(
    (buttons, { width, height }) =>
      buttons
        // A button inside an area that scrolls up and down is reached by scrolling that area.
        .filter((button) => {
          for (let parent = button.parentElement; parent; parent = parent.parentElement) {
            if (
              ["auto", "scroll"].includes(getComputedStyle(parent).overflowY) &&
              parent.scrollHeight > parent.clientHeight
            )
              return false;
          }
          return true;
        })
        .map((button) => ({
          name: button.textContent?.trim() || button.getAttribute("aria-label") || "",
          box: button.getBoundingClientRect(),
        }))
        .filter(({ box }) => box.width > 0 && box.height > 0)
        .filter(
          ({ box }) => box.left < 0 || box.right > width + 0.5 || box.top < 0 || box.bottom > height + 0.5,
        )
        .map(
          ({ name, box }) =>
            `${name} at ${Math.round(box.left)},${Math.round(box.top)}-${Math.round(box.right)},${Math.round(box.bottom)}`,
        ),
    size,
  );
  expect(outside, `${where}: actions outside the ${size.width}x${size.height} window`).toEqual([]);
}

// The screens' own scroll areas may move content up and down, and a bill's preview may be wider
// than its pane; what must never happen is a whole screen that only sideways scrolling shows.
async function expectNoSidewaysScroll(page: Page, where: string): Promise<void> {
  const wide = await page.evaluate(() =>
    [...document.querySelectorAll("body, main, main > *")]
      .filter((element) => {
        const style = getComputedStyle(element);
        return ["auto", "scroll"].includes(style.overflowX) && element.scrollWidth > element.clientWidth + 1;
      })
      .map((element) => `${element.tagName.toLowerCase()}.${[...element.classList].slice(0, 3).join(".")}`),
  );
  expect(wide, `${where}: areas that scroll sideways`).toEqual([]);
}

test.describe("the smallest window", () => {
  test("every route's header actions, the studio's and the main dialogs' stay inside 1100x720", async ({
    page,
  }) => {
    await page.setViewportSize(SMALLEST);
    await openSetUpShop(page);
    await waitForShell(page);
    const main = page.getByRole("main");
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
      await openRoute(page, label);
      await expect(page.getByRole("heading", { level: 1 })).toBeVisible();
      await page.waitForLoadState("networkidle");
      // Only the top of a screen is in view at first: its header row is what must fit.
      await main.evaluate((element) => element.scrollTo(0, 0));
      const header = page.locator("header").first();
      await expectActionsOnScreen(page, header, label);
      await expectNoSidewaysScroll(page, label);
      await saveScreenshot(page, `fit-1100x720-${label.replace(/\W+/g, "-").toLowerCase()}`);
    }

    await page.getByRole("button", { name: "New Invoice" }).click();
    await expect(page.getByRole("heading", { level: 1, name: "Invoice Studio" })).toBeVisible();
    for (const name of ["Save draft", "Issue invoice"]) {
      await expect(page.getByRole("button", { name })).toBeInViewport({ ratio: 1 });
    }
    await expectNoSidewaysScroll(page, "Invoice Studio");
    await saveScreenshot(page, "fit-1100x720-invoice-studio");

    const dialogs: Array<[string, string]> = [
      ["Stock", "Add Item"],
      ["Customers", "Add Customer"],
    ];
    for (const [route, opener] of dialogs) {
      await openRoute(page, route);
      await page.getByRole("button", { name: opener, exact: true }).first().click();
      const dialog = page.getByRole("dialog");
      await expect(dialog).toBeVisible();
      await expectActionsOnScreen(page, dialog, `${route} → ${opener}`);
      await saveScreenshot(page, `fit-1100x720-${route.toLowerCase()}-dialog`);
      await dialog
        .getByRole("button", { name: /^(Cancel|Close)/ })
        .first()
        .click();
      await expect(dialog).toHaveCount(0);
    }
  });
});
