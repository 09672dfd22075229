// Jewellery tags printed by the real desktop program: each label is one page of the label stock,
// with no blank page after it, through the automation print-to-PDF road.
import { join } from "node:path";
import { afterEach, describe, expect, test } from "vitest";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { SettingsRepository } from "../../web/data/settings-repository";
import { StockRepository } from "../../web/data/stock-repository";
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
  });
}

describe("labels printed by the desktop program", () => {
  let program: ProgramRun | undefined;
  afterEach(async () => {
    await program?.stop();
    program = undefined;
  });

  test("three pieces in two copies give six label pages, each with its tag and no blank page", async () => {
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
    // The page lists the newest piece first; its copies print together.
    const listed = [...TAGS].reverse();
    expect(tagsByPage.slice(0, 6)).toEqual(listed.flatMap((tag) => [[tag], [tag]]));
  });
});
