// launch_installer in the real program: a package file that is not there, or whose digest is not
// the verified one, is refused and the program keeps running; the verified package goes to the
// system's program for packages, started in a session of its own, and the program then ends with
// exit code 0. The page's own way out, the process plugin's exit, ends it with the code it gives.
import { afterEach, beforeEach, describe, expect, test } from "vitest";
import { existsSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { buildFixturePackage, handedOver, makeInstallerHome, sha256, signatureOf } from "./installer-home";
import { DesktopDriver, type Json, programEnvironment, Session, waitFor } from "./webdriver";

describe("launch_installer", () => {
  let folders: ReturnType<typeof makeInstallerHome>;
  let driver: DesktopDriver;
  let page: Session;

  const launch = (path: string, digest: string, signature = "") =>
    page.run<Json>(
      'return window.__ORVELLINE__.invoke("launch_installer", { path: args[0], sha256: args[1], signature: args[2] });',
      path,
      digest,
      signature,
    );

  beforeEach(async () => {
    folders = makeInstallerHome();
    driver = await DesktopDriver.start(
      programEnvironment(folders.home, { TMPDIR: join(folders.home, "tmp") }),
    );
    page = await driver.newSession(folders.wrapper);
    await page.navigate("orvelline://app/");
    await waitFor("the bridge", () =>
      page.value<boolean | undefined>("return window.__ORVELLINE__ ? true : undefined"),
    );
  });

  afterEach(async () => {
    await page.end().catch(() => undefined);
    await driver.stop();
    // The run's processes have all ended; the retries only cover the program for packages, which
    // runs in a session of its own, finishing after the test has read its record.
    rmSync(folders.home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  });

  test("refuses a missing, altered, unsigned or re-signed package, starts nothing and keeps running", async () => {
    const missing = join(folders.downloads, "orvelline_9.9.9_amd64.deb");
    expect(await launch(missing, "0".repeat(64))).toEqual({
      thrown: `Failed to launch installer: ${missing}: No such file or directory`,
      kind: "string",
    });
    const altered = buildFixturePackage(folders.downloads, "1.2.0");
    const verified = sha256(altered);
    writeFileSync(altered, "tampered", { flag: "a" });
    expect(await launch(altered, verified)).toEqual({
      thrown: `Failed to launch installer: the SHA-256 digest of ${altered} is ${sha256(altered)}, not the verified ${verified}`,
      kind: "string",
    });
    // Changed bytes with a digest computed afresh: only the release signature can tell.
    const tampered = buildFixturePackage(folders.downloads, "1.2.2");
    const signature = signatureOf(tampered);
    writeFileSync(tampered, "tampered", { flag: "a" });
    const refused = {
      thrown: "Failed to launch installer: the package's signature does not verify",
      kind: "string",
    };
    expect(await launch(tampered, sha256(tampered), signature)).toEqual(refused);
    const unsigned = buildFixturePackage(folders.downloads, "1.2.3");
    expect(await launch(unsigned, sha256(unsigned), "")).toEqual(refused);
    const elsewhere = buildFixturePackage(folders.home, "1.2.1");
    expect(await launch(elsewhere, sha256(elsewhere))).toEqual({
      thrown: `Failed to launch installer: ${elsewhere} is not directly in the Downloads folder ${folders.downloads}`,
      kind: "string",
    });

    // The program still answers, and nothing was handed to the system.
    const path = await page.value<string>('return window.__ORVELLINE__.invoke("db_path", {});');
    expect(path).toBe(join(folders.home, ".local/share/com.orvelline.pos/orvelline.db"));
    expect(existsSync(folders.handed)).toBe(false);
    expect(existsSync(folders.exitCode)).toBe(false);
  });

  test("hands the verified package to the system's program in a new session, then ends with 0", async () => {
    const installer = buildFixturePackage(folders.downloads, "1.2.0");
    // The digest may come in upper case, as some release manifests write it.
    expect(await launch(installer, sha256(installer).toUpperCase(), signatureOf(installer))).toEqual({
      value: null,
    });

    const exitCode = await waitFor("the program to end", async () =>
      existsSync(folders.exitCode) ? readFileSync(folders.exitCode, "utf8").trim() : undefined,
    );
    expect(exitCode).toBe("0");
    const { file, pid, session } = await handedOver(folders.handed);
    expect(file).toBe(installer);
    // The installer leads a session of its own.
    expect(session).toBe(pid);
  });

  test("the process plugin's exit ends the program with the code the page gives", async () => {
    // The program may be gone before the driver hears back from the script: only the code counts.
    await page
      .execute(
        'setTimeout(() => window.__ORVELLINE__.invoke("plugin:process|exit", { code: 3 }), 0); return null;',
      )
      .catch(() => undefined);
    const exitCode = await waitFor("the program to end", async () =>
      existsSync(folders.exitCode) ? readFileSync(folders.exitCode, "utf8").trim() : undefined,
    );
    expect(exitCode).toBe("3");
  });
});
