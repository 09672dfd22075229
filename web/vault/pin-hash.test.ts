import { pbkdf2Sync } from "node:crypto";
import { describe, expect, it, vi } from "vitest";
import { computeLockout, formatCountdown, getLockStatus, lockoutSeconds } from "../model/lockout";
import {
  constantTimeEqual,
  fromHex,
  hashPin,
  hashPinLegacy,
  PIN_PBKDF2_ITERATIONS,
  validatePin,
  verifyPin,
} from "./pin-hash";
import {
  generateRecoveryCode,
  hashRecoveryCode,
  normaliseRecoveryCode,
  RECOVERY_CODE_ALPHABET,
  verifyRecoveryCode,
} from "./recovery-code";

/** Node's own PBKDF2, as an independent implementation to check Web Crypto's answers against. */
function nodeKey(secret: string, saltHex: string, iterations: number): string {
  return pbkdf2Sync(
    Buffer.from(secret, "utf8"),
    Buffer.from(saltHex, "hex"),
    iterations,
    32,
    "sha256",
  ).toString("hex");
}

describe("validatePin", () => {
  it.each(["1234", "12345678", "0000"])("accepts %j", (pin) => {
    expect(validatePin(pin)).toEqual({ valid: true });
  });

  it.each(["123", "123456789", "12a4", " 1234", "1234 ", "", "١٢٣٤"])("refuses %j with the rule", (pin) => {
    expect(validatePin(pin)).toEqual({
      valid: false,
      error: "PIN must be between 4 and 8 digits (numeric only)",
    });
  });

  it.each([undefined, null, 1234])("asks for a PIN when given %j", (pin) => {
    expect(validatePin(pin)).toEqual({ valid: false, error: "PIN is required" });
  });
});

describe("PIN hashing", () => {
  it("derives exactly Node's PBKDF2-HMAC-SHA-256 key, in lower-case hex with a fresh 16-byte salt", async () => {
    const first = await hashPin("4821");
    const second = await hashPin("4821");
    expect(first.iterations).toBe(PIN_PBKDF2_ITERATIONS);
    expect(first.salt).toMatch(/^[0-9a-f]{32}$/);
    expect(first.hash).toMatch(/^[0-9a-f]{64}$/);
    expect(first.hash).toBe(nodeKey("4821", first.salt, 210_000));
    expect(second.salt).not.toBe(first.salt);
    expect(second.hash).not.toBe(first.hash);
    expect(await verifyPin("4821", first.hash, first.salt)).toBe(true);
    expect(await verifyPin("4821", second.hash, second.salt)).toBe(true);
  });

  it("verifies a key that Node derived, and refuses a wrong PIN", async () => {
    const salt = "000102030405060708090a0b0c0d0e0f";
    const hash = nodeKey("90817263", salt, 210_000);
    expect(await verifyPin("90817263", hash, salt)).toBe(true);
    expect(await verifyPin("90817264", hash, salt)).toBe(false);
    // Upper-case hex in a stored record still reads.
    expect(await verifyPin("90817263", hash.toUpperCase(), salt.toUpperCase())).toBe(true);
  });

  it("refuses to hash a PIN that breaks the rule", async () => {
    await expect(hashPin("12ab")).rejects.toThrow("PIN must be between 4 and 8 digits (numeric only)");
    await expect(hashPin(undefined as unknown as string)).rejects.toThrow("PIN is required");
  });

  it("keeps the legacy 150,000-round scheme apart: it verifies only at 150,000", async () => {
    const legacy = await hashPinLegacy("2580");
    expect(legacy.hash).toBe(nodeKey("2580", legacy.salt, 150_000));
    expect(await verifyPin("2580", legacy.hash, legacy.salt, 150_000)).toBe(true);
    expect(await verifyPin("2580", legacy.hash, legacy.salt, 210_000)).toBe(false);
    expect(await verifyPin("2580", legacy.hash, legacy.salt)).toBe(false);
  });

  it("answers false for missing or malformed stored values instead of failing", async () => {
    const logged = vi.spyOn(console, "error").mockImplementation(() => {});
    const good = await hashPin("1111");
    const cases: Array<[string, string | null, string | null]> = [
      ["", good.hash, good.salt],
      ["1111", null, good.salt],
      ["1111", good.hash, ""],
      ["1111", "xyz", good.salt],
      ["1111", good.hash, "abc"],
      ["1111", good.hash.slice(0, 62), good.salt],
    ];
    for (const [pin, hash, salt] of cases) expect(await verifyPin(pin, hash, salt)).toBe(false);
    expect(logged).toHaveBeenCalledWith("PIN verification error:", expect.any(Error));
    logged.mockRestore();
  });

  it("compares keys of different lengths or any differing byte as unequal", () => {
    expect(constantTimeEqual(fromHex("00ff"), fromHex("00ff"))).toBe(true);
    expect(constantTimeEqual(fromHex("00ff"), fromHex("00fe"))).toBe(false);
    expect(constantTimeEqual(fromHex("80ff"), fromHex("00ff"))).toBe(false);
    expect(constantTimeEqual(fromHex("00ff"), fromHex("00ff00"))).toBe(false);
  });
});

describe("recovery codes", () => {
  const FORMAT = /^[A-HJ-NP-Z2-9]{4}(-[A-HJ-NP-Z2-9]{4}){3}$/;

  it("are four groups of four from the alphabet without I, O, 0 and 1", () => {
    expect(RECOVERY_CODE_ALPHABET).toHaveLength(32);
    const codes = Array.from({ length: 200 }, generateRecoveryCode);
    for (const code of codes) expect(code).toMatch(FORMAT);
    expect(new Set(codes).size).toBe(codes.length);
    // Over 3,200 characters every letter of the alphabet turns up.
    expect(new Set(codes.join("").replaceAll("-", ""))).toEqual(new Set(RECOVERY_CODE_ALPHABET));
  });

  it("verify when typed in lower case without hyphens, and match Node's key of the bare code", async () => {
    const code = generateRecoveryCode();
    const stored = await hashRecoveryCode(code);
    expect(stored.hash).toBe(nodeKey(code.replaceAll("-", ""), stored.salt, 210_000));
    const typed = code.toLowerCase().replaceAll("-", "");
    expect(await verifyRecoveryCode(typed, stored.hash, stored.salt)).toBe(true);
    expect(await verifyRecoveryCode(` ${code.toLowerCase()} `, stored.hash, stored.salt)).toBe(true);
  });

  it("refuse a code of the wrong length: hashing fails, verifying answers false", async () => {
    const code = "ABCD-EFGH-JKLM-NPQR";
    const stored = await hashRecoveryCode(code);
    await expect(hashRecoveryCode(code.slice(0, -1))).rejects.toThrow("Invalid recovery code format.");
    expect(await verifyRecoveryCode(code.slice(0, -1), stored.hash, stored.salt)).toBe(false);
    expect(await verifyRecoveryCode(`${code}X`, stored.hash, stored.salt)).toBe(false);
  });

  it("map no look-alikes: an O typed for a 0 stays O", () => {
    expect(normaliseRecoveryCode("abcd efgh-jklm_npqO")).toBe("ABCDEFGHJKLMNPQO");
  });
});

describe("lockout", () => {
  it.each([
    [0, 0],
    [4, 0],
    [5, 30],
    [6, 60],
    [7, 120],
    [8, 300],
    [9, 900],
    [20, 900],
  ])("%i failed attempts lock for %i s", (attempts, seconds) => {
    expect(lockoutSeconds(attempts)).toBe(seconds);
    const now = new Date("2026-03-01T10:00:00.000Z");
    expect(computeLockout(attempts, now)).toEqual(
      seconds === 0
        ? { isLocked: false, lockedUntil: null, lockDurationSeconds: 0 }
        : {
            isLocked: true,
            lockedUntil: new Date(now.getTime() + seconds * 1000).toISOString(),
            lockDurationSeconds: seconds,
          },
    );
  });

  it("reports the seconds left rounded up, and no lock once the time has passed", () => {
    const now = new Date("2026-03-01T10:00:00.000Z");
    expect(getLockStatus("2026-03-01T10:00:01.200Z", now)).toEqual({ isLocked: true, remainingSeconds: 2 });
    expect(getLockStatus("2026-03-01T10:00:00.000Z", now)).toEqual({ isLocked: false, remainingSeconds: 0 });
    expect(getLockStatus("2026-03-01T09:59:00.000Z", now)).toEqual({ isLocked: false, remainingSeconds: 0 });
    expect(getLockStatus(null, now)).toEqual({ isLocked: false, remainingSeconds: 0 });
    expect(getLockStatus("not a time", now)).toEqual({ isLocked: false, remainingSeconds: 0 });
  });

  it.each([
    [900, "15:00"],
    [30, "0:30"],
    [61, "1:01"],
    [0, "0:00"],
  ])("writes %i s as %s", (seconds, text) => {
    expect(formatCountdown(seconds)).toBe(text);
  });
});
