// The Bill Designer's editor as an owner uses it in the browser preview: a new template and a
// built-in customised, the user's own copy, undo and redo by keys, saving, leaving with unsaved
// changes, and what a reload keeps.
import { expect, test, type Locator, type Page } from "@playwright/test";
import { openSetUpShop, saveScreenshot, storedRows } from "./shell-fixtures";

test.describe.configure({ timeout: 180_000 });

const nav = (page: Page) => page.getByRole("navigation", { name: "Main Navigation" });
const cards = (page: Page) => page.getByRole("list", { name: "Templates" }).locator(":scope > li");
const card = (page: Page, name: string) =>
  cards(page).filter({ has: page.getByRole("heading", { name, exact: true }) });
const toast = (page: Page, text: string) => page.getByText(text, { exact: true });
const nameField = (page: Page) => page.getByRole("textbox", { name: "Template name" });
const saveButton = (page: Page) => page.getByRole("button", { name: "Save", exact: true });
const canvas = (page: Page) => page.getByTestId("designer-canvas");
const draftOffer = (page: Page) => page.locator("span", { hasText: /^Recovered unsaved changes from .+\.$/ });

async function openDesigner(page: Page) {
  await nav(page).getByRole("button", { name: "Bill Designer" }).click({ timeout: 20_000 });
  await expect(page.getByRole("heading", { name: "Bill Designer", level: 2 })).toBeVisible({
    timeout: 20_000,
  });
  await expect(card(page, "Classic Tax Invoice")).toBeVisible({ timeout: 20_000 });
}

/** The drawn bill has settled: laid out, and no change waiting to be drawn. */
async function expectCanvasSettled(page: Page) {
  await expect(canvas(page).locator("[data-layout-state='ready']")).toBeVisible({ timeout: 20_000 });
  await expect(canvas(page)).not.toHaveAttribute("data-pending", /.*/, { timeout: 20_000 });
}

/** How many drawn pages hold more than fits on them (run inside the canvas). */
function overflowingPages(canvasElement: Element): number {
  return [...canvasElement.querySelectorAll<HTMLElement>("[data-page-content]")].filter(
    (content) => content.scrollHeight > content.clientHeight + 1,
  ).length;
}

async function selectedLabelOf(block: Locator): Promise<string> {
  const id = await block.getAttribute("data-block-id");
  return id!.replaceAll("_", " ").toUpperCase();
}

test("a new blank template is renamed, undone and redone by keys, saved and kept", async ({ page }) => {
  await openSetUpShop(page);
  await openDesigner(page);
  await page.getByRole("button", { name: "New template" }).click();
  await page.getByRole("button", { name: /\+ Blank \(Minimal\)/ }).click();
  await expect(nameField(page)).toHaveValue("New Custom Template", { timeout: 20_000 });
  await expect(page.getByText("Built-in", { exact: true })).toHaveCount(0);
  await expectCanvasSettled(page);
  await expect(saveButton(page)).toBeDisabled();

  await nameField(page).fill("Festive Gold Bill");
  await expect(saveButton(page)).toBeEnabled();
  await page.keyboard.press("Control+z");
  await expect(nameField(page)).toHaveValue("New Custom Template");
  await expect(saveButton(page)).toBeDisabled();
  await page.keyboard.press("Control+Shift+Z");
  await expect(nameField(page)).toHaveValue("Festive Gold Bill");

  await page.keyboard.press("Control+s");
  await expect(toast(page, 'All changes saved for "Festive Gold Bill".')).toBeVisible();
  await expect(saveButton(page)).toBeDisabled();

  // The preview keeps its database image a moment after a write; reload once it holds the save.
  await expect
    .poll(() => storedRows(page, "SELECT name FROM templates WHERE archived = 0;"), { timeout: 20_000 })
    .toEqual([{ name: "Festive Gold Bill" }]);
  await page.reload();
  await openDesigner(page);
  await expect(cards(page)).toHaveCount(13);
  await expect(card(page, "Festive Gold Bill")).toBeVisible();
  await expect(card(page, "New Custom Template")).toHaveCount(0);
});

test("customising a built-in edits the owner's own copy, which Save stores once", async ({ page }) => {
  await openSetUpShop(page);
  await openDesigner(page);
  await card(page, "Classic Tax Invoice").getByRole("button", { name: "Customize" }).click();
  await expect(nameField(page)).toHaveValue("Classic Tax Invoice", { timeout: 20_000 });
  await expect(page.getByText("Built-in", { exact: true })).toBeVisible();
  await expectCanvasSettled(page);
  await expect(page.getByRole("button", { name: /^GST check \d+\/\d+ required$/ })).toBeVisible();

  // Choosing a block on the bill turns the right side to the block; Escape lets go of it.
  const title = canvas(page).locator("[data-block-type='title']").first();
  const label = await selectedLabelOf(title);
  await title.click();
  await expect(canvas(page).getByText(label, { exact: true })).toBeVisible();
  await expect(page.getByRole("tab", { name: "Block" })).toHaveAttribute("aria-selected", "true");
  await page.keyboard.press("Escape");
  await expect(canvas(page).getByText(label, { exact: true })).toHaveCount(0);

  await nameField(page).fill("Wedding Season");
  await expect(toast(page, 'You are editing your own copy of "Wedding Season".')).toBeVisible();
  await expect(nameField(page)).toHaveValue("My Wedding Season");
  await page.keyboard.press("Control+z");
  await expect(nameField(page)).toHaveValue("Classic Tax Invoice");
  await page.keyboard.press("Control+Shift+Z");
  await expect(nameField(page)).toHaveValue("My Wedding Season");

  // Zoomed out, the long sample still paginates as on paper: no page cuts rows off at its edge.
  for (let i = 0; i < 4; i++) await page.keyboard.press("Control+-");
  await expect(page.getByRole("button", { name: "Fit to screen" })).toHaveText("50%");
  await page
    .getByRole("combobox", { name: "Sample bill" })
    .selectOption({ label: "Long Invoice (40 lines)" });
  await expectCanvasSettled(page);
  await expect(canvas(page).locator("tr[data-row-index]")).toHaveCount(40);
  expect(await canvas(page).evaluate(overflowingPages)).toBe(0);
  await page.keyboard.press("Control+0");
  await expect(page.getByRole("button", { name: "Fit to screen" })).toHaveText("85%");

  await page.getByRole("combobox", { name: "Copy" }).selectOption({ label: "All 3 Copies" });
  await expect(canvas(page).locator("[data-page-set]")).toHaveCount(3);
  await page.getByRole("button", { name: "Zoom in" }).click();
  await expect(page.getByRole("button", { name: "Fit to screen" })).toHaveText("95%");
  await expectCanvasSettled(page);
  await saveScreenshot(page, "designer-editor");

  await saveButton(page).click();
  await expect(toast(page, 'Saved user copy "My Wedding Season".')).toBeVisible();
  await expect(page.getByText("Built-in", { exact: true })).toHaveCount(0);
  await nameField(page).fill("My Wedding Season 2026");
  await saveButton(page).click();
  await expect(toast(page, 'All changes saved for "My Wedding Season 2026".')).toBeVisible();
  await expect(saveButton(page)).toBeDisabled();

  // One stored template, the copy, under its last name: the second save updated it.
  await expect
    .poll(() => storedRows(page, "SELECT name, base_id FROM templates WHERE archived = 0;"), {
      timeout: 20_000,
    })
    .toEqual([{ name: "My Wedding Season 2026", base_id: "classic-gst" }]);

  await page.getByRole("button", { name: "Back to gallery" }).click();
  await expect(card(page, "My Wedding Season 2026")).toBeVisible({ timeout: 20_000 });
  await expect(card(page, "Classic Tax Invoice")).toBeVisible();
});

test("leaving with unsaved changes asks first, and Discard Changes keeps the built-in as it was", async ({
  page,
}) => {
  await openSetUpShop(page);
  await openDesigner(page);
  await card(page, "Modern Minimal").getByRole("button", { name: "Customize" }).click();
  await expect(nameField(page)).toHaveValue("Modern Minimal", { timeout: 20_000 });
  await nameField(page).fill("Quick Change");
  await page.getByRole("button", { name: "Back to gallery" }).click();

  const dialog = page.getByRole("dialog", { name: "Unsaved Changes" });
  await expect(
    dialog.getByText(
      "You have unsaved changes in this template. Do you want to save your progress before leaving?",
    ),
  ).toBeVisible();
  await dialog.getByRole("button", { name: "Cancel" }).click();
  await expect(dialog).toHaveCount(0);
  await expect(nameField(page)).toHaveValue("My Quick Change");

  // "?" is a character in the name field; outside it, it opens the designer's own sheet.
  await canvas(page).click({ position: { x: 8, y: 8 } });
  await page.keyboard.press("?");
  const sheet = page.getByRole("dialog", { name: "Bill Designer Keyboard Shortcuts" });
  await expect(sheet.getByText("Ctrl + Shift + Z")).toBeVisible();
  await sheet.getByRole("button", { name: "Close", exact: true }).last().click();
  await expect(sheet).toHaveCount(0);

  await page.getByRole("button", { name: "Back to gallery" }).click();
  await dialog.getByRole("button", { name: "Discard Changes" }).click();
  await expect(cards(page)).toHaveCount(12, { timeout: 20_000 });
  await expect(card(page, "My Quick Change")).toHaveCount(0);
  expect(await storedRows(page, "SELECT id FROM templates;")).toEqual([]);
});

test("unsaved edits come back as a recovery draft when the template is opened again", async ({ page }) => {
  await openSetUpShop(page);
  await openDesigner(page);
  await card(page, "Heritage Traditional").getByRole("button", { name: "Customize" }).click();
  await expect(nameField(page)).toHaveValue("Heritage Traditional", { timeout: 20_000 });
  await nameField(page).fill("Temple Collection");
  await expect(nameField(page)).toHaveValue("My Temple Collection");

  // The draft is written a few seconds after the last change; the stored setting is the signal.
  await expect
    .poll(
      async () => {
        const [row] = await storedRows(page, "SELECT value FROM settings WHERE key = 'templateDrafts';");
        return row ? JSON.parse(String(row.value))["heritage-traditional"]?.def?.name : undefined;
      },
      { timeout: 30_000 },
    )
    .toBe("My Temple Collection");
  await page.reload();
  await openDesigner(page);
  await card(page, "Heritage Traditional").getByRole("button", { name: "Customize" }).click();
  await expect(draftOffer(page)).toBeVisible({ timeout: 20_000 });
  await expect(nameField(page)).toHaveValue("Heritage Traditional");
  await page.getByRole("button", { name: "Restore Draft" }).click();
  await expect(nameField(page)).toHaveValue("My Temple Collection");
  await expect(draftOffer(page)).toHaveCount(0);
  await saveButton(page).click();
  await expect(toast(page, 'Saved user copy "My Temple Collection".')).toBeVisible();
  await expect
    .poll(
      async () =>
        (await storedRows(page, "SELECT value FROM settings WHERE key = 'templateDrafts';"))[0]?.value,
      {
        timeout: 20_000,
      },
    )
    .toBe("{}");
});
