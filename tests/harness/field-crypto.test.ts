// The page's field encryption with the real host core behind the window bridge: what the host
// seals the page opens with the same key and the reverse, the page's own envelopes still open
// with the host present, and a failing host is never hidden behind the page key.

import { mkdirSync, readFileSync } from "node:fs";
import { join } from "node:path";
import { webcrypto } from "node:crypto";
import { afterEach, beforeEach, describe, expect, it, vi } from "vitest";
import type { HostBridge } from "../../web/host/bridge";
import {
  decryptField,
  encryptField,
  getKeyStorageStatus,
  openEnvelope,
  sealEnvelope,
} from "../../web/vault/field-crypto";
import { HostCore } from "./host-core";

describe("field encryption with the desktop host", () => {
  let core: HostCore;
  let commands: string[];
  let uninstall: () => void;

  /** The real bridge, counting the commands the page sends through it. */
  function install(): void {
    const counting: HostBridge = {
      invoke: (command, args) => {
        commands.push(command);
        return core.bridge.invoke(command, args);
      },
    };
    const scope = globalThis as { window?: { __ORVELLINE__?: HostBridge } };
    const hadWindow = scope.window !== undefined;
    scope.window ??= {};
    scope.window.__ORVELLINE__ = counting;
    uninstall = () => {
      if (hadWindow) delete scope.window?.__ORVELLINE__;
      else delete scope.window;
    };
  }

  /** The key the host created, read from its fallback key file in the harness's folder. */
  async function hostKey(): Promise<CryptoKey> {
    const text = readFileSync(join(core.dataDir, ".field-key"), "utf8").trim();
    return webcrypto.subtle.importKey("raw", Buffer.from(text, "base64"), "AES-GCM", false, [
      "encrypt",
      "decrypt",
    ]) as Promise<CryptoKey>;
  }

  /** Seals under the page's own key, as the browser preview would. */
  async function sealedInPage(plain: string): Promise<string> {
    uninstall();
    try {
      return await encryptField(plain);
    } finally {
      install();
    }
  }

  beforeEach(() => {
    core = HostCore.start({ isolatedHome: true });
    commands = [];
    install();
  });
  afterEach(async () => {
    vi.restoreAllMocks();
    uninstall();
    await core.stop();
  });

  it("opens the host's envelopes in the page and the page's envelopes on the host", async () => {
    const fromHost = await encryptField("Passport Z1234567");
    expect(commands).toEqual(["encrypt_field"]);
    expect(await openEnvelope(await hostKey(), fromHost)).toBe("Passport Z1234567");

    const fromPage = await sealEnvelope(await hostKey(), "Ünïcödé ₹ 🙂");
    expect(await decryptField(fromPage)).toBe("Ünïcödé ₹ 🙂");
    expect(await decryptField(fromHost)).toBe("Passport Z1234567");
  });

  it("sends no command for null, the empty text, an envelope or plain text", async () => {
    const envelope = "v1:oKGio6SlpqeoqaqrpylOHnH+NIiNw1tjFE/AILLnzdTna9VM";
    expect(await encryptField(null)).toBeNull();
    expect(await encryptField("")).toBe("");
    expect(await encryptField(envelope)).toBe(envelope);
    expect(await decryptField("P1234567")).toBe("P1234567");
    expect(await decryptField(null)).toBeNull();
    expect(commands).toEqual([]);
  });

  it("opens an envelope the page sealed under its own key after the host refuses it", async () => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    const sealed = await sealedInPage("DL-0420110012345");
    expect(await decryptField(sealed)).toBe("DL-0420110012345");
    expect(commands).toEqual(["decrypt_field"]);
    expect(warn.mock.calls[0][1]).toMatch(/^Decryption failed \(integrity check failed\)/);
  });

  it("leaves a host envelope as it is in a plain browser", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const sealed = await encryptField("A1234567");
    uninstall();
    try {
      expect(await decryptField(sealed)).toBe(sealed);
      expect(await getKeyStorageStatus()).toBe("web_crypto");
    } finally {
      install();
    }
  });

  it("reports where the host keeps its key", async () => {
    await encryptField("A1234567");
    expect(["file_fallback", "cached"]).toContain(await getKeyStorageStatus());
  });

  it("fails the seal when the host cannot reach its key, and reports the storage as unavailable", async () => {
    vi.spyOn(console, "warn").mockImplementation(() => {});
    const pageSealed = await sealedInPage("kept readable");
    // A folder where the key file belongs: the host cannot read its key.
    mkdirSync(join(core.dataDir, ".field-key"));
    await expect(encryptField("A1234567")).rejects.toThrow(
      "Could not encrypt the field with the desktop host's key: Failed to read fallback key file: Is a directory",
    );
    expect(await getKeyStorageStatus()).toBe("unavailable");
    expect(await decryptField(pageSealed)).toBe("kept readable");
  });
});
