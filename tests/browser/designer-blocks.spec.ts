// The Bill Designer's block panels as an owner uses them in the browser preview: adding blocks from
// the catalogue, editing one in the inspector, hiding, copying, moving and removing them in the
// layers list, with the canvas following and the result saved; and the blocks a GST invoice needs
// kept on the bill.
import { expect, test, type Page } from "@playwright/test";
import { openSetUpShop, saveScreenshot, storedRows } from "./shell-fixtures";

test.describe.configure({ timeout: 180_000 });

const nav = (page: Page) => page.getByRole("navigation", { name: "Main Navigation" });
const structure = (page: Page) => page.getByRole("complementary", { name: "Template structure" });
const settings = (page: Page) => page.getByRole("complementary", { name: "Template settings" });
const canvas = (page: Page) => page.getByTestId("designer-canvas");
const layers = (page: Page) => structure(page).getByRole("list", { name: "Page blocks" });
const layerRows = (page: Page, label: RegExp | string) => layers(page).getByRole("listitem", { name: label });

async function customize(page: Page, templateName: string) {
  await openSetUpShop(page);
  await nav(page).getByRole("button", { name: "Bill Designer" }).click({ timeout: 20_000 });
  const card = page
    .getByRole("list", { name: "Templates" })
    .locator(":scope > li")
    .filter({ has: page.getByRole("heading", { name: templateName, exact: true }) });
  await card.getByRole("button", { name: "Customize" }).click({ timeout: 20_000 });
  await expect(structure(page).getByRole("tab", { name: "Layers" })).toBeVisible({ timeout: 20_000 });
}

async function openLeftTab(page: Page, name: "Layers" | "Add") {
  await structure(page).getByRole("tab", { name }).click();
}

test("the owner adds, edits, hides, copies, moves and removes blocks, and the saved template keeps them", async ({
  page,
}) => {
  await customize(page, "Classic Tax Invoice");
  await expect(structure(page).getByRole("heading", { name: "Page Blocks (14)" })).toBeVisible();
  await expect(settings(page).getByText("No block selected on the bill canvas.")).toBeVisible();

  // A once-only kind the template already has cannot be added twice; a custom text can.
  await openLeftTab(page, "Add");
  await expect(structure(page).getByRole("button", { name: "Add Signatory Block" })).toBeDisabled();
  await structure(page).getByRole("button", { name: "Add Custom Text / Notice" }).click();
  await expect(page.getByText('You are editing your own copy of "Classic Tax Invoice".')).toBeVisible({
    timeout: 20_000,
  });
  await expect(settings(page).getByText("Type: customText")).toBeVisible();
  const notice = settings(page).getByLabel("Custom Message / Notice", { exact: true });
  await expect(notice).toHaveValue("Thank you for your patronage!");
  await notice.fill("Diwali offer: free cleaning");
  await settings(page)
    .getByLabel("Insert variable into Custom Message / Notice")
    .selectOption({ label: "Invoice Number" });
  await expect(notice).toHaveValue("Diwali offer: free cleaning {{invoice.number}}");
  await expect(canvas(page).getByText(/^Diwali offer: free cleaning/)).toBeVisible({ timeout: 20_000 });

  // The spacer's height is held to what a template file may carry.
  await openLeftTab(page, "Add");
  await structure(page).getByRole("button", { name: "Add Vertical Spacer" }).click();
  const height = settings(page).getByRole("spinbutton", { name: "Height (mm)" });
  await height.fill("80");
  await height.blur();
  await expect(height).toHaveValue("50");

  // Hiding the custom text takes it off the canvas; the locked signature cannot be hidden.
  await openLeftTab(page, "Layers");
  await expect(structure(page).getByRole("heading", { name: "Page Blocks (16)" })).toBeVisible();
  const customText = layerRows(page, /^CustomText \d+$/);
  await customText.getByRole("button", { name: /^Hide block/ }).click();
  await expect(canvas(page).getByText(/^Diwali offer/)).toHaveCount(0, { timeout: 20_000 });
  const signatureEye = layerRows(page, "Sig").getByRole("button", { name: /^Required for a GST invoice/ });
  await expect(signatureEye).toBeDisabled();

  // The spacer: copied right below, moved up with Alt+Up, the copy removed and brought back by undo.
  const spacer = layerRows(page, /^Spacer \d+$/);
  await spacer.getByRole("button", { name: /^Block options/ }).click();
  await page.getByRole("menuitem", { name: "Duplicate" }).click();
  await expect(structure(page).getByRole("heading", { name: "Page Blocks (17)" })).toBeVisible();
  const labels = () =>
    layers(page)
      .getByRole("listitem")
      .evaluateAll((rows) => rows.map((row) => row.getAttribute("aria-label")));
  const before = await labels();
  const spacerAt = before.findIndex((label) => /^Spacer \d+$/.test(label ?? ""));
  expect(before[spacerAt + 1]).toMatch(/^Spacer \d+ 2$|^Spacer \d+$/);
  await spacer
    .first()
    .getByRole("button", { name: /^Spacer/ })
    .focus();
  await page.keyboard.press("Alt+ArrowUp");
  await expect.poll(async () => (await labels()).indexOf(before[spacerAt]!)).toBe(spacerAt - 1);
  const copyLabel = before[spacerAt + 1]!;
  await layerRows(page, copyLabel)
    .getByRole("button", { name: /^Block options/ })
    .click();
  await page.getByRole("menuitem", { name: "Remove" }).click();
  await expect(structure(page).getByRole("heading", { name: "Page Blocks (16)" })).toBeVisible();
  await page.keyboard.press("Control+z");
  await expect(structure(page).getByRole("heading", { name: "Page Blocks (17)" })).toBeVisible();
  await saveScreenshot(page, "designer-blocks");

  await page.getByRole("button", { name: "Save", exact: true }).click();
  await expect(page.getByText('Saved user copy "My Classic Tax Invoice".')).toBeVisible({ timeout: 20_000 });
  // The preview writes its database image after the save; reload once the image holds the template.
  await expect
    .poll(async () => (await storedRows(page, "SELECT name FROM templates")).map((row) => row.name), {
      timeout: 20_000,
    })
    .toEqual(["My Classic Tax Invoice"]);
  await page.reload();
  await nav(page).getByRole("button", { name: "Bill Designer" }).click({ timeout: 20_000 });
  await page
    .getByRole("list", { name: "Templates" })
    .locator(":scope > li")
    .filter({ has: page.getByRole("heading", { name: "My Classic Tax Invoice", exact: true }) })
    .getByRole("button", { name: "Customize" })
    .click({ timeout: 20_000 });
  await expect(structure(page).getByRole("heading", { name: "Page Blocks (17)" })).toBeVisible({
    timeout: 20_000,
  });
  await layerRows(page, before[spacerAt]!)
    .getByRole("button", { name: before[spacerAt]!, exact: true })
    .click();
  await expect(settings(page).getByRole("spinbutton", { name: "Height (mm)" })).toHaveValue("50");
  await expect(
    layerRows(page, /^CustomText \d+$/).getByRole("button", { name: /^Show block/ }),
  ).toBeVisible();
});

test("a block an India invoice needs stays on the bill, yet its content and style can be edited", async ({
  page,
}) => {
  await customize(page, "Thermal Receipt (58/80 mm)");

  // Picked on the canvas, the unlocked signature shows in the inspector with its switch held on.
  await canvas(page).locator('[data-block-id="sig"]').first().click();
  await expect(settings(page).getByRole("heading", { name: "Sig" })).toBeVisible({ timeout: 20_000 });
  await expect(settings(page).getByRole("switch", { name: "Visible" })).toBeDisabled();
  await expect(
    layerRows(page, "Sig").getByRole("button", { name: /^Required for a GST invoice/ }),
  ).toBeDisabled();

  await settings(page).getByLabel("Signatory Title").fill("Proprietor");
  await expect(settings(page).getByLabel("Signatory Title")).toHaveValue("Proprietor");
  await settings(page)
    .getByRole("combobox", { name: "Border Style" })
    .selectOption({ label: "Box (Full Outer)" });
  await expect(settings(page).getByText("Border Color", { exact: true })).toBeVisible();
  await settings(page).getByRole("slider", { name: "Font Size" }).fill("140");
  await expect(settings(page).getByText("140%")).toBeVisible();

  // Back to the template's own signature in one step.
  await settings(page).getByRole("button", { name: "Reset block to template default" }).click();
  await expect(page.getByText("Reset block settings to original default.")).toBeVisible({ timeout: 20_000 });
  await expect(settings(page).getByText("Border Color", { exact: true })).toHaveCount(0);
  await expect(settings(page).getByText("100%")).toBeVisible();

  // A click on the canvas outside every block clears the selection.
  await canvas(page).click({ position: { x: 5, y: 5 } });
  await expect(settings(page).getByText("No block selected on the bill canvas.")).toBeVisible();
});
