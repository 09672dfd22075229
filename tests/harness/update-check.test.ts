import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import type { MemoryDriver } from "../../web/data/memory-driver";
import { SettingsRepository } from "../../web/data/settings-repository";
import { migratedMemoryDriver } from "../../web/data/test-fixtures";
import {
  checkForUpdate,
  compareVersions,
  currentUpdateSources,
  DEFAULT_RELEASE_NOTES,
  getUpdateInfo,
  MANIFEST_PATH,
  readUpdateManifest,
  runDailyUpdateCheck,
  setDailyUpdateCheck,
  UPDATE_SOURCES,
  type UpdateSources,
} from "../../web/settings/update-check";
import { startUpdateServer, type UpdateServer } from "./update-server";

const CURRENT = "1.1.3";
const DIGEST = "ab".repeat(32);
const HTTPS_SOURCES: UpdateSources = {
  host: "https://updates.orvelline.com",
  origins: ["https://updates.orvelline.com", "https://updates-mirror.orvelline.com"],
  allowLoopbackHttp: false,
};

function manifest(patch: Record<string, unknown> = {}) {
  return {
    latest: "v1.2.0",
    pub_date: "2026-12-01",
    notes: "Faster billing.\nNew reports.",
    exe: "https://updates-mirror.orvelline.com/orvelline_1.2.0_amd64.deb",
    sizeBytes: 3_355_443,
    exeSha256: DIGEST,
    exeSignature: "untrusted comment: signature\nRWQ...\ntrusted comment: orvelline 1.2.0\n...",
    ...patch,
  };
}

describe("compareVersions", () => {
  it.each([
    ["1.1.3", "1.1.3", 0],
    ["1.1.3", "v1.1.10", -1],
    ["1.1.3", "1.1.3.1", -1],
    ["1.2", "1.1.9", 1],
    ["1.1.3", "1.1.3-beta", -1],
    ["V2.0.0", "1.9.9", 1],
  ] as const)("compares %s with %s as %i", (a, b, expected) => {
    expect(compareVersions(a, b)).toBe(expected);
  });
});

describe("readUpdateManifest", () => {
  it("offers a valid newer release with its size, notes as text and signature", () => {
    const result = readUpdateManifest(manifest(), CURRENT, HTTPS_SOURCES);
    expect(result).toEqual({
      status: "update_available",
      currentVersion: CURRENT,
      update: expect.objectContaining({
        version: "1.2.0",
        date: "2026-12-01",
        body: "Faster billing.\nNew reports.",
        sizeMb: 3.2,
        sha256: DIGEST,
        signature: expect.stringContaining("trusted comment"),
      }),
    });
  });

  it.each([
    { case: "an empty latest", patch: { latest: "" } },
    { case: "the same version", patch: { latest: "1.1.3" } },
    { case: "an older version", patch: { latest: "v1.0.9" } },
  ])("answers up to date for $case", ({ patch }) => {
    expect(readUpdateManifest(manifest(patch), CURRENT, HTTPS_SOURCES).status).toBe("up_to_date");
  });

  it.each([
    { case: "a version of another shape", patch: { latest: "1.2.0; rm -rf" } },
    { case: "an installer on another host", patch: { exe: "https://example.com/orvelline_1.2.0_amd64.deb" } },
    { case: "an installer over plain http", patch: { exe: "http://updates.orvelline.com/o.deb" } },
    { case: "a loopback installer outside a test build", patch: { exe: "http://127.0.0.1:9/o.deb" } },
    { case: "a short digest", patch: { exeSha256: "ab".repeat(31) } },
    { case: "a fractional size", patch: { sizeBytes: 10.5 } },
    { case: "a negative size", patch: { sizeBytes: -1 } },
    { case: "no signature", patch: { exeSignature: "" } },
  ])("offers nothing for $case", ({ patch }) => {
    expect(readUpdateManifest(manifest(patch), CURRENT, HTTPS_SOURCES).status).toBe("error");
  });

  it("gives the usual notes when there are none, and no size label without a size", () => {
    const result = readUpdateManifest(manifest({ notes: "", sizeBytes: 0 }), CURRENT, HTTPS_SOURCES);
    expect(result.status === "update_available" && result.update).toMatchObject({
      body: DEFAULT_RELEASE_NOTES,
    });
    expect(result.status === "update_available" && result.update).not.toHaveProperty("sizeMb");
  });
});

describe("checkForUpdate against an update host on 127.0.0.1", () => {
  let server: UpdateServer;
  let driver: MemoryDriver;
  let sources: UpdateSources;
  beforeAll(async () => {
    server = await startUpdateServer();
    sources = { host: server.origin, origins: [server.origin], allowLoopbackHttp: true };
  });
  afterAll(() => server.close());
  beforeEach(async () => {
    driver = await migratedMemoryDriver();
    server.answers.clear();
    server.requests.length = 0;
  });
  afterEach(() => driver.close());

  const now = () => new Date("2026-12-17T09:00:00.000Z");

  it("asks for the manifest without caches, after noting the time of the check", async () => {
    server.answers.set(MANIFEST_PATH, {
      body: manifest({ exe: `${server.origin}/orvelline_1.2.0_amd64.deb` }),
    });
    const result = await checkForUpdate({ driver, sources, currentVersion: CURRENT, now });
    expect(result.status).toBe("update_available");
    expect(server.requests[0]).toMatchObject({ path: MANIFEST_PATH, query: `?t=${now().getTime()}` });
    expect(server.requests[0].headers["cache-control"]).toBe("no-cache");
    expect(await new SettingsRepository(driver).get("last_update_check_at")).toBe(now().toISOString());
  });

  it.each([
    { case: "404", answer: { status: 404 }, expected: { status: "up_to_date" } },
    {
      case: "500",
      answer: { status: 500, body: {} },
      expected: { status: "error", message: "Update server responded with HTTP status 500" },
    },
    {
      case: "a body that is not JSON",
      answer: { body: Buffer.from("<html>") },
      expected: { status: "error" },
    },
  ])("answers $case as $expected.status", async ({ answer, expected }) => {
    server.answers.set(MANIFEST_PATH, answer);
    expect(await checkForUpdate({ driver, sources, currentVersion: CURRENT, now })).toMatchObject(expected);
  });

  it("maps the check for the start-up, with the error of a failed one", async () => {
    server.answers.set(MANIFEST_PATH, { status: 500, body: {} });
    expect(await getUpdateInfo({ driver, sources, currentVersion: CURRENT, now })).toMatchObject({
      hasUpdate: false,
      latestVersion: CURRENT,
      error: "Update server responded with HTTP status 500",
    });
  });

  it("checks daily only once 24 hours have passed, and not when switched off", async () => {
    server.answers.set(MANIFEST_PATH, {
      body: manifest({ exe: `${server.origin}/orvelline_1.2.0_amd64.deb` }),
    });
    const settings = new SettingsRepository(driver);
    const offered: string[] = [];
    const at = (iso: string) => () => new Date(iso);
    await settings.set("last_update_check_at", "2026-12-16T09:01:00.000Z");
    await runDailyUpdateCheck((version) => offered.push(version), {
      driver,
      sources,
      currentVersion: CURRENT,
      now,
    });
    expect(server.requests).toHaveLength(0);
    await settings.set("last_update_check_at", "2026-12-16T09:00:00.000Z");
    await runDailyUpdateCheck((version) => offered.push(version), {
      driver,
      sources,
      currentVersion: CURRENT,
      now,
    });
    expect(offered).toEqual(["1.2.0"]);
    await settings.set("auto_check_updates_daily", false);
    await runDailyUpdateCheck((version) => offered.push(version), {
      driver,
      sources,
      currentVersion: CURRENT,
      now: at("2026-12-30T00:00:00.000Z"),
    });
    expect(server.requests).toHaveLength(1);
  });
});

describe("the daily check's switch", () => {
  let driver: MemoryDriver;
  beforeEach(async () => {
    driver = await migratedMemoryDriver();
  });
  afterEach(() => driver.close());

  it("is stored when the database takes it, and a refused write is raised with its reason", async () => {
    const settings = new SettingsRepository(driver);
    await setDailyUpdateCheck(driver, false);
    expect(await settings.get("auto_check_updates_daily")).toBe(false);

    await driver.exec(
      "CREATE TEMP TRIGGER refuse BEFORE UPDATE ON settings BEGIN SELECT RAISE(ABORT, 'disk is full'); END;",
    );
    vi.spyOn(console, "error").mockImplementation(() => undefined);
    await expect(setDailyUpdateCheck(driver, true)).rejects.toThrow(
      "Failed to save the daily update check setting: disk is full",
    );
    expect(await settings.get("auto_check_updates_daily")).toBe(false);
  });
});

describe("currentUpdateSources", () => {
  afterEach(() => vi.unstubAllGlobals());
  /** A desktop host naming `host` as its update host. */
  const desktopNaming = (host: string) =>
    vi.stubGlobal("window", { __ORVELLINE__: { invoke: async () => host } });

  it("keeps the build's sources in the browser and when the host names the release host", async () => {
    expect(await currentUpdateSources()).toBe(UPDATE_SOURCES);
    desktopNaming(`${UPDATE_SOURCES.host}/`);
    expect(await currentUpdateSources()).toBe(UPDATE_SOURCES);
  });

  it("takes plain-http downloads only from a local host the desktop names", async () => {
    desktopNaming("http://127.0.0.1:4100");
    expect(await currentUpdateSources()).toEqual({
      host: "http://127.0.0.1:4100",
      origins: UPDATE_SOURCES.origins,
      allowLoopbackHttp: true,
    });
    desktopNaming("http://updates.example.com");
    await expect(currentUpdateSources()).rejects.toThrow(
      "The update host http://updates.example.com is neither the release host nor on this machine.",
    );
  });
});
