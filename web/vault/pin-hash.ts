// Staff PINs are never stored: only a salted PBKDF2-HMAC-SHA-256 key of each, slow enough that a
// copied database does not give the PINs away cheaply.

/** The iteration count of every new hash, and the one assumed when a stored record has none. */
export const PIN_PBKDF2_ITERATIONS = 210_000;
/** The count of the earlier scheme, still used for the owner's first PIN at set-up. */
export const LEGACY_PIN_ITERATIONS = 150_000;

const SALT_BYTES = 16;
const KEY_BYTES = 32;
const PIN_RULE = /^[0-9]{4,8}$/;

export const PIN_REQUIRED = "PIN is required";
export const PIN_RULE_BROKEN = "PIN must be between 4 and 8 digits (numeric only)";

/** The stored form of a PIN or recovery code; hash and salt in lower-case hexadecimal. */
export interface PinHash {
  hash: string;
  salt: string;
  iterations: number;
}

export type PinValidation = { valid: true } | { valid: false; error: string };

/** A PIN is 4 to 8 ASCII digits and nothing else. */
export function validatePin(pin: unknown): PinValidation {
  if (typeof pin !== "string") return { valid: false, error: PIN_REQUIRED };
  if (!PIN_RULE.test(pin)) return { valid: false, error: PIN_RULE_BROKEN };
  return { valid: true };
}

export function toHex(bytes: Uint8Array): string {
  return Array.from(bytes, (byte) => byte.toString(16).padStart(2, "0")).join("");
}

/** Decodes two digits at a time; refuses odd lengths and anything but hexadecimal digits. */
export function fromHex(text: string): Uint8Array {
  if (text.length % 2 !== 0 || !/^[0-9a-fA-F]*$/.test(text)) {
    throw new Error(`Not a hexadecimal byte string: ${text.length} characters`);
  }
  const bytes = new Uint8Array(text.length / 2);
  for (let i = 0; i < bytes.length; i++) bytes[i] = Number.parseInt(text.slice(i * 2, i * 2 + 2), 16);
  return bytes;
}

export function randomBytes(count: number): Uint8Array {
  return crypto.getRandomValues(new Uint8Array(count));
}

/** PBKDF2-HMAC-SHA-256 of the secret's UTF-8 bytes, 32 bytes long, through Web Crypto. */
export async function deriveKey(secret: string, salt: Uint8Array, iterations: number): Promise<Uint8Array> {
  const material = await crypto.subtle.importKey(
    "raw",
    new TextEncoder().encode(secret) as Uint8Array<ArrayBuffer>,
    "PBKDF2",
    false,
    ["deriveBits"],
  );
  const bits = await crypto.subtle.deriveBits(
    { name: "PBKDF2", hash: "SHA-256", salt: salt as Uint8Array<ArrayBuffer>, iterations },
    material,
    KEY_BYTES * 8,
  );
  return new Uint8Array(bits);
}

/**
 * Compares every byte whatever the first difference, so the time taken does not tell how much of
 * a guess was right.
 */
export function constantTimeEqual(a: Uint8Array, b: Uint8Array): boolean {
  if (a.length !== b.length) return false;
  let difference = 0;
  for (let i = 0; i < a.length; i++) difference |= a[i] ^ b[i];
  return difference === 0;
}

/** Hashes any secret with a fresh salt; callers check their own input rule first. */
export async function hashSecret(secret: string, iterations: number): Promise<PinHash> {
  const salt = randomBytes(SALT_BYTES);
  const key = await deriveKey(secret, salt, iterations);
  return { hash: toHex(key), salt: toHex(salt), iterations };
}

/** Whether the secret derives the stored key; false for anything missing or malformed. */
export async function verifySecret(
  secret: string,
  hash: string | null | undefined,
  salt: string | null | undefined,
  iterations: number,
): Promise<boolean> {
  if (!secret || !hash || !salt) return false;
  try {
    const expected = fromHex(hash);
    const key = await deriveKey(secret, fromHex(salt), iterations);
    return constantTimeEqual(key, expected);
  } catch (error) {
    console.error("PIN verification error:", error);
    return false;
  }
}

/** Fails with the PIN rule's message when the PIN breaks it. */
export async function hashPin(pin: string, iterations: number = PIN_PBKDF2_ITERATIONS): Promise<PinHash> {
  const validation = validatePin(pin);
  if (!validation.valid) throw new Error(validation.error);
  return hashSecret(pin, iterations);
}

/** Never fails; the PIN rule is not checked, so a PIN stored under an older rule still opens. */
export function verifyPin(
  pin: string,
  hash: string | null | undefined,
  salt: string | null | undefined,
  iterations: number = PIN_PBKDF2_ITERATIONS,
): Promise<boolean> {
  return verifySecret(pin, hash, salt, iterations);
}

/**
 * The earlier scheme: 150,000 iterations and no PIN rule. Whoever stores its result must record
 * 150,000 as the iterations, or the PIN will never verify.
 */
export async function hashPinLegacy(pin: string): Promise<{ hash: string; salt: string }> {
  const { hash, salt } = await hashSecret(pin, LEGACY_PIN_ITERATIONS);
  return { hash, salt };
}
