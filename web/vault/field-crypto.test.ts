// The page's own path: no desktop host in this runtime, so every field is sealed and opened
// under the page key. The host path runs against the real host core in tests/harness.

import { pbkdf2Sync, webcrypto } from "node:crypto";
import { afterEach, describe, expect, it, vi } from "vitest";
import pageCryptoConfig from "../../config/page-crypto.json";
import {
  decryptField,
  derivePageKey,
  encryptField,
  getKeyStorageStatus,
  openEnvelope,
  sealEnvelope,
} from "./field-crypto";

// Key 00 01 .. 1f and nonce a0 .. ab: the envelopes the host's cipher tests hold as known answers.
const KEY = Uint8Array.from({ length: 32 }, (_, i) => i);
const NONCE = Uint8Array.from({ length: 12 }, (_, i) => 0xa0 + i);
const KNOWN_ANSWERS: [string, string][] = [
  ["", "v1:oKGio6SlpqeoqaqrXGmWJa9Lk6D4IgoqYRnF0A=="],
  ["A1234567", "v1:oKGio6SlpqeoqaqrpylOHnH+NIiNw1tjFE/AILLnzdTna9VM"],
  ["Ünïcödé ₹ 🙂", "v1:oKGio6SlpqeoqaqrJYQS7uqowQkGpi7z5fh5/oAzwJKyMpp5L+cn7h7HmfABadiu"],
];

const rawKey = (bytes: Uint8Array) =>
  webcrypto.subtle.importKey("raw", bytes, "AES-GCM", false, ["encrypt", "decrypt"]) as Promise<CryptoKey>;

/** The envelope with one byte of its payload flipped. */
function flipped(envelope: string, index: number): string {
  const payload = Buffer.from(envelope.slice(3), "base64");
  payload[index] ^= 0x01;
  return "v1:" + payload.toString("base64");
}

describe("the envelope form", () => {
  it.each(KNOWN_ANSWERS)("seals %j to the host's known answer and opens it", async (plain, envelope) => {
    const key = await rawKey(KEY);
    expect(await sealEnvelope(key, plain, NONCE)).toBe(envelope);
    expect(await openEnvelope(key, envelope)).toBe(plain);
  });

  it("reads Base64 the forgiving way: white space and missing padding are accepted", async () => {
    const key = await rawKey(KEY);
    expect(await openEnvelope(key, "v1:oKGio6Slpqeo qaqrXGmWJa9Lk6D4IgoqYRnF0A")).toBe("");
  });

  it("derives the page key from the configured pass phrase and salt with PBKDF2-SHA-256", async () => {
    const independent = pbkdf2Sync(
      pageCryptoConfig.keyPassphrase,
      pageCryptoConfig.keySalt,
      100_000,
      32,
      "sha256",
    );
    const sealed = await encryptField("Passport Z1234567");
    expect(await openEnvelope(await rawKey(independent), sealed)).toBe("Passport Z1234567");
    const pageKey = await derivePageKey(pageCryptoConfig.keyPassphrase, pageCryptoConfig.keySalt);
    expect(pageKey.extractable).toBe(false);
    expect(pageKey.usages.sort()).toEqual(["decrypt", "encrypt"]);
  });
});

describe("encryptField and decryptField without the desktop host", () => {
  it.each([
    ["null", null, null],
    ["undefined", undefined, null],
    ["the empty text", "", ""],
    ["an envelope", KNOWN_ANSWERS[1][1], KNOWN_ANSWERS[1][1]],
  ])("leave %s as it is", async (_, value, expected) => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    expect(await encryptField(value)).toBe(expected);
    expect(await decryptField(value)).toBe(expected);
    vi.restoreAllMocks();
  });

  it("seal under a fresh nonce each time and open again", async () => {
    const plain = "Aadhaar 1234 5678 9012 — ₹";
    const first = await encryptField(plain);
    const second = await encryptField(plain);
    expect(first).toMatch(/^v1:[A-Za-z0-9+/]+=*$/);
    expect(first).not.toBe(second);
    expect(await decryptField(first)).toBe(plain);
    expect(await decryptField(second)).toBe(plain);
  });

  it("answers text stored before encryption unchanged", async () => {
    expect(await decryptField("P1234567")).toBe("P1234567");
  });

  describe("answer what they cannot open unchanged", () => {
    afterEach(() => vi.restoreAllMocks());

    it.each([
      ["too short to hold nonce and tag", "v1:" + Buffer.alloc(27, 7).toString("base64")],
      ["not Base64", "v1:@@not-base64@@"],
      ["sealed under another key", KNOWN_ANSWERS[1][1]],
    ])("an envelope %s", async (_, envelope) => {
      vi.spyOn(console, "warn").mockImplementation(() => {});
      expect(await decryptField(envelope)).toBe(envelope);
    });

    it.each([
      ["the nonce", 0],
      ["the ciphertext", 14],
      ["the tag", -1],
    ])("an envelope with a byte of %s flipped", async (_, index) => {
      const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
      const sealed = await encryptField("GSTIN 27AAPFU0939F1ZV");
      const payloadLength = Buffer.from(sealed.slice(3), "base64").length;
      const altered = flipped(sealed, index < 0 ? payloadLength + index : index);
      expect(await decryptField(altered)).toBe(altered);
      expect(warn).toHaveBeenCalledWith("Decryption failed for field:", expect.any(String));
    });
  });

  it("reports the page's own key as the key storage", async () => {
    expect(await getKeyStorageStatus()).toBe("web_crypto");
  });
});

describe("the page key", () => {
  afterEach(() => {
    vi.restoreAllMocks();
    vi.resetModules();
  });

  it("is derived once, and overlapping first uses share that derivation", async () => {
    vi.resetModules();
    const fresh = await import("./field-crypto");
    const derive = vi.spyOn(globalThis.crypto.subtle, "deriveKey");
    const sealed = await Promise.all(["a", "b", "c"].map((plain) => fresh.encryptField(plain)));
    expect(await fresh.decryptField(sealed[2])).toBe("c");
    expect(derive).toHaveBeenCalledTimes(1);
  });
});
