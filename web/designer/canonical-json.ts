// The checksum of a template is taken over one canonical text of its definition (members sorted,
// no whitespace, numbers and strings as JSON writes them), so the same template gives the same
// checksum however a file orders or indents it.

import { sha256 } from "@noble/hashes/sha2.js";
import { bytesToHex } from "@noble/hashes/utils.js";

export function canonicalJson(value: unknown): string {
  if (Array.isArray(value)) return `[${value.map((item) => canonicalJson(item ?? null)).join(",")}]`;
  if (typeof value === "object" && value !== null) {
    const members = Object.keys(value)
      .filter((key) => (value as Record<string, unknown>)[key] !== undefined)
      .sort()
      .map((key) => `${JSON.stringify(key)}:${canonicalJson((value as Record<string, unknown>)[key])}`);
    return `{${members.join(",")}}`;
  }
  // JSON.stringify writes numbers in their shortest round-trip form (NaN and infinities as null,
  // -0 as 0) and escapes only what JSON must, lone surrogates included.
  return JSON.stringify(value) ?? "null";
}

/**
 * SHA-256 of the text's UTF-8 bytes in lower-case hex. WebCrypto is only offered in a secure
 * context, which the desktop program's own page scheme may not be, so a pure implementation
 * stands in when it is missing.
 */
export async function sha256Hex(text: string): Promise<string> {
  const bytes = new TextEncoder().encode(text);
  const subtle = globalThis.crypto?.subtle;
  if (subtle) {
    const digest = await subtle.digest("SHA-256", bytes);
    return bytesToHex(new Uint8Array(digest));
  }
  return bytesToHex(sha256(bytes));
}
