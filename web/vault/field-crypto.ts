// Sealing and opening single sensitive fields (identity numbers, ID photos, scrap sellers).
//
// With the desktop host the host's field key does the work; without it (the page in a plain
// browser) the page seals the same "v1:" envelope under a key of its own, derived from two
// configuration values. Both kinds of envelope sit in the same columns and look alike.

import pageCryptoConfig from "../../config/page-crypto.json" with { type: "json" };
import { invokeHost, isDesktopHost } from "../host/bridge";
import { errorText } from "../model/error-text";
import { bytesToBase64 } from "../engine/base64";

/** Where the field key lives: the host's answer, the page's own key, or no answer at all. */
export type KeyStorageKind = "keyring" | "file_fallback" | "cached" | "web_crypto" | "unavailable";

export const ENVELOPE_PREFIX = "v1:";
const NONCE_BYTES = 12;
const TAG_BYTES = 16;
const PAGE_KEY_ITERATIONS = 100_000;

export function isEnvelope(value: unknown): value is string {
  return typeof value === "string" && value.startsWith(ENVELOPE_PREFIX);
}

function webCrypto(): Crypto | undefined {
  const fromWindow = typeof window !== "undefined" ? window.crypto : undefined;
  return fromWindow ?? globalThis.crypto;
}

function subtleCrypto(): SubtleCrypto {
  const subtle = webCrypto()?.subtle;
  if (!subtle) throw new Error("Web Crypto API is unavailable in this environment");
  return subtle;
}

/** The AES-GCM key derived from a pass phrase and a salt; usable only to seal and open. */
export async function derivePageKey(passphrase: string, salt: string): Promise<CryptoKey> {
  const subtle = subtleCrypto();
  const encoder = new TextEncoder();
  const material = await subtle.importKey("raw", encoder.encode(passphrase), "PBKDF2", false, ["deriveKey"]);
  return subtle.deriveKey(
    { name: "PBKDF2", salt: encoder.encode(salt), iterations: PAGE_KEY_ITERATIONS, hash: "SHA-256" },
    material,
    { name: "AES-GCM", length: 256 },
    false,
    ["encrypt", "decrypt"],
  );
}

let pageKey: Promise<CryptoKey> | null = null;

/**
 * The page's own key, derived once per page life: every caller, also one arriving while the
 * derivation runs, shares its outcome (a failure included) until the page is reloaded.
 */
function getPageKey(): Promise<CryptoKey> {
  pageKey ??= derivePageKey(pageCryptoConfig.keyPassphrase, pageCryptoConfig.keySalt);
  return pageKey;
}

/** "v1:" and Base64 of the nonce, the ciphertext and its tag. A nonce is drawn when none is given. */
export async function sealEnvelope(
  key: CryptoKey,
  plain: string,
  nonce?: Uint8Array<ArrayBuffer>,
): Promise<string> {
  const crypto = webCrypto();
  if (!crypto?.subtle) throw new Error("Web Crypto API is unavailable in this environment");
  const iv = nonce ?? crypto.getRandomValues(new Uint8Array(NONCE_BYTES));
  const sealed = new Uint8Array(
    await crypto.subtle.encrypt({ name: "AES-GCM", iv }, key, new TextEncoder().encode(plain)),
  );
  const payload = new Uint8Array(iv.length + sealed.length);
  payload.set(iv);
  payload.set(sealed, iv.length);
  return ENVELOPE_PREFIX + bytesToBase64(payload);
}

/** Forgiving Base64 (white space ignored, padding optional), as the web platform reads it. */
function base64ToBytes(text: string): Uint8Array<ArrayBuffer> {
  const binary = atob(text);
  return Uint8Array.from(binary, (char) => char.charCodeAt(0));
}

/** The plain text of an envelope; throws when it is not Base64, too short, or not sealed under `key`. */
export async function openEnvelope(key: CryptoKey, envelope: string): Promise<string> {
  const payload = base64ToBytes(envelope.slice(ENVELOPE_PREFIX.length));
  if (payload.length < NONCE_BYTES + TAG_BYTES) throw new Error("Ciphertext payload too short");
  const plain = await subtleCrypto().decrypt(
    { name: "AES-GCM", iv: payload.subarray(0, NONCE_BYTES) },
    key,
    payload.subarray(NONCE_BYTES),
  );
  // Malformed UTF-8 becomes U+FFFD rather than failing the read.
  return new TextDecoder().decode(plain);
}

function payloadTooShort(envelope: string): boolean {
  try {
    return base64ToBytes(envelope.slice(ENVELOPE_PREFIX.length)).length < NONCE_BYTES + TAG_BYTES;
  } catch {
    return false;
  }
}

/**
 * Seals a value. Null stays null, "" stays "", an envelope is never sealed twice. With the
 * desktop host present its key seals the value, and a host failure fails the call: a value
 * silently sealed under the page's key instead would no longer open in a restored backup.
 */
export async function encryptField(value: string): Promise<string>;
export async function encryptField(value: string | null | undefined): Promise<string | null>;
export async function encryptField(value: string | null | undefined): Promise<string | null> {
  if (value == null) return null;
  if (value === "" || isEnvelope(value)) return value;
  if (isDesktopHost()) {
    try {
      return await invokeHost<string>("encrypt_field", { plain: value });
    } catch (error) {
      throw new Error(`Could not encrypt the field with the desktop host's key: ${errorText(error)}`);
    }
  }
  return sealEnvelope(await getPageKey(), value);
}

/**
 * Opens a value; never fails. Text that is not an envelope (stored before encryption was used)
 * comes back as it is, and so does an envelope that neither the host's nor the page's key opens.
 */
export async function decryptField(value: string): Promise<string>;
export async function decryptField(value: string | null | undefined): Promise<string | null>;
export async function decryptField(value: string | null | undefined): Promise<string | null> {
  if (value == null) return null;
  if (!isEnvelope(value)) return value;
  if (isDesktopHost()) {
    try {
      return await invokeHost<string>("decrypt_field", { cipherText: value });
    } catch (error) {
      // An envelope sealed by the page (in the browser preview) is not the host's to open.
      console.warn("Host decryption failed, trying the page key:", errorText(error));
    }
  }
  if (payloadTooShort(value)) return value;
  try {
    return await openEnvelope(await getPageKey(), value);
  } catch (error) {
    console.warn("Decryption failed for field:", errorText(error));
    return value;
  }
}

/** Where the key is kept; "unavailable" when the host cannot say. Never fails. */
export async function getKeyStorageStatus(): Promise<KeyStorageKind> {
  if (!isDesktopHost()) return "web_crypto";
  try {
    return await invokeHost<KeyStorageKind>("get_key_storage_status", {});
  } catch (error) {
    console.warn("The desktop host could not report its key storage:", errorText(error));
    return "unavailable";
  }
}
