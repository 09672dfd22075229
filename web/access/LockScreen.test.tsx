// @vitest-environment jsdom
import { act, cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MemoryDriver } from "../data/memory-driver";
import { runMigrations } from "../data/schema/run-migrations";
import { LockScreen, type LockScreenProps } from "./LockScreen";
import { generateRecoveryCode } from "../vault/recovery-code";
import { OWNER_USER_ID, type StaffUser } from "../model/staff-user";
import { UserRepository } from "../data/user-repository";

let driver: MemoryDriver;
let users: UserRepository;

beforeEach(async () => {
  driver = await MemoryDriver.open();
  await runMigrations(driver);
  users = new UserRepository(driver);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  driver.close();
});

function showLockScreen(props: Partial<LockScreenProps> = {}) {
  const onUnlock = vi.fn<LockScreenProps["onUnlock"]>();
  render(<LockScreen boutiqueName="Maison Aurum" onUnlock={onUnlock} repository={users} {...props} />);
  return onUnlock;
}

/** Keys reach the lock screen from the whole window. */
function type(text: string) {
  for (const key of text)
    act(() => void window.dispatchEvent(new KeyboardEvent("keydown", { key, cancelable: true })));
}
const press = (key: string) =>
  act(() => void window.dispatchEvent(new KeyboardEvent("keydown", { key, cancelable: true })));

const card = () => screen.findByRole("dialog", { name: "Terminal locked" });
const filledDots = () => document.querySelectorAll("[data-filled]").length;
const failures = async (id: string) => (await users.getById(id))?.failedAttempts;

async function cashierWithPin(pin: string): Promise<StaffUser> {
  await users.setPin(OWNER_USER_ID, "9999");
  return users.create({ name: "Meera Iyer", role: "cashier", pin });
}

describe("LockScreen", () => {
  it("opens at once for an account without a PIN and shows the keypad for one with a PIN", async () => {
    await users.setPin(OWNER_USER_ID, "1234");
    const cashier = await users.create({ name: "Meera Iyer", role: "cashier" });
    const onUnlock = showLockScreen();
    expect(await screen.findByText("Select Staff Member")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: /Owner/ }));
    expect(screen.getByText("Signed in as Owner")).toBeTruthy();
    expect(screen.getByRole("button", { name: "Backspace" })).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Switch User" }));
    fireEvent.click(screen.getByRole("button", { name: /Meera Iyer/ }));
    expect(onUnlock).toHaveBeenCalledTimes(1);
    expect(onUnlock).toHaveBeenCalledWith(expect.objectContaining({ id: cashier.id }), "open");
  });

  it("does not offer owner or manager accounts without a PIN while the PIN lock is on", async () => {
    await users.create({ name: "Vikram Shah", role: "manager" });
    await users.create({ name: "Meera Iyer", role: "cashier", pin: "1357" });
    const onUnlock = showLockScreen();
    // The cashier is the only account offered, so it is chosen at once.
    expect(await screen.findByText("Signed in as Meera Iyer")).toBeTruthy();
    expect(screen.queryByText("Vikram Shah")).toBeNull();
    expect(screen.queryByRole("button", { name: "Switch User" })).toBeNull();
    expect(onUnlock).not.toHaveBeenCalled();
  });

  it("opens as the owner when no account has a PIN, and as the shop's default owner when none is active", async () => {
    const onUnlock = showLockScreen();
    await waitFor(() =>
      expect(onUnlock).toHaveBeenCalledWith(expect.objectContaining({ id: OWNER_USER_ID }), "open"),
    );
    cleanup();
    await driver.exec("UPDATE users SET active = 0;");
    const again = showLockScreen();
    await waitFor(() =>
      expect(again).toHaveBeenCalledWith(
        expect.objectContaining({ id: OWNER_USER_ID, name: "Maison Aurum" }),
        "open",
      ),
    );
  });

  it("sends a 4-digit PIN with Enter only, and a shorter entry not at all", async () => {
    await users.setPin(OWNER_USER_ID, "2580");
    const onUnlock = showLockScreen();
    await card();
    type("258");
    press("Enter");
    expect(filledDots()).toBe(3);
    type("0");
    press("Enter");
    await waitFor(() =>
      expect(onUnlock).toHaveBeenCalledWith(expect.objectContaining({ id: OWNER_USER_ID }), "pin"),
    );
    expect(await failures(OWNER_USER_ID)).toBe(0);
  });

  it("lets a 7-digit PIN be typed in full and sends an 8-digit one at its last digit", async () => {
    await users.setPin(OWNER_USER_ID, "1234567");
    const cashier = await users.create({ name: "Meera Iyer", role: "cashier", pin: "76543210" });
    const onUnlock = showLockScreen();
    fireEvent.click(await screen.findByRole("button", { name: /Owner/ }));
    type("1234567");
    expect(filledDots()).toBe(7);
    expect(onUnlock).not.toHaveBeenCalled();
    press("Enter");
    await waitFor(() => expect(onUnlock).toHaveBeenCalledTimes(1));
    cleanup();

    const next = showLockScreen();
    fireEvent.click(await screen.findByRole("button", { name: /Meera Iyer/ }));
    type("76543210");
    await waitFor(() =>
      expect(next).toHaveBeenCalledWith(expect.objectContaining({ id: cashier.id }), "pin"),
    );
  });

  it("counts an eighth digit followed at once by Enter as one attempt", async () => {
    const cashier = await cashierWithPin("1357");
    showLockScreen();
    fireEvent.click(await screen.findByRole("button", { name: /Meera Iyer/ }));
    type("12345678");
    press("Enter");
    type("9");
    expect(await screen.findByText("Incorrect PIN. 4 attempts remaining.")).toBeTruthy();
    expect(await failures(cashier.id)).toBe(1);
    expect(filledDots()).toBe(0);
  });

  it("counts down the attempts, locks the keypad for 0:30 on the fifth, then for 1:00 on the next", async () => {
    vi.useFakeTimers({ toFake: ["Date"] });
    vi.setSystemTime(new Date("2026-03-01T10:00:00.000Z"));
    const cashier = await cashierWithPin("1357");
    const onUnlock = showLockScreen();
    fireEvent.click(await screen.findByRole("button", { name: /Meera Iyer/ }));
    const wrongPin = async (expected: string) => {
      type("0000");
      press("Enter");
      expect(await screen.findByText(expected)).toBeTruthy();
    };
    await wrongPin("Incorrect PIN. 4 attempts remaining.");
    await wrongPin("Incorrect PIN. 3 attempts remaining.");
    await wrongPin("Incorrect PIN. 2 attempts remaining.");
    await wrongPin("Incorrect PIN. Next failed attempt will lock terminal.");
    await wrongPin("0:30");
    expect(screen.getByText("Terminal Locked")).toBeTruthy();
    expect((screen.getByRole("button", { name: "5" }) as HTMLButtonElement).disabled).toBe(true);
    // The right PIN is not even taken while the lock runs.
    type("1357");
    press("Enter");
    expect(filledDots()).toBe(0);

    vi.setSystemTime(new Date("2026-03-01T10:00:31.000Z"));
    await waitFor(() => expect(screen.queryByText("Terminal Locked")).toBeNull(), { timeout: 2500 });
    await wrongPin("1:00");
    expect(await failures(cashier.id)).toBe(6);

    vi.setSystemTime(new Date("2026-03-01T10:01:32.000Z"));
    await waitFor(() => expect(screen.queryByText("Terminal Locked")).toBeNull(), { timeout: 2500 });
    type("1357");
    press("Enter");
    await waitFor(() => expect(onUnlock).toHaveBeenCalledTimes(1));
    expect(await failures(cashier.id)).toBe(0);
  });

  it("shows the countdown at once for an account still locked from earlier", async () => {
    const cashier = await cashierWithPin("1357");
    await driver.exec("UPDATE users SET failed_attempts = 9, locked_until = ? WHERE id = ?;", [
      new Date(Date.now() + 900_000).toISOString(),
      cashier.id,
    ]);
    showLockScreen();
    fireEvent.click(await screen.findByRole("button", { name: /Meera Iyer/ }));
    expect(screen.getByText("Terminal Locked")).toBeTruthy();
    expect(screen.getByText(/^1[45]:[0-5]\d$/)).toBeTruthy();
  });

  it("keeps Backspace, Escape and Clear to the entry", async () => {
    await users.setPin(OWNER_USER_ID, "2580");
    showLockScreen();
    await card();
    type("123");
    press("Backspace");
    expect(filledDots()).toBe(2);
    press("Escape");
    expect(filledDots()).toBe(0);
    fireEvent.click(screen.getByRole("button", { name: "4" }));
    fireEvent.click(screen.getByRole("button", { name: "Clear" }));
    expect(filledDots()).toBe(0);
  });

  it("resets a forgotten owner PIN with the recovery key typed loosely and unlocks into the owner", async () => {
    const code = generateRecoveryCode();
    await users.setOwnerPin(OWNER_USER_ID, "2580", code);
    await users.create({ name: "Meera Iyer", role: "cashier", pin: "1357" });
    const onUnlock = showLockScreen();
    fireEvent.click(await screen.findByRole("button", { name: /Meera Iyer/ }));
    expect(screen.queryByRole("button", { name: "Forgot Master PIN?" })).toBeNull();
    fireEvent.click(screen.getByRole("button", { name: "Switch User" }));
    fireEvent.click(screen.getByRole("button", { name: /Owner/ }));
    fireEvent.click(screen.getByRole("button", { name: "Forgot Master PIN?" }));

    const field = screen.getByLabelText("Recovery Key (XXXX-XXXX-XXXX-XXXX)") as HTMLInputElement;
    expect(document.activeElement).toBe(field);
    // Keys go to the field while the dialog is open, not to the PIN entry.
    fireEvent.keyDown(field, { key: "5" });
    expect(filledDots()).toBe(0);
    fireEvent.click(screen.getByRole("button", { name: "Reset PIN" }));
    expect(screen.getByText("Please enter your recovery code.")).toBeTruthy();
    fireEvent.change(field, { target: { value: code.replaceAll("-", "").slice(1) } });
    fireEvent.click(screen.getByRole("button", { name: "Reset PIN" }));
    expect(
      await screen.findByText("Invalid recovery code. Please check your printed key and re-try."),
    ).toBeTruthy();
    fireEvent.change(field, { target: { value: code.toLowerCase().replaceAll("-", "") } });
    expect(field.value).toBe(code.replaceAll("-", ""));
    fireEvent.click(screen.getByRole("button", { name: "Reset PIN" }));
    await waitFor(() =>
      expect(onUnlock).toHaveBeenCalledWith(expect.objectContaining({ id: OWNER_USER_ID }), "recovery"),
    );
    expect((await users.getOwner())?.pinHash).toBeNull();
  });

  it("offers the recovery key for an owner left without a PIN, who is not offered a tile", async () => {
    const code = generateRecoveryCode();
    await users.setOwnerPin(OWNER_USER_ID, "2580", code);
    await users.verifyAndResetWithRecoveryCode(code);
    await users.create({ name: "Meera Iyer", role: "cashier", pin: "1357" }, OWNER_USER_ID);
    const onUnlock = showLockScreen();
    expect(await screen.findByText("Signed in as Meera Iyer")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "Forgot Master PIN?" }));
    fireEvent.change(screen.getByLabelText("Recovery Key (XXXX-XXXX-XXXX-XXXX)"), {
      target: { value: code },
    });
    fireEvent.click(screen.getByRole("button", { name: "Reset PIN" }));
    await waitFor(() =>
      expect(onUnlock).toHaveBeenCalledWith(expect.objectContaining({ role: "owner" }), "recovery"),
    );
  });

  it("stays locked when the staff list cannot be read, and tries again on request", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    await users.setPin(OWNER_USER_ID, "2580");
    const list = vi.spyOn(users, "list").mockRejectedValueOnce(new Error("disk I/O error"));
    const onUnlock = showLockScreen();
    expect(await screen.findByText(/staff list could not be read/)).toBeTruthy();
    expect(onUnlock).not.toHaveBeenCalled();
    fireEvent.click(screen.getByRole("button", { name: "Try Again" }));
    expect(await screen.findByText("Signed in as Owner")).toBeTruthy();
    expect(list).toHaveBeenCalledTimes(2);
    logged.mockRestore();
  });

  it("answers a failing check with a retry message and an empty entry", async () => {
    await users.setPin(OWNER_USER_ID, "2580");
    vi.spyOn(users, "verifyUserPin").mockRejectedValueOnce(new Error("database is locked"));
    showLockScreen();
    await card();
    type("2580");
    press("Enter");
    expect(await screen.findByText("Authentication error. Please retry.")).toBeTruthy();
    expect(filledDots()).toBe(0);
  });
});

describe("the locked layer", () => {
  it("keeps every key from the page behind and makes the rest of the page inert until unlocked", async () => {
    await users.setPin(OWNER_USER_ID, "2580");
    const shell = document.body.appendChild(document.createElement("div"));
    const pageKeys = vi.fn();
    window.addEventListener("keydown", pageKeys);
    const view = render(<LockScreen boutiqueName="Maison Aurum" onUnlock={() => {}} repository={users} />);
    await card();
    expect(shell.hasAttribute("inert")).toBe(true);
    const lateDialog = document.body.appendChild(document.createElement("div"));
    await waitFor(() => expect(lateDialog.hasAttribute("inert")).toBe(true));
    press("k");
    act(() => void window.dispatchEvent(new KeyboardEvent("keydown", { key: "k", ctrlKey: true })));
    expect(pageKeys).not.toHaveBeenCalled();

    view.unmount();
    expect(shell.hasAttribute("inert")).toBe(false);
    expect(lateDialog.hasAttribute("inert")).toBe(false);
    press("k");
    expect(pageKeys).toHaveBeenCalledTimes(1);
    window.removeEventListener("keydown", pageKeys);
    shell.remove();
    lateDialog.remove();
  });
});
