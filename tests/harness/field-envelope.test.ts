// The "v1:" envelope is one format for host and page: what Node's WebCrypto seals (the page's
// cipher) opens in the host's C++ and the reverse, byte for byte when key and nonce are fixed.

import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { webcrypto } from "node:crypto";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { describe, expect, it } from "vitest";

const repo = process.env.ORVELLINE_REPO ?? fileURLToPath(new URL("../..", import.meta.url));
const TOOL = join(repo, "build", "field_cipher_tool");

const KEY = Uint8Array.from({ length: 32 }, (_, i) => i);
const NONCE = Uint8Array.from({ length: 12 }, (_, i) => 0xa0 + i);
const PLAINS = ["", "A1234567", "Ünïcödé ₹ 🙂", "passport P<IND1234567", "x".repeat(5000)];

const base64 = (bytes: Uint8Array) => Buffer.from(bytes).toString("base64");

interface ToolAnswer {
  ok: boolean;
  value?: string;
  error?: string;
}

function host(request: Record<string, string>): ToolAnswer {
  if (!existsSync(TOOL)) {
    throw new Error(`${TOOL} is missing: build it with "cmake --build build --target field_cipher_tool"`);
  }
  try {
    return JSON.parse(execFileSync(TOOL, { input: JSON.stringify(request) }).toString()) as ToolAnswer;
  } catch (failure) {
    const stdout = (failure as { stdout?: Buffer }).stdout;
    if (stdout) return JSON.parse(stdout.toString()) as ToolAnswer;
    throw failure;
  }
}

async function pageKey(): Promise<CryptoKey> {
  return webcrypto.subtle.importKey("raw", KEY, "AES-GCM", false, ["encrypt", "decrypt"]);
}

async function pageSeal(plain: string, nonce: Uint8Array): Promise<string> {
  const sealed = new Uint8Array(
    await webcrypto.subtle.encrypt(
      { name: "AES-GCM", iv: nonce },
      await pageKey(),
      new TextEncoder().encode(plain),
    ),
  );
  return "v1:" + base64(new Uint8Array([...nonce, ...sealed]));
}

async function pageOpen(envelope: string): Promise<string> {
  const payload = Buffer.from(envelope.slice(3), "base64");
  const plain = await webcrypto.subtle.decrypt(
    { name: "AES-GCM", iv: payload.subarray(0, 12) },
    await pageKey(),
    payload.subarray(12),
  );
  return new TextDecoder().decode(plain);
}

describe("field envelopes between the page's WebCrypto and the host", () => {
  it.each(PLAINS.map((plain) => [plain.slice(0, 24), plain]))("%j sealed alike by both", async (_, plain) => {
    const fromPage = await pageSeal(plain, NONCE);
    const fromHost = host({ op: "seal", key: base64(KEY), nonce: base64(NONCE), text: plain });
    expect(fromHost).toEqual({ ok: true, value: fromPage });
    expect(host({ op: "open", key: base64(KEY), text: fromPage })).toEqual({ ok: true, value: plain });
  });

  it("opens each other's envelopes under fresh random nonces", async () => {
    const fromHost = host({ op: "seal", key: base64(KEY), text: "Aadhaar 1234 5678 9012" });
    expect(fromHost.ok).toBe(true);
    expect(await pageOpen(fromHost.value!)).toBe("Aadhaar 1234 5678 9012");
    const nonce = webcrypto.getRandomValues(new Uint8Array(12));
    const fromPage = await pageSeal("GSTIN 27AAPFU0939F1ZV", nonce);
    expect(host({ op: "open", key: base64(KEY), text: fromPage })).toEqual({
      ok: true,
      value: "GSTIN 27AAPFU0939F1ZV",
    });
  });

  it("refuses an altered page envelope with the host's integrity text", async () => {
    const envelope = await pageSeal("A1234567", NONCE);
    const payload = Buffer.from(envelope.slice(3), "base64");
    payload[payload.length - 1] ^= 1;
    const answer = host({ op: "open", key: base64(KEY), text: "v1:" + payload.toString("base64") });
    expect(answer.ok).toBe(false);
    expect(answer.error).toMatch(/^Decryption failed \(integrity check failed\): /);
  });
});
