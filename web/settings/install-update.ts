// Installing a release: the installer is downloaded in full, checked against the manifest's
// SHA-256 digest before anything touches the disk, written to Downloads under the one name the
// host accepts, and handed to the host, which checks the digest again and the release signature
// before the system's package installer gets it. The program then ends; the installer replaces it.

import { isBrowserPreview } from "../host/bridge";
import { errorText } from "../model/error-text";
import { openForWriting } from "../host/fs";
import { launchInstaller } from "../host/host-commands";
import { downloadDir, join } from "../host/path";
import type { DbDriver } from "../data/driver";
import { checkpointDatabaseFile } from "../data/database-file";

export interface InstallRequest {
  downloadUrl: string;
  version: string;
  sizeBytes: number;
  sha256: string;
  /** The release's minisign signature of the installer. */
  signature: string;
}

export type ProgressListener = (receivedBytes: number, totalBytes: number | null) => void;

/** What installing needs of the desktop host; the real host's commands unless a test says else. */
export interface InstallerHost {
  inBrowser(): boolean;
  openInBrowser(url: string): void;
  /** Writes the file into Downloads and answers its full path. */
  saveToDownloads(fileName: string, bytes: Uint8Array): Promise<string>;
  launchInstaller(path: string, sha256: string, signature: string): Promise<unknown>;
}

const WRITE_CHUNK_BYTES = 4 * 1_048_576;

export const desktopInstallerHost: InstallerHost = {
  inBrowser: isBrowserPreview,
  openInBrowser: (url) => void window.open(url, "_blank", "noopener"),
  async saveToDownloads(fileName, bytes) {
    const path = await join(await downloadDir(), fileName);
    const writer = await openForWriting(path);
    try {
      for (let at = 0; at < bytes.length; at += WRITE_CHUNK_BYTES) {
        await writer.write(bytes.subarray(at, at + WRITE_CHUNK_BYTES));
      }
    } finally {
      await writer.close();
    }
    return path;
  },
  launchInstaller,
};

/** The package name the release build gives its installer, and the only one the host hands over. */
export function installerFileName(version: string): string {
  return `orvelline_${version}_amd64.deb`;
}

export async function sha256Hex(bytes: Uint8Array): Promise<string> {
  const digest = await crypto.subtle.digest("SHA-256", bytes as Uint8Array<ArrayBuffer>);
  return Array.from(new Uint8Array(digest), (byte) => byte.toString(16).padStart(2, "0")).join("");
}

async function downloadInstaller(
  request: InstallRequest,
  onProgress: ProgressListener,
  fetchImpl: typeof fetch,
): Promise<Uint8Array> {
  const response = await fetchImpl(request.downloadUrl, { cache: "no-store" });
  if (!response.ok || !response.body) {
    throw new Error(`Failed to download installer (HTTP ${response.status})`);
  }
  const length = Number.parseInt(response.headers.get("Content-Length") ?? "", 10);
  const total = Number.isSafeInteger(length) && length >= 0 ? length : request.sizeBytes || null;
  const chunks: Uint8Array[] = [];
  let received = 0;
  onProgress(0, total);
  const reader = response.body.getReader();
  for (;;) {
    const { done, value } = await reader.read();
    if (done) break;
    chunks.push(value);
    received += value.length;
    onProgress(received, total);
  }
  const bytes = new Uint8Array(received);
  let at = 0;
  for (const chunk of chunks) {
    bytes.set(chunk, at);
    at += chunk.length;
  }
  return bytes;
}

export interface InstallContext {
  driver: DbDriver;
  host?: InstallerHost;
  fetchImpl?: typeof fetch;
}

/**
 * Downloads, verifies and hands over the installer; resolves once the host took it (the program
 * ends a moment later) and rejects with an error whose message the caller shows.
 */
export async function downloadAndInstallUpdate(
  request: InstallRequest,
  onProgress: ProgressListener,
  { driver, host = desktopInstallerHost, fetchImpl = fetch }: InstallContext,
): Promise<void> {
  if (host.inBrowser()) {
    if (!request.downloadUrl) {
      throw new Error("Update installation is only available in the installed desktop application.");
    }
    host.openInBrowser(request.downloadUrl);
    return;
  }
  if (!request.downloadUrl) throw new Error("No valid download URL provided in release manifest.");
  if (!request.sha256) {
    throw new Error(
      "This release cannot be verified: its manifest gives no SHA-256 digest of the installer.",
    );
  }
  try {
    // The program ends without closing the database: write the log back into the file first.
    await checkpointDatabaseFile(driver);
  } catch (error) {
    console.error("WAL checkpoint before update failed:", error);
  }
  const bytes = await downloadInstaller(request, onProgress, fetchImpl);
  const digest = await sha256Hex(bytes);
  if (digest !== request.sha256.toLowerCase()) {
    throw new Error(
      "The downloaded installer does not match the release's SHA-256 checksum; nothing was installed.",
    );
  }
  const path = await host.saveToDownloads(installerFileName(request.version), bytes);
  try {
    await host.launchInstaller(path, request.sha256, request.signature);
  } catch (error) {
    // A package the host refused is not opened by any other road: its signature or digest is wrong.
    throw new Error(errorText(error));
  }
}
