// The designer's Theme, Columns and Page tabs and the GST checklist as an owner uses them in the
// browser preview: every change shows on the bill being designed, numbers keep to what a template
// file can hold, and one undo takes back one change.
import { expect, test, type Page } from "@playwright/test";
import { openSetUpShop, saveScreenshot } from "./shell-fixtures";

test.describe.configure({ timeout: 180_000 });

const WAIT = { timeout: 20_000 };
const nav = (page: Page) => page.getByRole("navigation", { name: "Main Navigation" });
const settingsTab = (page: Page, name: string) =>
  page.getByRole("complementary", { name: "Template settings" }).getByRole("tab", { name });
/** The bill on the canvas: every printed block carries its id. */
const bill = (page: Page) => page.locator("[data-block-id]");
/** A heading cell of the bill's item table, and the heading row that carries its colours. */
const headerCell = (page: Page, text: string) =>
  page.locator('[data-block-id="items"] th', { hasText: text });
const headerRow = (page: Page) => page.locator('[data-block-id="items"] tr[data-items-header]').first();

async function openEditorOn(page: Page, name: string) {
  await openSetUpShop(page);
  await nav(page).getByRole("button", { name: "Bill Designer" }).click(WAIT);
  const card = page
    .getByRole("list", { name: "Templates" })
    .locator(":scope > li")
    .filter({ has: page.getByRole("heading", { name, exact: true }) });
  await card.click(WAIT);
  await page.getByRole("dialog", { name }).getByRole("button", { name: "Customize" }).click();
  await expect(page.getByRole("textbox", { name: "Template name" })).toHaveValue(name, WAIT);
}

test("the owner restyles a built-in through the theme tab", async ({ page }) => {
  await openEditorOn(page, "Classic Tax Invoice");
  await settingsTab(page, "Theme").click();
  await page.getByRole("button", { name: "Rose Gold" }).click();
  await expect(page.getByText('You are editing your own copy of "Classic Tax Invoice".')).toBeVisible(WAIT);
  await expect(headerRow(page)).toHaveCSS("background-color", "rgb(183, 110, 121)", WAIT);

  await page.getByRole("button", { name: "Colours (10 Points)" }).click();
  const headerText = page.getByRole("textbox", { name: "Table Header Text", exact: true });
  await headerText.fill("ffffff");
  await expect(headerRow(page)).toHaveCSS("color", "rgb(255, 255, 255)", WAIT);
  await expect(page.getByTitle("Contrast ratio: 3.8:1 with paired color")).toHaveText("3.8:1 (Fail)");
  await headerText.fill("#2a2");
  await expect(headerText).toHaveValue("#2A2");
  await expect(headerRow(page)).toHaveCSS("color", "rgb(255, 255, 255)");

  await page.getByRole("button", { name: "Items Table & Grid" }).click();
  const rowHeight = page.getByRole("spinbutton", { name: "Row Height" });
  await rowHeight.fill("90");
  await rowHeight.blur();
  await expect(rowHeight).toHaveValue("64");
  await saveScreenshot(page, "designer-theme");

  await page.keyboard.press("Control+z");
  await expect(rowHeight).not.toHaveValue("64", WAIT);
  await page.keyboard.press("Control+Shift+z");
  await expect(rowHeight).toHaveValue("64", WAIT);
});

test("the owner sets columns, paper and print lines, and fixes the GST checklist", async ({ page }) => {
  await openEditorOn(page, "Classic Tax Invoice");
  await settingsTab(page, "Columns").click();
  await page.getByRole("checkbox", { name: "Show Qty" }).uncheck();
  await expect(headerCell(page, "Qty")).toHaveCount(0, WAIT);
  await expect(page.getByText(/^Sum: 95\.5%/)).toBeVisible();
  await page.getByRole("button", { name: "Auto-fit 100%" }).click();
  await expect(page.getByText(/^Sum: 100%/)).toBeVisible(WAIT);
  await expect(page.getByRole("button", { name: "Auto-fit 100%" })).toBeDisabled();

  await page.getByRole("button", { name: /^GST check \d+\/\d+ required$/ }).click();
  const checklist = page.getByRole("dialog", { name: "GST check" });
  await expect(checklist.getByText("Verification of mandatory statutory fields.")).toBeVisible(WAIT);
  await checklist.getByRole("button", { name: "Fix Quantity" }).click();
  await expect(checklist.getByRole("button", { name: "Fix Quantity" })).toHaveCount(0);
  await expect(headerCell(page, "Qty").first()).toBeVisible(WAIT);
  await checklist.getByRole("button", { name: "Close" }).click();
  await expect(checklist).toHaveCount(0);

  const qtyWidth = page.getByRole("spinbutton", { name: "Qty width" });
  await qtyWidth.fill("80");
  await qtyWidth.blur();
  await expect(qtyWidth).toHaveValue("60");

  await settingsTab(page, "Page").click();
  await page
    .getByRole("combobox", { name: "Paper Size" })
    .selectOption({ label: "58 mm Compact Thermal Roll (Continuous)" });
  await expect(page.getByText("Continuous roll paper is fixed to portrait mode.")).toBeVisible(WAIT);
  await expect(page.getByRole("button", { name: "Landscape" })).toBeDisabled();

  const left = page.getByRole("spinbutton", { name: "left" });
  await left.fill("45");
  await left.blur();
  for (const side of ["top", "right", "bottom", "left"]) {
    await expect(page.getByRole("spinbutton", { name: side })).toHaveValue("30");
  }

  await expect(bill(page).getByText("E. & O.E.").first()).toBeVisible(WAIT);
  await page.getByRole("switch", { name: 'Print "E. & O.E."' }).click();
  await expect(bill(page).getByText("E. & O.E.")).toHaveCount(0, WAIT);
  await page.keyboard.press("Control+z");
  await expect(bill(page).getByText("E. & O.E.").first()).toBeVisible(WAIT);
  await expect(page.getByRole("switch", { name: 'Print "E. & O.E."' })).toHaveAttribute(
    "aria-checked",
    "true",
  );
});
