import { describe, expect, it } from "vitest";
import { idleTimeoutMs, readAutolockSetting } from "./idle-timeout";
import { DEFAULT_OWNER_USER } from "../model/permissions";
import { failureMessage, offeredAccounts, pinKeyOf, pressPinKey, type PinKey } from "./pin-entry";
import type { StaffUser } from "../model/staff-user";

const digit = (value: string): PinKey => ({ kind: "digit", digit: value });

describe("pressPinKey", () => {
  it.each<[string, string, PinKey, string, boolean]>([
    ["a digit is added", "123", digit("4"), "1234", false],
    ["the sixth digit waits for more", "12345", digit("6"), "123456", false],
    ["the eighth digit sends the entry", "1234567", digit("8"), "12345678", true],
    ["a ninth digit is dropped", "12345678", digit("9"), "12345678", false],
    ["Enter after three digits does nothing", "123", { kind: "enter" }, "123", false],
    ["Enter after four digits sends", "1234", { kind: "enter" }, "1234", true],
    ["Enter after seven digits sends", "1234567", { kind: "enter" }, "1234567", true],
    ["Backspace removes the last digit", "123", { kind: "backspace" }, "12", false],
    ["Backspace on nothing stays empty", "", { kind: "backspace" }, "", false],
    ["Clear empties the entry", "12345", { kind: "clear" }, "", false],
  ])("%s", (_case, before, key, digits, submit) => {
    expect(pressPinKey(before, key)).toEqual({ digits, submit });
  });
});

describe("pinKeyOf", () => {
  const press = (key: string, modifiers: Partial<KeyboardEvent> = {}) =>
    pinKeyOf({ key, ctrlKey: false, metaKey: false, altKey: false, ...modifiers });

  it("reads digits, Backspace, Escape and Enter, and nothing with a modifier", () => {
    expect(press("7")).toEqual(digit("7"));
    expect(press("Backspace")).toEqual({ kind: "backspace" });
    expect(press("Escape")).toEqual({ kind: "clear" });
    expect(press("Enter")).toEqual({ kind: "enter" });
    expect(press("a")).toBeNull();
    expect(press("7", { ctrlKey: true })).toBeNull();
    expect(press("l", { metaKey: true })).toBeNull();
  });
});

describe("offeredAccounts", () => {
  const account = (id: string, role: StaffUser["role"], pin: boolean): StaffUser => ({
    ...DEFAULT_OWNER_USER,
    id,
    name: id,
    role,
    pinHash: pin ? "aa" : null,
    pinSalt: pin ? "bb" : null,
  });
  const accounts = [
    account("owner-no-pin", "owner", false),
    account("manager-no-pin", "manager", false),
    account("manager-pin", "manager", true),
    account("cashier-no-pin", "cashier", false),
    account("cashier-pin", "cashier", true),
  ];

  it("leaves out owners and managers without a PIN while the PIN lock is on", () => {
    expect(offeredAccounts(accounts, true).map((user) => user.id)).toEqual([
      "manager-pin",
      "cashier-no-pin",
      "cashier-pin",
    ]);
  });

  it("offers everyone when the lock screen was called up without a PIN lock", () => {
    expect(offeredAccounts(accounts, false)).toHaveLength(5);
  });
});

describe("failureMessage", () => {
  const wrong = (failedAttempts: number, isLocked = false, remainingSeconds = 0) =>
    failureMessage({
      success: false,
      isLocked,
      remainingSeconds,
      user: { ...DEFAULT_OWNER_USER, failedAttempts },
    });

  it("counts down the attempts left, then warns, then names the lock", () => {
    expect([1, 2, 3, 4].map((count) => wrong(count))).toEqual([
      "Incorrect PIN. 4 attempts remaining.",
      "Incorrect PIN. 3 attempts remaining.",
      "Incorrect PIN. 2 attempts remaining.",
      "Incorrect PIN. Next failed attempt will lock terminal.",
    ]);
    expect(wrong(5, true, 30)).toBe("Terminal locked. Try again in 0:30.");
    expect(wrong(9, true, 900)).toBe("Terminal locked. Try again in 15:00.");
  });
});

describe("idle timeout", () => {
  it.each<[string | null, number | null]>([
    ["1", 60_000],
    ["30", 1_800_000],
    ["never", null],
    [null, 300_000],
    ["soon", 300_000],
    ["0", 300_000],
  ])("%j minutes lock after %j ms", (text, ms) => {
    expect(idleTimeoutMs(text)).toBe(ms);
  });

  it('reads the stored minutes, "5" when absent or unreadable', () => {
    expect(readAutolockSetting({ getItem: () => "10" })).toBe("10");
    expect(readAutolockSetting({ getItem: () => null })).toBe("5");
    expect(
      readAutolockSetting({
        getItem: () => {
          throw new Error("storage disabled");
        },
      }),
    ).toBe("5");
  });
});
