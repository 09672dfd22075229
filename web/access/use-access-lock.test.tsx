// @vitest-environment jsdom
import { act, cleanup, renderHook, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import { MemoryDriver } from "../data/memory-driver";
import { runMigrations } from "../data/schema/run-migrations";
import { DEFAULT_OWNER_USER, getCurrentUser, isAllowed, setCurrentUser } from "../model/permissions";
import { OWNER_USER_ID } from "../model/staff-user";
import { useAccessLock, type AccessLockOptions } from "./use-access-lock";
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
  setCurrentUser(DEFAULT_OWNER_USER);
  driver.close();
});

function renderLock(options: Partial<AccessLockOptions> = {}) {
  return renderHook((props: AccessLockOptions) => useAccessLock(props), {
    initialProps: { profile: { isPinLockEnabled: true }, ready: true, repository: users, ...options },
  });
}

const pressCtrlL = () =>
  act(
    () =>
      void window.dispatchEvent(new KeyboardEvent("keydown", { key: "l", ctrlKey: true, cancelable: true })),
  );

describe("useAccessLock", () => {
  it("keeps the shell covered until the start-up has decided, then locks when the PIN lock guards a PIN", async () => {
    await users.setPin(OWNER_USER_ID, "2580");
    const view = renderLock({ ready: false });
    expect(view.result.current).toMatchObject({ phase: "deciding", locked: true });
    expect(view.result.current.allowsShortcut("togglePalette")).toBe(false);
    view.rerender({ profile: { isPinLockEnabled: true }, ready: true, repository: users });
    await waitFor(() => expect(view.result.current.phase).toBe("locked"));
    expect(view.result.current.allowsShortcut("lockTerminal")).toBe(true);
    expect(view.result.current.allowsShortcut("newInvoice")).toBe(false);
    expect(view.result.current.allowsShortcut("closeOverlays")).toBe(false);
  });

  it("opens at once without the shop's PIN lock, and without any PIN, as the stored owner", async () => {
    await driver.exec("UPDATE users SET name = 'Anita Rao' WHERE id = ?;", [OWNER_USER_ID]);
    const withoutLock = renderLock({ profile: { isPinLockEnabled: false } });
    expect(withoutLock.result.current.locked).toBe(false);
    await waitFor(() => expect(withoutLock.result.current.currentUser.name).toBe("Anita Rao"));
    withoutLock.unmount();

    const withoutPins = renderLock();
    await waitFor(() => expect(withoutPins.result.current.phase).toBe("open"));
    expect(getCurrentUser().name).toBe("Anita Rao");
  });

  it("stays locked when the accounts cannot be read and the shop wants a lock", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    vi.spyOn(users, "getOwner").mockRejectedValueOnce(new Error("disk I/O error"));
    const view = renderLock();
    await waitFor(() => expect(view.result.current.phase).toBe("locked"));
    logged.mockRestore();
  });

  it("hands the unlocked user to the permission checks and closes what was open on the next lock", async () => {
    await users.setPin(OWNER_USER_ID, "2580");
    const cashier = await users.create({ name: "Meera Iyer", role: "cashier", pin: "1357" });
    const onLock = vi.fn();
    const view = renderLock({ onLock });
    await waitFor(() => expect(view.result.current.phase).toBe("locked"));
    act(() => view.result.current.unlock(cashier));
    expect(view.result.current).toMatchObject({ locked: false, currentUser: { id: cashier.id } });
    expect(getCurrentUser().id).toBe(cashier.id);
    expect(isAllowed(view.result.current.currentUser, "manageSettings")).toBe(false);
    expect(isAllowed(view.result.current.currentUser, "createInvoice")).toBe(true);
    act(() => view.result.current.lock());
    expect(view.result.current.locked).toBe(true);
    expect(onLock).toHaveBeenCalledTimes(1);
  });

  it("asks the owner for a new PIN after a recovery, and drops the question when the terminal locks", async () => {
    const owner = await users.getOwner();
    const view = renderLock();
    await waitFor(() => expect(view.result.current.phase).toBe("open"));
    act(() => view.result.current.unlock(owner ?? DEFAULT_OWNER_USER, "recovery"));
    expect(view.result.current.ownerNeedsPin).toBe(true);
    act(() => view.result.current.lock());
    expect(view.result.current.ownerNeedsPin).toBe(false);
  });

  it("lets its own Ctrl+L lock only while the PIN lock is on and the set-up wizard is closed", async () => {
    const view = renderLock({ profile: { isPinLockEnabled: false } });
    await waitFor(() => expect(view.result.current.currentUser.id).toBe(OWNER_USER_ID));
    pressCtrlL();
    expect(view.result.current.locked).toBe(false);
    view.rerender({ profile: { isPinLockEnabled: true }, ready: true, repository: users, wizardOpen: true });
    pressCtrlL();
    expect(view.result.current.locked).toBe(false);
    view.rerender({ profile: { isPinLockEnabled: true }, ready: true, repository: users });
    pressCtrlL();
    expect(view.result.current.locked).toBe(true);
  });
});
