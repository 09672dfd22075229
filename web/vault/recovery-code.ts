// The owner's recovery code: 16 characters from an alphabet without look-alikes, printed once and
// kept in a safe, the one way back in when the owner's PIN is forgotten. Only its hash is stored.

import { hashSecret, PIN_PBKDF2_ITERATIONS, randomBytes, verifySecret, type PinHash } from "./pin-hash";

/** 32 characters, without I, O, 0 and 1. */
export const RECOVERY_CODE_ALPHABET = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
export const RECOVERY_CODE_LENGTH = 16;
export const INVALID_RECOVERY_CODE = "Invalid recovery code format.";

/** Four groups of four characters joined by "-". */
export function generateRecoveryCode(): string {
  // 256 is a multiple of 32, so every character is equally likely.
  const characters = Array.from(
    randomBytes(RECOVERY_CODE_LENGTH),
    (byte) => RECOVERY_CODE_ALPHABET[byte % RECOVERY_CODE_ALPHABET.length],
  );
  return [0, 4, 8, 12].map((start) => characters.slice(start, start + 4).join("")).join("-");
}

/**
 * Upper case with every character but A-Z and 0-9 removed, so hyphens, blanks and lower case are
 * accepted as typed. Look-alikes are not mapped: a typed O stays O and fails.
 */
export function normaliseRecoveryCode(code: string): string {
  return code
    .trim()
    .toUpperCase()
    .replace(/[^A-Z0-9]/g, "");
}

export async function hashRecoveryCode(
  code: string,
  iterations: number = PIN_PBKDF2_ITERATIONS,
): Promise<PinHash> {
  const normalised = normaliseRecoveryCode(code);
  if (normalised.length !== RECOVERY_CODE_LENGTH) throw new Error(INVALID_RECOVERY_CODE);
  return hashSecret(normalised, iterations);
}

/** Never fails: a code of the wrong length or a malformed stored hash answers false. */
export async function verifyRecoveryCode(
  code: string,
  hash: string | null | undefined,
  salt: string | null | undefined,
  iterations: number = PIN_PBKDF2_ITERATIONS,
): Promise<boolean> {
  const normalised = normaliseRecoveryCode(typeof code === "string" ? code : "");
  if (normalised.length !== RECOVERY_CODE_LENGTH) return false;
  return verifySecret(normalised, hash, salt, iterations);
}
