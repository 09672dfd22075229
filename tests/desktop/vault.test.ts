// The backup vault in the real desktop program: a backup made through the Vault tab and the
// native save dialog, verified and restored through the native open dialog. The restore brings
// the shop back to the backup's moment (a bill made after it is gone) and keeps the replaced
// database as a safety copy; the window keeps painting while the backup is made off its thread.
import { randomBytes } from "node:crypto";
import { mkdirSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, describe, expect, test } from "vitest";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { SettingsRepository } from "../../web/data/settings-repository";
import { insertDocument } from "../../web/data/test-fixtures";
import { databasePath, homeWithDatabase, ProgramRun, withDatabaseFile } from "./program-run";
import { waitFor } from "./webdriver";
import { typeInto } from "./x-keyboard";

const PASSPHRASE = "Gold vault 2026";
const LONG_WAIT = 120_000;

/**
 * A set-up shop with some 32 MB of other records, so that making its backup takes a while, as
 * a shop's years of data do.
 */
function shopWithYearsOfData(): Promise<string> {
  return homeWithDatabase(async (driver) => {
    await runMigrations(driver);
    const settings = new SettingsRepository(driver);
    await settings.set("boutique_profile", { name: "Maison Aurum", currency: "INR", countryCode: "IN" });
    await settings.set("onboarding_completed", true);
    await driver.exec("CREATE TABLE archive_records (id INTEGER PRIMARY KEY, body BLOB NOT NULL);");
    for (let id = 1; id <= 32; id += 1) {
      await driver.exec("INSERT INTO archive_records (id, body) VALUES (?, ?);", [
        id,
        randomBytes(1_048_576),
      ]);
    }
  });
}

const invoiceNumbers = (file: string) =>
  withDatabaseFile(file, async (driver) =>
    (await driver.query<{ number: string }>("SELECT number FROM documents ORDER BY number;")).map(
      (row) => row.number,
    ),
  );

/** The page's own animation counter: a tick every 50 ms, as a spinner's timer would. */
const START_TICKING = "window.ticks = 0; setInterval(() => (window.ticks += 1), 50); return null;";

interface BusySample {
  busy: boolean;
  ticks: number;
}

/**
 * Reads the page while the backup runs, until its busy bar is gone. Each answer travels through
 * the program's window, so answers that come while the bar still shows are answers from a window
 * that is not held up by the backup.
 */
async function sampleWhileBusy(program: ProgramRun, timeoutMs: number): Promise<BusySample[]> {
  const samples: BusySample[] = [];
  await waitFor(
    "the backup to end",
    async () => {
      const sample = await program.page.execute<BusySample>(
        "return { busy: document.querySelector('[role=\"progressbar\"]') !== null, ticks: window.ticks };",
      );
      samples.push(sample);
      return sample.busy ? undefined : true;
    },
    timeoutMs,
  );
  return samples.filter((sample) => sample.busy);
}

describe("the backup vault in the desktop program", () => {
  let program: ProgramRun | undefined;
  afterEach(async () => {
    await program?.stop();
    program = undefined;
  });

  test("a backup made, a bill added, the backup verified and restored: the bill is gone and the replaced database kept", async () => {
    const home = await shopWithYearsOfData();
    const documents = join(home, "Documents");
    mkdirSync(documents, { recursive: true });
    mkdirSync(join(home, ".config"), { recursive: true });
    writeFileSync(join(home, ".config/user-dirs.dirs"), 'XDG_DOCUMENTS_DIR="$HOME/Documents"\n');
    const backup = join(documents, "maison-aurum.ovbackup");
    program = await ProgramRun.start(home);

    await program.clickButton("Settings", LONG_WAIT);
    await program.clickButton("Vault & Backup", LONG_WAIT);
    await program.waitForText("Vault Backup Overdue / Missing", LONG_WAIT);
    await program.page.execute(START_TICKING);

    await program.clickButton("Back Up Now");
    await program.type("Vault Passphrase (min 8 characters)", PASSPHRASE, LONG_WAIT);
    await program.type("Confirm Passphrase", PASSPHRASE);
    await program.clickButton("Create Encrypted Backup");
    await typeInto("Save", { key: "ctrl+a" }, { text: backup }, { key: "Return" });
    // From here the host makes the backup on its worker thread while the window goes on.
    const busy = await sampleWhileBusy(program, LONG_WAIT);
    // A window held up by the backup answers once or twice around the dialog's closing and then
    // not until the backup has ended.
    expect(busy.length).toBeGreaterThan(3);
    expect(busy.at(-1)!.ticks).toBeGreaterThan(busy[0].ticks);
    await program.waitForText("Encrypted backup (.ovbackup) created successfully.", LONG_WAIT);
    await program.waitForText("Vault Backed Up Today", LONG_WAIT);

    // A bill made after the backup.
    await withDatabaseFile(databasePath(home), (driver) =>
      insertDocument(driver, { id: "inv_after", number: "INV-0099", total_minor: 75_000, is_locked: 1 }),
    );

    await program.clickButton("Restore Vault");
    await program.clickButton("Browse", LONG_WAIT);
    await typeInto("Open", { key: "ctrl+l" }, { text: backup }, { key: "Return" });
    await waitFor(
      "the chosen backup in the dialog",
      async () =>
        (await program?.page.value<boolean>(
          "return [...document.querySelectorAll('input')].some((input) => input.value === args[0]);",
          backup,
        ))
          ? true
          : undefined,
      LONG_WAIT,
    );
    await program.type("Decryption Passphrase", PASSPHRASE);
    await program.clickButton("Verify Archive");
    await program.waitForText("Archive Integrity Verified (PRAGMA quick_check: ok)", LONG_WAIT);
    const verified = await program.text('[role="dialog"]');
    expect(verified).toContain("Boutique: Maison Aurum");
    // The archive's own count: the bill added since is not in it.
    expect(verified).toContain("Invoices: 0");

    await program.type("Type RESTORE to confirm:", "RESTORE");
    await program.page.execute("window.beforeRestore = true; return null;");
    await program.clickButton("Confirm & Restore Vault");
    await program.waitForText("Vault restored successfully! Safety rollback saved at:", LONG_WAIT);
    // The page reloads itself on the restored database and opens on the shell again.
    await waitFor(
      "the page to reload",
      async () =>
        (await program?.page.value<boolean>("return window.beforeRestore === true;")) ? undefined : true,
      LONG_WAIT,
    );
    await program.waitForText("Settings", LONG_WAIT);

    expect(await invoiceNumbers(databasePath(home))).toEqual([]);
    const safetyCopies = readdirSync(join(home, ".local/share/com.orvelline.pos")).filter((name) =>
      /^orvelline\.db\.pre-restore-\d+(-\d+)?\.bak$/.test(name),
    );
    expect(safetyCopies).toHaveLength(1);
    // Nothing is lost: the replaced database, with the bill, is the safety copy.
    expect(await invoiceNumbers(join(home, ".local/share/com.orvelline.pos", safetyCopies[0]))).toEqual([
      "INV-0099",
    ]);
  });
});
