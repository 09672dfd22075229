// Jewellery tags printed by the real desktop program: each label is one page of the label stock,
// with no blank page after it, through the automation print-to-PDF road.
import { rmSync } from "node:fs";
import { join } from "node:path";
import { afterEach, describe, expect, test } from "vitest";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { SettingsRepository } from "../../web/data/settings-repository";
import { StockRepository } from "../../web/data/stock-repository";
import { issueDocument } from "../../web/sales/issue-document";
import { fixedLine, pricedDraft } from "../../web/sales/test-documents";
import { printedPdf } from "./printout";
import { homeWithDatabase, ProgramRun } from "./program-run";

const TAGS = ["TAG-00041", "TAG-00042", "TAG-00043"];

async function shopWithPieces(): Promise<string> {
  return homeWithDatabase(async (driver) => {
    await runMigrations(driver);
    const settings = new SettingsRepository(driver);
    await settings.set("boutique_profile", { name: "Maison Aurum", currency: "INR", countryCode: "IN" });
    await settings.set("onboarding_completed", true);
    const stock = new StockRepository(driver);
    for (const tag of TAGS) {
      await stock.create({ tag, name: `Band ${tag.slice(-2)}`, purity: "22K", net_grams: 4.2 });
    }
    const bill = pricedDraft({ id: "bill", lines: [fixedLine("l1", 2500, { name: "Solitaire Ring" })] });
    await issueDocument(bill, { now: "2026-05-06T10:00:00.000Z" }, driver);
  });
}

describe("labels printed by the desktop program", () => {
  let program: ProgramRun | undefined;
  afterEach(async () => {
    await program?.stop();
    program = undefined;
  });

  test("three pieces in two copies give six label pages, each with its tag and no blank page; a bill then prints on A4", async () => {
    const home = await shopWithPieces();
    const pdf = join(home, "printed.pdf");
    program = await ProgramRun.start(home, { ORVELLINE_AUTOMATION_PRINT_TO_PDF: pdf });
    await program.clickButton("Stock", 60_000);
    // "Print Labels" labels the pieces listed, so the list is awaited first.
    await program.waitForText("TAG-00041", 60_000);
    await program.clickButton("Print Labels", 60_000);
    await program.type("Copies per piece", "\uE003\uE0032");
    await program.clickButton("Print 6 Label(s)");

    const { pages, text } = await printedPdf(pdf);
    expect(pages).toHaveLength(6);
    for (const [width, height] of pages) {
      expect(width).toBeCloseTo(50, 0);
      expect(height).toBeCloseTo(25, 0);
    }
    const tagsByPage = text.split("\f").map((page) => TAGS.filter((tag) => page.includes(tag)));
    // Each piece's copies print together, every piece once. (Their order is the list's, and
    // pieces saved within one millisecond may list either way round.)
    const firstCopies = [0, 2, 4].map((page) => tagsByPage[page]);
    expect(firstCopies.flat().sort()).toEqual(TAGS);
    for (const page of [0, 2, 4]) expect(tagsByPage[page + 1]).toEqual(tagsByPage[page]);
    // The QR code leaves room for the purity and weight line at the label's foot.
    const pagesWithoutDetails = text
      .split("\f")
      .slice(0, 6)
      .filter((page) => !page.includes("22K 4.200g"));
    expect(pagesWithoutDetails).toEqual([]);

    // The label rules leave with the label print: the ledger's bill prints on its own paper.
    rmSync(pdf);
    await program.clickButton("Cancel");
    await program.clickButton("Sales", 60_000);
    await program.waitForText("INV/2026/0001", 60_000);
    await program.page.click(await program.page.findElement("tbody td"));
    await program.clickButton("Print", 60_000);
    const bill = await printedPdf(pdf);
    expect(bill.pages).toHaveLength(1);
    expect(bill.pages[0][0]).toBeCloseTo(210, 0);
    expect(bill.pages[0][1]).toBeCloseTo(297, 0);
    expect(bill.text).toContain("INV/2026/0001");
    expect(bill.text).toContain("Solitaire Ring");
    expect(bill.text).not.toContain("Outstanding");
  });
});
