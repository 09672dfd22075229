// The workshop in the real desktop program, on its SQLite file: a bespoke order whose deposit goes
// with its draft invoice, a layaway paid in instalments and completed into a paid invoice, and a
// client's ring repaired and collected without touching the shop's stock.
import { afterEach, describe, expect, test } from "vitest";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { SettingsRepository } from "../../web/data/settings-repository";
import { StockRepository } from "../../web/data/stock-repository";
import { homeWithDatabase, ProgramRun, storedRows } from "./program-run";
import { waitFor } from "./webdriver";

const ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf";
const LONG_WAIT = 120_000;

/** The dialog on top, the one a person is working in. */
const TOP_DIALOG = `const scope = [...document.querySelectorAll('[role="dialog"]')].pop() ?? document.body;`;

/** Waits until the top dialog's text (as written, whatever case it is drawn in) matches `shown`. */
async function dialogShows(program: ProgramRun, shown: RegExp): Promise<void> {
  await waitFor(
    `the dialog to show ${shown}`,
    async () =>
      shown.test(await program.page.value<string>(`${TOP_DIALOG} return scope.textContent;`))
        ? true
        : undefined,
    LONG_WAIT,
  );
}

/** A shop that is set up, with a 1,000.00 pendant in stock. */
function workshopShop(): Promise<string> {
  return homeWithDatabase(async (driver) => {
    await runMigrations(driver);
    const settings = new SettingsRepository(driver);
    await settings.set("boutique_profile", { name: "Maison Aurum", currency: "INR", currencySymbol: "₹" });
    await settings.set("onboarding_completed", true);
    await new StockRepository(driver).create({
      tag: "TAG-9",
      name: "Pendant",
      purity: "22K",
      metal_type: "gold",
      fixed_price_minor: 100_000,
    });
  });
}

/** The rows of `sql` once they are `expected`: the screen's writes settle after its toast. */
async function storedRowsBecome(home: string, sql: string, expected: Record<string, unknown>[]) {
  await waitFor(
    `rows of ${sql}`,
    async () => {
      const rows = await storedRows(home, sql);
      return JSON.stringify(rows) === JSON.stringify(expected) ? rows : undefined;
    },
    LONG_WAIT,
  );
}

/** The element in the top dialog that `find` (a script using `scope` and `args`) answers, once there. */
async function elementInDialog(program: ProgramRun, what: string, find: string, ...args: string[]) {
  const found = await waitFor(
    what,
    async () =>
      (await program.page.execute<Record<string, string> | null>(
        `${TOP_DIALOG} const args = arguments; ${find}`,
        ...args,
      )) ?? undefined,
    LONG_WAIT,
  );
  return found[ELEMENT_KEY];
}

/** The field of the top dialog labelled `label` (its label's start, or its accessible name). */
const FIELD = `
  const label = [...scope.querySelectorAll("label")].find((l) => l.textContent.trim().startsWith(args[0]));
  const field = label ? label.querySelector("input, textarea, select") ?? (label.htmlFor ? document.getElementById(label.htmlFor) : null) : null;
  return field ?? scope.querySelector('[aria-label="' + args[0] + '"]');`;

async function fill(program: ProgramRun, label: string, text: string): Promise<void> {
  const field = await elementInDialog(program, `a field labelled ${label}`, FIELD, label);
  // Whatever the field held is replaced, as a person selecting it all and typing would.
  await program.page.execute("arguments[0].select();", { [ELEMENT_KEY]: field });
  await program.page.sendKeys(field, text);
}

/** Picks the option whose text starts with `option` in the select labelled `label`. */
async function choose(program: ProgramRun, label: string, option: string): Promise<void> {
  const select = await elementInDialog(program, `a select labelled ${label}`, FIELD, label);
  const found = await waitFor(
    `the option ${option}`,
    async () =>
      (await program.page.execute<Record<string, string> | null>(
        "return [...arguments[0].options].find((o) => o.textContent.trim().startsWith(arguments[1])) ?? null;",
        { [ELEMENT_KEY]: select },
        option,
      )) ?? undefined,
    LONG_WAIT,
  );
  await program.page.click(found[ELEMENT_KEY]);
}

/**
 * Clicks the button of the top dialog whose text is `text`. Found and clicked together: while a
 * dialog still slides in the click lands on its overlay and is tried again.
 */
async function press(program: ProgramRun, text: string): Promise<void> {
  await waitFor(
    `a button ${text} in the dialog`,
    async () => {
      const button = await program.page.execute<Record<string, string> | null>(
        `${TOP_DIALOG} return [...scope.querySelectorAll("button")].find((b) => b.textContent.trim() === arguments[0]) ?? null;`,
        text,
      );
      if (!button) return undefined;
      await program.page.click(button[ELEMENT_KEY]);
      return true;
    },
    LONG_WAIT,
  );
}

/** Opens the board's card of job `number`. */
async function openCard(program: ProgramRun, number: string): Promise<void> {
  const card = await elementInDialog(
    program,
    `the card of ${number}`,
    `return [...document.querySelectorAll('article[aria-label="Job ' + args[0] + '"] button')].find((b) => b.textContent.includes(args[0])) ?? null;`,
    number,
  );
  await program.page.click(card);
}

async function recordPayment(program: ProgramRun, button: string, number: string, amount: string) {
  await press(program, button);
  await program.waitForText(`Record Payment — ${number}`, LONG_WAIT);
  await fill(program, "Amount", amount);
  await press(program, "Record Payment");
  await waitFor(
    "the payment dialog to close",
    async () =>
      (await program.page.value<string>("return document.body.innerText")).includes(
        `Record Payment — ${number}`,
      )
        ? undefined
        : true,
    LONG_WAIT,
  );
}

async function openWorkshop(program: ProgramRun): Promise<void> {
  await program.clickButton("Orders & Repairs", LONG_WAIT);
  await program.waitForText("Orders & Workshop Pipeline", LONG_WAIT);
}

describe("the workshop in the desktop program", () => {
  let program: ProgramRun | undefined;
  afterEach(async () => {
    await program?.stop();
    program = undefined;
  });

  test("an order's deposit goes with its draft invoice to the studio", async () => {
    const home = await workshopShop();
    program = await ProgramRun.start(home);
    await openWorkshop(program);
    await program.clickButton("New Custom Order");
    await fill(program, "Name *", "Asha Rao");
    await fill(
      program,
      "Design Brief (Client Vision, Notes, Instructions) *",
      "Leaf ring with a pear emerald",
    );
    await fill(program, "Quoted Price *", "1000");
    await press(program, "Create & Issue Order");
    await program.waitForText("Custom order OR-0001 created.", LONG_WAIT);

    await openCard(program, "OR-0001");
    await recordPayment(program, "Record Deposit Payment", "OR-0001", "300");
    await dialogShows(program, /Deposits Paid\s*₹300\.00/);
    await dialogShows(program, /Balance Due\s*₹700\.00/);
    await choose(program, "Status", "Completed");
    await press(program, "Update Status");
    await program.waitForText("Status updated to Completed", LONG_WAIT);
    await press(program, "Create Invoice");
    await program.waitForText("Draft invoice generated with transferred deposit.", LONG_WAIT);
    await program.waitForText("Invoice Studio", LONG_WAIT);
    await storedRowsBecome(
      home,
      "SELECT status, paid_minor, balance_due_minor FROM documents WHERE type = 'INVOICE';",
      [{ status: "DRAFT", paid_minor: 30_000, balance_due_minor: 70_000 }],
    );
  });

  test("a layaway paid in three instalments completes into a paid invoice that sells the piece", async () => {
    const home = await workshopShop();
    program = await ProgramRun.start(home);
    await openWorkshop(program);
    await program.clickButton("New Layaway");
    await fill(program, "Name *", "Meera Iyer");
    await choose(program, "Stock piece", "TAG-9 - Pendant");
    await press(program, "Add Piece");
    await press(program, "Issue Layaway Agreement");
    await program.waitForText("Layaway agreement LY-0001 created.", LONG_WAIT);
    await storedRowsBecome(home, "SELECT status FROM stock_items WHERE tag = 'TAG-9';", [
      { status: "on_hold" },
    ]);

    await openCard(program, "LY-0001");
    for (const amount of ["333.33", "333.33", "333.34"]) {
      await recordPayment(program, "Record Instalment Payment", "LY-0001", amount);
    }
    await press(program, "Complete & Issue Invoice");
    await program.waitForText("Layaway completed! Sales invoice", LONG_WAIT);

    // The agreement is completed last: once that is stored, so is everything before it.
    await storedRowsBecome(home, "SELECT status FROM documents WHERE type = 'LAYAWAY';", [
      { status: "COMPLETED" },
    ]);
    const [invoice] = await storedRows(
      home,
      "SELECT id, number, status, balance_due_minor FROM documents WHERE type = 'INVOICE';",
    );
    expect(invoice).toMatchObject({ status: "PAID", balance_due_minor: 0 });
    expect(
      await storedRows(
        home,
        `SELECT kind, amount_minor FROM payments WHERE document_id = '${String(invoice.id)}';`,
      ),
    ).toEqual([{ kind: "deposit_applied", amount_minor: 100_000 }]);
    expect(await storedRows(home, "SELECT status, status_ref FROM stock_items WHERE tag = 'TAG-9';")).toEqual(
      [{ status: "sold", status_ref: invoice.number }],
    );
  });

  test("a client's ring is repaired and collected into a draft invoice; the shop's stock is untouched", async () => {
    const home = await workshopShop();
    const stockSql =
      "SELECT (SELECT COUNT(*) FROM stock_items) AS items, (SELECT COUNT(*) FROM stock_events) AS events;";
    const stockBefore = await storedRows(home, stockSql);
    program = await ProgramRun.start(home);
    await openWorkshop(program);
    await program.clickButton("New Repair Intake");
    await fill(program, "Name *", "Asha Rao");
    await fill(program, "Item Description", "Client's gold ring");
    await press(program, "Resize");
    await press(program, "Other");
    await fill(program, "Specify Other Work", "re-tip claws");
    await press(program, "Issue Repair Ticket");
    await program.waitForText("Repair ticket RP-0001 created.", LONG_WAIT);

    await openCard(program, "RP-0001");
    await recordPayment(program, "Record Deposit", "RP-0001", "50");
    await dialogShows(program, /Deposits Paid\s*₹50\.00/);
    await choose(program, "Status", "Ready");
    await press(program, "Update Status");
    await program.waitForText("Status updated to Ready for Collection", LONG_WAIT);
    await press(program, "Collect & Create Invoice");
    await fill(program, "Final Repair Cost *", "120");
    await dialogShows(program, /Remaining to Pay on Collection:\s*₹?70\.00/);
    await press(program, "Complete & Open Invoice");
    await program.waitForText(
      "Repair collected! Draft invoice created with transferred deposits.",
      LONG_WAIT,
    );
    await storedRowsBecome(
      home,
      "SELECT status, total_minor, paid_minor FROM documents WHERE type = 'INVOICE';",
      [{ status: "DRAFT", total_minor: 12_000, paid_minor: 5_000 }],
    );
    expect(await storedRows(home, stockSql)).toEqual(stockBefore);
  });
});
