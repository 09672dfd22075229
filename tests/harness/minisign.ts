// Signs files the way the release build signs its installers (minisign's format, Ed25519), with
// the test key pair under tests/fixtures/updater. Only tests hold this private key; test builds of
// the program trust its public key, release builds never do.
import { createHash, createPrivateKey, sign } from "node:crypto";
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";

const keyFolder = fileURLToPath(new URL("../fixtures/updater/", import.meta.url));
export const TEST_PUBLIC_KEY_FILE = `${keyFolder}test-key.pub`;

/** The base64 line of the public key file: "Ed", the key id (8 bytes), the key (32 bytes). */
export function testPublicKey(): string {
  return readFileSync(TEST_PUBLIC_KEY_FILE, "utf8").trim().split("\n")[1];
}

export interface SignOptions {
  /** "ED" signs the BLAKE2b-512 digest of the file (minisign's default), "Ed" the file itself. */
  algorithm?: "ED" | "Ed";
  trustedComment?: string;
}

/** The signature file's text for `bytes`. */
export function signWithTestKey(bytes: Uint8Array, options: SignOptions = {}): string {
  const { algorithm = "ED", trustedComment = "timestamp:1700000000\tfile:orvelline_1.2.0_amd64.deb" } =
    options;
  const key = createPrivateKey(readFileSync(`${keyFolder}test-key.pem`));
  const keyId = Buffer.from(testPublicKey(), "base64").subarray(2, 10);
  const message = algorithm === "ED" ? createHash("blake2b512").update(bytes).digest() : Buffer.from(bytes);
  const signature = sign(null, message, key);
  const globalSignature = sign(null, Buffer.concat([signature, Buffer.from(trustedComment)]), key);
  return [
    "untrusted comment: signature from the Orvelline test key",
    Buffer.concat([Buffer.from(algorithm), keyId, signature]).toString("base64"),
    `trusted comment: ${trustedComment}`,
    globalSignature.toString("base64"),
    "",
  ].join("\n");
}
