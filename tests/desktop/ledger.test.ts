// The sales ledger and the client directory in the real desktop program, on its SQLite file:
// a bill found and part-paid, its receipt printed alone through the desktop print road (captured
// as PDF), and the customer's record opened and saved.
import { join } from "node:path";
import { afterEach, describe, expect, test } from "vitest";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { SettingsRepository } from "../../web/data/settings-repository";
import { insertCustomer, insertDocument } from "../../web/data/test-fixtures";
import { printedPdf } from "./printout";
import { homeWithDatabase, ProgramRun, storedRows } from "./program-run";

const ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf";

/** Meera Kapoor's unpaid bill of 1,000.00 and a paid one of another customer. */
function shopWithBills(): Promise<string> {
  return homeWithDatabase(async (driver) => {
    await runMigrations(driver);
    const settings = new SettingsRepository(driver);
    await settings.set("boutique_profile", { name: "Maison Aurum", currency: "INR", countryCode: "IN" });
    await settings.set("onboarding_completed", true);
    await insertCustomer(driver, {
      id: "meera",
      name: "Meera Kapoor",
      phone: "+91 98200 12345",
      country: "IN",
    });
    await insertDocument(driver, {
      id: "inv_42",
      number: "INV/2026/0042",
      customer_id: "meera",
      customer_snapshot: JSON.stringify({ name: "Meera Kapoor" }),
      date: "2026-05-02",
      total_minor: 100_000,
      is_locked: 1,
    });
    await insertDocument(driver, {
      id: "inv_43",
      number: "INV/2026/0043",
      date: "2026-05-03",
      total_minor: 5_000,
      paid_minor: 5_000,
      status: "PAID",
      is_locked: 1,
    });
  });
}

/**
 * Clicks, as a person would, the last element matching `css` whose text holds `text`, within the
 * last element matching `within` (the dialog on top, its footer's button).
 */
async function clickWithText(program: ProgramRun, css: string, text: string, within = "body"): Promise<void> {
  await program.waitForText(text, 60_000);
  const found = await program.page.execute<Record<string, string> | null>(
    `const scope = [...document.querySelectorAll(arguments[2])].pop();
     return [...(scope?.querySelectorAll(arguments[0]) ?? [])].filter((e) => e.innerText.includes(arguments[1])).pop() ?? null;`,
    css,
    text,
    within,
  );
  if (!found) throw new Error(`No ${css} showing ${text} in ${within}`);
  await program.page.click(found[ELEMENT_KEY]);
}

describe("the ledger and the client directory in the desktop program", () => {
  let program: ProgramRun | undefined;
  afterEach(async () => {
    await program?.stop();
    program = undefined;
  });

  test("a bill found by its customer is part-paid and its receipt prints alone; the customer is saved", async () => {
    const home = await shopWithBills();
    const pdf = join(home, "printed.pdf");
    program = await ProgramRun.start(home, { ORVELLINE_AUTOMATION_PRINT_TO_PDF: pdf });
    await program.clickButton("Sales", 60_000);
    await program.waitForText("INV/2026/0043", 60_000);

    const search = await program.page.findElement('input[placeholder="Search number, client, phone..."]');
    await program.page.sendKeys(search, "Meera");
    await clickWithText(program, "tbody td", "INV/2026/0042");
    await program.clickButton("Record payment", 60_000);
    await program.clickButton("50%");
    await clickWithText(program, "button", "Record Payment", '[role="dialog"]');
    await program.waitForText("Payment recorded successfully", 60_000);
    // The drawer's summary now counts the payment.
    await program.waitForText("₹500.00", 60_000);

    await clickWithText(program, "button", "Print Receipt", '[role="dialog"]');
    await program.waitForText("OFFICIAL PAYMENT RECEIPT", 60_000);
    await clickWithText(program, "button", "Print Receipt", '[role="dialog"]');
    const { pages, text } = await printedPdf(pdf);
    expect(pages).toHaveLength(1);
    for (const shown of ["OFFICIAL PAYMENT RECEIPT", "RCT-0001", "INV/2026/0042", "Meera Kapoor", "500.00"]) {
      expect(text).toContain(shown);
    }
    // The receipt alone: none of the ledger, drawer or dialog around it.
    for (const chrome of ["Outstanding", "Record payment", "Payments Timeline", "Close"]) {
      expect(text).not.toContain(chrome);
    }
    await clickWithText(program, "button", "Close", '[role="dialog"]');
    await program.clickButton("Close"); // the bill's drawer

    await program.clickButton("Customers", 60_000);
    await clickWithText(program, "tbody td", "Meera Kapoor");
    await program.type("Email Address", "meera@kapoor.example", 60_000);
    await program.clickButton("Save Customer");
    await program.waitForText("Customer updated.", 60_000);
    await program.stop({ keepHome: true });
    program = undefined;

    expect(await storedRows(home, "SELECT method, amount_minor, receipt_number FROM payments;")).toEqual([
      { method: "CASH", amount_minor: 50_000, receipt_number: "RCT-0001" },
    ]);
    expect(await storedRows(home, "SELECT email FROM customers WHERE id = 'meera';")).toEqual([
      { email: "meera@kapoor.example" },
    ]);
  });
});
