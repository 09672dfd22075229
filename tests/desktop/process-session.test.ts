// The end of a session: every process in it, left behind by its parent or not, is asked to end and
// waited for, and killed only when it outlasts the limit.
import { spawn } from "node:child_process";
import { once } from "node:events";
import { existsSync, mkdtempSync, readFileSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { afterEach, describe, expect, test } from "vitest";
import { endSession, sessionMembers, spawnInOwnSession } from "./process-session";

describe("endSession", () => {
  let folder: string;
  afterEach(() => rmSync(folder, { recursive: true, force: true }));

  /** Runs `script` in a session of its own, once the file "ready" it writes into `folder` is there. */
  async function startSession(script: string) {
    folder = mkdtempSync(join(tmpdir(), "orvelline-session-"));
    const leader = spawnInOwnSession("sh", ["-c", script], { ...process.env, FOLDER: folder });
    await expect.poll(() => existsSync(join(folder, "ready")), { timeout: 20_000 }).toBe(true);
    return leader;
  }

  test("waits for a process its leader left behind to finish writing as it ends", async () => {
    const leader = await startSession(
      `(trap 'sleep 1; echo done > "$FOLDER/written"; exit' TERM; touch "$FOLDER/ready"; while :; do sleep 0.1; done) & exit 0`,
    );
    await endSession(leader);
    expect(readFileSync(join(folder, "written"), "utf8")).toBe("done\n");
    expect(sessionMembers(leader.pid!)).toEqual([]);
  });

  test.each([
    ["ends when asked", ""],
    ["ignores the request to end", "trap '' TERM;"],
  ])("leaves nothing behind of a tree that %s", async (_, ignoring) => {
    const leader = await startSession(`${ignoring} sleep 300 & sleep 300 & touch "$FOLDER/ready"; wait`);
    await endSession(leader, 500);
    expect(sessionMembers(leader.pid!)).toEqual([]);
  });
});

describe("a test process that is interrupted", () => {
  test.each(["SIGINT", "SIGTERM"] as const)(
    "on %s ends the sessions it left open, then itself",
    async (signal) => {
      const module = new URL("./process-session.ts", import.meta.url).pathname;
      const script = `import { spawnInOwnSession } from ${JSON.stringify(module)};
      console.log(spawnInOwnSession("sleep", ["300"], process.env).pid);
      setInterval(() => undefined, 1000);`;
      const tests = spawn(process.execPath, ["--import", "tsx", "--input-type=module", "-e", script], {
        stdio: ["ignore", "pipe", "inherit"],
      });
      const [started] = (await once(tests.stdout, "data")) as [Buffer];
      const session = Number(started.toString());
      expect(sessionMembers(session)).toHaveLength(1);
      tests.kill(signal);
      await once(tests, "exit");
      expect(tests.signalCode).toBe(signal);
      expect(sessionMembers(session)).toEqual([]);
    },
  );
});
