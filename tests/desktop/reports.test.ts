// Report exports in the real desktop program: a report's CSV and the accountant's pack land in
// the Downloads folder and the page says so only once the host has written them; when the
// folder cannot be written the page says the file could not be saved.
import { execFileSync } from "node:child_process";
import { existsSync, mkdirSync, readFileSync, renameSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, describe, expect, test } from "vitest";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { SettingsRepository } from "../../web/data/settings-repository";
import { insertDocument } from "../../web/data/test-fixtures";
import { businessDate } from "../../web/engine/dates";
import { homeWithDatabase, ProgramRun } from "./program-run";

describe("report exports in the desktop program", () => {
  let program: ProgramRun | undefined;
  afterEach(async () => {
    await program?.stop();
    program = undefined;
  });

  test("a CSV and the pack land in Downloads with the saved message; an unwritable folder is reported", async () => {
    const today = businessDate();
    const home = await homeWithDatabase(async (driver) => {
      await runMigrations(driver);
      const settings = new SettingsRepository(driver);
      await settings.set("boutique_profile", { name: "Maison Aurum", currency: "INR" });
      await settings.set("onboarding_completed", true);
      await insertDocument(driver, {
        id: "inv_1",
        number: "INV-0001",
        date: today,
        total_minor: 25_000,
        is_locked: 1,
      });
    });
    const downloads = join(home, "Downloads");
    mkdirSync(downloads, { recursive: true });
    mkdirSync(join(home, ".config"), { recursive: true });
    writeFileSync(join(home, ".config/user-dirs.dirs"), 'XDG_DOWNLOAD_DIR="$HOME/Downloads"\n');
    program = await ProgramRun.start(home);

    await program.clickButton("Reports", 60_000);
    await program.waitForText(`Day-End (Z) Report — ${today}`, 60_000);
    const monthStart = `${today.slice(0, 8)}01`;
    const csv = `day_end_${monthStart}_to_${today}.csv`;
    await program.clickButton("CSV");
    await program.waitForText(`Saved ${csv} to Downloads`, 60_000);
    expect(readFileSync(join(downloads, csv), "utf8")).toContain("Total Net Revenue,250.00");

    const pack = `accountant_pack_${monthStart}_to_${today}.zip`;
    await program.clickButton("Accountant Pack");
    await program.waitForText(`Saved ${pack} to Downloads`, 60_000);
    expect(execFileSync("unzip", ["-t", join(downloads, pack)]).toString()).toContain("No errors detected");

    // The folder gone and a plain file in its place: nothing can be written there.
    renameSync(downloads, join(home, "Downloads-moved"));
    writeFileSync(downloads, "not a folder");
    await program.clickButton("CSV");
    await program.waitForText(`Could not save`, 60_000);
    expect(existsSync(join(home, "Downloads-moved", csv.replace(".csv", " (1).csv")))).toBe(false);
  });
});
