// Printing old-gold papers in the real desktop program: the certificate and the purchase slip
// reach the printer alone, on the paper the shop uses, through the automation print-to-PDF road.
import { execFile } from "node:child_process";
import { existsSync, mkdirSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { afterEach, describe, expect, test } from "vitest";
import { MemoryDriver } from "../../web/data/memory-driver";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { SettingsRepository } from "../../web/data/settings-repository";
import { DesktopDriver, programEnvironment, Session, waitFor } from "./webdriver";

const run = promisify(execFile);
const ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf";

/** A shop's home folder: its database with the profile given and today's rates. */
async function shopHome(profile: Record<string, unknown>): Promise<string> {
  const home = mkdtempSync(join(tmpdir(), "orvelline-old-gold-"));
  const folder = join(home, ".local/share/com.orvelline.pos");
  mkdirSync(folder, { recursive: true });
  const driver = await MemoryDriver.open(join(folder, "orvelline.db"));
  try {
    await runMigrations(driver);
    const settings = new SettingsRepository(driver);
    await settings.set("boutique_profile", { name: "Maison Aurum", currency: "INR", ...profile });
    await settings.set("onboarding_completed", true);
    await settings.set("require_id_for_scrap_purchases", false);
    await settings.set("metal_rates", {
      unit: "g",
      currency: "₹",
      lastUpdated: new Date().toISOString(),
      rates: { "24K": 6500, "22K": 6000 },
    });
  } finally {
    driver.close();
  }
  return home;
}

class Program {
  private constructor(
    readonly home: string,
    private readonly driver: DesktopDriver,
    readonly page: Session,
  ) {}

  static async start(home: string): Promise<Program> {
    const driver = await DesktopDriver.start(
      programEnvironment(home, { ORVELLINE_AUTOMATION_PRINT_TO_PDF: join(home, "printed.pdf") }),
    );
    const page = await driver.newSession();
    await page.navigate("orvelline://app/");
    return new Program(home, driver, page);
  }

  get printed(): string {
    return join(this.home, "printed.pdf");
  }

  /** The first element `script` answers, once it answers one. */
  private async element(what: string, script: string, ...args: string[]): Promise<string> {
    const found = await waitFor(what, async () => {
      const element = await this.page.execute<Record<string, string> | null>(script, ...args);
      return element ?? undefined;
    });
    return found[ELEMENT_KEY];
  }

  /** Clicks what a person would click by its visible text (a button, a tab, a palette row). */
  async click(text: string): Promise<void> {
    const element = await this.element(
      `something labelled ${text}`,
      `return [...document.querySelectorAll("button, [role=option]")].find(
         (b) => b.innerText.trim().split("\\n")[0].trim() === arguments[0] && !b.disabled) ?? null;`,
      text,
    );
    await this.page.click(element);
  }

  async openPalette(): Promise<void> {
    const search = await this.element(
      "the header's search",
      `return [...document.querySelectorAll("header button")].find((b) => b.innerText.includes("Search invoices")) ?? null;`,
    );
    await this.page.click(search);
  }

  /** Types into the field whose label reads `label`. */
  async type(label: string, text: string): Promise<void> {
    const element = await this.element(
      `the field ${label}`,
      `const label = [...document.querySelectorAll("label")].find((l) => l.firstElementChild?.innerText.trim() === arguments[0]);
       return label?.querySelector("input") ?? null;`,
      label,
    );
    await this.page.sendKeys(element, text);
  }

  async tick(): Promise<void> {
    await this.page.click(
      await this.element(
        "the declaration",
        'return document.querySelector("[role=dialog] input[type=checkbox]");',
      ),
    );
  }

  async waitForText(text: string): Promise<void> {
    await waitFor(`the text ${text}`, async () =>
      (await this.page.value<string>("return document.body.innerText")).includes(text) ? true : undefined,
    );
  }

  /** The printed PDF's pages in millimetres and its text, once it is written. */
  async printout(): Promise<{ pages: number[][]; text: string }> {
    const info = await waitFor("the printed PDF", async () => {
      if (!existsSync(this.printed)) return undefined;
      return (await run("pdfinfo", ["-f", "1", "-l", "1000", this.printed])).stdout;
    });
    const pages = [...info.matchAll(/^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts/gm)].map((match) =>
      [match[1], match[2]].map((points) => (Number(points) * 25.4) / 72),
    );
    const text = (await run("pdftotext", ["-layout", this.printed, "-"])).stdout;
    return { pages, text };
  }

  async stop(): Promise<void> {
    await this.page.end().catch(() => undefined);
    await this.driver.stop();
    rmSync(this.home, { recursive: true, force: true });
  }
}

/** One page of the paper, to the point the PDF writer rounds its sizes to (whole points). */
function expectSheets(pages: number[][], [width, height]: number[]): void {
  expect(pages).toHaveLength(1);
  expect(pages[0][0]).toBeCloseTo(width, 0);
  expect(pages[0][1]).toBeCloseTo(height, 0);
}

describe("old-gold papers printed by the desktop program", () => {
  let program: Program | undefined;
  afterEach(async () => {
    await program?.stop();
    program = undefined;
  });

  test.each([
    ["an A4 shop", {}, [210, 297]],
    ["a Letter shop", { paperSize: "Letter" }, [215.9, 279.4]],
  ])("%s prints its certificate alone on one sheet of its paper", async (_shop, profile, paper) => {
    program = await Program.start(await shopHome(profile));
    await program.openPalette();
    await program.click("Create Appraisal");
    await program.click("Issue & Lock Certificate");
    await program.waitForText("Certificate #AP-0001 Locked");
    await program.click("Print Certificate");

    const { pages, text } = await program.printout();
    expectSheets(pages, paper);
    expect(text.toLowerCase()).toContain("jewellery valuation certificate");
    expect(text).toContain("Certificate Reference: #AP-0001");
    expect(text).toContain("Maison Aurum");
    for (const chrome of ["Print Certificate", "Done", "Dashboard"]) expect(text).not.toContain(chrome);
  });

  test("the purchase slip prints with its number, the seller and the payout", async () => {
    program = await Program.start(await shopHome({}));
    await program.click("Stock");
    await program.click("Scrap Register");
    await program.click("Buy Old Gold / Scrap");
    await program.type("Seller Name *", "Ravi Kumar");
    await program.type("Gross (g)", "10.5");
    await program.type("Deduction (g)", "0.75");
    await program.tick();
    await program.click("Issue Purchase Slip & Pay Seller");
    await program.waitForText("Slip #BP-0001 Created");
    await program.click("Print Purchase Slip");

    const { pages, text } = await program.printout();
    expectSheets(pages, [210, 297]);
    expect(text).toContain("BP-0001");
    expect(text).toContain("Ravi Kumar");
    expect(text).toContain("58,500.00");
    expect(text).not.toContain("Issue Purchase Slip");
  });
});
