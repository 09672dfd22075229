// The WebDriver client itself: a port another program holds, or a request no one answers, ends in
// a clear failure or a port of the driver's own, never in a wait without end.
import { createServer, type Server, type Socket } from "node:net";
import { once } from "node:events";
import { afterEach, describe, expect, test } from "vitest";
import { freePort } from "./listening-port";
import { DesktopDriver, programEnvironment, Session } from "./webdriver";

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
});
