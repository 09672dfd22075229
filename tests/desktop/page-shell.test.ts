// The page's shell in the real desktop program, on the real database file: the same start-up,
// sidebar and screens as the browser preview, with the data the database holds.
import { afterEach, describe, expect, test } from "vitest";
import { MemoryDriver } from "../../web/data/memory-driver";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { SettingsRepository } from "../../web/data/settings-repository";
import { databasePath, homeWithDatabase, ProgramRun } from "./program-run";
import { waitFor } from "./webdriver";

const WINDOW_SIZES = [
  { width: 1600, height: 1000 },
  { width: 1360, height: 860 },
  { width: 1100, height: 720 },
];

describe("the page shell in the desktop program", () => {
  let run: ProgramRun | undefined;
  afterEach(async () => {
    await run?.stop();
    run = undefined;
  });

  test(
    "starts on the real database with its profile and rates, without the preview banner",
    { timeout: 180_000 },
    async () => {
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
    },
  );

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
