import { expect, test, type Page } from "@playwright/test";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { SettingsRepository } from "../../web/data/settings-repository";
import { OWNER_USER_ID } from "../../web/model/staff-user";
import { UserRepository } from "../../web/data/user-repository";
import { databaseImage, saveScreenshot, storePreviewImage } from "./shell-fixtures";

const OWNER_PIN = "2468";
const RECOVERY_CODE = "K7QM-ZP3R-WX9D-H2TB";

/** A shop with the PIN lock on whose owner has a PIN and a recovery code. */
async function lockedShop(page: Page, extra: (users: UserRepository) => Promise<void> = async () => {}) {
  const image = await databaseImage(async (driver) => {
    await runMigrations(driver);
    const settings = new SettingsRepository(driver);
    await settings.set("boutique_profile", { name: "Maison Aurum", currency: "INR", isPinLockEnabled: true });
    await settings.set("onboarding_completed", true);
    const users = new UserRepository(driver);
    await users.setOwnerPin(OWNER_USER_ID, OWNER_PIN, RECOVERY_CODE, OWNER_USER_ID);
    await extra(users);
  });
  await storePreviewImage(page, image);
}

const lockScreen = (page: Page) => page.getByRole("dialog", { name: "Terminal locked" });
const nav = (page: Page) => page.getByRole("navigation", { name: "Main Navigation" });
const heading = (page: Page, name: string) => page.getByRole("heading", { level: 1, name });

async function typePin(page: Page, pin: string) {
  await page.keyboard.type(pin);
  await page.keyboard.press("Enter");
}

test("the owner adds a cashier, Ctrl+L locks, and the cashier unlocks into a shell without the owner's screens", async ({
  page,
}) => {
  await lockedShop(page);
  await page.goto("/");
  // The owner is the only account with a PIN: selected at once, keypad shown.
  await expect(lockScreen(page).getByText("Signed in as Owner")).toBeVisible({ timeout: 15_000 });
  await typePin(page, OWNER_PIN);
  await expect(lockScreen(page)).toHaveCount(0);

  await nav(page).getByRole("button", { name: "Settings" }).click();
  await page.getByRole("tab", { name: "Staff & Roles" }).click();
  await page.getByRole("button", { name: "Add Staff (1/10)" }).click();
  const dialog = page.getByRole("dialog", { name: "Add Staff Member" });
  await dialog.getByLabel("Staff Member Name").fill("Meera Iyer");
  await expect(dialog.getByLabel("Discount Limit (%)")).toHaveValue("5.0");
  await dialog.getByLabel("Initial PIN Code (4–8 digits)").fill("135790");
  await dialog.getByRole("button", { name: "Save Account" }).click();
  await expect(page.getByText("Staff member Meera Iyer added successfully")).toBeVisible();
  await expect(page.getByRole("row", { name: /Meera Iyer/ })).toContainText("Hashed (PBKDF2)");
  await saveScreenshot(page, "access-staff-panel");

  await page.keyboard.press("Control+l");
  await expect(lockScreen(page).getByText("Select Staff Member")).toBeVisible();
  await lockScreen(page)
    .getByRole("button", { name: /Meera Iyer/ })
    .click();
  await expect(lockScreen(page).getByText("Signed in as Meera Iyer")).toBeVisible();
  await saveScreenshot(page, "access-lock-screen");
  // Six digits do not send themselves: PINs may be up to eight long.
  await page.keyboard.type("135790");
  await expect(lockScreen(page)).toBeVisible();
  await page.keyboard.press("Enter");
  await expect(lockScreen(page)).toHaveCount(0);

  // The settings screen the owner left open is not shown to the cashier.
  await expect(heading(page, "Dashboard")).toBeVisible();
  await expect(nav(page).getByText("Meera Iyer")).toBeVisible();
  const settings = nav(page).getByRole("button", { name: "Settings" });
  const designer = nav(page).getByRole("button", { name: "Bill Designer" });
  await expect(settings).toBeDisabled();
  await expect(designer).toBeDisabled();
  await expect(designer).toHaveAttribute("title", "Bill Designer (owners and managers only)");
  await page.keyboard.press("Control+k");
  await page.getByRole("option", { name: /Boutique Settings/ }).click();
  await expect(heading(page, "Dashboard")).toBeVisible();
  await expect(page.getByText("Staff Accounts & Security Roles")).toHaveCount(0);
});

test("while locked only the lock screen is above the shell and Ctrl+K, Ctrl+N and ? do nothing", async ({
  page,
}) => {
  await lockedShop(page);
  await page.goto("/");
  await expect(lockScreen(page)).toBeVisible({ timeout: 15_000 });
  await expect(page.locator("#root")).toHaveAttribute("inert", "");
  for (const key of ["Control+k", "Control+n", "?", "Control+/"]) await page.keyboard.press(key);
  await expect(page.getByRole("dialog")).toHaveCount(1);
  await expect(page.getByRole("dialog", { name: "Command search palette" })).toHaveCount(0);

  await typePin(page, OWNER_PIN);
  await expect(lockScreen(page)).toHaveCount(0);
  await expect(page.locator("#root")).not.toHaveAttribute("inert", "");
  await expect(heading(page, "Dashboard")).toBeVisible();
  // A palette open when the terminal locks is closed, not handed to the next user.
  await page.keyboard.press("Control+k");
  await expect(page.getByRole("dialog", { name: "Command search palette" })).toBeVisible();
  await page.keyboard.press("Control+l");
  await expect(lockScreen(page)).toBeVisible();
  await expect(page.getByRole("dialog", { name: "Command search palette" })).toHaveCount(0);
  await typePin(page, OWNER_PIN);
  await expect(page.getByRole("dialog")).toHaveCount(0);
});

test('with "1" stored as the idle time, a minute without input locks; moving the mouse restarts the minute', async ({
  page,
}) => {
  await lockedShop(page);
  await page.clock.install();
  await page.addInitScript(() => window.localStorage.setItem("orvelline_autolock", "1"));
  await page.goto("/");
  await expect(lockScreen(page)).toBeVisible({ timeout: 15_000 });
  await typePin(page, OWNER_PIN);
  await expect(lockScreen(page)).toHaveCount(0);

  await page.clock.fastForward("00:59");
  await expect(lockScreen(page)).toHaveCount(0);
  await page.mouse.move(400, 300);
  await page.mouse.move(420, 320);
  await page.clock.fastForward("00:59");
  await expect(lockScreen(page)).toHaveCount(0);
  await page.clock.fastForward("00:02");
  await expect(lockScreen(page)).toBeVisible();
});

test("a forgotten owner PIN: the recovery key typed loosely unlocks into the owner, who must set a new PIN at once", async ({
  page,
}) => {
  await lockedShop(page, (users) =>
    users.create({ name: "Meera Iyer", role: "cashier", pin: "1357" }, OWNER_USER_ID).then(() => {}),
  );
  await page.goto("/");
  await lockScreen(page).getByRole("button", { name: /Owner/ }).click({ timeout: 15_000 });
  await lockScreen(page).getByRole("button", { name: "Forgot Master PIN?" }).click();
  const reset = page.getByRole("dialog", { name: "Reset Owner PIN" });
  const key = reset.getByLabel("Recovery Key (XXXX-XXXX-XXXX-XXXX)");
  await expect(key).toBeFocused();
  await key.fill(RECOVERY_CODE.slice(0, -1));
  await reset.getByRole("button", { name: "Reset PIN" }).click();
  await expect(reset).toContainText("Invalid recovery code. Please check your printed key and re-try.");
  await key.fill(RECOVERY_CODE.toLowerCase().replaceAll("-", ""));
  await reset.getByRole("button", { name: "Reset PIN" }).click();

  const prompt = page.getByRole("dialog", { name: "Set a New Owner PIN" });
  await expect(prompt).toBeVisible();
  await expect(lockScreen(page)).toHaveCount(0);
  await prompt.getByLabel("New PIN Code").fill("97531864");
  await prompt.getByRole("button", { name: "Continue" }).click();
  const codeDialog = page.getByRole("dialog", { name: "Owner Recovery Code" });
  const newCode = await codeDialog.getByTestId("recovery-code").textContent();
  expect(newCode).toMatch(/^[A-HJ-NP-Z2-9]{4}(-[A-HJ-NP-Z2-9]{4}){3}$/);
  const activate = codeDialog.getByRole("button", { name: "Activate Security PIN" });
  await expect(activate).toBeDisabled();
  await codeDialog.getByText("I have printed or securely written down").click();
  await activate.click();
  await expect(page.getByText("Master owner PIN and recovery code safely activated")).toBeVisible();
  await expect(page.getByRole("dialog")).toHaveCount(0);

  // The new eight-digit PIN sends itself at its last digit.
  await page.keyboard.press("Control+l");
  await lockScreen(page).getByRole("button", { name: /Owner/ }).click();
  await page.keyboard.type("97531864");
  await expect(lockScreen(page)).toHaveCount(0);
});
