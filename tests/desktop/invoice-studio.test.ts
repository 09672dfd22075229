// The invoice studio in the real desktop program: a piece typed just before the window is
// closed, before the autosave's pause is over, is on the real database file as a draft, and the
// next start offers it again.
import { afterEach, describe, expect, test } from "vitest";
import { MemoryDriver } from "../../web/data/memory-driver";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { SettingsRepository } from "../../web/data/settings-repository";
import { ProgramRun, databasePath, homeWithDatabase } from "./program-run";
import { waitFor } from "./webdriver";

describe("the invoice studio in the desktop program", () => {
  let run: ProgramRun | undefined;
  afterEach(async () => {
    await run?.stop();
    run = undefined;
  });

  test("a piece typed and the window closed at once is stored as a draft before the window goes", async () => {
    const home = await homeWithDatabase(async (driver) => {
      await runMigrations(driver);
      const settings = new SettingsRepository(driver);
      await settings.set("boutique_profile", { name: "Maison Aurum", countryCode: "IN", currency: "INR" });
      await settings.set("onboarding_completed", true);
      await settings.set("metal_rates", {
        unit: "g",
        currency: "₹",
        lastUpdated: new Date().toISOString(),
        rates: { "18K": 6000 },
      });
    });
    run = await ProgramRun.start(home);
    await run.clickButton("New Invoice");
    await waitFor("the studio", async () =>
      (await run!.text("main h1")) === "New invoice" ? true : undefined,
    );
    await run.clickButton("Add piece");
    await run.type("Piece Description", "Desktop Ring");
    await run.type("Gross Wt (g)", "5");
    await run.clickButton("Save piece (Ctrl+Enter)");
    await waitFor(
      "the piece on the bill",
      async () =>
        (await run!.text('section[aria-label="Pieces"]')).includes("Desktop Ring") ? true : undefined,
      60_000,
    );

    // Closed well inside the three seconds the autosave waits for; the window lets the page
    // save before it goes.
    await run.page.closeWindow().catch(() => undefined);
    const drafts = await waitFor("the draft on the database file", async () => {
      const stored = await MemoryDriver.open(databasePath(home));
      try {
        const rows = await stored.query<{ data: string }>(
          "SELECT data FROM documents WHERE status = 'DRAFT';",
        );
        return rows.length > 0 ? rows : undefined;
      } finally {
        stored.close();
      }
    });
    await run.stop({ keepHome: true });
    run = undefined;
    expect(drafts).toHaveLength(1);
    expect(drafts[0].data).toContain("Desktop Ring");

    // Started again, the program offers the draft, and "Resume" opens it with the piece.
    run = await ProgramRun.start(home);
    // The offer stays 8 s; the draft found on the database file is what it offers.
    await run.clickButton("Resume", 60_000);
    await waitFor("the resumed piece", async () =>
      (await run!.text('section[aria-label="Pieces"]')).includes("Desktop Ring") ? true : undefined,
    );
  });
});
