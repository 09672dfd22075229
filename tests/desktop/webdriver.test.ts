// The WebDriver client itself: a port another program holds, or a request no one answers, ends in
// a clear failure or a port of the driver's own, never in a wait without end; and its stop leaves
// no process of the run behind.
import { mkdtempSync, rmSync } from "node:fs";
import { createServer, type Server, type Socket } from "node:net";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { once } from "node:events";
import { afterEach, describe, expect, test } from "vitest";
import { freePort } from "./listening-port";
import { sessionMembers } from "./process-session";
import { DesktopDriver, programEnvironment, Session, waitFor } from "./webdriver";

/** A program that takes connections on 127.0.0.1 and never says a word. */
async function silentListener(): Promise<{ server: Server; port: number }> {
  const sockets: Socket[] = [];
  const server = createServer((socket) => sockets.push(socket));
  server.on("close", () => sockets.forEach((socket) => socket.destroy()));
  server.listen(0, "127.0.0.1");
  await once(server, "listening");
  const address = server.address();
  if (address === null || typeof address === "string") throw new Error("the listener has no port");
  return { server, port: address.port };
}

describe("the WebDriver client", () => {
  const cleanups: (() => Promise<unknown> | void)[] = [];
  afterEach(async () => {
    for (const cleanup of cleanups.splice(0).reverse()) await cleanup();
  });

  test("a driver given a port another program holds starts on a port of its own", async () => {
    const { server, port: taken } = await silentListener();
    cleanups.push(() => void server.close());
    const offered = [taken];
    const driver = await DesktopDriver.start(programEnvironment(process.env.HOME ?? "/tmp"), async () =>
      offered.length > 0 ? offered.shift()! : freePort(),
    );
    cleanups.push(() => driver.stop());
    expect(driver.port).not.toBe(taken);
  });

  test("a command no one answers fails by its name once its limit has passed", async () => {
    const { server, port } = await silentListener();
    cleanups.push(() => void server.close());
    const session = new Session(`http://127.0.0.1:${port}`, "session-1", 500);
    await expect(session.url()).rejects.toThrow("GET /url: no answer from WebKitWebDriver within 0.5 s");
  });

  test("stop returns once the program and its WebKit helpers have ended, so the home can go", async () => {
    const home = mkdtempSync(join(tmpdir(), "orvelline-desktop-stop-"));
    cleanups.push(() => rmSync(home, { recursive: true, force: true }));
    const driver = await DesktopDriver.start(programEnvironment(home));
    cleanups.push(() => driver.stop());
    const page = await driver.newSession();
    await page.navigate("orvelline://app/");
    await waitFor("the bridge", () =>
      page.value<boolean | undefined>("return window.__ORVELLINE__ ? true : undefined"),
    );
    // Names as /proc keeps them: their first 15 characters.
    const names = sessionMembers(driver.session).map(({ name }) => name);
    expect(names).toEqual(expect.arrayContaining(["orvelline", "WebKitWebProces", "WebKitNetworkPr"]));
    // Ending the session ends the program (the driver may answer that its window is gone); the
    // program's helpers are left to end on their own.
    await page.end().catch(() => undefined);
    await driver.stop();
    expect(sessionMembers(driver.session)).toEqual([]);
    // Nothing writes into the home any more: it goes at the first attempt.
    rmSync(home, { recursive: true });
  });
});
