// The invoice studio's printouts in the browser preview: the share menu over the live preview saves
// the bill as a PDF of its own paper size, and "Issue & print" prints the issued bill, alone, on
// its template.
import { expect, test, type Page } from "@playwright/test";
import { readFileSync } from "node:fs";
import { PDFDocument } from "pdf-lib";
import { DocumentRepository } from "../../web/data/document-repository";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { SettingsRepository } from "../../web/data/settings-repository";
import { priceLine } from "../../web/engine/pricing";
import type { BoutiqueProfile } from "../../web/model/boutique-profile";
import { buildStudioDocument } from "../../web/studio/build-studio-document";
import { createInvoiceDraft } from "../../web/studio/invoice-draft";
import { databaseImage, storePreviewImage, waitForShell } from "./shell-fixtures";

const SHOP: BoutiqueProfile = {
  name: "Maison Aurum",
  countryCode: "IN",
  currency: "INR",
  currencySymbol: "₹",
  taxId: "27ABCDE1234F1Z5",
  address: { line1: "1 MG Road", line2: "", city: "Pune", region: "27", postalCode: "411001", country: "IN" },
};
const MM_PER_POINT = 25.4 / 72;

test.describe.configure({ timeout: 120_000 });

const preview = (page: Page) => page.getByRole("region", { name: "Bill preview" });

const EMERALD_NECKLACE = priceLine(
  { name: "Emerald Necklace", pricingMode: "fixed", fixedPrice: 125000 },
  { currency: "INR" },
);

/** A set-up shop whose stored draft holds the given pieces (one fixed-price piece), resumed in the studio. */
async function resumeDraft(page: Page, items = [EMERALD_NECKLACE]): Promise<void> {
  const draft = { ...createInvoiceDraft(), items };
  const image = await databaseImage(async (driver) => {
    await runMigrations(driver);
    const settings = new SettingsRepository(driver);
    await settings.set("boutique_profile", SHOP);
    await settings.set("onboarding_completed", true);
    await new DocumentRepository(driver).saveDraft(
      buildStudioDocument(draft, { profile: SHOP, quoteMode: false }),
    );
  });
  await storePreviewImage(page, image);
  await page.goto("/");
  await waitForShell(page);
  await page.getByRole("button", { name: "Resume" }).click({ timeout: 20_000 });
  await expect(preview(page).locator(".invoice-pages[data-layout-state=ready]")).toBeAttached({
    timeout: 30_000,
  });
}

test("the preview's share menu saves the bill as a PDF on A4 pages, whatever the zoom", async ({ page }) => {
  await resumeDraft(page);
  await preview(page).getByRole("button", { name: "Zoom Out" }).click();
  await preview(page).getByRole("button", { name: "Share" }).click();
  const download = page.waitForEvent("download", { timeout: 60_000 });
  await page.getByRole("menuitem", { name: /^Save as PDF/ }).click();
  const file = await download;
  expect(file.suggestedFilename()).toMatch(/\.pdf$/);
  await expect(page.getByText(`PDF downloaded: ${file.suggestedFilename()}`)).toBeVisible({
    timeout: 20_000,
  });
  const pdf = await PDFDocument.load(readFileSync(await file.path()));
  // One piece and the totals fit one sheet.
  expect(pdf.getPageCount()).toBe(1);
  expect(pdf.getPageCount()).toBe(await preview(page).locator(".invoice-page").count());
  for (const sheet of pdf.getPages()) {
    expect(sheet.getWidth() * MM_PER_POINT).toBeCloseTo(210, 0);
    expect(sheet.getHeight() * MM_PER_POINT).toBeCloseTo(297, 0);
  }
});

const BANGLE = priceLine(
  {
    name: "Bangle",
    purity: "22K",
    metalType: "gold",
    grossGrams: 12.5,
    stoneDeductionGrams: 0.4,
    ratePerGram: 7195,
    makingMethod: "per_gram",
    makingRate: 450,
    wastagePercent: 6,
  },
  { currency: "INR" },
);
const ONE_WORD_NAME = "KundanPolkiMeenakariJadauBridalChokerWithSouthSeaPearls";

for (const { why, piece } of [
  { why: "every amount of a gold piece's row", piece: BANGLE },
  { why: "a piece named in one word wider than its column", piece: { ...BANGLE, name: ONE_WORD_NAME } },
]) {
  test(`${why} is printed whole inside its cells on the GST bill`, async ({ page }) => {
    await resumeDraft(page, [piece]);
    const cells = preview(page).locator(".invoice-pages table tbody td");
    await expect(preview(page).getByText("₹7,195.00/g").first()).toBeAttached({ timeout: 20_000 });
    // A cell narrower than its text would hide the amount's last digits on paper, or draw them
    // over the next column.
    const cut = await cells.evaluateAll((tds) =>
      tds
        .filter((td) => {
          const text = document.createRange();
          text.selectNodeContents(td);
          const drawn = text.getBoundingClientRect();
          const cell = td.getBoundingClientRect();
          const outside = drawn.width > 0 && (drawn.left < cell.left - 0.5 || drawn.right > cell.right + 0.5);
          return outside || td.scrollWidth > td.clientWidth + 1;
        })
        .map((td) => td.textContent),
    );
    expect(cut).toEqual([]);
    await expect(preview(page).getByText(piece.name)).toBeAttached();
    // Fitting never undoes the headings' own smaller size: a heading that fits keeps it.
    const sizes = await preview(page)
      .locator(".invoice-pages table")
      .first()
      .evaluate((table) => {
        const px = (cell: Element | null) => (cell ? parseFloat(getComputedStyle(cell).fontSize) : 0);
        const qty = [...table.querySelectorAll("thead th")].find((th) => /qty/i.test(th.textContent ?? ""));
        return { heading: px(qty ?? null), row: px(table.querySelector("tbody td")) };
      });
    expect(sizes.heading).toBeGreaterThan(0);
    expect(sizes.heading).toBeLessThan(sizes.row * 0.9);
  });
}

test("Issue & print prints the issued bill alone, on its template", async ({ page }) => {
  await resumeDraft(page);
  // The browser's print dialog cannot be driven here: note what it would have printed instead.
  await page.evaluate(() => {
    const printed: string[] = [];
    (window as unknown as { printed: string[] }).printed = printed;
    window.print = () => {
      const marked = document.querySelector<HTMLElement>("[data-printing]");
      printed.push(marked ? `${marked.getAttribute("data-print-size")}|${marked.innerText}` : "");
    };
  });
  await page.keyboard.press("Control+Enter");
  const issue = page.getByRole("dialog", { name: "Issue this invoice?" });
  await issue.getByRole("button", { name: "Issue & print" }).click({ timeout: 20_000 });
  await expect(page.getByText(/^Invoice issued: /)).toBeVisible({ timeout: 20_000 });
  const number = (await page.getByText(/^Invoice issued: /).innerText()).replace("Invoice issued: ", "");
  const printed = await page.waitForFunction(
    () => (window as unknown as { printed: string[] }).printed[0],
    undefined,
    { timeout: 30_000 },
  );
  const text = (await printed.jsonValue()) as string;
  expect(text.startsWith("A4 portrait|")).toBe(true);
  expect(text).toContain("Emerald Necklace");
  expect(text).toContain(number);
  // The drawing made for the printout is gone once the dialog closed.
  await expect(page.locator(".bill-print-host")).toHaveCount(0);
});

/**
 * Where the preview's pages break, and the marked cells drawn wrongly: cut at their edge, or drawn
 * smaller although their text fits at its full size.
 */
async function drawnLayout(page: Page) {
  await expect(preview(page).locator(".invoice-pages[data-layout-state=ready]")).toBeAttached({
    timeout: 30_000,
  });
  return preview(page)
    .locator(".invoice-pages")
    .evaluate((root) => {
      const text = document.createRange();
      const overflows = (cell: HTMLElement) => {
        text.selectNodeContents(cell);
        const drawn = text.getBoundingClientRect();
        const box = cell.getBoundingClientRect();
        return (
          drawn.left < box.left - 0.5 ||
          drawn.right > box.right + 0.5 ||
          cell.scrollWidth > cell.clientWidth + 1
        );
      };
      const cells = [...root.querySelectorAll<HTMLElement>("[data-fit-text]")];
      const cut = cells.filter(overflows).map((cell) => cell.textContent);
      const needlesslySmall = cells
        .filter((cell) => {
          const size = cell.style.fontSize;
          if (!size) return false;
          cell.style.removeProperty("font-size");
          const fits = !overflows(cell);
          cell.style.fontSize = size;
          return fits;
        })
        .map((cell) => cell.textContent);
      const rowsPerPage = [...root.querySelectorAll(".invoice-page")].map(
        (sheet) => sheet.querySelectorAll("tr[data-row-index]").length,
      );
      return { rowsPerPage, cut, needlesslySmall, fittedCount: cells.filter((c) => c.style.fontSize).length };
    });
}

/** Picks a bill template in the studio by its name. */
async function pickTemplate(page: Page, name: string): Promise<void> {
  await page.getByTitle("Bill template").click();
  await page.getByRole("option", { name: new RegExp(name) }).click();
  await expect(page.getByTitle("Bill template")).toHaveText(new RegExp(name));
}

test("a preview redrawn as the bill changes breaks and fits its pages as a fresh drawing does", async ({
  page,
}) => {
  const bangles = Array.from({ length: 30 }, (_, i) => ({ ...BANGLE, name: `Bangle ${i + 1}` }));
  await resumeDraft(page, bangles);
  const before = await drawnLayout(page);
  expect(before.rowsPerPage.length).toBeGreaterThan(1);
  expect(before).toMatchObject({ cut: [], needlesslySmall: [] });

  // The first piece's name grows over several lines, pushing rows onto the next page; the last
  // piece's weight grows past its column.
  const longName = Array.from({ length: 24 }, (_, i) => `Kundan bangle ${i + 1}`).join(" ");
  const edits = [
    { piece: "Bangle 1", field: "Piece Description", value: longName },
    { piece: "Bangle 30", field: "Gross Wt (g)", value: "98765.432" },
  ];
  for (const { piece, field, value } of edits) {
    await page.getByRole("button", { name: `Edit ${piece}`, exact: true }).click();
    const editor = page.getByRole("dialog", { name: "Edit Jewellery Piece" });
    await editor.getByLabel(field).fill(value);
    await page.keyboard.press("Control+Enter");
    await expect(editor).toBeHidden();
  }
  await expect(preview(page).getByText("Kundan bangle 24")).toBeAttached({ timeout: 30_000 });
  await expect(preview(page).getByText("98765.032 g").first()).toBeAttached({ timeout: 30_000 });
  const redrawn = await drawnLayout(page);
  expect(redrawn.rowsPerPage).not.toEqual(before.rowsPerPage);
  expect(redrawn).toMatchObject({ cut: [], needlesslySmall: [] });
  expect(redrawn.fittedCount).toBeGreaterThan(0);

  // Drawn on another template and back, the pages are laid out from nothing again.
  const pages = preview(page).locator(".invoice-pages");
  const [inUse, inUseId] = [
    await page.getByTitle("Bill template").innerText(),
    await pages.getAttribute("data-template"),
  ];
  await pickTemplate(page, inUse.includes("Corporate Blue") ? "Elegant Rose" : "Corporate Blue");
  await expect(pages).not.toHaveAttribute("data-template", inUseId ?? "", { timeout: 30_000 });
  await drawnLayout(page);
  await pickTemplate(page, inUse.trim());
  await expect(pages).toHaveAttribute("data-template", inUseId ?? "", { timeout: 30_000 });
  expect(await drawnLayout(page)).toEqual(redrawn);
});
