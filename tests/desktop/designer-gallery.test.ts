// The Bill Designer in the real desktop program: the gallery draws the built-in and the shop's
// own templates, and a template exported from it lands in Downloads as a file that reads back,
// with the page saying so only once the host has written it.
import { mkdirSync, readFileSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, describe, expect, test } from "vitest";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { SettingsRepository } from "../../web/data/settings-repository";
import { TemplateRepository } from "../../web/data/template-repository";
import { importTemplateFile } from "../../web/designer/template-file";
import { getBuiltinTemplate } from "../../web/print/builtin-templates";
import { homeWithDatabase, ProgramRun } from "./program-run";

describe("the Bill Designer in the desktop program", () => {
  let program: ProgramRun | undefined;
  afterEach(async () => {
    await program?.stop();
    program = undefined;
  });

  test("the gallery shows the shop's template and its export lands in Downloads", async () => {
    const home = await homeWithDatabase(async (driver) => {
      await runMigrations(driver);
      const settings = new SettingsRepository(driver);
      await settings.set("boutique_profile", {
        name: "Maison Aurum",
        currency: "INR",
        taxRegime: "india_gst",
      });
      await settings.set("onboarding_completed", true);
      await new TemplateRepository(driver).create({
        name: "Festive Gold",
        def: getBuiltinTemplate("heritage-traditional"),
        baseId: "heritage-traditional",
      });
    });
    const downloads = join(home, "Downloads");
    mkdirSync(downloads, { recursive: true });
    mkdirSync(join(home, ".config"), { recursive: true });
    writeFileSync(join(home, ".config/user-dirs.dirs"), 'XDG_DOWNLOAD_DIR="$HOME/Downloads"\n');
    program = await ProgramRun.start(home);

    await program.clickButton("Bill Designer", 60_000);
    await program.waitForText("Pick a ready-made bill style, then customise it to match your shop.", 60_000);
    await program.waitForText("Festive Gold", 60_000);
    await program.waitForText("Thermal Receipt (58/80 mm)");
    await program.screenshot("desktop-designer-gallery");

    await program.clickButton("Actions for Festive Gold");
    await program.clickButton("Export");
    await program.waitForText("Template exported: Festive Gold.ovtemplate", 60_000);
    const text = readFileSync(join(downloads, "Festive Gold.ovtemplate"), "utf8");
    const imported = await importTemplateFile(text);
    expect(imported).toMatchObject({ ok: true, warnings: [], def: { name: "Festive Gold" } });
    expect(imported.checksumMismatch).toBe(false);
  });
});
