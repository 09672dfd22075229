import { expect, test, type Page } from "@playwright/test";
import { createHash } from "node:crypto";
import { openSetUpShop, saveScreenshot, storedRows, waitForShell } from "./shell-fixtures";

const WAIT = { timeout: 20_000 };
const nav = (page: Page) => page.getByRole("navigation", { name: "Main Navigation" });
const tab = (page: Page, name: string | RegExp) => page.getByRole("tab", { name });
const panel = (page: Page) => page.getByRole("tabpanel");

const UPDATE_HOST = "https://updates.orvelline.com";

/** The update host answers with a release 1.2.0 (or with `status` alone). */
async function publishRelease(page: Page, status = 200) {
  await page.route(`${UPDATE_HOST}/orvelline/version.json*`, (route) =>
    route.fulfill({
      status,
      contentType: "application/json",
      body: JSON.stringify({
        latest: "v1.2.0",
        pub_date: "2026-12-01",
        notes: "Faster billing.\n<b>New</b> reports.",
        exe: `${UPDATE_HOST}/orvelline_1.2.0_amd64.deb`,
        sizeBytes: 3_355_443,
        exeSha256: createHash("sha256").update("package").digest("hex"),
        exeSignature: "untrusted comment: signature\nRUQ\ntrusted comment: t\nsig\n",
      }),
    }),
  );
}

async function openSettings(page: Page) {
  await waitForShell(page);
  await nav(page).getByRole("button", { name: "Settings" }).click();
  await expect(page.getByRole("heading", { name: "Boutique Settings & Configuration" })).toBeVisible(WAIT);
}

test.describe("the settings screen", () => {
  test("the owner walks through all eight tabs", async ({ page }) => {
    await openSetUpShop(page);
    await openSettings(page);
    await expect(page.getByRole("tab")).toHaveText([
      "Region & Tax",
      "Identity & Assets",
      /^Item Catalog \(\d+\)$/,
      "Staff & Roles",
      "PIN Lock & Security",
      "Vault & Backup",
      "About",
      "Activity Log",
    ]);
    const stops: [string | RegExp, string | RegExp][] = [
      ["Region & Tax", "Save Regional & Tax Settings"],
      ["Identity & Assets", "Save Identity & Assets"],
      [/^Item Catalog/, "New SKU"],
      ["PIN Lock & Security", "Lock Terminal Now (Ctrl+L)"],
      ["Vault & Backup", "Back Up Now"],
      ["About", "Check for updates"],
    ];
    for (const [name, button] of stops) {
      await tab(page, name).click();
      await expect(panel(page).getByRole("button", { name: button })).toBeVisible(WAIT);
    }
    await tab(page, "Activity Log").click();
    await expect(panel(page).getByPlaceholder("Search action, record, details...")).toBeVisible(WAIT);
    await saveScreenshot(page, "settings-activity-log");
  });

  test("the vault tab backs up, verifies, confirms a restore and exports the data", async ({ page }) => {
    await openSetUpShop(page);
    await openSettings(page);
    await tab(page, "Vault & Backup").click();
    await expect(panel(page).getByRole("heading", { name: "Vault Backup Overdue / Missing" })).toBeVisible(
      WAIT,
    );
    await expect(panel(page).getByText("Browser Web Crypto Vault")).toBeVisible(WAIT);
    await expect(panel(page).getByText("Backups are made only with Back Up Now.")).toBeVisible();

    await panel(page).getByRole("button", { name: "Back Up Now" }).click();
    const create = page.getByRole("dialog", { name: "Create Encrypted Vault Backup (.ovbackup)" });
    await create.getByLabel("Vault Passphrase (min 8 characters)").fill("        ");
    await create.getByLabel("Confirm Passphrase").fill("        ");
    await create.getByRole("button", { name: "Create Encrypted Backup" }).click();
    await expect(page.getByText("Passphrase must be at least 8 characters long.")).toBeVisible(WAIT);
    await create.getByLabel("Vault Passphrase (min 8 characters)").fill("77777777");
    await create.getByLabel("Confirm Passphrase").fill("77777777");
    await expect(
      create.getByText("This passphrase repeats one character; anyone could guess it."),
    ).toBeVisible();
    const backupFile = page.waitForEvent("download");
    await create.getByRole("button", { name: "Create Encrypted Backup" }).click();
    expect((await backupFile).suggestedFilename()).toMatch(/^orvelline_backup_\d{4}-\d{2}-\d{2}\.ovbackup$/);
    await expect(page.getByText("Demo backup file exported successfully.")).toBeVisible(WAIT);
    await expect(panel(page).getByRole("heading", { name: "Vault Backed Up Today" })).toBeVisible(WAIT);

    await panel(page).getByRole("button", { name: "Restore Vault" }).click();
    const restore = page.getByRole("dialog", { name: "Restore Vault from .ovbackup Archive" });
    await restore.getByLabel("Decryption Passphrase").fill("correct horse");
    await restore.getByRole("button", { name: "Verify Archive" }).click();
    await expect(page.getByText("Please select a .ovbackup file to verify.")).toBeVisible(WAIT);
    await restore.getByRole("button", { name: "Browse" }).click();
    await expect(restore.getByLabel("Backup File (.ovbackup)")).toHaveValue("demo-preview-backup.ovbackup");
    await restore.getByRole("button", { name: "Verify Archive" }).click();
    await expect(restore.getByText("Archive Integrity Verified (PRAGMA quick_check: ok)")).toBeVisible(WAIT);
    await expect(restore.getByText("Boutique: Orvelline Demo Store")).toBeVisible();
    const confirm = restore.getByRole("button", { name: "Confirm & Restore Vault" });
    await expect(confirm).toBeDisabled();
    await restore.getByLabel("Type RESTORE to confirm:").fill(" restore ");
    await expect(confirm).toBeEnabled();
    // Closed and opened again, the dialog is where it was left.
    await page.keyboard.press("Escape");
    await expect(restore).toBeHidden(WAIT);
    await panel(page).getByRole("button", { name: "Restore Vault" }).click();
    await expect(restore.getByLabel("Type RESTORE to confirm:")).toHaveValue(" restore ");
    await page.keyboard.press("Escape");

    const exported = page.waitForEvent("download");
    await panel(page).getByRole("button", { name: "Export All Store Data (JSON)" }).click();
    const download = await exported;
    expect(download.suggestedFilename()).toMatch(/^orvelline_complete_export_\d{4}-\d{2}-\d{2}\.json$/);
    const text = await (await download.createReadStream()).toArray();
    const data = JSON.parse(Buffer.concat(text).toString("utf8"));
    expect(Object.keys(data)).toEqual([
      "exportedAt",
      "version",
      "boutique",
      "documents",
      "stockItems",
      "customers",
      "scrapRegister",
    ]);
    await expect(page.getByText("Complete data export downloaded.")).toBeVisible(WAIT);
    await expect
      .poll(() => storedRows(page, "SELECT action FROM audit_log WHERE action = 'data.exported';"), WAIT)
      .toEqual([{ action: "data.exported" }]);
    await tab(page, "Activity Log").click();
    await expect(panel(page).getByText("data.exported")).toBeVisible(WAIT);
  });

  test("a published release is offered at start, skipped, and found again in About", async ({ page }) => {
    await publishRelease(page);
    await openSetUpShop(page);
    const offer = page.getByRole("dialog", { name: "Application Update Available" });
    await expect(offer.getByText("v1.1.3 → v1.2.0")).toBeVisible(WAIT);
    await expect(offer.getByText("~3.2 MB")).toBeVisible();
    // Notes are text: the markup shows as written.
    await expect(offer.getByText("<b>New</b> reports.", { exact: false })).toBeVisible();
    await offer.getByRole("button", { name: "Skip this version" }).click();
    await expect(page.getByText("Version 1.2.0 will not be notified again.")).toBeVisible(WAIT);
    await expect(offer).toBeHidden();

    await page.reload();
    await openSettings(page);
    await expect(offer).toBeHidden();
    await tab(page, "About").click();
    const [{ version }] = await storedRows(page, "SELECT MAX(version) AS version FROM schema_migrations;");
    expect(version).toBeGreaterThan(5);
    await expect(
      panel(page).getByText(
        `Version 1.1.3 • Built October 2026 • SQLite Schema v${String(version).padStart(3, "0")}`,
      ),
    ).toBeVisible(WAIT);
    await panel(page).getByRole("button", { name: "Open Folder" }).click();
    await expect(
      page.getByText("Running in browser preview. Local data directory is not applicable."),
    ).toBeVisible(WAIT);
    await panel(page).getByRole("button", { name: "Check for updates" }).click();
    await expect(panel(page).getByText("Update available: v1.2.0")).toBeVisible(WAIT);
    await expect(panel(page).getByRole("button", { name: "Install and restart" })).toBeVisible();

    await page.unroute(`${UPDATE_HOST}/orvelline/version.json*`);
    await publishRelease(page, 500);
    await panel(page).getByRole("button", { name: "Check for updates" }).click();
    await expect(panel(page).getByText("Update server responded with HTTP status 500")).toBeVisible(WAIT);
    await panel(page).getByRole("switch", { name: "Check for updates daily" }).click();
    await expect(page.getByText("Daily update checks disabled.")).toBeVisible(WAIT);
  });
});
