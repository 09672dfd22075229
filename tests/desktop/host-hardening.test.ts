// The real program against a page script that tries to get around its limits: the backup
// commands and the page's SQL write and read files only where the page may or the user picked,
// the page's SQL reaches no memory address nor native code and changes no setting of the
// connection beyond what the page's own code sets, a runaway statement or a pipe cannot hold the
// program, restores keep a private safety copy each, only the page's main frame is answered, and
// every call gets an answer, arguments that are not JSON values a refusal at once.
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { execFile } from "node:child_process";
import {
  chmodSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readdirSync,
  readFileSync,
  rmSync,
  statSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { dataFolder, databasePath, setUpShopDatabase } from "./set-up-shop";
import { DesktopDriver, type Json, programEnvironment, programPath, Session, waitFor } from "./webdriver";
import { typeInto } from "./x-keyboard";

const run = promisify(execFile);
const PASSPHRASE = "counter key 2026";

/** A home with a set-up shop, the Documents folder in the page's scope and folders outside it. */
async function makeHome(): Promise<{ home: string; documents: string; stick: string; tmp: string }> {
  const home = mkdtempSync(join(tmpdir(), "orvelline-hardening-"));
  const documents = join(home, "Documents");
  const stick = join(home, "usb-stick");
  const tmp = join(home, "tmp");
  for (const folder of [documents, stick, tmp, join(home, ".config")]) mkdirSync(folder, { recursive: true });
  writeFileSync(join(home, ".config/user-dirs.dirs"), 'XDG_DOCUMENTS_DIR="$HOME/Documents"\n');
  await setUpShopDatabase(home);
  // As an install from before private modes left them.
  chmodSync(dataFolder(home), 0o755);
  chmodSync(databasePath(home), 0o644);
  return { home, documents, stick, tmp };
}

/** The environment of a run: the temporary folder, which the page may use, kept inside the home. */
const environment = (home: string) => programEnvironment(home, { TMPDIR: join(home, "tmp") });

async function openPage(session: Session): Promise<void> {
  await session.navigate("orvelline://app/");
  await waitFor("the bridge", () =>
    session.value<boolean | undefined>("return window.__ORVELLINE__ ? true : undefined"),
  );
}

const mode = (path: string) => statSync(path).mode & 0o777;

describe("the host against a hostile page", () => {
  let folders: Awaited<ReturnType<typeof makeHome>>;
  let driver: DesktopDriver | undefined;
  let session: Session | undefined;

  const page = (): Session => {
    if (!session) throw new Error("no WebDriver session");
    return session;
  };
  const invoke = (command: string, args: Json = {}) =>
    page().run<Json>("return window.__ORVELLINE__.invoke(args[0], args[1]);", command, args);
  const refusal = (thrown: string) => ({ thrown, kind: "string" });

  beforeAll(async () => {
    folders = await makeHome();
    driver = await DesktopDriver.start(environment(folders.home));
    session = await driver.newSession();
    await openPage(page());
  });

  afterAll(async () => {
    await session?.end().catch(() => undefined);
    await driver?.stop();
    if (folders) rmSync(folders.home, { recursive: true, force: true });
  });

  test("tightens the data folder and the database of an existing install to the owner at start", () => {
    // The database was made before the program's first start, with the usual open modes.
    expect(mode(dataFolder(folders.home))).toBe(0o700);
    expect(mode(databasePath(folders.home))).toBe(0o600);
  });

  test("no door writes or reads files outside the page's folders, nor switches off a safeguard", async () => {
    const { home, documents } = folders;
    const bashrc = join(home, ".bashrc");
    writeFileSync(bashrc, "export PATH\n");
    const outsideBackup = join(home, "elsewhere.ovbackup");
    writeFileSync(outsideBackup, "OVBK1");
    const outside = (path: string) => `forbidden path: ${path} (outside the folders the page may use)`;
    const pickIt = "; choose the file in the program's own dialog";
    const sql = (text: string) => ({ sql: text, params: [] });
    const cases: Array<[string, Json, string]> = [
      [
        "backup_create",
        { destPath: bashrc, passphrase: "x" },
        `backup_create refused: ${outside(bashrc)}${pickIt}`,
      ],
      [
        "backup_create",
        { destPath: join(home, "made/on/the/way.ovbackup"), passphrase: "x" },
        `backup_create refused: ${outside(join(home, "made/on/the/way.ovbackup"))}${pickIt}`,
      ],
      [
        "db_backup_to",
        { path: join(home, "copy.db") },
        `db_backup_to refused: ${outside(join(home, "copy.db"))}${pickIt}`,
      ],
      [
        "backup_verify",
        { sourcePath: outsideBackup, passphrase: "x" },
        `backup_verify refused: ${outside(outsideBackup)}${pickIt}`,
      ],
      [
        "backup_restore",
        { sourcePath: outsideBackup, passphrase: "x" },
        `backup_restore refused: ${outside(outsideBackup)}${pickIt}`,
      ],
      [
        "db_exec",
        sql(`VACUUM INTO '${join(home, "vacuumed.db")}'`),
        "Execution error: VACUUM INTO is refused: the page may not copy the database to a file",
      ],
      [
        "db_exec",
        sql(`ATTACH DATABASE '${join(home, "attached.db")}' AS other`),
        "Execution error: ATTACH is refused: the page may not open other database files",
      ],
      [
        "db_exec",
        sql(`ATTACH DATABASE 'file:${join(home, "uri.db")}?mode=rwc' AS other`),
        "Execution error: ATTACH is refused: the page may not open other database files",
      ],
      [
        "db_exec",
        sql("PRAGMA journal_mode=OFF"),
        "Execution error: PRAGMA journal_mode=OFF is refused: the page may read this setting but not change it",
      ],
      [
        "db_query",
        sql("PRAGMA foreign_keys=OFF"),
        "SQL preparation error: PRAGMA foreign_keys=OFF is refused: the page may read this setting but not change it",
      ],
      [
        "db_exec",
        sql("PRAGMA writable_schema=ON"),
        "Execution error: PRAGMA writable_schema=ON is refused: the page may read this setting but not change it",
      ],
      [
        "plugin:fs|write_file",
        { path: join(home, ".profile"), data: btoa("x") },
        outside(join(home, ".profile")),
      ],
      ["plugin:fs|read_file", { path: bashrc }, outside(bashrc)],
      [
        "plugin:fs|mkdir",
        { path: join(home, "made"), options: { recursive: true } },
        outside(join(home, "made")),
      ],
      ["plugin:opener|open_path", { path: bashrc }, outside(bashrc)],
    ];
    for (const [command, args, expected] of cases) {
      expect(await invoke(command, args), `${command} ${JSON.stringify(args)}`).toEqual(refusal(expected));
    }

    // db_tx owns its transaction: a COMMIT in its list is refused and keeps nothing before it.
    await invoke("db_exec", sql("CREATE TABLE IF NOT EXISTS probe (id INTEGER PRIMARY KEY)"));
    const tx = await invoke("db_tx", {
      statements: [
        sql("INSERT INTO probe (id) VALUES (1)"),
        sql("COMMIT"),
        sql("INSERT INTO probe (id) VALUES (1)"),
      ],
    });
    expect(tx).toMatchObject({ kind: "string" });
    expect((tx as { thrown: string }).thrown).toContain("COMMIT is refused: db_tx owns the transaction");
    const safeguards = await page().value<Json>(`
      const query = (sql) => window.__ORVELLINE__.invoke("db_query", { sql, params: [] });
      return {
        probes: (await query("SELECT COUNT(*) AS n FROM probe"))[0].n,
        journal: (await query("PRAGMA journal_mode"))[0].journal_mode,
        foreignKeys: (await query("PRAGMA foreign_keys"))[0].foreign_keys,
        writableSchema: (await query("PRAGMA writable_schema"))[0].writable_schema,
        databases: (await query("PRAGMA database_list")).map((row) => row.name),
      };
    `);
    expect(safeguards).toEqual({
      probes: 0,
      journal: "wal",
      foreignKeys: 1,
      writableSchema: 0,
      databases: ["main"],
    });

    // Nothing was written, created or opened outside, and the page's own folders were not used.
    expect(readFileSync(bashrc, "utf8")).toBe("export PATH\n");
    for (const name of [".profile", "made", "copy.db", "vacuumed.db", "attached.db", "uri.db"]) {
      expect(existsSync(join(home, name)), name).toBe(false);
    }
    expect(readdirSync(home).filter((name) => name.startsWith("file:"))).toEqual([]);
    expect(readdirSync(documents)).toEqual([]);
  });

  test("the page's SQL reaches no memory address and changes no setting of the connection", async () => {
    const tokenizer =
      "The function fts3_tokenizer() is refused: it reads and registers tokenizers by their address in memory";
    const pragma = (text: string) =>
      `Execution error: PRAGMA ${text} is refused: the page may read this setting but not change it`;
    const cases: Array<[string, Json, string]> = [
      [
        "db_query",
        { sql: "SELECT hex(fts3_tokenizer('simple')) AS address", params: [] },
        `SQL preparation error: ${tokenizer}`,
      ],
      // The address bound as a parameter, which SQLite itself lets through.
      [
        "db_exec",
        { sql: "SELECT fts3_tokenizer('evil', ?)", params: ["AAAAAAAA"] },
        `Execution error: ${tokenizer}`,
      ],
      [
        "db_exec",
        { sql: "SELECT fts3_tokenizer('evil', x'4141414141414141')", params: [] },
        `Execution error: ${tokenizer}`,
      ],
      [
        "db_exec",
        { sql: "SELECT load_extension('/tmp/evil.so')", params: [] },
        "Execution error: The function load_extension() is refused: it loads native code from a file",
      ],
      ["db_exec", { sql: "PRAGMA hard_heap_limit=1", params: [] }, pragma("hard_heap_limit=1")],
      ["db_exec", { sql: "PRAGMA trusted_schema=1", params: [] }, pragma("trusted_schema=1")],
      ["db_exec", { sql: "PRAGMA max_page_count=1", params: [] }, pragma("max_page_count=1")],
    ];
    for (const [command, args, expected] of cases) {
      expect(await invoke(command, args), `${command} ${JSON.stringify(args)}`).toEqual(refusal(expected));
    }
    // A full-text table over a tokenizer nobody could register is refused by SQLite, and the program
    // still answers.
    expect(
      await invoke("db_exec", { sql: "CREATE VIRTUAL TABLE t USING fts3(x, tokenize=evil)", params: [] }),
    ).toMatchObject({ thrown: expect.stringContaining("unknown tokenizer: evil") });

    // Writes still work, and the settings are as they were.
    const after = await page().value<Json>(`
      const invoke = window.__ORVELLINE__.invoke;
      const query = (sql) => invoke("db_query", { sql, params: [] });
      await invoke("db_exec", { sql: "CREATE TABLE IF NOT EXISTS heap_probe (note TEXT)", params: [] });
      await invoke("db_tx", { statements: [{ sql: "INSERT INTO heap_probe (note) VALUES (?)", params: ["x".repeat(100000)] }] });
      return {
        rows: (await query("SELECT COUNT(*) AS n, MAX(length(note)) AS longest FROM heap_probe"))[0],
        heapLimit: (await query("PRAGMA hard_heap_limit"))[0].hard_heap_limit,
        trustedSchema: (await query("PRAGMA trusted_schema"))[0].trusted_schema,
      };
    `);
    expect(after).toEqual({ rows: { n: 1, longest: 100000 }, heapLimit: 0, trustedSchema: 1 });
  });

  test("arguments that are not JSON values are refused at once, naming where they sit", async () => {
    const answers = await page().value<Json>(`
      const invoke = window.__ORVELLINE__.invoke;
      // Whatever is not answered within a second counts as never answered.
      const answered = (call) =>
        Promise.race([
          call.then(() => "resolved", (error) => error),
          new Promise((resolve) => setTimeout(() => resolve("unanswered"), 1000)),
        ]);
      const sql = "SELECT ? AS v";
      const node = document.createElement("div");
      return {
        fn: await answered(invoke("db_query", { sql, params: [() => 1] })),
        symbol: await answered(invoke("db_query", { sql, params: [Symbol("s")] })),
        node: await answered(invoke("db_query", { sql, params: [{ shown: [1, node] }] })),
        promise: await answered(invoke("db_tx", { statements: [{ sql, params: [Promise.resolve(1)] }] })),
        map: await answered(invoke("db_query", { sql, params: [new Map()] })),
        weakMap: await answered(invoke("db_query", { sql, params: [new WeakMap()] })),
        set: await answered(invoke("db_query", { sql, params: [new Set([1])] })),
        keyed: await answered(invoke("plugin:fs|exists", { path: "/tmp", "odd key": { run: () => 1 } })),
        plain: await answered(invoke("db_query", { sql, params: [{ b: [1, "two", null, true] }] })),
        // A Proxy is read once, as the plain values it shows, and sent as those.
        proxy: await answered(invoke("db_query", { sql, params: [new Proxy({ a: 1 }, {})] })),
      };
    `);
    const refused = (place: string, kind: string) =>
      `Argument at ${place} is ${kind}; only JSON values can be sent`;
    expect(answers).toEqual({
      fn: refused("params[0]", "a function"),
      symbol: refused("params[0]", "a Symbol"),
      node: refused("params[0].shown[1]", "a DOM node"),
      promise: refused("statements[0].params[0]", "a Promise"),
      map: refused("params[0]", "a Map"),
      weakMap: refused("params[0]", "a WeakMap"),
      set: refused("params[0]", "a Set"),
      keyed: refused('["odd key"].run', "a function"),
      plain: "resolved",
      proxy: "resolved",
    });
  });

  test("a backup goes where the user picked it in the save dialog, and is verified there", async () => {
    const picked = join(folders.stick, "shop.ovbackup");
    // Before the user picked it, the folder is outside what the page may use.
    expect(await invoke("backup_create", { destPath: picked, passphrase: PASSPHRASE })).toEqual(
      refusal(
        `backup_create refused: forbidden path: ${picked} (outside the folders the page may use); choose the file in the program's own dialog`,
      ),
    );
    const saving = invoke("plugin:dialog|save", {
      title: "Save Backup",
      defaultPath: "shop.ovbackup",
      filters: [{ name: "Orvelline Backup", extensions: ["ovbackup"] }],
    });
    await typeInto(
      "Save Backup",
      { key: "ctrl+a" },
      { text: join(folders.stick, "shop") },
      { key: "Return" },
    );
    expect(await saving).toEqual({ value: picked });

    const created = await invoke("backup_create", { destPath: picked, passphrase: PASSPHRASE });
    expect(created).toMatchObject({ value: { path: picked } });
    expect(readFileSync(picked).subarray(0, 5).toString()).toBe("OVBK1");
    expect(mode(picked)).toBe(0o600);
    const verified = await invoke("backup_verify", { sourcePath: picked, passphrase: PASSPHRASE });
    expect(verified).toMatchObject({
      value: { valid: true, invoice_count: 0, size_bytes: statSync(picked).size },
    });
    // Only the picked file: its neighbour stays out of reach.
    const neighbour = join(folders.stick, "other.ovbackup");
    expect(await invoke("backup_create", { destPath: neighbour, passphrase: PASSPHRASE })).toMatchObject({
      thrown: expect.stringContaining("backup_create refused: forbidden path"),
    });
    expect(readdirSync(folders.stick)).toEqual(["shop.ovbackup"]);
  });

  test("two restores back to back each keep a private safety copy of their own", async () => {
    const backup = join(folders.documents, "restore-me.ovbackup");
    expect(await invoke("backup_create", { destPath: backup, passphrase: PASSPHRASE })).toMatchObject({
      value: { path: backup },
    });
    const restores = await page().value<Json[]>(
      `
      const restore = () => window.__ORVELLINE__.invoke("backup_restore", { sourcePath: args[0], passphrase: args[1] });
      return Promise.all([restore(), restore()]);
    `,
      backup,
      PASSPHRASE,
    );
    const copies = restores as string[];
    expect(new Set(copies).size).toBe(2);
    for (const copy of copies) {
      expect(copy.startsWith(`${databasePath(folders.home)}.pre-restore-`)).toBe(true);
      expect(mode(copy)).toBe(0o600);
    }
    expect(mode(databasePath(folders.home))).toBe(0o600);
    expect(mode(dataFolder(folders.home))).toBe(0o700);
    // The restored shop answers.
    const [row] = await page().value<Array<{ ok: string }>>(
      'return window.__ORVELLINE__.invoke("db_query", { sql: "PRAGMA quick_check", params: [] }).then((rows) => rows.map((r) => ({ ok: r.quick_check })));',
    );
    expect(row).toEqual({ ok: "ok" });
  });

  test("backup_verify of a pipe is refused at once instead of reading for ever", async () => {
    const fifo = join(folders.documents, "pipe.ovbackup");
    await run("mkfifo", [fifo]);
    expect(await invoke("backup_verify", { sourcePath: fifo, passphrase: PASSPHRASE })).toEqual(
      refusal(`Failed to read backup file: ${fifo} is not a regular file`),
    );
  });

  test("a runaway statement is stopped by its budget and the next one answers", async () => {
    // The runaway is answered only after its 30 s budget, longer than one script may wait: the
    // page keeps both answers and the test polls for them.
    await page().execute(`
      const invoke = window.__ORVELLINE__.invoke;
      const runaway = invoke("db_query", {
        sql: "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT COUNT(*) AS c FROM n",
        params: [],
      }).then((value) => ({ value }), (thrown) => ({ thrown }));
      // Sent while the runaway holds the worker: answered once it is stopped.
      const next = invoke("db_query", { sql: "SELECT 1 AS one", params: [] });
      Promise.all([runaway, next]).then(([runaway, next]) => (window.runawayOutcome = { runaway, next }));
      return null;
    `);
    const started = await waitFor(
      "the runaway statement to be stopped",
      async () => (await page().execute<Json>("return window.runawayOutcome ?? null;")) ?? undefined,
      120_000,
    );
    expect(started).toEqual({
      runaway: {
        thrown: "Row read error: the statement ran longer than its budget of 30 s and was stopped",
      },
      next: [{ one: 1 }],
    });
  });

  test("only the page's main frame is answered, and deep nesting gets an error", async () => {
    const answers = await page().value<Json>(`
      const frame = document.createElement("iframe");
      document.body.appendChild(frame);
      const channel = frame.contentWindow.webkit.messageHandlers.orvelline;
      const fromFrame = JSON.parse(await channel.postMessage({ command: "db_path", args: {} }));
      frame.remove();
      const withoutKey = JSON.parse(
        await window.webkit.messageHandlers.orvelline.postMessage({ command: "db_path", args: {} }),
      );
      let deep = {};
      for (let i = 0; i < 100000; i++) deep = { deep };
      const nested = await window.__ORVELLINE__.invoke("db_query", { sql: "SELECT 1", params: [deep] }).then(
        () => "answered",
        (error) => error,
      );
      return { fromFrame, withoutKey, nested };
    `);
    expect(answers).toEqual({
      fromFrame: {
        ok: false,
        error: "Command db_path refused: the message did not come from the page's main frame",
      },
      withoutKey: {
        ok: false,
        error: "Command db_path refused: the message did not come from the page's main frame",
      },
      nested: "Invalid command request: the arguments nest deeper than 64 levels",
    });
  });
});

describe("closing the window while a statement runs away", () => {
  test("ends the program within seconds, not when the statement's budget runs out", async () => {
    const folders = await makeHome();
    const ended = join(folders.home, "ended");
    const wrapper = join(folders.home, "run-orvelline");
    writeFileSync(wrapper, `#!/bin/sh\n'${programPath}' "$@"\necho $? > '${ended}'\n`);
    chmodSync(wrapper, 0o755);
    const driver = await DesktopDriver.start(environment(folders.home));
    try {
      const session = await driver.newSession(wrapper);
      await openPage(session);
      await session.execute(`
        window.__ORVELLINE__.invoke("db_query", {
          sql: "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n) SELECT COUNT(*) FROM n",
          params: [],
        });
        return null;
      `);
      await session.closeWindow().catch(() => undefined);
      // The statement's budget is 30 s: an end well before it was not a wait for the budget.
      const code = await waitFor(
        "the program to end",
        async () => (existsSync(ended) ? readFileSync(ended, "utf8").trim() : undefined),
        20_000,
      );
      expect(code).toBe("0");
      await session.end().catch(() => undefined);
    } finally {
      await driver.stop();
      rmSync(folders.home, { recursive: true, force: true });
    }
  });
});
