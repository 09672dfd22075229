// The share menu under a drawn bill in the browser preview: its entries, a PDF saved as a download
// and read back, and a cancelled copies dialog that saves nothing.

import { type Page, expect, test } from "@playwright/test";
import { readFileSync } from "node:fs";
import { PDFDocument } from "pdf-lib";
import { type FixturePage, buildFixturePage } from "./fixture-page";

let fixture: FixturePage;
test.beforeAll(async () => {
  fixture = await buildFixturePage("print-bar");
});
test.afterAll(() => fixture.remove());

const FILE_NAME = "INV_2026-27_0042_Asha_Rao.pdf";
const MM_PER_POINT = 25.4 / 72;

async function openBar(page: Page, query = ""): Promise<void> {
  await fixture.open(page, query);
  await expect(page.locator(".invoice-pages[data-layout-state=ready]")).toBeAttached({ timeout: 30_000 });
}

/** One PDF page per drawn page, whatever the measured layout made of the bill. */
async function drawnPageCount(page: Page): Promise<number> {
  return page.locator(".invoice-page").count();
}

async function savePdf(page: Page, entry: string) {
  await page.getByRole("button", { name: "Share" }).click();
  const download = page.waitForEvent("download", { timeout: 60_000 });
  await page.getByRole("menuitem", { name: entry }).click();
  const file = await download;
  return { file, bytes: readFileSync(await file.path()) };
}

test("the share menu offers printing, copies, PDF, e-mail and the number", async ({ page }) => {
  await openBar(page);
  await page.getByRole("button", { name: "Share" }).click();
  const items = page.getByRole("menuitem");
  await expect(items).toHaveText([
    "Print (Original only)Single recipient copy",
    "Print 3 Copies (GST)Original, Duplicate & Triplicate",
    "Custom copies...Select specific copies & office copies",
    "Save as PDFHigh-resolution print PDF",
    "Save 3 Copies as PDFSequential pages with copy labels",
    "Email InvoiceSave PDF & open default mail client",
    "Copy Invoice NumberINV/2026-27/0042",
  ]);
  await expect(page.getByRole("separator")).toHaveCount(2);
  await expect(
    page.getByText("Notice: V1 PDFs are image-based high-res documents (text is not selectable)."),
  ).toBeVisible();
  await page.mouse.click(1200, 20);
  await expect(page.getByRole("menu")).toBeHidden();
});

test("Save as PDF downloads the bill under its number and customer", async ({ page }) => {
  await openBar(page);
  const { file, bytes } = await savePdf(page, "Save as PDF");
  expect(file.suggestedFilename()).toBe(FILE_NAME);
  await expect(page.getByText(`PDF downloaded: ${FILE_NAME}`)).toBeVisible({ timeout: 20_000 });
  const pdf = await PDFDocument.load(bytes);
  expect(pdf.getPageCount()).toBe(await drawnPageCount(page));
});

test("a compact A5 bill exports on 210 x 148 mm pages, three copies in sequence", async ({ page }) => {
  await openBar(page, "?template=compact-a5-tearpad");
  const { file, bytes } = await savePdf(page, "Save 3 Copies as PDF");
  expect(file.suggestedFilename()).toBe("INV_2026-27_0042_Asha_Rao_3copies.pdf");
  await expect(page.locator("[data-copy-label]")).toHaveText([
    "Original for Recipient",
    "Duplicate for Transporter",
    "Triplicate for Supplier",
  ]);
  const pdf = await PDFDocument.load(bytes);
  expect(pdf.getPageCount()).toBe(await drawnPageCount(page));
  expect(pdf.getPageCount() % 3).toBe(0);
  for (const sheet of pdf.getPages()) {
    const { width, height } = sheet.getSize();
    expect(width * MM_PER_POINT).toBeCloseTo(210, 0);
    expect(height * MM_PER_POINT).toBeCloseTo(148, 0);
  }
});

test("cancelling the copies dialog saves and announces nothing", async ({ page }) => {
  await openBar(page);
  let downloads = 0;
  page.on("download", () => (downloads += 1));
  await page.getByRole("button", { name: "Share" }).click();
  await page.getByRole("menuitem", { name: /Custom copies/ }).click();
  const dialog = page.getByRole("dialog", { name: "Custom Copies" });
  await expect(dialog.getByText("Total to produce: 3 copies")).toBeVisible({ timeout: 20_000 });
  await dialog.getByRole("button", { name: "Cancel" }).click();
  await expect(dialog).toBeHidden();
  await page.getByRole("button", { name: "Share" }).click();
  await page.getByRole("menuitem", { name: /Copy Invoice Number/ }).click();
  await expect(page.getByText("Copied invoice number: INV/2026-27/0042")).toBeVisible({ timeout: 20_000 });
  await expect(page.getByText(/PDF downloaded|PDF saved/)).toHaveCount(0);
  expect(downloads).toBe(0);
});
