// Finding out whether a newer release is published: the update host's small JSON manifest,
// compared with the running version. The manifest is outside input, so nothing is offered unless
// every field an installation would rely on is well formed and points at our own update hosts.

import services from "../../config/services.json";
import type { DbDriver } from "../data/driver";
import { SETTING_KEYS } from "../data/setting-keys";
import { SettingsRepository } from "../data/settings-repository";
import { isDesktopHost } from "../host/bridge";
import { updateHost } from "../host/host-commands";
import { APP_VERSION } from "../model/app-version";
import { isDailyUpdateCheckOn, lastUpdateCheckAt } from "./shop-settings";
import { errorText } from "../model/error-text";

export const DEFAULT_RELEASE_NOTES = "Bug fixes, stability updates, and fine jewellery billing improvements.";
export const MANIFEST_PATH = "/orvelline/version.json";
const DAY_MS = 86_400_000;
const BYTES_PER_MB = 1_048_576;
const VERSION_SHAPE = /^\d+(\.\d+){1,3}(-[0-9A-Za-z.]+)?$/;
const SHA256_SHAPE = /^[0-9a-fA-F]{64}$/;

export interface ReleaseUpdate {
  version: string;
  currentVersion: string;
  date: string;
  /** Plain text; shown as text, never as markup. */
  body: string;
  downloadUrl: string;
  /** Absent when the manifest gives no size. */
  sizeMb?: number;
  sizeBytes: number;
  sha256: string;
  /** The minisign signature of the installer, as the manifest gives it. */
  signature: string;
}

export type UpdateCheckResult =
  | { status: "up_to_date"; currentVersion: string }
  | { status: "update_available"; currentVersion: string; update: ReleaseUpdate }
  | { status: "error"; message: string };

/** Where the manifest and the installers may come from. */
export interface UpdateSources {
  /** The update host's address; the manifest is asked of it. */
  host: string;
  /** Origins an installer may be downloaded from (https only). */
  origins: readonly string[];
  /** Test builds serve updates from a local server over plain http. */
  allowLoopbackHttp: boolean;
}

function originOf(url: string): string {
  return new URL(url).origin;
}

export const UPDATE_SOURCES: UpdateSources = Object.freeze({
  host: services.updateHostUrl.replace(/\/+$/, ""),
  origins: [originOf(services.updateHostUrl), originOf(services.updateMirrorUrl)],
  allowLoopbackHttp: import.meta.env?.VITE_ORVELLINE_TEST_UPDATES === "1",
});

/**
 * The sources of this run. The desktop host names its update host: the page's own, or in a run
 * driven by WebDriver a server on this machine, from which plain-http downloads are then taken.
 * Whatever is offered must still carry the release signature the host checks.
 */
export async function currentUpdateSources(): Promise<UpdateSources> {
  if (!isDesktopHost()) return UPDATE_SOURCES;
  const host = (await updateHost()).replace(/\/+$/, "");
  if (host === UPDATE_SOURCES.host) return UPDATE_SOURCES;
  const url = new URL(host);
  if (url.protocol !== "http:" || !isLoopback(url)) {
    throw new Error(`The update host ${host} is neither the release host nor on this machine.`);
  }
  return { host, origins: UPDATE_SOURCES.origins, allowLoopbackHttp: true };
}

function withoutV(version: string): string {
  return version.replace(/^[vV]/, "");
}

/**
 * -1, 0 or 1 as `a` is older than, the same as or newer than `b`. Parts are compared as numbers;
 * a part that is not a number is compared with the other as text, so "3" comes before "3-beta".
 */
export function compareVersions(a: string, b: string): -1 | 0 | 1 {
  const left = withoutV(a).split(".");
  const right = withoutV(b).split(".");
  for (let i = 0; i < Math.max(left.length, right.length); i += 1) {
    const leftPart = left[i] ?? "";
    const rightPart = right[i] ?? "";
    const leftNumber = Number(leftPart === "" ? 0 : leftPart);
    const rightNumber = Number(rightPart === "" ? 0 : rightPart);
    if (Number.isNaN(leftNumber) || Number.isNaN(rightNumber)) {
      if (leftPart !== rightPart) return leftPart < rightPart ? -1 : 1;
    } else if (leftNumber !== rightNumber) {
      return leftNumber < rightNumber ? -1 : 1;
    }
  }
  return 0;
}

function isLoopback(url: URL): boolean {
  return url.hostname === "127.0.0.1" || url.hostname === "localhost" || url.hostname === "[::1]";
}

/** Whether an installer may be downloaded from `text`. */
function isTrustedDownload(text: string, sources: UpdateSources): boolean {
  let url: URL;
  try {
    url = new URL(text);
  } catch {
    return false;
  }
  if (url.protocol === "https:") return sources.origins.includes(url.origin);
  return sources.allowLoopbackHttp && url.protocol === "http:" && isLoopback(url);
}

const textOf = (value: unknown): string => (typeof value === "string" ? value : "");

/** The check's answer to a manifest; anything it cannot trust is an error, never an offer. */
export function readUpdateManifest(
  json: unknown,
  currentVersion: string = APP_VERSION,
  sources: UpdateSources = UPDATE_SOURCES,
): UpdateCheckResult {
  if (json === null || typeof json !== "object" || Array.isArray(json)) {
    return { status: "error", message: "The update manifest is not a JSON object." };
  }
  const manifest = json as Record<string, unknown>;
  const latest = withoutV(textOf(manifest.latest).trim());
  if (latest === "") return { status: "up_to_date", currentVersion };
  if (!VERSION_SHAPE.test(latest)) {
    return { status: "error", message: `The update manifest names an invalid version "${latest}".` };
  }
  if (compareVersions(currentVersion, latest) !== -1) return { status: "up_to_date", currentVersion };

  const downloadUrl = textOf(manifest.exe);
  const sha256 = textOf(manifest.exeSha256);
  const signature = textOf(manifest.exeSignature);
  const sizeBytes = manifest.sizeBytes ?? 0;
  const problem = !isTrustedDownload(downloadUrl, sources)
    ? "its installer address is not on the update host"
    : !SHA256_SHAPE.test(sha256)
      ? "its SHA-256 digest is not 64 hexadecimal digits"
      : typeof sizeBytes !== "number" || !Number.isSafeInteger(sizeBytes) || sizeBytes < 0
        ? "its size is not a whole number of bytes"
        : signature.trim() === ""
          ? "it carries no signature of the installer"
          : null;
  if (problem) return { status: "error", message: `The release v${latest} cannot be offered: ${problem}.` };

  const size = sizeBytes as number;
  const notes = textOf(manifest.notes);
  return {
    status: "update_available",
    currentVersion,
    update: {
      version: latest,
      currentVersion,
      date: textOf(manifest.pub_date),
      body: notes.trim() === "" ? DEFAULT_RELEASE_NOTES : notes,
      downloadUrl,
      ...(size > 0 ? { sizeMb: Math.round((size / BYTES_PER_MB) * 10) / 10 } : {}),
      sizeBytes: size,
      sha256,
      signature,
    },
  };
}

export interface UpdateCheckContext {
  driver: DbDriver;
  /** This run's sources (`currentUpdateSources`) unless given. */
  sources?: UpdateSources;
  currentVersion?: string;
  now?: () => Date;
  fetchImpl?: typeof fetch;
}

/** Asks the update host for its manifest; never throws. */
export async function checkForUpdate({
  driver,
  sources: givenSources,
  currentVersion = APP_VERSION,
  now = () => new Date(),
  fetchImpl = fetch,
}: UpdateCheckContext): Promise<UpdateCheckResult> {
  const at = now();
  try {
    await new SettingsRepository(driver).set(SETTING_KEYS.lastUpdateCheckAt, at.toISOString());
  } catch {
    // The time of the check only paces the daily check; a failed write changes nothing else.
  }
  try {
    const sources = givenSources ?? (await currentUpdateSources());
    const response = await fetchImpl(`${sources.host}${MANIFEST_PATH}?t=${at.getTime()}`, {
      cache: "no-store",
      headers: { "Cache-Control": "no-cache" },
    });
    // No manifest published yet: there is nothing newer.
    if (response.status === 404) return { status: "up_to_date", currentVersion };
    if (!response.ok) {
      return { status: "error", message: `Update server responded with HTTP status ${response.status}` };
    }
    return readUpdateManifest(await response.json(), currentVersion, sources);
  } catch (error) {
    return { status: "error", message: errorText(error, "Network failure") };
  }
}

export interface UpdateInfo {
  hasUpdate: boolean;
  currentVersion: string;
  latestVersion: string;
  notes: string;
  downloadUrl: string;
  sizeMb?: number;
  sizeBytes: number;
  sha256: string;
  signature: string;
  error?: string;
}

/** The start-up's form of the check. */
export async function getUpdateInfo(context: UpdateCheckContext): Promise<UpdateInfo> {
  const currentVersion = context.currentVersion ?? APP_VERSION;
  const none = {
    hasUpdate: false,
    currentVersion,
    latestVersion: currentVersion,
    notes: "",
    downloadUrl: "",
    sizeBytes: 0,
    sha256: "",
    signature: "",
  };
  try {
    const result = await checkForUpdate(context);
    if (result.status === "update_available") {
      const { update } = result;
      return {
        hasUpdate: true,
        currentVersion,
        latestVersion: update.version,
        notes: update.body,
        downloadUrl: update.downloadUrl,
        ...(update.sizeMb !== undefined ? { sizeMb: update.sizeMb } : {}),
        sizeBytes: update.sizeBytes,
        sha256: update.sha256,
        signature: update.signature,
      };
    }
    return result.status === "error" ? { ...none, error: result.message } : none;
  } catch (error) {
    return { ...none, error: errorText(error, "Network failure") };
  }
}

/** Once a day at most, when the shop has the daily check on; every failure is swallowed. */
export async function runDailyUpdateCheck(
  onAvailable: (version: string) => void,
  context: UpdateCheckContext,
): Promise<void> {
  try {
    const settings = new SettingsRepository(context.driver);
    const enabled = await isDailyUpdateCheckOn(settings).catch(() => true);
    if (!enabled) return;
    const last = await lastUpdateCheckAt(settings);
    const now = (context.now ?? (() => new Date()))();
    if (last !== null && now.getTime() - Date.parse(last) < DAY_MS) return;
    const result = await checkForUpdate(context);
    if (result.status === "update_available") onAvailable(result.update.version);
  } catch {
    // A daily check that cannot run stays silent.
  }
}

/** Stores the daily check's switch; a failed write is raised, so the switch is not shown as saved. */
export async function setDailyUpdateCheck(driver: DbDriver, on: boolean): Promise<void> {
  try {
    await new SettingsRepository(driver).set(SETTING_KEYS.autoCheckUpdatesDaily, on);
  } catch (error) {
    console.error("Failed to save auto update check setting:", error);
    throw new Error(`Failed to save the daily update check setting: ${errorText(error)}`, { cause: error });
  }
}
