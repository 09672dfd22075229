// The Bill Designer's block panels in the real desktop program, on its SQLite file: a spacer added
// from the catalogue with a height typed past its limit, a block hidden from the layers list, and
// the owner's copy saved with both.
import { afterEach, describe, expect, test } from "vitest";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { SettingsRepository } from "../../web/data/settings-repository";
import type { TemplateDefinition } from "../../web/model/template-definition";
import { homeWithDatabase, ProgramRun, storedRows } from "./program-run";
import { waitFor } from "./webdriver";

const ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf";
const LONG_WAIT = 120_000;

function designerShop(): Promise<string> {
  return homeWithDatabase(async (driver) => {
    await runMigrations(driver);
    const settings = new SettingsRepository(driver);
    await settings.set("boutique_profile", { name: "Maison Aurum", currency: "INR", currencySymbol: "₹" });
    await settings.set("onboarding_completed", true);
  });
}

/** Clicks the element a script finds (null while it is not there yet), as a person would. */
async function clickFound(program: ProgramRun, what: string, find: string, ...args: string[]): Promise<void> {
  await waitFor(
    what,
    async () => {
      const found = await program.page.execute<Record<string, string> | null>(find, ...args);
      if (!found) return undefined;
      await program.page.click(found[ELEMENT_KEY]);
      return true;
    },
    LONG_WAIT,
  );
}

/** The stored template of that name, once its definition satisfies `done`. */
async function storedTemplate(home: string, name: string, done: (def: TemplateDefinition) => boolean) {
  return waitFor(
    `the stored template ${name}`,
    async () => {
      const [row] = await storedRows(home, `SELECT def FROM templates WHERE name = '${name}';`);
      const def = row ? (JSON.parse(String(row.def)) as TemplateDefinition) : undefined;
      return def && done(def) ? def : undefined;
    },
    LONG_WAIT,
  );
}

describe("the block panels in the desktop program", () => {
  let program: ProgramRun | undefined;
  afterEach(async () => {
    await program?.stop();
    program = undefined;
  });

  test("a spacer typed 80 mm high is stored 50 mm high, and a hidden block stays hidden", async () => {
    const home = await designerShop();
    program = await ProgramRun.start(home);
    await program.clickButton("Bill Designer", LONG_WAIT);
    await clickFound(
      program,
      "the Classic Tax Invoice card",
      `return document.querySelector('li[aria-label="Classic Tax Invoice"] h3');`,
    );
    await clickFound(
      program,
      "Customize in the preview",
      `const dialog = [...document.querySelectorAll('[role="dialog"]')].pop();
       return dialog ? [...dialog.querySelectorAll("button")].find((b) => b.textContent.trim() === "Customize") ?? null : null;`,
    );
    // The heading is drawn in capitals: read as written.
    await waitFor(
      "the layers list",
      async () =>
        (await program!.page.value<string>("return document.body.textContent")).includes("Page Blocks (14)")
          ? true
          : undefined,
      LONG_WAIT,
    );

    await program.clickButton("Hide block: Words", LONG_WAIT);
    await program.clickButton("Add", LONG_WAIT);
    await program.clickButton("Add Vertical Spacer", LONG_WAIT);
    await program.waitForText("Type: spacer", LONG_WAIT);
    // The field shows the spacer's 8 mm; a typed 0 makes it 80.
    await program.type("Height (mm)", "0", LONG_WAIT);
    await program.clickButton("Save", LONG_WAIT);
    await program.waitForText('Saved user copy "My Classic Tax Invoice".', LONG_WAIT);

    const def = await storedTemplate(home, "My Classic Tax Invoice", (stored) =>
      stored.blocks.some((block) => block.type === "spacer"),
    );
    expect(def.blocks.find((block) => block.type === "spacer")?.props).toEqual({ heightMm: 50 });
    expect(def.blocks.find((block) => block.id === "words")?.visible).toBe(false);
    expect(def.blocks).toHaveLength(15);
  });
});
