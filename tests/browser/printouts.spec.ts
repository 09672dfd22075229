// Every printout of the browser preview read back from paper. Where a screen prints, Chromium
// prints the page as its print dialog would (page.pdf, under the page's print rules), and
// poppler reads the PDF back: the pages and, on them, what a person looks for (the document's
// number, the customer, every line and the total). A printout that comes out blank fails here.
// "Save as PDF" in the preview draws each page as a picture: its pages are read back as pictures.
import { expect, test, type Page } from "@playwright/test";
import { mkdtempSync, readdirSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { type Paper, inkOnPages, missingFrom, readPdf } from "../fixtures/printed-paper";
import { CUSTOMER, type ShopPapers, TAGS, storePrintingShop } from "../fixtures/printing-shop";
import { storePreviewImage, waitForShell } from "./shell-fixtures";
import { STUDIO_SHOP, studioShopImage } from "./studio-shop";

test.describe.configure({ timeout: 180_000 });

interface Shop extends ShopPapers {
  image: number[];
}

async function openShop(): Promise<Shop> {
  let papers: ShopPapers | undefined;
  const image = await studioShopImage({ "22K": 7000 }, async (driver) => {
    papers = await storePrintingShop(driver, STUDIO_SHOP);
  });
  if (!papers) throw new Error("The shop's papers were not made");
  return { ...papers, image };
}

/**
 * The browser's print dialog cannot be driven: each print is counted instead, and a drawing made
 * only for the printout (taken away once print returns) is kept in its place for Chromium to print.
 */
async function catchPrints(page: Page): Promise<void> {
  await page.evaluate(() => {
    const seen = window as unknown as { prints: number };
    seen.prints = 0;
    window.print = () => {
      const host = document.querySelector("[data-printing]")?.closest(".bill-print-host");
      host?.after(host.cloneNode(true));
      seen.prints += 1;
    };
  });
}

/** What Chromium prints of the page once the screen has asked to print. */
async function printed(page: Page, folder: string): Promise<Paper> {
  await page.waitForFunction(() => (window as unknown as { prints: number }).prints > 0, undefined, {
    timeout: 60_000,
  });
  const file = join(folder, `printed-${readdirSync(folder).length}.pdf`);
  writeFileSync(file, await page.pdf({ preferCSSPageSize: true, printBackground: true }));
  return readPdf(file);
}

const nav = (page: Page, name: string) =>
  page
    .getByRole("navigation", { name: "Main Navigation" })
    .getByRole("button", { name })
    .click({ timeout: 20_000 });

const preview = (page: Page) => page.getByRole("region", { name: "Bill preview" });

async function resumeDraft(page: Page): Promise<void> {
  await page.getByRole("button", { name: "Resume" }).click({ timeout: 20_000 });
  await expect(preview(page).locator(".invoice-pages[data-layout-state=ready]")).toBeAttached({
    timeout: 30_000,
  });
}

async function share(page: Page, entry: RegExp): Promise<void> {
  await resumeDraft(page);
  await preview(page).getByRole("button", { name: "Share" }).click();
  await page.getByRole("menuitem", { name: entry }).click();
}

async function openInvoice(page: Page, shop: Shop): Promise<void> {
  await nav(page, "Sales");
  await page.getByRole("row", { name: new RegExp(shop.invoiceNumber) }).click({ timeout: 20_000 });
}

async function openJob(page: Page, number: string, button: string, dialog: string): Promise<void> {
  await nav(page, "Orders & Repairs");
  await page.getByRole("button", { name: new RegExp(number) }).click({ timeout: 20_000 });
  await page.getByRole("button", { name: button }).click();
  await page.getByRole("dialog", { name: dialog }).getByRole("button", { name: button }).click();
}

interface Printout {
  name: string;
  /** Drives the screen to its print. */
  print: (page: Page, shop: Shop) => Promise<void>;
  /** What the paper must show on every copy. */
  shows: (shop: Shop) => string[];
  copies?: number;
  /** What it shows once: each copy's own label. */
  labels?: string[];
  pages: number;
}

const PRINTOUTS: Printout[] = [
  {
    name: "the studio's Print (Original only)",
    print: (page) => share(page, /^Print \(Original only\)/),
    shows: (shop) => shop.draft,
    pages: 1,
  },
  {
    name: "the studio's Print 3 Copies (GST)",
    print: (page) => share(page, /^Print 3 Copies/),
    shows: (shop) => shop.draft,
    copies: 3,
    labels: ["Original for Recipient", "Duplicate for Transporter", "Triplicate for Supplier"],
    pages: 3,
  },
  {
    name: "the studio's custom copies with an office copy",
    print: async (page) => {
      await share(page, /^Custom copies/);
      const dialog = page.getByRole("dialog", { name: "Custom Copies" });
      await dialog.getByRole("button", { name: "3 + Office" }).click();
      await dialog.getByRole("button", { name: "Print", exact: true }).click();
    },
    shows: (shop) => shop.draft,
    copies: 4,
    labels: ["Original for Recipient", "Triplicate for Supplier", "Office Copy 1"],
    pages: 4,
  },
  {
    name: "Issue & print",
    print: async (page) => {
      await resumeDraft(page);
      await page.keyboard.press("Control+Enter");
      await page
        .getByRole("dialog", { name: "Issue this invoice?" })
        .getByRole("button", { name: "Issue & print" })
        .click({ timeout: 20_000 });
    },
    // Issued, the bill carries its new number in place of the draft's.
    shows: (shop) => [shop.nextInvoiceNumber, ...shop.draft.slice(1)],
    pages: 1,
  },
  {
    name: "the ledger's Print",
    print: async (page, shop) => {
      await openInvoice(page, shop);
      await page.getByRole("button", { name: "Print", exact: true }).click({ timeout: 20_000 });
    },
    shows: (shop) => shop.invoice,
    pages: 1,
  },
  {
    name: "the ledger's Reprint with current template",
    print: async (page, shop) => {
      await openInvoice(page, shop);
      await page.getByRole("button", { name: "Reprint with current template" }).click({ timeout: 20_000 });
    },
    shows: (shop) => [...shop.invoice, "COPY"],
    pages: 1,
  },
  {
    name: "a payment receipt",
    print: async (page, shop) => {
      await openInvoice(page, shop);
      await page.getByRole("button", { name: "Record payment" }).click({ timeout: 20_000 });
      const payment = page.getByRole("dialog", { name: `Record Payment — ${shop.invoiceNumber}` });
      await payment.getByRole("button", { name: "50%" }).click();
      await payment.getByRole("button", { name: "Record Payment" }).click();
      await page
        .getByRole("region", { name: "Payments Timeline" })
        .getByRole("button", { name: "Print Receipt" })
        .click();
      const receipt = page.getByRole("dialog", { name: "Print Payment Receipt" });
      await receipt.getByRole("button", { name: "Print Receipt" }).click();
    },
    shows: (shop) => ["OFFICIAL PAYMENT RECEIPT", "RCT-0001", shop.invoiceNumber, CUSTOMER, shop.halfPaid],
    pages: 1,
  },
  {
    name: "stock labels in two copies",
    print: async (page) => {
      await nav(page, "Stock");
      await expect(page.getByText(TAGS[0]).first()).toBeVisible({ timeout: 20_000 });
      await page.getByRole("button", { name: "Print Labels" }).click();
      await page.getByLabel("Copies per piece").fill("2");
      await page.getByRole("button", { name: /^Print \d+ Label\(s\)$/ }).click();
    },
    shows: () => [...TAGS, "TAG-9", "22K 4.200g"],
    copies: 2,
    pages: 6,
  },
  {
    name: "a repair ticket",
    print: (page, shop) => openJob(page, shop.repair[0], "Print Ticket", "Print Workshop Repair Ticket"),
    shows: (shop) => shop.repair,
    pages: 1,
  },
  {
    name: "a layaway agreement",
    print: (page, shop) => openJob(page, shop.layaway[0], "Print Agreement", "Print Layaway Agreement"),
    shows: (shop) => shop.layaway,
    pages: 1,
  },
];

test.describe("printouts read back from paper", () => {
  let shop: Shop;
  let folder: string;
  test.beforeAll(async () => {
    shop = await openShop();
    folder = mkdtempSync(join(tmpdir(), "orvelline-printouts-"));
  });
  test.afterAll(() =>
    process.env.KEEP_PRINTOUTS ? console.log(folder) : rmSync(folder, { recursive: true, force: true }),
  );

  for (const printout of PRINTOUTS) {
    test(`${printout.name} prints what the paper must show`, async ({ page }) => {
      await storePreviewImage(page, shop.image);
      await page.goto("/");
      await waitForShell(page);
      await catchPrints(page);
      await printout.print(page, shop);
      const paper = await printed(page, folder);
      expect(missingFrom(paper, printout.shows(shop), printout.copies)).toEqual([]);
      expect(missingFrom(paper, printout.labels ?? [])).toEqual([]);
      expect(paper.pages).toHaveLength(printout.pages);
    });
  }
});

test("the preview's Save as PDF draws every page of the bill", async ({ page }) => {
  const shop = await openShop();
  await storePreviewImage(page, shop.image);
  await page.goto("/");
  await waitForShell(page);
  const download = page.waitForEvent("download", { timeout: 60_000 });
  await share(page, /^Save 3 Copies as PDF/);
  const file = await (await download).path();
  // Its pages are pictures: each must carry the bill's ink, none be a blank sheet.
  const ink = await inkOnPages(file);
  expect(ink).toHaveLength(await preview(page).locator(".invoice-page").count());
  expect(ink).toHaveLength(3);
  expect(ink.filter((share) => share < 0.005)).toEqual([]);
});
