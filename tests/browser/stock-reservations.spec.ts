// Pieces held by draft bills, as the counter meets them: a draft deleted from the ledger gives its
// piece back to be sold, a piece whose draft is gone is free again once the program starts, and
// the stock screen says who holds a reserved piece and lets the owner release it.
import { expect, test, type Page } from "@playwright/test";
import { DocumentRepository } from "../../web/data/document-repository";
import type { MemoryDriver } from "../../web/data/memory-driver";
import { StockRepository } from "../../web/data/stock-repository";
import { priceLine } from "../../web/engine/pricing";
import { buildStudioDocument } from "../../web/studio/build-studio-document";
import { createInvoiceDraft, emptyCustomer } from "../../web/studio/invoice-draft";
import { scanBurst } from "./scanner-keys";
import { storePreviewImage, storedRows, waitForShell } from "./shell-fixtures";
import { STUDIO_SHOP, studioShopImage } from "./studio-shop";

test.describe.configure({ timeout: 120_000 });

const NECKLACE = {
  tag: "TAG-00042",
  name: "Temple Necklace",
  pricing_mode: "fixed",
  fixed_price_minor: 12_500_000,
};

async function openShop(page: Page, extra: (driver: MemoryDriver) => Promise<void>) {
  await storePreviewImage(page, await studioShopImage({ "22K": 7195 }, extra));
  await page.goto("/");
  await waitForShell(page);
}

const nav = (page: Page, name: string) =>
  page.getByRole("navigation", { name: "Main Navigation" }).getByRole("button", { name }).click();

const pieceRow = async (page: Page, tag: string) =>
  (await storedRows(page, `SELECT status, status_ref FROM stock_items WHERE tag = '${tag}';`))[0];

async function newInvoiceWithPiece(page: Page, tag: string) {
  await page.getByRole("button", { name: "New Invoice" }).first().click();
  await expect(page.getByRole("heading", { name: "New invoice" })).toBeVisible({ timeout: 20_000 });
  await page.getByRole("button", { name: "More ways to add a piece" }).click();
  await page.getByRole("menuitem", { name: "Add from stock" }).click();
  const picker = page.getByRole("dialog", { name: "Add Piece from Stock" });
  await expect(picker.getByText(tag)).toBeVisible({ timeout: 20_000 });
  await expect(picker.getByLabel("Search stock")).toBeFocused({ timeout: 20_000 });
  await scanBurst(page, tag);
  await expect(picker).toBeHidden({ timeout: 20_000 });
  await expect(page.getByRole("region", { name: "Pieces" }).getByText(NECKLACE.name)).toBeVisible();
}

test("a piece on a deleted draft can be sold on the next bill", async ({ page }) => {
  await openShop(page, async (driver) => {
    await new StockRepository(driver).create(NECKLACE);
  });
  await newInvoiceWithPiece(page, NECKLACE.tag);
  await page.keyboard.press("Control+s");
  await expect(page.getByText("Draft saved")).toBeVisible({ timeout: 20_000 });
  await expect
    .poll(async () => (await pieceRow(page, NECKLACE.tag))?.status, { timeout: 20_000 })
    .toBe("reserved");

  await nav(page, "Sales");
  await page.getByRole("tab", { name: "Drafts" }).click();
  await page.getByRole("row", { name: /\(Draft\)/ }).click();
  const drawer = page.getByRole("dialog", { name: "Draft Invoice" });
  await drawer.getByRole("button", { name: "Delete Draft" }).click();
  await page.getByRole("dialog", { name: "Delete Draft?" }).getByRole("button", { name: "Delete" }).click();
  await expect(page.getByText("Draft deleted")).toBeVisible({ timeout: 20_000 });
  await expect
    .poll(() => pieceRow(page, NECKLACE.tag), { timeout: 20_000 })
    .toEqual({ status: "in_stock", status_ref: null });

  await newInvoiceWithPiece(page, NECKLACE.tag);
  await page.keyboard.press("Control+Enter");
  const issue = page.getByRole("dialog", { name: "Issue this invoice?" });
  await issue.getByRole("button", { name: "Issue only" }).click();
  const issued = page.getByText(/^Invoice issued: /);
  await expect(issued).toBeVisible({ timeout: 20_000 });
  const number = ((await issued.textContent()) ?? "").replace("Invoice issued: ", "").trim();
  await expect
    .poll(() => pieceRow(page, NECKLACE.tag), { timeout: 20_000 })
    .toEqual({ status: "sold", status_ref: number });
});

test("the stock screen names a reserved piece's draft and releases it; a gone draft's piece is free", async ({
  page,
}) => {
  await openShop(page, async (driver) => {
    const stock = new StockRepository(driver);
    await stock.create(NECKLACE);
    await stock.create({ ...NECKLACE, tag: "TAG-00043", name: "Lost Bangle" });
    const draft = {
      ...createInvoiceDraft(),
      customer: { ...emptyCustomer(), name: "Meera Iyer" },
      items: [
        priceLine(
          { name: NECKLACE.name, stockItemId: NECKLACE.tag, pricingMode: "fixed", fixedPrice: 125000 },
          { currency: "INR" },
        ),
      ],
    };
    await new DocumentRepository(driver).saveDraft(
      buildStudioDocument(draft, { profile: STUDIO_SHOP, quoteMode: false }),
    );
    await stock.reserve(NECKLACE.tag, draft.draftId);
    // Reserved by a bill the program never saved before it stopped.
    await stock.reserve("TAG-00043", "draft_never_saved");
  });
  await nav(page, "Stock");
  const necklace = page.getByRole("row", { name: /TAG-00042/ });
  await expect(necklace.getByText(/^Held for the draft bill of Meera Iyer/)).toBeVisible({ timeout: 20_000 });
  await expect(page.getByRole("row", { name: /TAG-00043/ }).getByText("In Stock")).toBeVisible();

  await necklace.getByRole("button", { name: "Release reservation" }).click();
  await page
    .getByRole("dialog", { name: "Release piece TAG-00042?" })
    .getByRole("button", { name: "Release piece" })
    .click();
  await expect(page.getByText("Piece TAG-00042 released back to stock.")).toBeVisible({ timeout: 20_000 });
  await expect(necklace.getByText("In Stock")).toBeVisible({ timeout: 20_000 });
  // The preview stores its database a moment after the write: read until it has.
  await expect
    .poll(() => pieceRow(page, NECKLACE.tag), { timeout: 20_000 })
    .toEqual({ status: "in_stock", status_ref: null });
  expect(
    await storedRows(page, "SELECT action, user_id FROM audit_log WHERE entity_type = 'stock';"),
  ).toEqual([{ action: "stock.reservation_released", user_id: "user_owner" }]);
});
