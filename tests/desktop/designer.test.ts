// The Bill Designer in the real desktop program, on its SQLite file: the owner customises a
// built-in bill, and Save stores the owner's own copy while the built-in stays as it was.
import { mkdtempSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, describe, expect, test } from "vitest";
import { ProgramRun, storedRows } from "./program-run";
import { setUpShopDatabase } from "./set-up-shop";
import { waitFor } from "./webdriver";

const ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf";
const LONG_WAIT = 120_000;

/** The gallery's cards: the drawn pages hold lists of their own, so only its direct items. */
const CARDS = `[...document.querySelectorAll('[aria-label="Templates"] > li')]`;
const NAME_FIELD = `document.querySelector('input[aria-label="Template name"]')`;

/** Clicks the element `find` (a script using `args`) answers, found and clicked together. */
async function clickFound(program: ProgramRun, what: string, find: string, ...args: string[]) {
  await waitFor(
    what,
    async () => {
      const found = await program.page.execute<Record<string, string> | null>(
        `const args = arguments; ${find}`,
        ...args,
      );
      if (!found) return undefined;
      // While a panel still draws, the click may land on something over it: tried again.
      await program.page.click(found[ELEMENT_KEY]);
      return true;
    },
    LONG_WAIT,
  );
}

async function nameFieldShows(program: ProgramRun, name: string): Promise<void> {
  await waitFor(
    `the template name ${name}`,
    async () =>
      (await program.page.value<string | null>(`return ${NAME_FIELD}?.value ?? null;`)) === name
        ? true
        : undefined,
    LONG_WAIT,
  );
}

describe("the Bill Designer in the desktop program", () => {
  let program: ProgramRun | undefined;
  afterEach(async () => {
    await program?.stop();
    program = undefined;
  });

  test("the owner restyles and renames a built-in, and Save stores the owner's own copy", async () => {
    const home = mkdtempSync(join(tmpdir(), "orvelline-designer-"));
    await setUpShopDatabase(home);
    program = await ProgramRun.start(home);
    await program.clickButton("Bill Designer", LONG_WAIT);
    const builtins = await waitFor(
      "the twelve built-in cards",
      async () => {
        const names = await program!.page.value<string[]>(
          `return ${CARDS}.map((card) => card.getAttribute("aria-label"));`,
        );
        return names.length === 12 ? names : undefined;
      },
      LONG_WAIT,
    );
    expect(builtins).toContain("Classic Tax Invoice");

    await clickFound(
      program,
      "Customize on the Classic Tax Invoice card",
      `const card = ${CARDS}.find((c) => c.getAttribute("aria-label") === args[0]);
       return card ? [...card.querySelectorAll("button")].find((b) => b.textContent.trim() === "Customize") ?? null : null;`,
      "Classic Tax Invoice",
    );
    await nameFieldShows(program, "Classic Tax Invoice");
    await program.waitForText("Built-in", LONG_WAIT);

    await clickFound(
      program,
      "the Theme tab",
      `return [...document.querySelectorAll('aside[aria-label="Template settings"] [role="tab"]')].find((t) => t.textContent.trim() === "Theme") ?? null;`,
    );
    await program.clickButton("Rose Gold", LONG_WAIT);
    await program.waitForText('You are editing your own copy of "Classic Tax Invoice".', LONG_WAIT);
    await nameFieldShows(program, "My Classic Tax Invoice");

    // Renamed as a person would: the whole name selected, then typed over.
    const nameField = await program.page.execute<Record<string, string>>(`return ${NAME_FIELD};`);
    await program.page.execute("arguments[0].select();", nameField);
    await program.page.sendKeys(nameField[ELEMENT_KEY], "Wedding Season");
    await nameFieldShows(program, "Wedding Season");

    await program.clickButton("Save", LONG_WAIT);
    await program.waitForText('Saved user copy "Wedding Season".', LONG_WAIT);
    await program.screenshot("desktop-designer-editor");
    const sql = `SELECT id, name, base_id, json_extract(def, '$.name') AS def_name,
                 json_extract(def, '$.theme.colors.primary') AS primary_colour
                 FROM templates WHERE archived = 0;`;
    const rows = await waitFor(
      "the stored copy",
      async () => {
        const found = await storedRows(home, sql);
        return found.length > 0 ? found : undefined;
      },
      LONG_WAIT,
    );
    expect(rows).toEqual([
      {
        id: expect.stringMatching(/^tmpl_user_\d+_[0-9a-z]{4}$/),
        name: "Wedding Season",
        base_id: "classic-gst",
        def_name: "Wedding Season",
        primary_colour: "#B76E79",
      },
    ]);

    // Back in the gallery the copy sits beside the built-in it came from.
    await program.clickButton("Back to gallery", LONG_WAIT);
    await waitFor(
      "the copy's card beside the built-in",
      async () => {
        const names = await program!.page.value<string[]>(
          `return ${CARDS}.map((card) => card.getAttribute("aria-label"));`,
        );
        return names.includes("Wedding Season") && names.includes("Classic Tax Invoice") ? true : undefined;
      },
      LONG_WAIT,
    );
  });
});
