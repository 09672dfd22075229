// The day's till in the real desktop program: a cash sale and old gold bought for cash at the
// counter, then the day closed with what is really in the drawer. The seller's payout leaves the
// till, so the Z report expects it gone and a true count matches.
import { afterEach, describe, expect, test } from "vitest";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { SettingsRepository } from "../../web/data/settings-repository";
import { businessDate } from "../../web/engine/dates";
import { issueDocument } from "../../web/sales/issue-document";
import { fixedLine, pricedDraft } from "../../web/sales/test-documents";
import { homeWithDatabase, ProgramRun, storedRows } from "./program-run";

/** End, then Backspace enough times to empty what a money field already holds. */
const CLEAR = `\uE010${"\uE003".repeat(16)}`;

describe("the day-end till in the desktop program", () => {
  let program: ProgramRun | undefined;
  afterEach(async () => {
    await program?.stop();
    program = undefined;
  });

  test("after a cash sale and old gold bought for cash, the true count closes the day matched", async () => {
    const today = businessDate();
    const home = await homeWithDatabase(async (driver) => {
      await runMigrations(driver);
      const settings = new SettingsRepository(driver);
      await settings.set("boutique_profile", { name: "Maison Aurum", currency: "INR", countryCode: "IN" });
      await settings.set("onboarding_completed", true);
      await settings.set("require_id_for_scrap_purchases", false);
      await settings.set("metal_rates", {
        unit: "g",
        currency: "₹",
        lastUpdated: new Date().toISOString(),
        rates: { "24K": 6500, "22K": 6000 },
      });
      // 1,00,000.00 and 3 % GST, paid in cash: 1,03,000.00 into the till.
      await issueDocument(
        pricedDraft({ id: "inv_cash", issueDate: today, lines: [fixedLine("ring", 100_000)] }),
        { paymentAtIssue: { amountMinor: 10_300_000, method: "CASH" } },
        driver,
      );
    });
    program = await ProgramRun.start(home);

    // 9.75 g of 22K at 6,000.00: 58,500.00 handed to the seller from the till.
    await program.clickButton("Stock", 60_000);
    await program.clickButton("Scrap Register", 60_000);
    await program.clickButton("Buy Old Gold / Scrap");
    await program.type("Seller Name *", "Ravi Kumar");
    await program.type("Gross (g)", "10.5");
    await program.type("Deduction (g)", "0.75");
    await program.page.click(await program.page.findElement("[role=dialog] input[type=checkbox]"));
    await program.clickButton("Issue Purchase Slip & Pay Seller");
    await program.waitForText("Slip #BP-0001 Created", 60_000);
    await program.clickButton("Done");

    await program.clickButton("Reports", 60_000);
    await program.waitForText(`Day-End (Z) Report — ${today}`, 60_000);
    await program.waitForText("Cash Paid for Old Gold");
    await program.clickButton("Close Day (Z-Report)");
    // 5,000.00 float + 1,03,000.00 - 58,500.00 = 49,500.00 counted in the drawer.
    await program.type("Opening Cash Float", `${CLEAR}5000`);
    await program.type("Physical Counted Cash", `${CLEAR}49500`);
    await program.waitForText("Variance: ₹0.00");
    await program.clickButton("Confirm & Lock Day-End");
    await program.waitForText("Closed as ZR-", 60_000);
    const drawer = await program.text("section[aria-label='Cash Drawer Reconciliation']");
    expect(drawer).toMatch(/Cash Paid for Old Gold\s+-₹58,500\.00/);
    expect(drawer).toContain("₹0.00 (matched)");

    const [closed] = await storedRows(home, "SELECT notes FROM documents WHERE type = 'DAY_END';");
    expect(JSON.parse(String(closed.notes))).toMatchObject({
      openingFloatMinor: 500_000,
      cashCountedMinor: 4_950_000,
      expectedCashMinor: 4_950_000,
      varianceMinor: 0,
      varianceStatus: "matched",
      payments: { cashSalesMinor: 10_300_000, cashPaidForOldGoldMinor: 5_850_000 },
    });
  });
});
