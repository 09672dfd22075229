// The invoice studio in the built page, used as an assistant at the counter uses it: a stored
// draft resumed, a piece typed in, the bill taxed and issued with a card payment, and the same
// bill made with the keyboard alone.
import { expect, test, type Page } from "@playwright/test";
import { DocumentRepository } from "../../web/data/document-repository";
import { priceLine } from "../../web/engine/pricing";
import { buildStudioDocument } from "../../web/studio/build-studio-document";
import { createInvoiceDraft } from "../../web/studio/invoice-draft";
import { saveScreenshot, storePreviewImage, storedRows, waitForShell } from "./shell-fixtures";
import { STUDIO_SHOP, studioShopImage } from "./studio-shop";

const SHOP = STUDIO_SHOP;

/** An Indian shop with today's 18K rate and a stored draft holding one fixed-price piece. */
async function shopWithDraft(page: Page): Promise<string> {
  const draft = {
    ...createInvoiceDraft(),
    items: [
      priceLine({ name: "Emerald Necklace", pricingMode: "fixed", fixedPrice: 125000 }, { currency: "INR" }),
    ],
  };
  const image = await studioShopImage({ "18K": 6000 }, async (driver) => {
    await new DocumentRepository(driver).saveDraft(
      buildStudioDocument(draft, { profile: SHOP, quoteMode: false }),
    );
  });
  await storePreviewImage(page, image);
  return draft.draftId;
}

async function resumeDraft(page: Page): Promise<void> {
  await page.goto("/");
  await waitForShell(page);
  await page.getByRole("button", { name: "Resume" }).click({ timeout: 20_000 });
  await expect(page.getByRole("heading", { name: "New invoice" })).toBeVisible({ timeout: 20_000 });
  await expect(pieces(page).getByText("Emerald Necklace")).toBeVisible();
  // The printed bill's preview follows the draft.
  await expect(
    page.getByRole("region", { name: "Bill preview" }).getByText("Emerald Necklace").first(),
  ).toBeVisible({
    timeout: 20_000,
  });
}

// Each test walks a whole sale on a busy machine.
test.describe.configure({ timeout: 120_000 });

const pieces = (page: Page) => page.getByRole("region", { name: "Pieces" });
const drawer = (page: Page) => page.getByRole("dialog", { name: "Add New Custom Piece" });
const issueDialog = (page: Page) => page.getByRole("dialog", { name: "Issue this invoice?" });
const footer = (page: Page) => page.getByRole("region", { name: "Bill totals" });

async function typeRing(page: Page): Promise<void> {
  await drawer(page).getByLabel("Piece Description").fill("Rose Ring");
  await drawer(page).getByLabel("Gross Wt (g)").fill("5");
  await drawer(page).getByLabel("Stone Ded (g)").fill("0.25");
  await drawer(page).getByLabel("Making Rate (INR)").fill("500");
  await drawer(page).getByLabel("Wastage / Tundal (%)").fill("8");
  await expect(drawer(page).getByTestId("line-base")).toHaveText("₹33,155.00");
}

test("a resumed draft gets a typed piece and is issued paid by card", async ({ page }) => {
  const draftId = await shopWithDraft(page);
  await resumeDraft(page);

  await page.getByRole("button", { name: "Add piece" }).click();
  await typeRing(page);
  await expect(drawer(page).getByText("Line Base:")).toBeVisible();
  await page.keyboard.press("Control+Enter");
  await expect(drawer(page)).toBeHidden();
  await expect(issueDialog(page)).toBeHidden();
  await expect(pieces(page).getByText("Rose Ring")).toBeVisible();

  await expect(footer(page).getByTestId("grand-total")).toHaveText("₹162,899.66");
  await footer(page).getByRole("button", { expanded: false }).click();
  const ledger = page.getByRole("region", { name: "Tax & Calculation Ledger" });
  await expect(ledger.getByText("CGST (on ₹158,155.00):")).toBeVisible();
  await expect(ledger.getByText("₹2,372.33")).toHaveCount(2);

  await page.keyboard.press("Control+Enter");
  await expect(issueDialog(page)).toBeVisible({ timeout: 20_000 });
  await expect(issueDialog(page).getByTestId("issue-total")).toHaveText("₹162,899.66");
  await issueDialog(page)
    .getByRole("radio", { name: /Full Payment/ })
    .click();
  await issueDialog(page).getByLabel("Method").selectOption({ label: "Payment Card" });
  await issueDialog(page).getByLabel("Transaction Reference (e.g. Card Auth / Cheque #)").fill("AUTH1");
  await saveScreenshot(page, "invoice-studio-issue");
  await issueDialog(page).getByRole("button", { name: "Issue only" }).click();
  const issued = page.getByText(/^Invoice issued: /);
  await expect(issued).toBeVisible({ timeout: 20_000 });
  const number = ((await issued.textContent()) ?? "").replace("Invoice issued: ", "").trim();
  expect(number).not.toBe("");

  await expect
    .poll(
      async () =>
        (await storedRows(page, `SELECT status FROM documents WHERE id = '${draftId}';`))[0]?.status,
      {
        timeout: 20_000,
      },
    )
    .toBe("PAID");
  await page.reload();
  await waitForShell(page);
  await page.keyboard.press("Control+k");
  await page.getByRole("combobox").fill(number);
  await expect(
    page.getByRole("option", { name: new RegExp(number.replace(/[/]/g, "\\/")) }).getByText("PAID"),
  ).toBeVisible({
    timeout: 20_000,
  });

  const [row] = await storedRows(
    page,
    `SELECT status, balance_due_minor, total_minor FROM documents WHERE id = '${draftId}';`,
  );
  expect(row).toEqual({ status: "PAID", balance_due_minor: 0, total_minor: 16289966 });
  const payments = await storedRows(
    page,
    `SELECT method, amount_minor, reference FROM payments WHERE document_id = '${draftId}';`,
  );
  expect(payments).toEqual([{ method: "CARD", amount_minor: 16289966, reference: "AUTH1" }]);
});

test("the same bill by keyboard alone, across states: IGST at 3 %", async ({ page }) => {
  await shopWithDraft(page);
  await resumeDraft(page);

  await page.getByLabel("Place of Supply (State)").selectOption("29");
  await page.getByRole("button", { name: "Add piece" }).focus();
  await page.keyboard.press("Enter");
  await expect(drawer(page)).toBeVisible();
  // Enter moves from the description through the first fields.
  await expect(drawer(page).getByLabel("Piece Description")).toBeFocused();
  await page.keyboard.type("Rose Ring");
  await page.keyboard.press("Enter");
  await expect(drawer(page).getByLabel("Category")).toBeFocused();
  await page.keyboard.press("Tab");
  await expect(drawer(page).getByLabel("Quantity")).toBeFocused();
  await page.keyboard.press("Enter");
  await expect(drawer(page).getByLabel("HS / HSN Code")).toBeFocused();
  await drawer(page).getByLabel("Gross Wt (g)").focus();
  await page.keyboard.type("5");
  await page.keyboard.press("Tab");
  await page.keyboard.type("0.25");
  await drawer(page).getByLabel("Making Rate (INR)").focus();
  await page.keyboard.type("500");
  await page.keyboard.press("Tab");
  await page.keyboard.type("8");
  await expect(drawer(page).getByTestId("line-base")).toHaveText("₹33,155.00");
  await page.keyboard.press("Control+Enter");
  await expect(drawer(page)).toBeHidden();

  // Enter in the bill's discount submits nothing: the screen and what was typed stay.
  await page.getByLabel("Invoice Discount").focus();
  await page.keyboard.press("Enter");
  await page.keyboard.press("Control+s");
  await expect(page.getByText("Draft saved")).toBeVisible({ timeout: 20_000 });
  await footer(page).getByRole("button", { expanded: false }).focus();
  await page.keyboard.press("Enter");
  const ledger = page.getByRole("region", { name: "Tax & Calculation Ledger" });
  await expect(ledger.getByText("IGST (on ₹158,155.00):")).toBeVisible();
  await expect(ledger.getByText("₹4,744.65")).toBeVisible();

  // Escape closes a drawer and keeps the bill.
  await page.getByRole("button", { name: "Add piece" }).focus();
  await page.keyboard.press("Enter");
  await expect(drawer(page)).toBeVisible();
  await page.keyboard.press("Escape");
  await expect(drawer(page)).toBeHidden();
  await expect(pieces(page).getByText("Rose Ring")).toBeVisible();

  await page.keyboard.press("Control+Enter");
  await expect(issueDialog(page)).toBeVisible({ timeout: 20_000 });
  await expect(issueDialog(page).getByRole("button", { name: "Issue & print" })).toBeFocused();
});
