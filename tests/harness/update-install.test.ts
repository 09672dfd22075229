// Installing a release from a stand-in update host: the installer is downloaded with progress,
// checked against its digest before it is written, written under the package name the host takes,
// and handed over with its signature. The host side (writing into Downloads, the hand-off) is a
// recording stand-in here; the desktop tests run the real one.
import { createHash } from "node:crypto";
import { existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it } from "vitest";
import type { MemoryDriver } from "../../web/data/memory-driver";
import { migratedMemoryDriver } from "../../web/data/test-fixtures";
import {
  downloadAndInstallUpdate,
  type InstallerHost,
  type InstallRequest,
} from "../../web/settings/install-update";
import { signWithTestKey } from "./minisign";
import { startUpdateServer, type UpdateServer } from "./update-server";

const PACKAGE = Buffer.alloc(300_000, 7);
const DIGEST = createHash("sha256").update(PACKAGE).digest("hex");

interface RecordingHost extends InstallerHost {
  downloads: string;
  launched: [string, string, string][];
  opened: string[];
}

function recordingHost(downloads: string, refusal?: string): RecordingHost {
  const host: RecordingHost = {
    downloads,
    launched: [],
    opened: [],
    inBrowser: () => false,
    openInBrowser: (url) => void host.opened.push(url),
    saveToDownloads: async (name, bytes) => {
      writeFileSync(join(downloads, name), bytes);
      return join(downloads, name);
    },
    launchInstaller: async (...args) => {
      host.launched.push(args);
      // The host rejects with plain text, as the bridge does.
      if (refusal) throw refusal;
      return null;
    },
  };
  return host;
}

describe("downloadAndInstallUpdate", () => {
  let server: UpdateServer;
  let driver: MemoryDriver;
  let downloads: string;
  let request: InstallRequest;

  beforeAll(async () => {
    server = await startUpdateServer();
    server.answers.set("/orvelline_1.2.0_amd64.deb", { body: PACKAGE });
  });
  afterAll(() => server.close());
  beforeEach(async () => {
    driver = await migratedMemoryDriver();
    downloads = mkdtempSync(join(tmpdir(), "orvelline-downloads-"));
    request = {
      downloadUrl: `${server.origin}/orvelline_1.2.0_amd64.deb`,
      version: "1.2.0",
      sizeBytes: PACKAGE.length,
      sha256: DIGEST,
      signature: signWithTestKey(PACKAGE),
    };
  });
  afterEach(() => rmSync(downloads, { recursive: true, force: true }));

  it("downloads with progress, writes the verified package and hands it over with its signature", async () => {
    const host = recordingHost(downloads);
    const progress: [number, number | null][] = [];
    await downloadAndInstallUpdate(
      { ...request, sha256: DIGEST.toUpperCase() },
      (...step) => void progress.push(step),
      {
        driver,
        host,
      },
    );
    const file = join(downloads, "orvelline_1.2.0_amd64.deb");
    expect(readFileSync(file).equals(PACKAGE)).toBe(true);
    expect(host.launched).toEqual([[file, DIGEST.toUpperCase(), request.signature]]);
    expect(progress[0]).toEqual([0, PACKAGE.length]);
    expect(progress.at(-1)).toEqual([PACKAGE.length, PACKAGE.length]);
    expect(progress.map(([received]) => received)).toEqual(
      [...progress.map(([r]) => r)].sort((a, b) => a - b),
    );
    expect(server.requests.at(-1)?.path).toBe("/orvelline_1.2.0_amd64.deb");
  });

  it.each([
    [
      "a digest that is not the file's",
      { sha256: "0".repeat(64) },
      /does not match the release's SHA-256 checksum/,
    ],
    ["no digest", { sha256: "" }, /cannot be verified/],
    ["no address", { downloadUrl: "" }, /^No valid download URL provided in release manifest\.$/],
    ["a missing file", { downloadUrl: `${"http://127.0.0.1"}:1/none.deb` }, /fetch failed|ECONNREFUSED/],
  ])("with %s nothing is written or started", async (_name, patch, message) => {
    const host = recordingHost(downloads);
    await expect(
      downloadAndInstallUpdate({ ...request, ...patch }, () => {}, { driver, host }),
    ).rejects.toThrow(message);
    expect(existsSync(join(downloads, "orvelline_1.2.0_amd64.deb"))).toBe(false);
    expect(host.launched).toEqual([]);
  });

  it("says which status the download answered", async () => {
    server.answers.set("/broken.deb", { status: 500, body: { error: "down" } });
    const host = recordingHost(downloads);
    await expect(
      downloadAndInstallUpdate({ ...request, downloadUrl: `${server.origin}/broken.deb` }, () => {}, {
        driver,
        host,
      }),
    ).rejects.toThrow("Failed to download installer (HTTP 500)");
    expect(host.launched).toEqual([]);
  });

  it("shows the host's refusal as it is and opens the package by no other road", async () => {
    const refusal = "Failed to launch installer: the package's signature does not verify";
    const host = recordingHost(downloads, refusal);
    await expect(downloadAndInstallUpdate(request, () => {}, { driver, host })).rejects.toThrow(refusal);
    expect(host.opened).toEqual([]);
  });

  it("goes on when the log cannot be written back first", async () => {
    const host = recordingHost(downloads);
    const failing = Object.assign(Object.create(driver) as MemoryDriver, {
      query: () => Promise.reject(new Error("database is locked")),
    });
    await downloadAndInstallUpdate(request, () => {}, { driver: failing, host });
    expect(host.launched).toHaveLength(1);
  });

  it("in the browser opens the installer's address instead, or says it cannot install", async () => {
    const host = { ...recordingHost(downloads), inBrowser: () => true };
    await downloadAndInstallUpdate(request, () => {}, { driver, host });
    expect(host.opened).toEqual([request.downloadUrl]);
    await expect(
      downloadAndInstallUpdate({ ...request, downloadUrl: "" }, () => {}, { driver, host }),
    ).rejects.toThrow("Update installation is only available in the installed desktop application.");
  });
});
