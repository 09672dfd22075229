// The desktop platform layer in the real program under Xvfb: the window's grant in front of every
// plugin command, the file scope (the key file, the database and the web view's own data refused,
// a file the user picked usable), the native dialogs driven as a person would with the keyboard,
// downloads landing in the Downloads folder, and printing on the paper the page's CSS asks for.
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { execFile } from "node:child_process";
import {
  chmodSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  rmSync,
  symlinkSync,
  writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { promisify } from "node:util";
import { DesktopDriver, type Json, programEnvironment, Session, waitFor } from "./webdriver";
import { typeInto, windowsTitled } from "./x-keyboard";

const run = promisify(execFile);

/** The home of one program run: XDG user folders set, the program's data folder with a key file. */
function makeHome(): { home: string; downloads: string; documents: string; data: string } {
  const home = mkdtempSync(join(tmpdir(), "orvelline-platform-"));
  const downloads = join(home, "Téléchargements");
  const documents = join(home, "Documents");
  const data = join(home, ".local/share/com.orvelline.pos");
  for (const folder of [
    downloads,
    documents,
    data,
    join(home, ".config"),
    join(home, "usb-stick"),
    join(home, "tmp"),
  ]) {
    mkdirSync(folder, { recursive: true });
  }
  writeFileSync(
    join(home, ".config/user-dirs.dirs"),
    'XDG_DOWNLOAD_DIR="$HOME/Téléchargements"\nXDG_DOCUMENTS_DIR="$HOME/Documents"\n',
  );
  writeFileSync(join(data, ".field-key"), "c2VjcmV0LWtleS1zZWNyZXQta2V5LXNlY3JldC1rZXk=", { mode: 0o600 });
  return { home, downloads, documents, data };
}

/**
 * Makes a stand-in for the system's programs for PDF files and folders: a desktop entry, set as
 * the default for both, that appends what it is given to a file.
 */
function installOpenRecorder(home: string): string {
  const recorded = join(home, "opened.txt");
  const recorder = join(home, "record-open");
  writeFileSync(recorder, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${recorded}'\n`);
  chmodSync(recorder, 0o755);
  const types = ["application/pdf", "inode/directory"];
  mkdirSync(join(home, ".local/share/applications"), { recursive: true });
  writeFileSync(
    join(home, ".local/share/applications/orvelline-open-recorder.desktop"),
    [
      "[Desktop Entry]",
      "Type=Application",
      "Name=Open recorder",
      `Exec=${recorder} %f`,
      `MimeType=${types.join(";")};`,
      "",
    ].join("\n"),
  );
  writeFileSync(
    join(home, ".config/mimeapps.list"),
    ["[Default Applications]", ...types.map((type) => `${type}=orvelline-open-recorder.desktop`), ""].join(
      "\n",
    ),
  );
  return recorded;
}

describe("the desktop platform layer", () => {
  let folders: ReturnType<typeof makeHome>;
  let openedFile: string;
  let driver: DesktopDriver | undefined;
  let session: Session | undefined;
  const printed = () => join(folders.home, "printed.pdf");

  const page = (): Session => {
    if (!session) throw new Error("no WebDriver session");
    return session;
  };
  const invoke = (command: string, args: Json = {}) =>
    page().run<Json>("return window.__ORVELLINE__.invoke(args[0], args[1]);", command, args);

  beforeAll(async () => {
    folders = makeHome();
    openedFile = installOpenRecorder(folders.home);
    driver = await DesktopDriver.start(
      // The temporary folder is in the scope with everything below it: keep the home out of it.
      programEnvironment(folders.home, {
        TMPDIR: join(folders.home, "tmp"),
        ORVELLINE_AUTOMATION_PRINT_TO_PDF: join(folders.home, "printed.pdf"),
      }),
    );
    session = await driver.newSession();
    await page().navigate("orvelline://app/");
    await waitFor("the bridge", () =>
      page().value<boolean | undefined>("return window.__ORVELLINE__ ? true : undefined"),
    );
  });

  afterAll(async () => {
    await session?.end().catch(() => undefined);
    await driver?.stop();
    if (folders) rmSync(folders.home, { recursive: true, force: true });
  });

  test("runs the granted file, path, application and window commands", async () => {
    const bill = join(folders.documents, "bills/INV-7.pdf");
    const outcome = await page().value<Record<string, Json>>(
      `
      const invoke = window.__ORVELLINE__.invoke;
      const downloads = await invoke("plugin:path|resolve_directory", { directory: "Download" });
      await invoke("plugin:fs|mkdir", { path: args[0], options: { recursive: true } });
      await invoke("plugin:fs|write_file", { path: args[1], data: btoa("%PDF-1.4 bill") });
      const rid = await invoke("plugin:fs|open", {
        path: "export.csv",
        options: { write: true, create: true, truncate: true, baseDir: "Download" },
      });
      await invoke("plugin:fs|write", { rid, data: btoa("a,b\\r\\n") });
      await invoke("plugin:fs|write", { rid, data: btoa("1,2\\r\\n") });
      await invoke("plugin:resources|close", { rid });
      return {
        downloads,
        joined: await invoke("plugin:path|join", { paths: [downloads, "orvelline_1.2.0_amd64.deb"] }),
        bill: atob(await invoke("plugin:fs|read_file", { path: args[1] })),
        exists: await invoke("plugin:fs|exists", { path: args[1] }),
        csv: await invoke("plugin:fs|read_text_file", { path: "export.csv", options: { baseDir: "Download" } }),
        listed: (await invoke("plugin:fs|read_dir", { path: args[0] })).map((entry) => entry.name),
        version: await invoke("plugin:app|version"),
        name: await invoke("plugin:app|name"),
        title: await invoke("plugin:window|title"),
      };
    `,
      join(folders.documents, "bills"),
      bill,
    );
    expect(outcome).toEqual({
      downloads: folders.downloads,
      joined: join(folders.downloads, "orvelline_1.2.0_amd64.deb"),
      bill: "%PDF-1.4 bill",
      exists: true,
      csv: "a,b\r\n1,2\r\n",
      listed: ["INV-7.pdf"],
      version: "1.1.3",
      name: "Orvelline",
      title: "Orvelline POS — Fine Jewellery & Watch Billing",
    });
  });

  test("refuses commands without a grant, the key file, the database, the web view's data and ftp links", async () => {
    symlinkSync(join(folders.data, ".field-key"), join(folders.downloads, "key.txt"));
    const program = join(folders.downloads, "run-me.sh");
    writeFileSync(program, "#!/bin/sh\ntouch ran\n");
    chmodSync(program, 0o755);
    const script = join(folders.downloads, "notes.sh");
    writeFileSync(script, "#!/bin/sh\ntouch ran\n");
    const installer = join(folders.downloads, "orvelline_1.2.0_amd64.deb");
    writeFileSync(installer, "!<arch>\ndebian-binary   0           0     0     100644  4         `\n2.0\n");
    const webview = join(folders.data, "webview");
    const key = join(folders.data, ".field-key");
    const denied = (path: string) => `forbidden path: ${path} (denied to the page)`;
    const some = Buffer.from("x").toString("base64");
    const cases: Array<[string, Json, string]> = [
      [
        "plugin:fs|remove",
        { path: join(folders.documents, "bills/INV-7.pdf") },
        "Command plugin:fs|remove not allowed by ACL",
      ],
      [
        "plugin:fs|rename",
        { oldPath: key, newPath: join(folders.downloads, "k") },
        "Command plugin:fs|rename not allowed by ACL",
      ],
      [
        "plugin:fs|copy_file",
        { fromPath: key, toPath: join(folders.downloads, "k") },
        "Command plugin:fs|copy_file not allowed by ACL",
      ],
      ["plugin:shell|execute", { program: "sh" }, "Command plugin:shell|execute not allowed by ACL"],
      ["plugin:window|set_title", { value: "x" }, "Command plugin:window|set_title not allowed by ACL"],
      ["plugin:fs|read_file", { path: key }, denied(key)],
      ["plugin:fs|read_text_file", { path: ".field-key", options: { baseDir: "AppData" } }, denied(key)],
      [
        "plugin:fs|read_file",
        { path: join(folders.downloads, "key.txt") },
        denied(join(folders.downloads, "key.txt")),
      ],
      [
        "plugin:fs|read_file",
        { path: join(folders.data, "orvelline.db") },
        denied(join(folders.data, "orvelline.db")),
      ],
      [
        "plugin:fs|write_file",
        { path: join(webview, "evil.html"), data: some },
        denied(join(webview, "evil.html")),
      ],
      [
        "plugin:fs|mkdir",
        { path: join(webview, "IndexedDB/x"), options: { recursive: true } },
        denied(join(webview, "IndexedDB/x")),
      ],
      [
        "plugin:fs|write_file",
        { path: join(folders.home, ".bashrc"), data: some },
        `forbidden path: ${join(folders.home, ".bashrc")} (outside the folders the page may use)`,
      ],
      [
        "plugin:opener|open_url",
        { url: "ftp://example.com/file" },
        "Not allowed to open url ftp://example.com/file",
      ],
      ["plugin:opener|open_url", { url: "file:///etc/passwd" }, "Not allowed to open url file:///etc/passwd"],
      [
        "plugin:opener|open_path",
        { path: program },
        `Failed to open ${program}: it is a program, which the page may not start`,
      ],
      [
        "plugin:opener|open_path",
        { path: script },
        `Failed to open ${script}: files of type application/x-shellscript are not opened from the page`,
      ],
      [
        "plugin:opener|open_path",
        { path: installer },
        `Failed to open ${installer}: files of type application/vnd.debian.binary-package are not opened from the page`,
      ],
      ["plugin:opener|open_path", { path: key }, denied(key)],
    ];
    for (const [command, args, expected] of cases) {
      expect(await invoke(command, args), command).toEqual({ thrown: expected, kind: "string" });
    }
    expect(existsSync(join(webview, "evil.html"))).toBe(false);
    expect(existsSync(join(folders.downloads, "ran"))).toBe(false);
  });

  test("opens documents and folders with the system's programs and shows a saved file in its folder", async () => {
    const bill = join(folders.documents, "INV-8.pdf");
    writeFileSync(bill, "%PDF-1.4\n");
    for (const [command, path] of [
      ["plugin:opener|open_path", bill],
      ["plugin:opener|open_path", folders.data],
      ["plugin:opener|reveal_item_in_dir", bill],
    ]) {
      expect(await invoke(command, { path }), command).toEqual({ value: null });
    }
    const opened = await waitFor("the opened paths", async () => {
      const lines = existsSync(openedFile)
        ? readFileSync(openedFile, "utf8").split("\n").filter(Boolean)
        : [];
      return lines.length >= 3 ? lines : undefined;
    });
    // Without a file manager on the session bus, the folder of the file is opened instead.
    expect(opened.sort()).toEqual([bill, folders.documents, folders.data].sort());
  });

  test("hands a new-window click to the opener's script, which cancels the view's own handling", async () => {
    const outcome = await page().value<{ cancelled: boolean; url: string }>(`
      const link = document.createElement("a");
      link.href = "https://example.com/catalogue";
      link.target = "_blank";
      link.textContent = "catalogue";
      document.body.prepend(link);
      // A listener added after the program's own, on the same target, sees its decision.
      const seen = new Promise((resolve) =>
        window.addEventListener("click", (event) => resolve(event.defaultPrevented), { once: true }),
      );
      link.click();
      return { cancelled: await seen, url: window.location.href };
    `);
    expect(outcome).toEqual({ cancelled: true, url: "orvelline://app/" });
  });

  test("lands blob and data downloads in the Downloads folder under unique names and tells the page", async () => {
    const landed = await page().value<Json[]>(`
      const events = [];
      window.addEventListener("orvelline-download", (event) => events.push(event.detail));
      const save = (href, name) => {
        const link = document.createElement("a");
        link.href = href;
        link.download = name;
        document.body.appendChild(link);
        link.click();
        link.remove();
      };
      const csv = URL.createObjectURL(new Blob(["\\uFEFFDate,Total\\r\\n2026-03-01,125.50\\r\\n"], { type: "text/csv" }));
      save(csv, "Sales Report.csv");
      while (events.length < 1) await new Promise((resolve) => setTimeout(resolve, 50));
      save(csv, "Sales Report.csv");
      while (events.length < 2) await new Promise((resolve) => setTimeout(resolve, 50));
      save("data:application/json;charset=utf-8," + encodeURIComponent('{"customer":"Asha"}'), "../dossier.json");
      while (events.length < 3) await new Promise((resolve) => setTimeout(resolve, 50));
      URL.revokeObjectURL(csv);
      return events;
    `);
    const at = (name: string) => join(folders.downloads, name);
    expect(landed).toEqual([
      { status: "finished", path: at("Sales Report.csv"), fileName: "Sales Report.csv" },
      { status: "finished", path: at("Sales Report (1).csv"), fileName: "Sales Report (1).csv" },
      { status: "finished", path: at("dossier.json"), fileName: "dossier.json" },
    ]);
    expect(readFileSync(at("Sales Report (1).csv"), "utf8")).toBe(
      "\uFEFFDate,Total\r\n2026-03-01,125.50\r\n",
    );
    expect(readFileSync(at("dossier.json"), "utf8")).toBe('{"customer":"Asha"}');
  });

  test("alert returns at once; confirm settles true only on OK, false on Escape or Cancel", async () => {
    const ask = async (keys: Array<{ text: string } | { key: string }>): Promise<Json> => {
      await page().execute(`
        window.confirmAnswer = "pending";
        const answer = window.confirm("Delete this draft?");
        window.confirmWasPromise = answer instanceof Promise;
        answer.then((value) => (window.confirmAnswer = value));
        return null;
      `);
      await typeInto("Orvelline", ...keys);
      return waitFor("confirm to settle", async () => {
        const answer = await page().execute<Json>("return window.confirmAnswer;");
        return answer === "pending" ? undefined : answer;
      });
    };
    expect(await ask([{ key: "Escape" }])).toBe(false);
    expect(await page().execute<boolean>("return window.confirmWasPromise;")).toBe(true);
    expect(await ask([{ key: "Return" }])).toBe(true);
    // Cancel is the first button: Shift+Tab from OK reaches it.
    expect(await ask([{ key: "shift+Tab" }, { key: "space" }])).toBe(false);

    const alerted = await page().execute<string>('return typeof window.alert("Rates updated");');
    expect(alerted).toBe("undefined");
    await typeInto("Orvelline", { key: "Return" });
    await waitFor("the alert to close", async () =>
      (await windowsTitled("Orvelline")).length === 0 ? true : undefined,
    );
  });

  test("a file picked in the save dialog gets the filter's extension and is writable for the run", async () => {
    const stick = join(folders.home, "usb-stick");
    const saving = invoke("plugin:dialog|save", {
      title: "Save Bill",
      defaultPath: "INV-7",
      filters: [{ name: "PDF Document", extensions: ["pdf"] }],
    });
    // The name field has the focus: a full path typed there saves into that folder.
    await typeInto("Save Bill", { key: "ctrl+a" }, { text: join(stick, "INV-7") }, { key: "Return" });
    expect(await saving).toEqual({ value: join(stick, "INV-7.pdf") });

    const written = await invoke("plugin:fs|write_file", {
      path: join(stick, "INV-7.pdf"),
      data: Buffer.from("%PDF-1.4").toString("base64"),
    });
    expect(written).toEqual({ value: null });
    expect(readFileSync(join(stick, "INV-7.pdf"), "utf8")).toBe("%PDF-1.4");
    expect(await invoke("plugin:fs|write_file", { path: join(stick, "other.pdf"), data: "" })).toEqual({
      thrown: `forbidden path: ${join(stick, "other.pdf")} (outside the folders the page may use)`,
      kind: "string",
    });
  });

  test.each([
    ["an A4 sheet", "@media print { @page { size: A4 portrait; margin: 0; } }", [210, 297]],
    ["an 80 mm roll", "@page { size: 80mm 297mm; margin: 0; }", [80, 297]],
  ])("print_webview prints on %s as the page's CSS asks", async (_paper, rule, [widthMm, heightMm]) => {
    rmSync(printed(), { force: true });
    const answer = await page().run<Json>(
      `
      document.getElementById("print-page-size-style")?.remove();
      const style = document.createElement("style");
      style.id = "print-page-size-style";
      style.textContent = args[0];
      document.head.appendChild(style);
      return window.__ORVELLINE__.invoke("print_webview", {});
    `,
      rule,
    );
    expect(answer).toEqual({ value: null });
    const info = await waitFor("the printed PDF", async () => {
      if (!existsSync(printed())) return undefined;
      const { stdout } = await run("pdfinfo", ["-f", "1", "-l", "1000", printed()]);
      return stdout;
    });
    // Every page, in millimetres, to the point the PDF writer rounds its sizes to.
    const pages = [...info.matchAll(/^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts/gm)].map((match) =>
      [match[1], match[2]].map((points) => Math.round((Number(points) * 25.4) / 72)),
    );
    expect(pages.length).toBeGreaterThan(0);
    expect(pages).toEqual(pages.map(() => [widthMm, heightMm]));
  });

  test("print_to_pdf writes the page into a chosen file on the page's paper, and only inside the scope", async () => {
    const file = join(folders.documents, "bill.pdf");
    const outside = join(folders.home, "bill.pdf");
    const printInto = (path: string) =>
      page().run<Json>(
        `
        document.getElementById("print-page-size-style")?.remove();
        const style = document.createElement("style");
        style.id = "print-page-size-style";
        style.textContent = "@media print { @page { size: A5 landscape; margin: 0; } }";
        document.head.appendChild(style);
        return window.__ORVELLINE__.invoke("print_to_pdf", { path: args[0] });
      `,
        path,
      );
    expect(await printInto(file)).toEqual({ value: null });
    // The answer comes once the file is whole: no partial file is left, and its pages are A5 landscape.
    expect(existsSync(`${file}.partial`)).toBe(false);
    const { stdout } = await run("pdfinfo", ["-f", "1", "-l", "1000", file]);
    const sizes = [...stdout.matchAll(/^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts/gm)].map((m) =>
      [m[1], m[2]].map((points) => Math.round((Number(points) * 25.4) / 72)),
    );
    expect(sizes.length).toBeGreaterThan(0);
    expect(sizes).toEqual(sizes.map(() => [210, 148]));
    expect(await printInto(outside)).toEqual({
      thrown: `forbidden path: ${outside} (outside the folders the page may use)`,
      kind: "string",
    });
    expect(existsSync(outside)).toBe(false);
  });
});
