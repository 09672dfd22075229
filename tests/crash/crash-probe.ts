// Kills the real program with SIGKILL while the page writes through db_tx and while it restores a
// backup, starts it again after each kill and checks what it opens: the database passes
// integrity_check, no write the page was told had committed is missing, the numbers the writes
// took have no gaps, a restore either happened whole or not at all, nothing of it is left
// behind and every safety copy kept is a sound database. Prints the figures.
//
// Run by hand, under a display (it drives the program's window through WebKitWebDriver):
//   xvfb-run -a -s "-screen 0 1600x1000x24" npx tsx tests/crash/crash-probe.ts [kills of each kind, default 20]
// Needs build/orvelline: make build
import Database from "better-sqlite3";
import { chmodSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { dataFolder, databasePath, setUpShopDatabase } from "../desktop/set-up-shop";
import { DesktopDriver, programEnvironment, programPath, Session, waitFor } from "../desktop/webdriver";

const KILLS = Number(process.argv[2] ?? 20);
const PASSPHRASE = "crash probe";

/** What a database holds of the probe's writes: enough to tell two states apart. */
interface Fingerprint {
  rows: number;
  lastNumber: number;
  nextNumber: number;
  gaps: number;
  integrity: string;
}

const sameState = (a: Fingerprint, b: Fingerprint) =>
  a.rows === b.rows && a.lastNumber === b.lastNumber && a.nextNumber === b.nextNumber;

/**
 * Whether the process has ended: it no longer exists, or every thread of it is a zombie. The main
 * thread turns zombie first while another may still sit in a disk sync, holding the files and
 * the program's claim on its data folder.
 */
function isGone(pid: number): boolean {
  try {
    return readdirSync(`/proc/${pid}/task`).every((thread) => {
      const status = readFileSync(`/proc/${pid}/task/${thread}/stat`, "utf8");
      return status.slice(status.lastIndexOf(")") + 2).startsWith("Z");
    });
  } catch {
    return true;
  }
}

/** Each thread's name, state and where it waits, for a process that will not end. */
function threadStates(pid: number): string {
  try {
    return readdirSync(`/proc/${pid}/task`)
      .map((thread) => {
        const at = (file: string) => readFileSync(`/proc/${pid}/task/${thread}/${file}`, "utf8").trim();
        const status = at("stat");
        return `${at("comm")} ${status.slice(status.lastIndexOf(")") + 2, status.lastIndexOf(")") + 3)} ${at("wchan")}`;
      })
      .join(", ");
  } catch (error) {
    return String(error);
  }
}

/** How long each killed program took to end, in milliseconds. */
const killEnds: number[] = [];

/** One run of the program whose process id is known, so it can be killed as a power cut would. */
class KillableRun {
  private constructor(
    private readonly driver: DesktopDriver,
    readonly page: Session,
    readonly pid: number,
  ) {}

  static async start(home: string, wrapper: string, pidFile: string): Promise<KillableRun> {
    rmSync(pidFile, { force: true });
    const driver = await DesktopDriver.start(programEnvironment(home, { TMPDIR: join(home, "tmp") }));
    const page = await driver.newSession(wrapper);
    await page.navigate("orvelline://app/");
    await waitFor(
      "the bridge",
      () => page.value<boolean | undefined>("return window.__ORVELLINE__ ? true : undefined"),
      60_000,
    );
    return new KillableRun(driver, page, Number(readFileSync(pidFile, "utf8").trim()));
  }

  invoke<T>(command: string, args: unknown): Promise<T> {
    return this.page.value<T>(
      "return window.__ORVELLINE__.invoke(args[0], args[1]);",
      command,
      args as never,
    );
  }

  async fingerprint(): Promise<Fingerprint> {
    return this.page.value<Fingerprint>(`
      const query = (sql) => window.__ORVELLINE__.invoke("db_query", { sql, params: [] });
      const [counts] = await query(
        "SELECT COUNT(*) AS rows, COALESCE(MAX(number), 0) AS lastNumber, " +
          "(SELECT next_number FROM probe_series) AS nextNumber, " +
          "COALESCE(MAX(number), 0) - COUNT(*) AS gaps FROM probe_documents"
      );
      const checks = await query("PRAGMA integrity_check");
      return { ...counts, integrity: checks.map((row) => row.integrity_check).join("; ") };
    `);
  }

  /**
   * SIGKILL, then waits until the process is gone (a thread killed inside a disk sync ends only
   * once the sync returns, and until then a new start would hand over to it); the driver is let
   * go after: its session died with the program.
   */
  async kill(): Promise<void> {
    process.kill(this.pid, "SIGKILL");
    const killed = performance.now();
    await waitFor(
      `process ${this.pid} to end`,
      async () => (isGone(this.pid) ? true : undefined),
      300_000,
    ).catch((error: unknown) => {
      throw new Error(`${String(error)}; its threads: ${threadStates(this.pid)}`);
    });
    killEnds.push(performance.now() - killed);
    await this.driver.stop();
  }

  async stop(): Promise<void> {
    await this.page.end().catch(() => undefined);
    await this.driver.stop();
  }
}

/** Starts the page writing numbered documents through db_tx, one after the other, counting the acknowledged ones. */
async function startWriting(run: KillableRun): Promise<void> {
  await run.page.execute(`
    window.acknowledged = 0;
    (async () => {
      for (;;) {
        const [{ n }] = await window.__ORVELLINE__.invoke("db_query", {
          sql: "SELECT next_number AS n FROM probe_series", params: [],
        });
        await window.__ORVELLINE__.invoke("db_tx", { statements: [
          { sql: "UPDATE probe_series SET next_number = next_number + 1", params: [] },
          { sql: "INSERT INTO probe_documents (number, body) VALUES (?, randomblob(3000))", params: [n] },
        ] });
        window.acknowledged = n;
      }
    })();
    return null;
  `);
}

/** Writes `count` more documents the way startWriting does, waiting for each. */
async function writeDocuments(run: KillableRun, count: number): Promise<void> {
  for (let i = 0; i < count; i++) {
    const [{ n }] = await run.invoke<Array<{ n: number }>>("db_query", {
      sql: "SELECT next_number AS n FROM probe_series",
      params: [],
    });
    await run.invoke("db_tx", {
      statements: [
        { sql: "UPDATE probe_series SET next_number = next_number + 1", params: [] },
        { sql: "INSERT INTO probe_documents (number, body) VALUES (?, randomblob(3000))", params: [n] },
      ],
    });
  }
}

/** The safety copies beside the database that do not open as a sound database, with why. */
function damagedSafetyCopies(folder: string): string[] {
  const damaged: string[] = [];
  for (const name of readdirSync(folder).filter((entry) => entry.includes(".pre-restore-"))) {
    try {
      const copy = new Database(join(folder, name), { readonly: true, fileMustExist: true });
      const verdict = copy.pragma("quick_check", { simple: true });
      copy.close();
      if (verdict !== "ok") damaged.push(`${name}: ${String(verdict)}`);
    } catch (error) {
      damaged.push(`${name}: ${String(error)}`);
    }
  }
  return damaged;
}

/** What an interrupted restore may leave in the data folder and a restart must have cleared. */
const leftovers = (folder: string) =>
  readdirSync(folder).filter((name) => name === ".restore-staging" || name.includes(".tmp-"));

function check(condition: boolean, what: string, failures: string[]): void {
  if (!condition) failures.push(what);
}

const pause = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));
const randomBetween = (low: number, high: number) => low + Math.random() * (high - low);

async function main(): Promise<void> {
  const home = mkdtempSync(join(tmpdir(), "orvelline-crash-probe-"));
  const pidFile = join(home, "program.pid");
  const wrapper = join(home, "run-orvelline");
  const programLog = join(home, "program.log");
  // exec keeps the process id the wrapper wrote down; what the program says goes to the log.
  writeFileSync(
    wrapper,
    `#!/bin/sh\necho $$ > '${pidFile}'\necho "start $(date -u +%T)" >> '${programLog}'\nexec '${programPath}' "$@" >> '${programLog}' 2>&1\n`,
  );
  chmodSync(wrapper, 0o755);
  mkdirSync(join(home, "tmp"));
  await setUpShopDatabase(home, async (driver) => {
    await driver.exec("CREATE TABLE probe_series (next_number INTEGER NOT NULL)");
    await driver.exec("INSERT INTO probe_series (next_number) VALUES (1)");
    await driver.exec("CREATE TABLE probe_documents (number INTEGER PRIMARY KEY, body BLOB NOT NULL)");
  });
  const failures: string[] = [];
  let finished = false;
  const restarts: number[] = [];
  const restart = async () => {
    const started = performance.now();
    const run = await KillableRun.start(home, wrapper, pidFile);
    restarts.push(performance.now() - started);
    return run;
  };

  try {
    let run = await restart();
    let lost = 0;
    for (let kill = 1; kill <= KILLS; kill++) {
      await startWriting(run);
      await pause(randomBetween(200, 1500));
      const acknowledged = await run.page.execute<number>("return window.acknowledged;");
      await run.kill();
      run = await restart();
      const state = await run.fingerprint();
      check(
        state.integrity === "ok",
        `write kill ${kill}: integrity_check says ${state.integrity}`,
        failures,
      );
      check(
        state.lastNumber >= acknowledged,
        `write kill ${kill}: acknowledged ${acknowledged}, found ${state.lastNumber}`,
        failures,
      );
      check(
        state.gaps === 0 && state.nextNumber === state.lastNumber + 1,
        `write kill ${kill}: numbers not contiguous ${JSON.stringify(state)}`,
        failures,
      );
      lost += Math.max(0, acknowledged - state.lastNumber);
    }
    const written = await run.fingerprint();
    console.log(
      `db_tx: ${KILLS} kills, ${written.rows} documents, numbers 1..${written.lastNumber}, ${lost} acknowledged lost`,
    );

    // The backup holds the state now; every round writes more, so the live state differs from it.
    const backup = join(home, "tmp", "probe.ovbackup");
    await run.invoke("backup_create", { destPath: backup, passphrase: PASSPHRASE });
    const inBackup = await run.fingerprint();
    const started = performance.now();
    await run.invoke("backup_restore", { sourcePath: backup, passphrase: PASSPHRASE });
    const restoreMs = performance.now() - started;
    const outcomes = { before: 0, restored: 0 };
    for (let kill = 1; kill <= KILLS; kill++) {
      await writeDocuments(run, 3);
      const live = await run.fingerprint();
      await run.page.execute(
        'window.__ORVELLINE__.invoke("backup_restore", { sourcePath: arguments[0], passphrase: arguments[1] }); return null;',
        backup,
        PASSPHRASE,
      );
      // Most of a restore is the key derivation; the swap comes at its end, so the kills lean late.
      await pause(randomBetween(0.3, 1.2) * restoreMs);
      await run.kill();
      run = await restart();
      const state = await run.fingerprint();
      check(
        state.integrity === "ok",
        `restore kill ${kill}: integrity_check says ${state.integrity}`,
        failures,
      );
      const folder = dataFolder(home);
      check(
        leftovers(folder).length === 0,
        `restore kill ${kill}: left ${leftovers(folder).join(", ")}`,
        failures,
      );
      for (const damage of damagedSafetyCopies(folder))
        failures.push(`restore kill ${kill}: safety copy ${damage}`);
      if (sameState(state, inBackup)) outcomes.restored++;
      else if (sameState(state, live)) outcomes.before++;
      else
        failures.push(
          `restore kill ${kill}: neither the live ${JSON.stringify(live)} nor the backup ${JSON.stringify(inBackup)}: ${JSON.stringify(state)}`,
        );
    }
    const copies = readdirSync(dataFolder(home)).filter((name) => name.includes(".pre-restore-"));
    check(copies.length <= 5, `${copies.length} safety copies kept`, failures);
    console.log(
      `restore (${restoreMs.toFixed(0)} ms uninterrupted): ${KILLS} kills, ${outcomes.restored} found restored, ` +
        `${outcomes.before} found as before, ${copies.length} safety copies kept`,
    );
    await run.stop();
    finished = true;
  } finally {
    const ends = [...killEnds].sort((a, b) => a - b);
    if (ends.length > 0) {
      console.log(
        `a killed program ended after: median ${ends[Math.floor(ends.length / 2)].toFixed(0)} ms, ` +
          `slowest ${ends[ends.length - 1].toFixed(0)} ms`,
      );
    }
    const sorted = [...restarts].sort((a, b) => a - b);
    if (sorted.length > 0) {
      console.log(
        `restarts: ${sorted.length}, median ${(sorted[Math.floor(sorted.length / 2)] / 1000).toFixed(1)} s, ` +
          `slowest ${(sorted[sorted.length - 1] / 1000).toFixed(1)} s`,
      );
    }
    if (!finished) {
      failures.push("the probe stopped early (see the error below)");
      console.log(
        `the program's log:\n${readFileSync(programLog, "utf8").split("\n").slice(-30).join("\n")}`,
      );
    }
    console.log(
      failures.length === 0 ? "all checks held" : `${failures.length} checks failed:\n${failures.join("\n")}`,
    );
    console.log(`database: ${databasePath(home)}`);
    if (failures.length === 0) rmSync(home, { recursive: true, force: true });
    process.exitCode = failures.length === 0 ? 0 : 1;
  }
}

await main();
