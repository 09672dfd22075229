// A process started in a session of its own, and the end of everything it started. The program's
// WebKit helpers (network and web processes, the sandbox around them) outlive the program by a
// moment, and on a loaded machine by seconds, still writing caches into the run's home folder;
// the program itself outlives the driver that started it. Once their parent has ended they belong
// to init, so a walk down parent links no longer finds them; the session id they inherited stays,
// which is how they are found here.
import { spawn, type ChildProcess, type ChildProcessByStdio } from "node:child_process";
import { once } from "node:events";
import { readdirSync, readFileSync } from "node:fs";
import type { Readable } from "node:stream";

/** How long the processes of a session may take to end once asked before they are killed. */
export const END_LIMIT_MS = 60_000;
/** How long killed processes may take to be gone. */
const KILL_LIMIT_MS = 20_000;
const POLL_MS = 50;

/** Sessions started here and not yet ended: their process groups go down with this process. */
const openSessions = new Set<number>();

function killOpenSessions(): void {
  for (const session of openSessions) {
    try {
      process.kill(-session, "SIGKILL");
    } catch {
      // already gone
    }
  }
}

let openSessionsEndWithThisProcess = false;

/**
 * A session of its own no longer hears a Ctrl-C or hang-up meant for the tests, so when this
 * process ends or is interrupted it ends the sessions still open, then takes the signal's usual way.
 */
function endOpenSessionsWithThisProcess(): void {
  if (openSessionsEndWithThisProcess) return;
  openSessionsEndWithThisProcess = true;
  process.once("exit", killOpenSessions);
  for (const signal of ["SIGINT", "SIGTERM", "SIGHUP"] as const) {
    process.once(signal, () => {
      killOpenSessions();
      process.kill(process.pid, signal);
    });
  }
}

/**
 * Starts `command` as the leader of a new session, which every process it starts inherits, with
 * its output and errors piped.
 */
export function spawnInOwnSession(
  command: string,
  args: string[],
  env: NodeJS.ProcessEnv,
): ChildProcessByStdio<null, Readable, Readable> {
  const leader = spawn(command, args, { env, stdio: ["ignore", "pipe", "pipe"], detached: true });
  if (leader.pid !== undefined) {
    endOpenSessionsWithThisProcess();
    openSessions.add(leader.pid);
  }
  return leader;
}

interface ProcessStatus {
  pid: number;
  name: string;
  state: string;
  session: number;
}

/** /proc/PID/stat: "pid (name) state ppid pgrp session ..."; the name may itself hold spaces and parentheses. */
function processStatus(pid: number): ProcessStatus | undefined {
  let stat: string;
  try {
    stat = readFileSync(`/proc/${pid}/stat`, "utf8");
  } catch {
    return undefined; // ended while we looked
  }
  const nameEnd = stat.lastIndexOf(")");
  const [state, , , session] = stat.slice(nameEnd + 2).split(" ");
  return { pid, name: stat.slice(stat.indexOf("(") + 1, nameEnd), state, session: Number(session) };
}

/**
 * The living processes of session `session`. A zombie holds no files and waits only for its
 * parent to collect it, so it counts as ended.
 */
export function sessionMembers(session: number): ProcessStatus[] {
  return readdirSync("/proc")
    .filter((entry) => /^\d+$/.test(entry))
    .map((entry) => processStatus(Number(entry)))
    .filter((status): status is ProcessStatus => status?.session === session && !/[ZX]/.test(status.state));
}

async function allEnded(session: number, limitMs: number): Promise<boolean> {
  const deadline = Date.now() + limitMs;
  while (sessionMembers(session).length > 0) {
    if (Date.now() >= deadline) return false;
    await new Promise((resolve) => setTimeout(resolve, POLL_MS));
  }
  return true;
}

/** Sends `signal` to every living process of `session`; answers whether there was any. */
function signalMembers(session: number, signal: NodeJS.Signals): boolean {
  const members = sessionMembers(session);
  for (const { pid } of members) {
    try {
      process.kill(pid, signal);
    } catch {
      // ended since we looked
    }
  }
  return members.length > 0;
}

/**
 * Asks `leader` and every process of its session to end (SIGTERM), and waits until they all have;
 * those still running after `limitMs` are killed. Throws, naming them, if even that leaves some.
 */
export async function endSession(leader: ChildProcess, limitMs = END_LIMIT_MS): Promise<void> {
  const session = leader.pid;
  if (session === undefined) return; // it never started
  const leaderExited =
    leader.exitCode !== null || leader.signalCode !== null ? Promise.resolve() : once(leader, "exit");
  if (signalMembers(session, "SIGTERM") && !(await allEnded(session, limitMs))) {
    signalMembers(session, "SIGKILL");
    if (!(await allEnded(session, KILL_LIMIT_MS))) {
      const left = sessionMembers(session).map(({ pid, name, state }) => `${name} (${pid}, ${state})`);
      throw new Error(`Processes of session ${session} still running after SIGKILL: ${left.join(", ")}`);
    }
  }
  openSessions.delete(session);
  await leaderExited;
}
