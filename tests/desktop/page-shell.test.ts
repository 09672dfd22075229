// The page's shell in the real desktop program, on the real database file: the same start-up,
// sidebar and screens as the browser preview, with the data the database holds.
import { afterEach, describe, expect, test } from "vitest";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { MemoryDriver } from "../../web/data/memory-driver";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { SettingsRepository } from "../../web/data/settings-repository";
import { DesktopDriver, programEnvironment, repoRoot, Session, waitFor } from "./webdriver";

const SCREENSHOT_DIR = join(repoRoot, "build/test-results/screenshots");
const WINDOW_SIZES = [
  { width: 1360, height: 860 },
  { width: 1100, height: 720 },
];
const ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf";

/** A home folder whose data folder holds a database made by `prepare` (on the real schema or not). */
async function homeWithDatabase(prepare: (driver: MemoryDriver) => Promise<void>): Promise<string> {
  const home = mkdtempSync(join(tmpdir(), "orvelline-page-shell-"));
  const folder = join(home, ".local/share/com.orvelline.pos");
  mkdirSync(folder, { recursive: true });
  const driver = await MemoryDriver.open(join(folder, "orvelline.db"));
  try {
    await prepare(driver);
  } finally {
    driver.close();
  }
  return home;
}

const databasePath = (home: string) => join(home, ".local/share/com.orvelline.pos/orvelline.db");

/** One run of the program with its own home folder. */
class ProgramRun {
  private constructor(
    readonly home: string,
    private readonly driver: DesktopDriver,
    readonly page: Session,
  ) {}

  static async start(home: string): Promise<ProgramRun> {
    const driver = await DesktopDriver.start(programEnvironment(home));
    const page = await driver.newSession();
    await page.navigate("orvelline://app/");
    return new ProgramRun(home, driver, page);
  }

  /** The visible text of the first element matching `css`, once there is one. */
  text(css: string, timeoutMs?: number): Promise<string> {
    return waitFor(
      `an element ${css}`,
      async () =>
        // The page answers null for "not there yet"; waitFor keeps polling on undefined.
        (await this.page.value<string | null>(
          "const found = document.querySelector(args[0]); return found ? found.innerText.trim() : null;",
          css,
        )) ?? undefined,
      timeoutMs,
    );
  }

  /** Clicks the button whose visible label (or accessible name) is `label`, as a person would. */
  async clickButton(label: string): Promise<void> {
    const found = await this.page.execute<Record<string, string> | null>(
      `return [...document.querySelectorAll("button")].find(
         (b) => b.innerText.trim() === arguments[0] || b.getAttribute("aria-label") === arguments[0]) ?? null;`,
      label,
    );
    if (!found) throw new Error(`No button labelled ${label}`);
    await this.page.click(found[ELEMENT_KEY]);
  }

  async screenshot(name: string): Promise<void> {
    mkdirSync(SCREENSHOT_DIR, { recursive: true });
    writeFileSync(join(SCREENSHOT_DIR, `${name}.png`), Buffer.from(await this.page.screenshot(), "base64"));
  }

  async stop(): Promise<void> {
    await this.page.end().catch(() => undefined);
    await this.driver.stop();
    rmSync(this.home, { recursive: true, force: true });
  }
}

describe("the page shell in the desktop program", () => {
  let run: ProgramRun | undefined;
  afterEach(async () => {
    await run?.stop();
    run = undefined;
  });

  test("starts on the real database with its profile and rates, without the preview banner", async () => {
    const home = await homeWithDatabase(async (driver) => {
      await runMigrations(driver);
      const settings = new SettingsRepository(driver);
      await settings.set("boutique_profile", { name: "Maison Aurum", currency: "EUR" });
      await settings.set("onboarding_completed", true);
      await settings.set("metal_rates", {
        unit: "g",
        currency: "€",
        lastUpdated: new Date().toISOString(),
        rates: { "24K": 72.5 },
      });
    });
    run = await ProgramRun.start(home);
    expect(await run.text('nav[aria-label="Main Navigation"] span[title]')).toBe("Maison Aurum");
    expect(await run.text("header h1")).toBe("Dashboard");
    expect(await run.text('nav[aria-label="Main Navigation"] .font-mono')).toBe("€72.50 / g");
    expect(await run.page.value<string>("return document.body.innerText")).not.toContain("browser preview");

    for (const size of WINDOW_SIZES) {
      await run.page.setWindowRect(size);
      const tag = `${size.width}x${size.height}`;
      for (const [label, title] of [
        ["Dashboard", "Dashboard"],
        ["Sales", "Sales & Invoices Ledger"],
        ["Stock", "Stock & Inventory"],
        ["Customers", "Client Directory"],
        ["Orders & Repairs", "Orders & Repairs Pipeline"],
        ["Reports", "Financial & Inventory Reports"],
        ["Bill Designer", "Bill Designer"],
        ["Settings", "Settings & Configuration"],
        ["New Invoice", "Invoice Studio"],
      ]) {
        await run.clickButton(label);
        await waitFor(`the ${title} header`, async () =>
          (await run!.text("header h1")) === title ? true : undefined,
        );
        await run.screenshot(`desktop-${tag}-${label.replace(/\W+/g, "-").toLowerCase()}`);
      }
    }
  });

  test("a database whose migrations fail shows Database Failed to Start, and Retry recovers once it is mended", async () => {
    const home = await homeWithDatabase(async (driver) => {
      await driver.exec(
        "CREATE TABLE schema_migrations (version INTEGER PRIMARY KEY, applied_at TEXT NOT NULL, name TEXT NOT NULL);",
      );
      await driver.exec(
        "INSERT INTO schema_migrations VALUES (1, '2020-01-01T00:00:00Z', 'a_foreign_schema');",
      );
    });
    run = await ProgramRun.start(home);
    expect(await run.text('[role="alert"] h1')).toBe("Database Failed to Start");
    expect(await run.text('[role="alert"] pre')).toContain(
      'version 1 was previously applied as "a_foreign_schema"',
    );
    await run.screenshot("desktop-startup-error");

    // The shop's support removes the foreign record while the program waits on its error card.
    const mend = await MemoryDriver.open(databasePath(home));
    await mend.exec("DELETE FROM schema_migrations;");
    mend.close();

    await run.clickButton("Retry Connection");
    expect(await run.text("header h1")).toBe("Dashboard");
  });
});
