// Updating the real desktop program from an update server on this machine: the start-up offers
// the release, "Update Now" downloads the package, the page checks its digest and the program its
// signature before handing it to the system's program for packages, and the program then ends
// with exit code 0. A package changed after it was signed (its digest published afresh) or one
// with no signature is refused with the host's reason, and nothing is handed over.
import { existsSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import { afterEach, beforeEach, describe, expect, test } from "vitest";
import { APP_VERSION } from "../../web/model/app-version";
import { startUpdateServer, type UpdateServer } from "../harness/update-server";
import {
  buildFixturePackage,
  handedOver,
  makeInstallerHome,
  privateCopies,
  sha256,
  signatureOf,
} from "./installer-home";
import { setUpShopDatabase } from "./set-up-shop";
import { DesktopDriver, programEnvironment, Session, waitFor } from "./webdriver";

const ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf";
const LONG_WAIT = 120_000;
const VERSION = "1.2.0";
const PACKAGE_NAME = `orvelline_${VERSION}_amd64.deb`;

describe("updates in the desktop program", () => {
  let folders: ReturnType<typeof makeInstallerHome>;
  let server: UpdateServer;
  let driver: DesktopDriver | undefined;
  let page: Session | undefined;

  beforeEach(async () => {
    folders = makeInstallerHome();
    await setUpShopDatabase(folders.home);
    server = await startUpdateServer();
  });

  afterEach(async () => {
    await page?.end().catch(() => undefined);
    await driver?.stop();
    await server.close();
    page = undefined;
    driver = undefined;
    // The run's processes have all ended; the retries only cover the program for packages, which
    // runs in a session of its own, finishing after the test has read its record.
    rmSync(folders.home, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
  });

  /** Publishes the package at `file` as release 1.2.0, with `signature` (the file's own unless given). */
  function publish(file: string, signature = signatureOf(file)): void {
    const bytes = readFileSync(file);
    server.answers.set(`/${PACKAGE_NAME}`, { body: bytes });
    server.answers.set("/orvelline/version.json", {
      body: {
        latest: `v${VERSION}`,
        pub_date: "2026-12-01",
        notes: "Faster billing.",
        exe: `${server.origin}/${PACKAGE_NAME}`,
        sizeBytes: bytes.length,
        exeSha256: sha256(file),
        exeSignature: signature,
      },
    });
    // The server's copy is what is offered; the one built here is not where the program looks.
    rmSync(file);
  }

  /** Starts the program against the local update server and waits for its offer of the release. */
  async function startWithOffer(): Promise<Session> {
    driver = await DesktopDriver.start(
      programEnvironment(folders.home, {
        TMPDIR: join(folders.home, "tmp"),
        ORVELLINE_AUTOMATION_UPDATE_HOST: server.origin,
      }),
    );
    page = await driver.newSession(folders.wrapper);
    await page.navigate("orvelline://app/");
    await waitFor(
      "the offer of the release",
      async () =>
        (await page!.value<string>("return document.body.innerText")).includes("Application Update Available")
          ? true
          : undefined,
      LONG_WAIT,
    );
    return page;
  }

  /** Clicks "Update Now" once it can be clicked (the dialog may still be sliding in). */
  async function updateNow(session: Session): Promise<void> {
    await waitFor(
      "the Update Now button",
      async () => {
        const button = await session.execute<Record<string, string> | null>(
          `return [...document.querySelectorAll('[role="dialog"] button')].find((b) => b.textContent.trim() === "Update Now") ?? null;`,
        );
        if (!button) return undefined;
        await session.click(button[ELEMENT_KEY]);
        return true;
      },
      LONG_WAIT,
    );
  }

  const exitCode = () =>
    waitFor(
      "the program to end",
      async () => (existsSync(folders.exitCode) ? readFileSync(folders.exitCode, "utf8").trim() : undefined),
      LONG_WAIT,
    );

  test("a signed release is downloaded, verified and handed over, and the program ends with 0", async () => {
    publish(buildFixturePackage(folders.home, VERSION));
    const session = await startWithOffer();
    expect(await session.value<string>("return document.body.innerText")).toContain(
      `v${APP_VERSION} → v${VERSION}`,
    );
    await updateNow(session);

    expect(await exitCode()).toBe("0");
    const downloaded = join(folders.downloads, PACKAGE_NAME);
    // The system's installer gets the program's private copy of the verified download.
    const handed = await handedOver(folders.handed);
    expect(handed.file).toMatch(new RegExp(`^${privateCopies(folders.home)}/copy-[^/]+/${PACKAGE_NAME}$`));
    expect(handed.digest).toBe(sha256(downloaded));
    expect(readFileSync(downloaded)).toEqual(server.answers.get(`/${PACKAGE_NAME}`)?.body);
    expect(server.requests.map((request) => request.path)).toContain(`/${PACKAGE_NAME}`);
  });

  test.each([
    {
      name: "a package changed after it was signed",
      signature: (file: string) => {
        const signature = signatureOf(file);
        // The bytes change and the published digest is computed afresh: only the signature can tell.
        writeFileSync(file, "tampered", { flag: "a" });
        return signature;
      },
    },
    {
      // The manifest must carry something in place of a signature to offer the package at all.
      name: "an unsigned package",
      signature: () => "untrusted comment: unsigned\nnone\ntrusted comment: none\nnone\n",
    },
  ])("$name is refused by the program, which keeps running and hands nothing over", async ({ signature }) => {
    const file = buildFixturePackage(folders.home, VERSION);
    publish(file, signature(file));
    const session = await startWithOffer();
    await updateNow(session);

    await waitFor(
      "the refusal",
      async () =>
        (await session.value<string>("return document.body.innerText")).includes(
          "Failed to launch installer: the package's signature does not verify",
        )
          ? true
          : undefined,
      LONG_WAIT,
    );
    // Still running and answering, and nothing went to the system's program for packages.
    expect(await session.value<string>('return window.__ORVELLINE__.invoke("db_path", {});')).toBe(
      join(folders.home, ".local/share/com.orvelline.pos/orvelline.db"),
    );
    expect(existsSync(folders.handed)).toBe(false);
    expect(existsSync(folders.exitCode)).toBe(false);
  });
});
