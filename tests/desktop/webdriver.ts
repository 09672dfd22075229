// A small W3C WebDriver client over fetch, and the WebKitWebDriver process that drives the real
// build/orvelline. The program runs with its own HOME, so its data folder, and with it its
// single-instance claim, belongs to the test alone.
import { execFile, type ChildProcess } from "node:child_process";
import { once } from "node:events";
import { promisify } from "node:util";
import { freePort, listensOn } from "./listening-port";
import { endSession, spawnInOwnSession } from "./process-session";

export const repoRoot = new URL("../..", import.meta.url).pathname;
export const programPath = process.env.ORVELLINE_BINARY ?? `${repoRoot}build/orvelline`;

/**
 * How long one WebDriver command may go unanswered. A command that hangs fails by its name
 * instead of silently using up the test's whole time.
 */
export const COMMAND_LIMIT_MS = 120_000;

/** The environment of a program run whose every XDG folder derives from `home`. */
export function programEnvironment(home: string, extra: NodeJS.ProcessEnv = {}): NodeJS.ProcessEnv {
  const env: NodeJS.ProcessEnv = { ...process.env, HOME: home, NO_AT_BRIDGE: "1", ...extra };
  for (const name of ["XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "XDG_DATA_DIRS"]) {
    if (!(name in extra)) delete env[name];
  }
  return env;
}

function pause(ms: number): Promise<void> {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

/** What a script run in the page settled with: its value, or what it threw (as text). */
export type ScriptOutcome<T> = { value: T } | { thrown: string; kind: string };

export type Json = null | boolean | number | string | Json[] | { [key: string]: Json };

export class WebDriverError extends Error {}

export class Session {
  constructor(
    private readonly base: string,
    readonly id: string,
    private readonly commandLimitMs = COMMAND_LIMIT_MS,
  ) {}

  private async call<T>(method: string, path: string, body?: Json): Promise<T> {
    const { ok, reply } = await requestDriver<T & { error?: string; message?: string }>(
      `${method} ${path}`,
      `${this.base}/session/${this.id}${path}`,
      { method, body },
      this.commandLimitMs,
    );
    if (!ok) throw new WebDriverError(`${method} ${path}: ${reply.value.error}: ${reply.value.message}`);
    return reply.value;
  }

  navigate(url: string): Promise<null> {
    return this.call("POST", "/url", { url });
  }

  url(): Promise<string> {
    return this.call("GET", "/url");
  }

  back(): Promise<null> {
    return this.call("POST", "/back", {});
  }

  execute<T>(script: string, ...args: Json[]): Promise<T> {
    return this.call("POST", "/execute/sync", { script, args });
  }

  /**
   * Runs `body` as the body of an async function in the page, with `args` as `args`; answers its
   * value, or what it threw as text with the thrown value's type.
   */
  run<T>(body: string, ...args: Json[]): Promise<ScriptOutcome<T>> {
    const script = `
      const done = arguments[arguments.length - 1];
      const args = Array.prototype.slice.call(arguments, 0, -1);
      (async () => { ${body} })().then(
        (value) => done({ value: value === undefined ? null : value }),
        (error) => done({ thrown: typeof error === "string" ? error : String(error), kind: typeof error }),
      );`;
    return this.call("POST", "/execute/async", { script, args });
  }

  /** The value of `body`, failing the test when it throws. */
  async value<T>(body: string, ...args: Json[]): Promise<T> {
    const outcome = await this.run<T>(body, ...args);
    if ("thrown" in outcome) throw new Error(`script threw ${outcome.kind}: ${outcome.thrown}`);
    return outcome.value;
  }

  async findElement(css: string): Promise<string> {
    const found = await this.call<Record<string, string>>("POST", "/element", {
      using: "css selector",
      value: css,
    });
    return Object.values(found)[0];
  }

  /** Types `text` into the element as the keyboard would. */
  sendKeys(element: string, text: string): Promise<null> {
    return this.call("POST", `/element/${element}/value`, { text });
  }

  elementText(element: string): Promise<string> {
    return this.call("GET", `/element/${element}/text`);
  }

  /** Closes the window, as its close button does. */
  closeWindow(): Promise<unknown> {
    return this.call("DELETE", "/window");
  }

  click(element: string): Promise<null> {
    return this.call("POST", `/element/${element}/click`, {});
  }

  /** A click on `element` with the Control key held. */
  async controlClick(element: string): Promise<void> {
    const control = "\uE009";
    await this.call("POST", "/actions", {
      actions: [
        {
          type: "key",
          id: "keyboard",
          actions: [
            { type: "keyDown", value: control },
            { type: "pause", duration: 0 },
            { type: "pause", duration: 0 },
            { type: "pause", duration: 0 },
            { type: "keyUp", value: control },
          ],
        },
        {
          type: "pointer",
          id: "mouse",
          parameters: { pointerType: "mouse" },
          actions: [
            { type: "pause", duration: 0 },
            { type: "pointerMove", origin: { "element-6066-11e4-a52e-4f735466cecf": element }, x: 0, y: 0 },
            { type: "pointerDown", button: 0 },
            { type: "pointerUp", button: 0 },
            { type: "pause", duration: 0 },
          ],
        },
      ],
    });
    await this.call("DELETE", "/actions");
  }

  /**
   * The window as the X display shows it, as base64 PNG text. WebDriver's own capture of the
   * WebKitGTK view comes back blank under Xvfb, so the window's rectangle is cut out of a capture
   * of the whole display instead.
   */
  async screenshot(): Promise<string> {
    // The display shows a frame some time after the page made it: let the page paint twice, then
    // take the picture once two captures in a row agree.
    await this.value(
      "await new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done)));",
    );
    const { x, y, width, height } = await this.windowRect();
    const capture = async () =>
      (
        await promisify(execFile)(
          "import",
          ["-silent", "-window", "root", "-crop", `${width}x${height}+${x}+${y}`, "+repage", "png:-"],
          { encoding: "buffer", maxBuffer: 64 * 1024 * 1024 },
        )
      ).stdout;
    let last = await capture();
    for (let attempt = 0; attempt < 20; attempt++) {
      await pause(100);
      const next = await capture();
      if (next.equals(last)) break;
      last = next;
    }
    return last.toString("base64");
  }

  windowHandles(): Promise<string[]> {
    return this.call("GET", "/window/handles");
  }

  windowRect(): Promise<{ x: number; y: number; width: number; height: number }> {
    return this.call("GET", "/window/rect");
  }

  setWindowRect(rect: { width: number; height: number }): Promise<unknown> {
    return this.call("POST", "/window/rect", rect);
  }

  async end(): Promise<void> {
    await this.call("DELETE", "");
  }
}

/** One request to WebKitWebDriver, answered within `limitMs` or failed as `what` with no answer. */
async function requestDriver<T>(
  what: string,
  url: string,
  { method, body }: { method: string; body?: Json },
  limitMs: number,
): Promise<{ ok: boolean; reply: { value: T } }> {
  try {
    const response = await fetch(url, {
      method,
      headers: { "Content-Type": "application/json" },
      body: body === undefined ? undefined : JSON.stringify(body),
      signal: AbortSignal.timeout(limitMs),
    });
    return { ok: response.ok, reply: (await response.json()) as { value: T } };
  } catch (error) {
    if (error instanceof Error && error.name === "TimeoutError") {
      throw new WebDriverError(`${what}: no answer from WebKitWebDriver within ${limitMs / 1000} s`);
    }
    throw error;
  }
}

/** Polls `probe` until it answers something other than undefined. */
export async function waitFor<T>(
  what: string,
  probe: () => Promise<T | undefined>,
  timeoutMs = 20_000,
): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  let lastError: unknown;
  while (Date.now() < deadline) {
    try {
      const value = await probe();
      if (value !== undefined) return value;
    } catch (error) {
      lastError = error;
    }
    await pause(100);
  }
  throw new Error(`Timed out waiting for ${what}${lastError ? `: ${String(lastError)}` : ""}`);
}

/** How many ports a driver tries when other programs take the ones it was given first. */
const PORT_ATTEMPTS = 5;

/** A WebKitWebDriver process and the one session it runs the program in. */
export class DesktopDriver {
  private constructor(
    private readonly process: ChildProcess,
    readonly port: number,
    private readonly log: string[],
  ) {}

  private get base(): string {
    return `http://127.0.0.1:${this.port}`;
  }

  /** Starts WebKitWebDriver on a port from `choosePort` that it holds itself. */
  static async start(env: NodeJS.ProcessEnv, choosePort = freePort): Promise<DesktopDriver> {
    const refused: string[] = [];
    for (let attempt = 0; attempt < PORT_ATTEMPTS; attempt++) {
      const driver = DesktopDriver.spawn(env, await choosePort());
      try {
        if (await driver.holdsItsPort()) {
          await driver.waitUntilReady();
          return driver;
        }
      } catch (error) {
        await driver.stop();
        throw error;
      }
      refused.push(`port ${driver.port}: ${driver.log.join("").trim() || "WebKitWebDriver ended"}`);
    }
    throw new Error(`WebKitWebDriver found no port to listen on: ${refused.join("; ")}`);
  }

  private static spawn(env: NodeJS.ProcessEnv, port: number): DesktopDriver {
    const log: string[] = [];
    const child = spawnInOwnSession("WebKitWebDriver", [`--port=${port}`], env);
    child.stdout.on("data", (chunk: Buffer) => log.push(chunk.toString()));
    child.stderr.on("data", (chunk: Buffer) => log.push(chunk.toString()));
    return new DesktopDriver(child, port, log);
  }

  private get ended(): boolean {
    return this.process.exitCode !== null || this.process.signalCode !== null;
  }

  /** True once this very process listens on its port; false when it ended first (the port was taken). */
  private holdsItsPort(): Promise<boolean> {
    return waitFor("WebKitWebDriver to listen on its port", async () => {
      if (this.ended) return false;
      return listensOn(this.process.pid ?? -1, this.port) ? true : undefined;
    });
  }

  private async waitUntilReady(): Promise<void> {
    await waitFor("WebKitWebDriver to be ready", async () => {
      const { reply } = await requestDriver<{ ready: boolean }>(
        "GET /status",
        `${this.base}/status`,
        { method: "GET" },
        5_000,
      );
      return reply.value.ready ? true : undefined;
    });
  }

  /** A session of the program at `binary` (the build's program, or a wrapper that runs it). */
  async newSession(binary = programPath): Promise<Session> {
    const { ok, reply } = await requestDriver<{ sessionId?: string; message?: string }>(
      "POST /session",
      `${this.base}/session`,
      {
        method: "POST",
        body: {
          capabilities: {
            alwaysMatch: {
              "webkitgtk:browserOptions": { binary, args: ["--automation"] },
            },
          },
        },
      },
      COMMAND_LIMIT_MS,
    ).catch((error: unknown) => {
      throw new WebDriverError(`Failed to start a session: ${String(error)}\n${this.log.join("")}`);
    });
    if (!ok || !reply.value.sessionId) {
      throw new WebDriverError(`Failed to start a session: ${reply.value.message}\n${this.log.join("")}`);
    }
    return new Session(this.base, reply.value.sessionId);
  }

  /** The session id shared by the driver and every process it started. */
  get session(): number {
    return this.process.pid ?? -1;
  }

  /**
   * Ends the driver and waits until the program and its WebKit helpers have ended too: they may
   * still be writing into the run's home folder when the driver itself is gone.
   */
  stop(): Promise<void> {
    return endSession(this.process);
  }
}

/** Runs the program directly (not through the driver) and answers how it ended. */
export async function runProgram(
  args: string[],
  env: NodeJS.ProcessEnv,
  timeoutMs = 30_000,
): Promise<{ code: number | null; stdout: string; stderr: string }> {
  const child = spawnInOwnSession(programPath, args, env);
  let stdout = "";
  let stderr = "";
  child.stdout.on("data", (chunk: Buffer) => (stdout += chunk.toString()));
  child.stderr.on("data", (chunk: Buffer) => (stderr += chunk.toString()));
  const timer = setTimeout(() => child.kill("SIGKILL"), timeoutMs);
  const [code] = (await once(child, "close")) as [number | null];
  clearTimeout(timer);
  await endSession(child);
  return { code, stdout, stderr };
}
