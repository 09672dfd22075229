// One run of the real desktop program under WebDriver, with its own home folder and database.
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { MemoryDriver } from "../../web/data/memory-driver";
import { DesktopDriver, programEnvironment, repoRoot, Session, waitFor } from "./webdriver";

const SCREENSHOT_DIR = join(repoRoot, "build/test-results/screenshots");
const ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf";

/** A home folder whose data folder holds a database made by `prepare` (on the real schema or not). */
export async function homeWithDatabase(prepare: (driver: MemoryDriver) => Promise<void>): Promise<string> {
  const home = mkdtempSync(join(tmpdir(), "orvelline-page-shell-"));
  const folder = join(home, ".local/share/com.orvelline.pos");
  mkdirSync(folder, { recursive: true });
  await withDatabaseFile(join(folder, "orvelline.db"), prepare);
  return home;
}

export const databasePath = (home: string) => join(home, ".local/share/com.orvelline.pos/orvelline.db");

/** Runs `work` on the database file `file`, opened beside the program (which may be running). */
export async function withDatabaseFile<T>(
  file: string,
  work: (driver: MemoryDriver) => Promise<T>,
): Promise<T> {
  const driver = await MemoryDriver.open(file);
  try {
    return await work(driver);
  } finally {
    driver.close();
  }
}

/** The rows `sql` reads from the database of the run in `home`. */
export const storedRows = (home: string, sql: string): Promise<Record<string, unknown>[]> =>
  withDatabaseFile(databasePath(home), (driver) => driver.query(sql));

/** One run of the program with its own home folder. */
export class ProgramRun {
  private constructor(
    readonly home: string,
    private readonly driver: DesktopDriver,
    readonly page: Session,
  ) {}

  /** Starts the program; `env` adds settings such as where its automation prints go. */
  static async start(home: string, env: NodeJS.ProcessEnv = {}): Promise<ProgramRun> {
    const driver = await DesktopDriver.start(programEnvironment(home, env));
    try {
      const page = await driver.newSession();
      await page.navigate("orvelline://app/");
      return new ProgramRun(home, driver, page);
    } catch (error) {
      // No run to stop later: the driver and the program it started must not outlive the test.
      await driver.stop();
      throw error;
    }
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

  /** Clicks the button whose visible label (or accessible name) is `label`, once it is shown, as a person would. */
  async clickButton(label: string, timeoutMs?: number): Promise<void> {
    // Found and clicked together: while a dialog still slides in, the click lands on its overlay
    // ("element click intercepted") and is tried again, as a person waits for the button.
    await waitFor(
      `a button labelled ${label}`,
      async () => {
        const found = await this.page.execute<Record<string, string> | null>(
          // textContent too: a label drawn in capitals by its style ("Resume" on a toast) has
          // innerText "RESUME".
          `return [...document.querySelectorAll("button")].find(
             (b) => b.innerText.trim() === arguments[0] || b.textContent.trim() === arguments[0] ||
               b.getAttribute("aria-label") === arguments[0]) ?? null;`,
          label,
        );
        if (!found) return undefined;
        await this.page.click(found[ELEMENT_KEY]);
        return true;
      },
      timeoutMs,
    );
  }

  /** Waits until the page shows `text` somewhere. */
  async waitForText(text: string, timeoutMs?: number): Promise<void> {
    await waitFor(
      `the text ${text}`,
      async () =>
        (await this.page.value<string>("return document.body.innerText")).includes(text) ? true : undefined,
      timeoutMs,
    );
  }

  async screenshot(name: string): Promise<void> {
    mkdirSync(SCREENSHOT_DIR, { recursive: true });
    writeFileSync(join(SCREENSHOT_DIR, `${name}.png`), Buffer.from(await this.page.screenshot(), "base64"));
  }

  /** Fills the field whose label starts with `label` by typing into it, once it is shown, as a person would. */
  async type(label: string, text: string, timeoutMs?: number): Promise<void> {
    const found = await waitFor(
      `a field labelled ${label}`,
      async () =>
        (await this.page.execute<Record<string, string> | null>(
          // textContent as written: a label styled in capitals shows its innerText in capitals.
          `const label = [...document.querySelectorAll("label")].find((l) =>
             [l.innerText, l.textContent ?? ""].some((text) => text.trim().startsWith(arguments[0])));
           if (!label) return null;
           return label.querySelector("input, textarea") ?? (label.htmlFor ? document.getElementById(label.htmlFor) : null);`,
          label,
        )) ?? undefined,
      timeoutMs,
    );
    await this.page.sendKeys(found[ELEMENT_KEY], text);
  }

  /** Ends the run; `keepHome` keeps its data folder for the next run. */
  async stop(options: { keepHome?: boolean } = {}): Promise<void> {
    await this.page.end().catch(() => undefined);
    await this.driver.stop();
    if (!options.keepHome) rmSync(this.home, { recursive: true, force: true });
  }
}
