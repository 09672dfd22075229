// The real desktop program under Xvfb, driven through WebKitWebDriver: the page from the packed
// table at orvelline://app, the command bridge, the security policy, navigation, the window, the
// single instance per data folder and the start-up failure.
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import {
  chmodSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  statSync,
  symlinkSync,
  writeFileSync,
} from "node:fs";
import { execFile } from "node:child_process";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { dataFolder, setUpShopDatabase } from "./set-up-shop";
import {
  DesktopDriver,
  type Json,
  programEnvironment,
  programPath,
  runProgram,
  Session,
  waitFor,
} from "./webdriver";

/** Runs a command to its end within 30 s, with its exit code and what it printed. */
function run(
  file: string,
  args: string[],
  env: NodeJS.ProcessEnv,
): Promise<{ code: number | null; stdout: string; stderr: string }> {
  return new Promise((resolve) => {
    execFile(file, args, { env, timeout: 30_000 }, (error, stdout, stderr) => {
      const code = error ? (typeof error.code === "number" ? error.code : null) : 0;
      resolve({ code, stdout, stderr });
    });
  });
}

/**
 * Makes a stand-in for the system's handler of web and mail links in `home`: a desktop entry,
 * set as the default for those schemes, that appends each address it is given to a file.
 */
function installLinkRecorder(home: string): string {
  const recorded = join(home, "opened-links.txt");
  const recorder = join(home, "record-link");
  writeFileSync(recorder, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${recorded}'\n`);
  chmodSync(recorder, 0o755);
  const applications = join(home, ".local/share/applications");
  mkdirSync(applications, { recursive: true });
  const schemes = ["http", "https", "mailto", "tel", "ftp"].map((scheme) => `x-scheme-handler/${scheme}`);
  writeFileSync(
    join(applications, "orvelline-link-recorder.desktop"),
    [
      "[Desktop Entry]",
      "Type=Application",
      "Name=Link recorder",
      `Exec=${recorder} %u`,
      `MimeType=${schemes.join(";")};`,
      "NoDisplay=true",
      "",
    ].join("\n"),
  );
  mkdirSync(join(home, ".config"), { recursive: true });
  writeFileSync(
    join(home, ".config/mimeapps.list"),
    ["[Default Applications]", ...schemes.map((type) => `${type}=orvelline-link-recorder.desktop`), ""].join(
      "\n",
    ),
  );
  return recorded;
}

function recordedLinks(file: string): string[] {
  return existsSync(file) ? readFileSync(file, "utf8").split("\n").filter(Boolean) : [];
}

describe("the desktop program", () => {
  let home: string;
  let linksFile: string;
  let driver: DesktopDriver | undefined;
  let session: Session | undefined;

  const page = (): Session => {
    if (!session) throw new Error("no WebDriver session");
    return session;
  };

  async function openHostPage(): Promise<void> {
    await page().navigate("orvelline://app/");
    await waitFor("the bridge", () =>
      page().value<boolean | undefined>("return window.__ORVELLINE__ ? true : undefined"),
    );
  }

  beforeAll(async () => {
    home = mkdtempSync(join(tmpdir(), "orvelline-desktop-"));
    // A set-up shop: the first-run wizard would cover the links the tests click.
    await setUpShopDatabase(home);
    linksFile = installLinkRecorder(home);
    driver = await DesktopDriver.start(programEnvironment(home));
    session = await driver.newSession();
  });

  afterAll(async () => {
    // Ending the session ends the program; the driver goes after it.
    await session?.end().catch(() => undefined);
    await driver?.stop();
    if (home) rmSync(home, { recursive: true, force: true });
  });

  test("opens the page from orvelline://app/ with the bridge and the host's SQLite", async () => {
    await page().navigate("orvelline://app/");
    // The page's module script ran under the policy and mounted the application.
    await waitFor("the page to mount", () =>
      page().value<boolean | undefined>(
        'return document.getElementById("root")?.childElementCount ? true : undefined',
      ),
    );
    const started = await page().value<Record<string, unknown>>(`
      const bridge = Object.getOwnPropertyDescriptor(window, "__ORVELLINE__");
      const rows = await window.__ORVELLINE__.invoke("db_query", {
        sql: "SELECT sqlite_version() AS version",
        params: [],
      });
      return {
        title: document.title,
        url: window.location.href,
        fixedBridge: bridge !== undefined && !bridge.writable && !bridge.configurable,
        engine: "SQLite " + rows[0].version,
      };
    `);
    expect(started).toEqual({
      title: "Orvelline — Fine Jewellery Billing",
      url: "orvelline://app/",
      fixedBridge: true,
      engine: "SQLite 3.40.1",
    });
  });

  test("keeps the database in the data folder under HOME", async () => {
    await openHostPage();
    const path = await page().value<string>('return window.__ORVELLINE__.invoke("db_path", {});');
    expect(path).toBe(join(dataFolder(home), "orvelline.db"));
    expect(statSync(path).isFile()).toBe(true);
  });

  test("runs db_exec, db_query and db_tx through the bridge", async () => {
    await openHostPage();
    const result = await page().value<Record<string, unknown>>(`
      const invoke = window.__ORVELLINE__.invoke;
      await invoke("db_exec", {
        sql: "CREATE TABLE desktop_pieces (id INTEGER PRIMARY KEY, tag TEXT NOT NULL UNIQUE, grams REAL)",
        params: [],
      });
      const inserted = await invoke("db_exec", {
        sql: "INSERT INTO desktop_pieces (tag, grams) VALUES (?, ?)",
        params: ["RG-001", 4.25],
      });
      const committed = await invoke("db_tx", {
        statements: [
          { sql: "INSERT INTO desktop_pieces (tag, grams) VALUES (?, ?)", params: ["RG-002", 3.5] },
          ["UPDATE desktop_pieces SET grams = grams + 1 WHERE tag = ?", ["RG-001"]],
        ],
      });
      let refused;
      try {
        await invoke("db_tx", {
          statements: [
            { sql: "INSERT INTO desktop_pieces (tag, grams) VALUES (?, ?)", params: ["RG-003", 1] },
            { sql: "INSERT INTO desktop_pieces (tag, grams) VALUES (?, ?)", params: ["RG-001", 1] },
          ],
        });
      } catch (error) {
        refused = error;
      }
      const rows = await invoke("db_query", { sql: "SELECT tag, grams FROM desktop_pieces ORDER BY tag", params: [] });
      return { inserted, committed, refused, rows };
    `);
    expect(result).toEqual({
      inserted: { changes: 1, last_insert_rowid: 1 },
      committed: [
        { changes: 1, last_insert_rowid: 2 },
        { changes: 1, last_insert_rowid: 2 },
      ],
      refused:
        "Statement at index 1 failed: UNIQUE constraint failed: desktop_pieces.tag. " +
        "Query: INSERT INTO desktop_pieces (tag, grams) VALUES (?, ?)",
      // The failed transaction left nothing behind (no RG-003).
      rows: [
        { grams: 5.25, tag: "RG-001" },
        { grams: 3.5, tag: "RG-002" },
      ],
    });
  });

  test("answers requests in the order the page sent them", async () => {
    await openHostPage();
    const { settled, rowids } = await page().value<{ settled: number[]; rowids: number[] }>(`
      const invoke = window.__ORVELLINE__.invoke;
      await invoke("db_exec", { sql: "CREATE TABLE IF NOT EXISTS desktop_events (note TEXT)", params: [] });
      const settled = [];
      const calls = Array.from({ length: 30 }, (_, i) =>
        invoke("db_exec", { sql: "INSERT INTO desktop_events (note) VALUES (?)", params: ["event " + i] }).then(
          (answer) => {
            settled.push(i);
            return answer.last_insert_rowid;
          },
        ),
      );
      const rowids = await Promise.all(calls);
      return { settled, rowids };
    `);
    const inOrder = Array.from({ length: 30 }, (_, i) => i);
    expect(settled).toEqual(inOrder);
    expect(rowids).toEqual(inOrder.map((i) => rowids[0] + i));
  });

  test("rejects with the plain error text, naming the command and the key", async () => {
    await openHostPage();
    const cases: Array<[string, Json, string]> = [
      ["db_nope", {}, "Command db_nope not found"],
      ["DB_QUERY", { sql: "SELECT 1", params: [] }, "Command DB_QUERY not found"],
      [
        "db_query",
        { sql: "SELECT 1" },
        "invalid args `params` for command `db_query`: command db_query missing required key params",
      ],
      [
        "db_exec",
        { sql: "SELECT 1", params: null },
        "invalid args `params` for command `db_exec`: invalid type: null, expected a sequence",
      ],
      [
        "db_query",
        null,
        "invalid args for command `db_query`: the arguments must be a JSON object, found null",
      ],
      [
        "db_exec",
        { sql: "DELETE FROM no_such_table", params: [] },
        "Execution error: no such table: no_such_table",
      ],
    ];
    for (const [command, args, expected] of cases) {
      const outcome = await page().run<never>(
        `return window.__ORVELLINE__.invoke(args[0], args[1]);`,
        command,
        args,
      );
      expect(outcome, command).toEqual({ thrown: expected, kind: "string" });
    }
  });

  test("serves the host page for /, /index and unknown paths, with the security policy", async () => {
    await openHostPage();
    type Served = {
      path: string;
      status: number;
      type: string | null;
      csp: string | null;
      hostPage: boolean;
    };
    const served = await page().value<Served[]>(`
      const script = document.querySelector('script[type="module"]').getAttribute("src");
      const paths = ["/", "/index", "/index.html", "/sales/no/such/page", script, "/logo%2Epng"];
      const answers = [];
      for (const path of paths) {
        const response = await fetch(path);
        const text = await response.text();
        answers.push({
          path,
          status: response.status,
          type: response.headers.get("content-type"),
          csp: response.headers.get("content-security-policy"),
          // The host page's root carries the loading card until the script replaces it.
          hostPage: text.includes('<div id="root">') && text.includes("Opening SQLite database"),
        });
      }
      return answers;
    `);
    const policy = expect.stringMatching(
      /^default-src 'self'; script-src 'self'( 'sha256-[A-Za-z0-9+/]{43}=')+; /,
    );
    const hostPage = { status: 200, type: "text/html; charset=utf-8", csp: policy, hostPage: true };
    expect(served.slice(0, 4)).toEqual(
      ["/", "/index", "/index.html", "/sales/no/such/page"].map((path) => ({ path, ...hostPage })),
    );
    expect(served[4]).toMatchObject({
      status: 200,
      type: "text/javascript; charset=utf-8",
      csp: null,
      hostPage: false,
    });
    // The path is percent-decoded before the lookup.
    expect(served[5]).toMatchObject({ status: 200, type: "image/png", csp: null });
  });

  test("refuses an inline script under the security policy", async () => {
    await openHostPage();
    const outcome = await page().value<{ ran: boolean; violations: string[] }>(`
      const violations = [];
      document.addEventListener("securitypolicyviolation", (event) => violations.push(event.violatedDirective));
      const script = document.createElement("script");
      script.textContent = "window.inlineScriptRan = true;";
      document.body.appendChild(script);
      for (let i = 0; i < 100 && violations.length === 0; i++) await new Promise((r) => setTimeout(r, 20));
      return { ran: window.inlineScriptRan === true, violations };
    `);
    expect(outcome.ran).toBe(false);
    expect(outcome.violations).toEqual([expect.stringMatching(/^script-src/)]);
  });

  test("keeps the view on the page and hands new-window links for web, mail and phone to the system", async () => {
    await openHostPage();
    await page().execute(`
      window.stillOnThePage = true;
      const links = {
        "blank-https": ["https://example.com/blank", "_blank"],
        "blank-mailto": ["mailto:owner@example.com", "_blank"],
        "blank-ftp": ["ftp://example.com/file", "_blank"],
        "plain-https": ["https://example.com/plain", ""],
        "plain-file": ["file:///etc/hostname", ""],
        "control-https": ["https://example.com/control", ""],
      };
      for (const [id, [href, target]] of Object.entries(links)) {
        const link = document.createElement("a");
        link.id = id;
        link.href = href;
        if (target) link.target = target;
        link.textContent = id;
        link.style.display = "block";
        link.style.padding = "8px";
        document.body.prepend(link);
      }
      return null;
    `);
    for (const id of ["blank-ftp", "plain-https", "plain-file", "blank-https", "blank-mailto"]) {
      await page().click(await page().findElement(`#${id}`));
    }
    await page().controlClick(await page().findElement("#control-https"));

    const expected = ["https://example.com/blank", "https://example.com/control", "mailto:owner@example.com"];
    const opened = await waitFor("the links handed to the system", async () => {
      const links = recordedLinks(linksFile);
      return links.length >= expected.length ? links : undefined;
    });
    expect([...opened].sort()).toEqual(expected);
    expect(await page().url()).toBe("orvelline://app/");
    expect(await page().execute<boolean>("return window.stillOnThePage === true;")).toBe(true);
    expect(await page().windowHandles()).toHaveLength(1);
  });

  test("does not follow script navigations out of the page", async () => {
    await openHostPage();
    for (const address of ["https://example.com/", "file:///etc/hostname", "data:text/html,away"]) {
      await page().execute(`window.location.href = arguments[0]; return null;`, address);
    }
    await page().navigate("orvelline://app/?after");
    await page().back();
    // Back lands on the page itself: none of the addresses above made a history entry.
    expect(await page().url()).toBe("orvelline://app/");
  });

  test("answers the bridge only for the page's own origin", async () => {
    await page().navigate("about:blank");
    const outcome = await page().value<{ bridge: boolean; answer: unknown }>(`
      const answer = await window.webkit.messageHandlers.orvelline.postMessage({ command: "db_path", args: {} });
      return { bridge: "__ORVELLINE__" in window, answer: JSON.parse(answer) };
    `);
    expect(outcome).toEqual({
      bridge: false,
      answer: {
        ok: false,
        error: "Command db_path refused: the page about:blank is not the program's own page",
      },
    });
  });

  test("opens at 1360 x 860 and keeps at least 1100 x 720", async () => {
    await openHostPage();
    expect(await page().windowRect()).toMatchObject({ width: 1360, height: 860 });
    await page().setWindowRect({ width: 800, height: 600 });
    const shrunk = await page().windowRect();
    expect(shrunk.width).toBeGreaterThanOrEqual(1100);
    expect(shrunk.height).toBeGreaterThanOrEqual(720);
  });

  test("a second launch for the same data folder hands over to the running program and ends", async () => {
    const second = await runProgram([], programEnvironment(home));
    expect(second.code).toBe(0);
    expect(second.stdout).toContain(`is already running for ${dataFolder(home)}`);
    // The first program still answers.
    await openHostPage();
    const path = await page().value<string>('return window.__ORVELLINE__.invoke("db_path", {});');
    expect(path).toBe(join(dataFolder(home), "orvelline.db"));
  });

  test("a second program on the data folder by another path never opens the database", async () => {
    const other = mkdtempSync(join(tmpdir(), "orvelline-desktop-other-"));
    try {
      // A data folder that is a link to the running program's: handed over, as by its own path.
      const linkedHome = join(other, "linked");
      mkdirSync(join(linkedHome, ".local/share"), { recursive: true });
      symlinkSync(dataFolder(home), dataFolder(linkedHome));
      const linked = await runProgram(["--automation"], programEnvironment(linkedHome));
      expect(linked.code).toBe(0);
      expect(linked.stdout).toContain(`is already running for ${dataFolder(linkedHome)}`);

      // The same folder bind-mounted elsewhere, in a mount namespace of the second program's own:
      // no path leads back to the first, only the folder's lock does.
      const mountedHome = join(other, "mounted");
      mkdirSync(dataFolder(mountedHome), { recursive: true });
      const mounted = await run(
        "unshare",
        [
          "--mount",
          "sh",
          "-c",
          'mount --bind "$1" "$2" && exec "$3" --automation',
          "sh",
          dataFolder(home),
          dataFolder(mountedHome),
          programPath,
        ],
        programEnvironment(mountedHome),
      );
      expect(mounted.code).toBe(1);
      expect(mounted.stderr).toContain(
        `is already running for ${dataFolder(mountedHome)} (the data folder is locked by another program); close it before starting again. The database was not opened.`,
      );
      // The first still answers, on a sound database.
      await openHostPage();
      const rows = await page().value<Json>(
        'return window.__ORVELLINE__.invoke("db_query", { sql: "PRAGMA quick_check", params: [] });',
      );
      expect(rows).toEqual([{ quick_check: "ok" }]);
    } finally {
      rmSync(other, { recursive: true, force: true });
    }
  });
});

describe("a start-up failure", () => {
  test("ends the program with the reason on standard error, before any window", async () => {
    const home = mkdtempSync(join(tmpdir(), "orvelline-desktop-broken-"));
    try {
      // A folder where the database file should be: SQLite cannot open it.
      const database = join(dataFolder(home), "orvelline.db");
      mkdirSync(database, { recursive: true });
      // --automation: no person is there to close the error dialog.
      const run = await runProgram(["--automation"], programEnvironment(home));
      expect(run.code).toBe(1);
      expect(run.stderr).toContain(
        `Failed to setup app: error encountered during setup hook: Failed to open SQLite database at ${database}: `,
      );
    } finally {
      rmSync(home, { recursive: true, force: true });
    }
  });
});
