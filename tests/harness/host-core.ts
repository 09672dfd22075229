// The real host core behind a `window.__ORVELLINE__`-compatible bridge: spawns build/db_harness
// (the C++ command dispatcher on a database in a fresh folder) and passes each `invoke` to it as
// one JSON line, so `HostDriver` runs against the SQL service and SQLite the program ships.

import { type ChildProcessWithoutNullStreams, spawn } from "node:child_process";
import { existsSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import type { Readable } from "node:stream";
import { fileURLToPath } from "node:url";
import type { HostBridge } from "../../web/host/bridge";

const repo = process.env.ORVELLINE_REPO ?? fileURLToPath(new URL("../..", import.meta.url));
export const HARNESS_BINARY = join(repo, "build", "db_harness");

interface Answer {
  id: number;
  ok: boolean;
  value?: unknown;
  error?: string;
}

interface Pending {
  resolve(value: unknown): void;
  reject(error: unknown): void;
}

function isolatedEnvironment(home: string): NodeJS.ProcessEnv {
  const env: NodeJS.ProcessEnv = {
    ...process.env,
    HOME: home,
    XDG_DATA_HOME: join(home, "data"),
    XDG_CACHE_HOME: join(home, "cache"),
    XDG_CONFIG_HOME: join(home, "config"),
  };
  delete env.DBUS_SESSION_BUS_ADDRESS;
  return env;
}

/**
 * Calls `handle` with each line of `stream`. A line of many megabytes (a query of 100,000 rows) is
 * joined once from its chunks and decoded once, where readline grows it piece by piece.
 */
function eachLine(stream: Readable, handle: (line: string) => void): void {
  let pending: Buffer[] = [];
  stream.on("data", (chunk: Buffer) => {
    let from = 0;
    for (let end = chunk.indexOf(10); end !== -1; end = chunk.indexOf(10, from)) {
      pending.push(chunk.subarray(from, end));
      handle(Buffer.concat(pending).toString("utf8"));
      pending = [];
      from = end + 1;
    }
    if (from < chunk.length) pending.push(chunk.subarray(from));
  });
}

export class HostCore {
  readonly bridge: HostBridge;
  private readonly pending = new Map<number, Pending>();
  private nextId = 1;
  private exited: Promise<void>;

  private constructor(
    private readonly child: ChildProcessWithoutNullStreams,
    readonly dataDir: string,
  ) {
    this.bridge = { invoke: (command, args) => this.invoke(command, args ?? {}) as never };
    eachLine(child.stdout, (line) => this.answer(JSON.parse(line) as Answer));
    let stderr = "";
    child.stderr.on("data", (chunk: Buffer) => (stderr += chunk.toString()));
    this.exited = new Promise((resolve) => {
      child.on("exit", (code) => {
        for (const waiting of this.pending.values()) {
          waiting.reject(`db_harness exited with code ${code}: ${stderr.trim()}`);
        }
        this.pending.clear();
        resolve();
      });
    });
  }

  /**
   * Starts the host core on an empty database in a new temporary folder. `isolatedHome` points
   * HOME and the XDG folders inside that folder and hides the session bus, so the field key
   * lands in a key file there and never in the user's own credential store.
   */
  static start(options: { isolatedHome?: boolean } = {}): HostCore {
    if (!existsSync(HARNESS_BINARY)) {
      throw new Error(
        `${HARNESS_BINARY} is missing: build it with "cmake --build build --target db_harness"`,
      );
    }
    const dataDir = mkdtempSync(join(tmpdir(), "orvelline-host-core-"));
    const env = options.isolatedHome ? isolatedEnvironment(join(dataDir, "home")) : process.env;
    const child = spawn(HARNESS_BINARY, [dataDir], { stdio: ["pipe", "pipe", "pipe"], env });
    return new HostCore(child, dataDir);
  }

  /** Rejects with the host's plain error text, as the desktop bridge does. */
  invoke(command: string, args: Record<string, unknown>): Promise<unknown> {
    const id = this.nextId++;
    return new Promise((resolve, reject) => {
      this.pending.set(id, { resolve, reject });
      this.child.stdin.write(`${JSON.stringify({ id, command, args })}\n`);
    });
  }

  /** Installs the bridge as `window.__ORVELLINE__`, creating a bare `window` where none exists. */
  installAsWindowBridge(): () => void {
    const scope = globalThis as { window?: { __ORVELLINE__?: HostBridge } };
    const hadWindow = scope.window !== undefined;
    scope.window ??= {};
    scope.window.__ORVELLINE__ = this.bridge;
    return () => {
      if (hadWindow) delete scope.window?.__ORVELLINE__;
      else delete scope.window;
    };
  }

  async stop(): Promise<void> {
    this.child.stdin.end();
    await this.exited;
    rmSync(this.dataDir, { recursive: true, force: true });
  }

  private answer(answer: Answer): void {
    const waiting = this.pending.get(answer.id);
    if (!waiting) return;
    this.pending.delete(answer.id);
    if (answer.ok) waiting.resolve(answer.value);
    else waiting.reject(answer.error);
  }
}
