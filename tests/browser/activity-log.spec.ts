// The activity log in the settings screen: paging through 26 entries, searching in any case,
// filtering by day, and the CSV of the page on screen.
import { expect, test } from "@playwright/test";
import { readFileSync } from "node:fs";
import { AuditRepository } from "../../web/data/audit-repository";
import { openSetUpShop } from "./shell-fixtures";

test.describe.configure({ timeout: 120_000 });

test("pages, searches and exports the activity log", async ({ page }) => {
  await openSetUpShop(page, async (driver) => {
    const audit = new AuditRepository(driver);
    for (let index = 1; index <= 25; index += 1) {
      await audit.append({
        entityType: "invoice",
        entityId: `inv_${index}`,
        action: "invoice.issued",
        payload: { n: index },
      });
    }
    await audit.append({
      entityType: "invoice",
      entityId: "inv_void",
      action: "invoice.voided",
      payload: { reason: 'Customer said "no", twice' },
    });
  });
  await page
    .getByRole("navigation", { name: "Main Navigation" })
    .getByRole("button", { name: "Settings" })
    .click({ timeout: 20_000 });
  await page.getByRole("tab", { name: "Activity Log" }).click({ timeout: 20_000 });

  const log = page.getByRole("region", { name: "System Activity Log" });
  await expect(log.getByText("Showing 25 of 26 events (Page 1 of 2)")).toBeVisible({ timeout: 20_000 });
  await expect(log.getByRole("button", { name: "Previous page" })).toBeDisabled();
  await log.getByRole("button", { name: "Next page" }).click();
  await expect(log.getByText("Showing 1 of 26 events (Page 2 of 2)")).toBeVisible({ timeout: 20_000 });
  await expect(log.getByRole("button", { name: "Next page" })).toBeDisabled();

  await log.getByPlaceholder("Search action, record, details...").fill("VOIDED");
  await expect(log.getByText("Showing 1 of 1 events (Page 1 of 1)")).toBeVisible({ timeout: 20_000 });
  await expect(log.getByRole("cell", { name: "inv_void" })).toBeVisible();

  const downloading = page.waitForEvent("download");
  await log.getByRole("button", { name: "Export CSV" }).click();
  const download = await downloading;
  expect(download.suggestedFilename()).toMatch(/^orvelline_activity_log_\d{4}-\d{2}-\d{2}\.csv$/);
  const lines = readFileSync(await download.path(), "utf8").split("\n");
  expect(lines[0]).toBe("ID,Timestamp,User,Action,Entity Type,Entity ID,Details");
  expect(lines[1]).toMatch(
    /^26,\S+,owner,invoice\.voided,invoice,inv_void,"\{""reason"":""Customer said \\""no\\"", twice""\}"$/,
  );

  await log.getByRole("button", { name: "Reset" }).click();
  await log.getByLabel("From:").fill("2001-01-01");
  await log.getByLabel("To:").fill("2001-01-02");
  await expect(log.getByText("No Activity Found")).toBeVisible({ timeout: 20_000 });
  await expect(log.getByText("Showing 0 of 0 events (Page 1 of 1)")).toBeVisible();
  await expect(log.getByRole("button", { name: "Export CSV" })).toBeDisabled();
});
