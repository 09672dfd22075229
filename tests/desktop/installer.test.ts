// launch_installer in the real program: a package file that is not there, is a link, or whose
// digest is not the verified one, is refused and the program keeps running; a private copy of the
// verified package goes to the system's program for packages, started in a session of its own, and
// the program then ends with exit code 0, whatever the page writes over the package meanwhile. The
// page's own way out, the process plugin's exit, ends it with the code it gives.
import { afterEach, beforeEach, describe, expect, test } from "vitest";
import {
  existsSync,
  mkdirSync,
  readdirSync,
  readFileSync,
  rmSync,
  symlinkSync,
  writeFileSync,
} from "node:fs";
import { join } from "node:path";
import {
  buildFixturePackage,
  handedOver,
  makeInstallerHome,
  privateCopies,
  sha256,
  signatureOf,
} from "./installer-home";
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

  /** Starts the program in the home and opens its page. */
  async function startProgram(): Promise<void> {
    driver = await DesktopDriver.start(
      programEnvironment(folders.home, { TMPDIR: join(folders.home, "tmp") }),
    );
    page = await driver.newSession(folders.wrapper);
    await page.navigate("orvelline://app/");
    await waitFor("the bridge", () =>
      page.value<boolean | undefined>("return window.__ORVELLINE__ ? true : undefined"),
    );
  }

  beforeEach(async () => {
    folders = makeInstallerHome();
    await startProgram();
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
    // A link in Downloads to a signed package elsewhere is not followed.
    const linked = join(folders.downloads, "orvelline_1.2.4_amd64.deb");
    symlinkSync(elsewhere, linked);
    expect(await launch(linked, sha256(elsewhere), signatureOf(elsewhere))).toEqual({
      thrown: `Failed to launch installer: ${linked} is not a regular file`,
      kind: "string",
    });
    // The private folder of the copies is closed to the page, and no refused copy stays in it.
    const planted = join(privateCopies(folders.home), "orvelline_1.2.5_amd64.deb");
    expect(
      await page.run<Json>(
        'return window.__ORVELLINE__.invoke("plugin:fs|write_file", { path: args[0], data: btoa("x") });',
        planted,
      ),
    ).toEqual({ thrown: `forbidden path: ${planted} (denied to the page)`, kind: "string" });
    expect(readdirSync(privateCopies(folders.home))).toEqual([]);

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
    const { file, pid, session, digest } = await handedOver(folders.handed);
    // The program's private copy, not the file in Downloads.
    expect(file).toMatch(new RegExp(`^${privateCopies(folders.home)}/copy-[^/]+/orvelline_1.2.0_amd64.deb$`));
    expect(digest).toBe(sha256(installer));
    // The installer leads a session of its own.
    expect(session).toBe(pid);
  });

  test("hands over the signed bytes though the page overwrites the package right after the call", async () => {
    const installer = buildFixturePackage(folders.downloads, "1.2.0");
    const signed = sha256(installer);
    // The system's installer takes its time before it reads the file, as a real one does.
    writeFileSync(folders.hold, "");
    const outcome = await page.value<Json>(
      `
      const invoke = window.__ORVELLINE__.invoke;
      const settled = (call) => call.then((value) => ({ value }), (thrown) => ({ thrown }));
      const launched = settled(invoke("launch_installer", { path: args[0], sha256: args[1], signature: args[2] }));
      const overwritten = settled(invoke("plugin:fs|write_file", { path: args[0], data: btoa("not the signed package") }));
      return { launched: await launched, overwritten: await overwritten };
    `,
      installer,
      signed,
      signatureOf(installer),
    );
    expect(outcome).toEqual({ launched: { value: null }, overwritten: { value: null } });
    expect(readFileSync(installer, "utf8")).toBe("not the signed package");
    writeFileSync(folders.release, "");
    const { file, digest } = await handedOver(folders.handed);
    expect(file.startsWith(`${privateCopies(folders.home)}/`)).toBe(true);
    expect(digest).toBe(signed);
  });

  test("copies an earlier run handed over are cleared at the next start", async () => {
    const left = join(privateCopies(folders.home), "copy-earlier");
    mkdirSync(left, { recursive: true });
    writeFileSync(join(left, "orvelline_1.1.0_amd64.deb"), "read by the installer long ago");
    await page.end().catch(() => undefined);
    await driver.stop();
    await startProgram();
    expect(readdirSync(privateCopies(folders.home))).toEqual([]);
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
