// The invoice studio's second half, used as the counter uses it: a piece scanned from stock, old
// gold taken in part payment, a business buyer's GSTIN and place of supply, and the bill's look.
import { expect, test, type Page } from "@playwright/test";
import { CustomerRepository } from "../../web/data/customer-repository";
import { DocumentRepository } from "../../web/data/document-repository";
import type { MemoryDriver } from "../../web/data/memory-driver";
import { SettingsRepository } from "../../web/data/settings-repository";
import { StockRepository } from "../../web/data/stock-repository";
import { TemplateRepository } from "../../web/data/template-repository";
import { priceLine } from "../../web/engine/pricing";
import { getBuiltinTemplate } from "../../web/print/builtin-templates";
import { buildStudioDocument } from "../../web/studio/build-studio-document";
import { createInvoiceDraft } from "../../web/studio/invoice-draft";
import { scanBurst } from "./scanner-keys";
import { storePreviewImage, storedRows, waitForShell } from "./shell-fixtures";
import { STUDIO_SHOP, studioShopImage } from "./studio-shop";

const SHOP = STUDIO_SHOP;

const VALID_GSTIN_29 = "29AAGCB7383J1Z4";

/** An Indian shop in state 27 with 22K at 7,195; `extra` adds what a test needs. */
async function openShop(page: Page, extra: (driver: MemoryDriver) => Promise<void> = async () => {}) {
  const image = await studioShopImage({ "22K": 7195 }, extra);
  await storePreviewImage(page, image);
  await page.goto("/");
  await waitForShell(page);
}

/** A stored draft holding one fixed-price piece of 125,000.00, resumed in the studio. */
async function storeFixedPieceDraft(driver: MemoryDriver): Promise<string> {
  const draft = {
    ...createInvoiceDraft(),
    items: [
      priceLine({ name: "Emerald Necklace", pricingMode: "fixed", fixedPrice: 125000 }, { currency: "INR" }),
    ],
  };
  await new DocumentRepository(driver).saveDraft(
    buildStudioDocument(draft, { profile: SHOP, quoteMode: false }),
  );
  return draft.draftId;
}

/** Picks a stored customer on the card, in place of the one on the bill. */
async function pickCustomer(page: Page, name: string) {
  const card = page.getByRole("region", { name: "Customer" });
  const change = card.getByRole("button", { name: "Change" });
  if ((await change.count()) > 0) await change.click();
  await page.getByPlaceholder("Search customer by name, phone, or tax ID...").fill(name.split(" ")[0]);
  await page.getByRole("listbox", { name: "Customers found" }).getByText(name).click();
}

async function resume(page: Page) {
  await page.getByRole("button", { name: "Resume" }).click({ timeout: 20_000 });
  await expect(pieces(page).getByText("Emerald Necklace")).toBeVisible({ timeout: 20_000 });
}

async function newInvoice(page: Page) {
  await page.getByRole("button", { name: "New Invoice" }).first().click();
  await expect(page.getByRole("heading", { name: "New invoice" })).toBeVisible({ timeout: 20_000 });
}

test.describe.configure({ timeout: 120_000 });

const pieces = (page: Page) => page.getByRole("region", { name: "Pieces" });
const footer = (page: Page) => page.getByRole("region", { name: "Bill totals" });
const picker = (page: Page) => page.getByRole("dialog", { name: "Add Piece from Stock" });
const tradeIn = (page: Page) => page.getByRole("dialog", { name: "Trade-In & Old Gold Exchange" });
const gstPanel = (page: Page) => page.getByRole("region", { name: "GST & Delivery Details" });

async function openPicker(page: Page) {
  await page.getByRole("button", { name: "More ways to add a piece" }).click();
  await page.getByRole("menuitem", { name: "Add from stock" }).click();
  await expect(picker(page).getByText("TAG-00042")).toBeVisible({ timeout: 20_000 });
}

test("a scanned tag puts the piece on the bill, reserved for it; other tags say why not", async ({
  page,
}) => {
  await openShop(page, async (driver) => {
    const stock = new StockRepository(driver);
    const piece = { metal_type: "gold", purity: "22K", gross_grams: 10, making_rate: 5000 };
    await stock.create({ ...piece, tag: "TAG-00042", name: "Temple Necklace" });
    await stock.create({ ...piece, tag: "TAG-00043", name: "Sold Bangle" });
    await stock.markSold("TAG-00043", "doc_1", "INV/2026/0001");
  });
  await newInvoice(page);
  await openPicker(page);
  const search = picker(page).getByLabel("Search stock");
  await expect(search).toBeFocused({ timeout: 20_000 });

  await scanBurst(page, "TAG-00042");
  await expect(page.getByText("Added piece from stock: TAG-00042 (Temple Necklace)")).toBeVisible({
    timeout: 20_000,
  });
  await expect(page.getByText('Added piece "Temple Necklace" from inventory.')).toBeVisible();
  await expect(picker(page)).toBeHidden();
  await expect(pieces(page).getByText("Temple Necklace")).toHaveCount(1);
  await expect(page.getByRole("dialog", { name: "Issue this invoice?" })).toBeHidden();
  await page.keyboard.press("Control+s");
  await expect(page.getByText("Draft saved")).toBeVisible({ timeout: 20_000 });
  await expect
    .poll(async () => (await storedRows(page, "SELECT id FROM documents WHERE status = 'DRAFT';")).length, {
      timeout: 20_000,
    })
    .toBe(1);
  const [draft] = await storedRows(page, "SELECT id FROM documents WHERE status = 'DRAFT';");
  const [reserved] = await storedRows(
    page,
    "SELECT status, status_ref FROM stock_items WHERE tag = 'TAG-00042';",
  );
  expect(reserved).toEqual({ status: "reserved", status_ref: draft.id });
  const [line] = await storedRows(page, "SELECT data FROM documents WHERE status = 'DRAFT';");
  expect(JSON.parse(line.data as string).lines.map((l: { qty: number }) => l.qty)).toEqual([1]);

  await openPicker(page);
  // Typed by hand, a key at a time: the Enter is no scan, nothing is picked and the text stays.
  await search.pressSequentially("TAG-00042", { delay: 200 });
  await search.press("Enter");
  await expect(search).toHaveValue("TAG-00042");
  await expect(pieces(page).getByText("Temple Necklace")).toHaveCount(1);
  await search.fill("");

  const cases: [string, string][] = [
    ["TAG-00043", "Tag TAG-00043 is currently sold (INV/2026/0001)"],
    ["TAG-99999", "No item with tag TAG-99999"],
    ["TAG-00042", "Item TAG-00042 is already on this bill"],
  ];
  for (const [tag, message] of cases) {
    await search.focus();
    await scanBurst(page, tag);
    await expect(picker(page).getByRole("alert")).toHaveText(message, { timeout: 20_000 });
    await expect(search).toHaveValue("");
  }
  // With the focus on "Cancel", the scan's Enter does not press it.
  await picker(page).getByRole("button", { name: "Cancel" }).focus();
  await scanBurst(page, "TAG-99999");
  await expect(picker(page).getByRole("alert")).toHaveText("No item with tag TAG-99999", { timeout: 20_000 });
  await expect(picker(page)).toBeVisible();
});

test("old gold pays part of the bill and the issue is paid in full with the rest in cash", async ({
  page,
}) => {
  let draftId = "";
  await openShop(page, async (driver) => {
    draftId = await storeFixedPieceDraft(driver);
  });
  await resume(page);
  await expect(footer(page).getByTestId("grand-total")).toHaveText("₹128,750.00", { timeout: 20_000 });

  const applyTradeIn = async (gross: string) => {
    await page.getByRole("button", { name: /^(Add|Edit) trade-in$/ }).click();
    await expect(tradeIn(page).getByLabel(/^Rate \/ g/)).toHaveValue("7195");
    await tradeIn(page).getByLabel("Gross Wt (g)").fill(gross);
    await tradeIn(page).getByLabel("Melt / Loss (g)").fill("0.5");
    await tradeIn(page)
      .getByRole("button", { name: /^Apply Trade-In Credit/ })
      .click();
    await expect(tradeIn(page)).toBeHidden();
  };
  // Worth more than the bill: the shop owes the difference and nothing is collected.
  await applyTradeIn("20");
  await expect(footer(page).getByTestId("shop-owes")).toHaveText("₹11,552.50", { timeout: 20_000 });
  await expect(footer(page).getByTestId("amount-payable")).toHaveText("₹0.00");

  await applyTradeIn("10");
  await expect(page.getByText("1 trade-in item(s) applied (₹68,352.50 credit)")).toBeVisible({
    timeout: 20_000,
  });
  await expect(footer(page).getByTestId("amount-payable")).toHaveText("₹60,397.50", { timeout: 20_000 });
  await expect(footer(page).getByTestId("shop-owes")).toHaveCount(0);

  await page.keyboard.press("Control+Enter");
  const issue = page.getByRole("dialog", { name: "Issue this invoice?" });
  await expect(issue.getByTestId("issue-total")).toHaveText("₹60,397.50", { timeout: 20_000 });
  await issue.getByRole("button", { name: "Issue only" }).click();
  await expect(page.getByText(/^Invoice issued: /)).toBeVisible({ timeout: 20_000 });

  // The issued row reaches the stored image a moment after the message.
  await expect
    .poll(
      async () =>
        (await storedRows(page, `SELECT status FROM documents WHERE id = '${draftId}';`))[0]?.status,
      {
        timeout: 20_000,
      },
    )
    .toBe("PAID");
  const [row] = await storedRows(
    page,
    `SELECT status, balance_due_minor FROM documents WHERE id = '${draftId}';`,
  );
  expect(row).toEqual({ status: "PAID", balance_due_minor: 0 });
  const payments = await storedRows(
    page,
    `SELECT method, amount_minor FROM payments WHERE document_id = '${draftId}' ORDER BY amount_minor;`,
  );
  expect(payments).toEqual([
    { method: "CASH", amount_minor: 6039750 },
    { method: "trade_in", amount_minor: 6835250 },
  ]);
  const scrap = await storedRows(
    page,
    `SELECT source, net_grams, purity FROM scrap_register WHERE document_id = '${draftId}';`,
  );
  expect(scrap).toEqual([{ source: "trade_in", net_grams: 9.5, purity: "22K" }]);
});

test("a business buyer's GSTIN makes the bill B2B across states, a wrong one does not", async ({ page }) => {
  await openShop(page, async (driver) => {
    await storeFixedPieceDraft(driver);
    const customers = new CustomerRepository(driver);
    await customers.save({ name: "Bangalore Traders", tax_id: VALID_GSTIN_29 });
    await customers.save({ name: "Typo Traders", tax_id: "29AAGCB7383J1Z5" });
    await new SettingsRepository(driver).set("templateRules", {
      b2b: "corporate-blue",
      b2c: "retail-simple",
    });
  });
  await resume(page);
  const summary = gstPanel(page).getByTestId("gst-summary");
  const templateButton = page.getByRole("button", { name: /Retail Simple|Corporate Blue|Elegant Rose/ });
  await expect(summary).toHaveText("B2C · Intra-State");
  await expect(templateButton).toHaveText(/Retail Simple/, { timeout: 20_000 });

  await pickCustomer(page, "Bangalore Traders");
  await expect(summary).toHaveText("B2B · Inter-State");
  await expect(gstPanel(page).getByLabel("Place of Supply")).toHaveValue("29");
  await expect(footer(page)).toContainText("Tax: ₹3,750.00");
  await footer(page).getByRole("button", { expanded: false }).click();
  await expect(footer(page).getByText(/IGST/)).toBeVisible();
  await expect(templateButton).toHaveText(/Corporate Blue/);

  await page.getByRole("region", { name: "Customer" }).getByRole("button", { name: "Change" }).click();
  await expect(summary).toHaveText("B2C · Inter-State");
  await expect(templateButton).toHaveText(/Retail Simple/);

  await pickCustomer(page, "Typo Traders");
  await expect(page.getByRole("region", { name: "Customer" }).getByRole("alert")).toContainText(
    "check character is wrong",
  );
  await expect(gstPanel(page).getByRole("alert")).toContainText("check character is wrong");
  await expect(summary).toHaveText("B2C · Inter-State");
  // Made B2B by hand, the bill may still be issued, with a warning.
  await gstPanel(page).getByRole("button", { name: "B2B (Registered)" }).click();
  await expect(summary).toHaveText("B2B · Inter-State");
  await page.keyboard.press("Control+Enter");
  const issue = page.getByRole("dialog", { name: "Issue this invoice?" });
  await expect(issue.getByRole("note")).toContainText("buyer GSTIN looks wrong");
  await expect(issue.getByRole("button", { name: "Issue only" })).toBeEnabled();
  await issue.getByRole("button", { name: "Cancel" }).click();

  // A bill of supply asks first for the standard piece; "no" changes nothing.
  await page.getByTitle("Change Document Nature / Title").click();
  await page.getByRole("menuitemradio", { name: "BILL OF SUPPLY", exact: true }).click();
  const question = page.getByRole("dialog", { name: "Switch to Bill of Supply?" });
  await expect(question).toBeVisible();
  await question.getByRole("button", { name: "Cancel" }).click();
  await expect(page.getByTitle("Change Document Nature / Title")).toHaveText("TAX INVOICE");
  await expect(templateButton).toHaveText(/Retail Simple/);

  for (let field = 1; field <= 6; field++)
    await gstPanel(page).getByRole("button", { name: "Add Field" }).click();
  await expect(gstPanel(page).getByText("Custom Fields (6/6)")).toBeVisible();
  await expect(gstPanel(page).getByRole("button", { name: "Add Field" })).toHaveCount(0);
});

test("the template follows the buyer until one is picked, which is stored and frozen at issue", async ({
  page,
}) => {
  let draftId = "";
  await openShop(page, async (driver) => {
    draftId = await storeFixedPieceDraft(driver);
    await new CustomerRepository(driver).save({ name: "Bangalore Traders", tax_id: VALID_GSTIN_29 });
    await new SettingsRepository(driver).set("templateRules", {
      b2b: "corporate-blue",
      b2c: "retail-simple",
    });
    const gulf = { ...structuredClone(getBuiltinTemplate("modern-minimal")), packs: ["AE"] };
    await new TemplateRepository(driver).create({ id: "gulf-only", name: "Gulf Only", def: gulf });
  });
  await resume(page);
  const templateButton = page.getByRole("button", { name: /Retail Simple|Corporate Blue|Elegant Rose/ });
  await expect(templateButton).toHaveText(/Retail Simple/, { timeout: 20_000 });
  await templateButton.click();
  const search = page.getByLabel("Search styles");
  await search.fill("gulf");
  await expect(page.getByText("No compatible templates found for invoice.")).toBeVisible();
  await search.fill("rose");
  await page.getByRole("option", { name: /Elegant Rose/ }).click();
  await expect(templateButton).toHaveText(/Elegant Rose/);
  await expect
    .poll(
      async () => {
        const [row] = await storedRows(page, "SELECT value FROM settings WHERE key = 'templateSettings';");
        return row ? JSON.parse(row.value as string).templateId : null;
      },
      { timeout: 20_000 },
    )
    .toBe("elegant-rose");

  // The buyer's GSTIN no longer switches a picked template.
  await pickCustomer(page, "Bangalore Traders");
  await expect(gstPanel(page).getByTestId("gst-summary")).toHaveText("B2B · Inter-State");
  await expect(templateButton).toHaveText(/Elegant Rose/);

  // Fit to Width scales an A4 page to the preview's width, within 60 and 115 percent.
  const preview = page.getByRole("region", { name: "Bill preview" });
  await preview.getByRole("button", { name: "Fit to Width" }).click();
  const width = await preview.evaluate((element) => element.clientWidth);
  const expected = Math.min(115, Math.max(60, Math.round(((width - 80) / 860) * 100)));
  await expect(preview.getByTestId("preview-zoom")).toHaveText(`${expected}%`);

  await page.keyboard.press("Control+Enter");
  const issue = page.getByRole("dialog", { name: "Issue this invoice?" });
  await issue.getByRole("button", { name: "Issue only" }).click();
  await expect(page.getByText(/^Invoice issued: /)).toBeVisible({ timeout: 20_000 });
  // The issued row reaches the stored image a moment after the message.
  const frozenTemplate = async () => {
    const [row] = await storedRows(page, `SELECT status, data FROM documents WHERE id = '${draftId}';`);
    if (!row || row.status === "DRAFT") return null;
    const { documentExtras } = JSON.parse(row.data as string);
    const extras = typeof documentExtras === "string" ? JSON.parse(documentExtras) : documentExtras;
    return extras?.templateSnapshot?.templateId ?? null;
  };
  await expect.poll(frozenTemplate, { timeout: 20_000 }).toBe("elegant-rose");
});

test("an Australian shop's GST panel starts closed and reads Intra-State", async ({ page }) => {
  await openShop(page, async (driver) => {
    await new SettingsRepository(driver).set("boutique_profile", {
      ...SHOP,
      countryCode: "AU",
      currency: "AUD",
      currencySymbol: "$",
      address: {
        line1: "1 George St",
        line2: "",
        city: "Sydney",
        region: "NSW",
        postalCode: "2000",
        country: "AU",
      },
    });
  });
  await newInvoice(page);
  await expect(gstPanel(page).getByTestId("gst-summary")).toHaveText("B2C · Intra-State");
  await expect(gstPanel(page).getByRole("button", { expanded: false })).toBeVisible();
  await expect(gstPanel(page).getByLabel("Place of Supply")).toHaveCount(0);
});

test("a benchmark the database refuses stays in edit mode, reprices nothing and claims no save", async ({
  page,
}) => {
  await openShop(page, async (driver) => {
    await storeFixedPieceDraft(driver);
    // The shop's database refuses the setting, as a full or read-only disk would.
    for (const when of ["INSERT", "UPDATE"])
      await driver.exec(
        `CREATE TRIGGER refuse_benchmark_${when.toLowerCase()} BEFORE ${when} ON settings
         WHEN NEW.key = 'buy_back_percent' BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;`,
      );
  });
  await resume(page);
  await page.getByRole("button", { name: "Add trade-in" }).click();
  const rate = tradeIn(page).getByLabel(/^Rate \/ g/);
  await expect(rate).toHaveValue("7195", { timeout: 20_000 });
  await tradeIn(page).getByRole("button", { name: "Configure buy-back % of spot rate" }).click();
  await tradeIn(page).getByLabel("Buy-back benchmark (%)").fill("95");
  const refused = page.waitForEvent("console", {
    predicate: (message) => message.text().startsWith("Failed to save the buy-back benchmark"),
    timeout: 20_000,
  });
  await tradeIn(page).getByRole("button", { name: "Save benchmark" }).click();
  await refused;
  await expect(tradeIn(page).getByLabel("Buy-back benchmark (%)")).toHaveValue("95");
  await expect(rate).toHaveValue("7195");
  await expect(page.getByText(/Buy-back benchmark updated/)).toHaveCount(0);
  expect(await storedRows(page, "SELECT value FROM settings WHERE key = 'buy_back_percent';")).toEqual([]);
});

test("a row clicked in the preview flashes its piece for a moment, there and on the bill", async ({
  page,
}) => {
  await openShop(page, async (driver) => {
    await storeFixedPieceDraft(driver);
  });
  await resume(page);
  const previewRow = page.getByTestId("bill-preview").locator("tr[data-row-index='0']").first();
  await expect(previewRow).toBeVisible({ timeout: 20_000 });
  // The page's own changes are recorded as they happen: the flash is too short to catch by looking.
  await page.evaluate(() => {
    const seen: { card: string; row: string; at: number }[] = [];
    (window as unknown as { flashes: typeof seen }).flashes = seen;
    const note = () => {
      const card = document.querySelector("section[aria-label='Pieces'] [data-flashed]");
      const row = document.querySelector<HTMLElement>("[data-testid='bill-preview'] tr[data-row-index='0']");
      const last = seen.at(-1);
      const now = { card: card?.textContent ?? "", row: row?.style.background ?? "", at: performance.now() };
      if (!last || last.card !== now.card || last.row !== now.row) seen.push(now);
    };
    note();
    new MutationObserver(note).observe(document.body, { subtree: true, attributes: true, childList: true });
    // Before the page's own handler, which starts the flash's timer.
    window.addEventListener(
      "click",
      () => ((window as unknown as { clickedAt: number }).clickedAt = performance.now()),
      {
        capture: true,
        once: true,
      },
    );
  });
  await previewRow.click();
  const flashes = () =>
    page.evaluate(
      () => (window as unknown as { flashes: { card: string; row: string; at: number }[] }).flashes,
    );
  // Lit, then back to plain once the flash is over.
  await expect
    .poll(async () => (await flashes()).map(({ card, row }) => [card !== "", row !== ""]), {
      timeout: 20_000,
    })
    .toEqual([
      [false, false],
      [true, true],
      [false, false],
    ]);
  const [, lit, plain] = await flashes();
  expect(lit.card).toContain("Emerald Necklace");
  expect(lit.row).toContain("rgb(254, 243, 199)");
  // A timer never fires early: the flash ends 600 ms after the click at the soonest.
  const clickedAt = await page.evaluate(() => (window as unknown as { clickedAt: number }).clickedAt);
  expect(plain.at - clickedAt).toBeGreaterThanOrEqual(599);
});
