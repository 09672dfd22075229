import { afterEach, describe, expect, test, vi } from "vitest";
import { ask, confirm, open, save } from "./dialog";
import { base64ToBytes, openForWriting, readFile, writeFile } from "./fs";
import { DOWNLOAD_EVENT, isDownloadOutcome, onDownload } from "./downloads";
import { launchInstaller, printWebview } from "./host-commands";

/** A host whose every command answers `answer` (or rejects with it), recording what was asked. */
function injectHost(answer: (command: string, args: Record<string, unknown>) => Promise<unknown>) {
  const calls: Array<[string, Record<string, unknown>]> = [];
  vi.stubGlobal("window", {
    __ORVELLINE__: {
      invoke: (command: string, args: Record<string, unknown>) => {
        calls.push([command, args]);
        return answer(command, args);
      },
    },
  });
  return calls;
}

afterEach(() => {
  vi.unstubAllGlobals();
});

describe("the dialog module", () => {
  test.each([
    ["Ok", true],
    ["Cancel", false],
    ["Yes", false],
  ])("confirm answers %s as %s", async (answer, yes) => {
    const calls = injectHost(async () => answer);
    expect(await confirm("Void INV-7?", { title: "Void", kind: "warning" })).toBe(yes);
    expect(calls).toEqual([
      [
        "plugin:dialog|message",
        { title: "Void", kind: "warning", message: "Void INV-7?", buttons: "OkCancel" },
      ],
    ]);
  });

  test("a closed box, a failed request or a host that is gone counts as no", async () => {
    injectHost(async () => Promise.reject("Command plugin:dialog|message not run: the program is closing"));
    expect(await confirm("Delete?")).toBe(false);
    expect(await ask("Delete?")).toBe(false);
    vi.unstubAllGlobals();
    expect(await confirm("Delete?")).toBe(false);
  });

  test("ask is yes only on Yes; open and save pass their options through", async () => {
    const calls = injectHost(async (command) =>
      command === "plugin:dialog|message" ? "Yes" : "/media/usb/INV-7.pdf",
    );
    expect(await ask("Import 12 pieces?")).toBe(true);
    const filters = [{ name: "PDF Document", extensions: ["pdf"] }];
    expect(await save({ defaultPath: "INV-7.pdf", filters })).toBe("/media/usb/INV-7.pdf");
    await open({ directory: true });
    expect(calls.slice(1)).toEqual([
      ["plugin:dialog|save", { defaultPath: "INV-7.pdf", filters }],
      ["plugin:dialog|open", { directory: true }],
    ]);
  });
});

describe("the fs module", () => {
  test("sends text as UTF-8 Base64 and reads bytes back from Base64", async () => {
    const calls = injectHost(async (command) =>
      command === "plugin:fs|read_file" ? "JVBERi0xLjQK/w==" : null,
    );
    await writeFile("Sales ₹.csv", "₹,Total\r\n", { baseDir: "Download" });
    expect(calls[0]).toEqual([
      "plugin:fs|write_file",
      { path: "Sales ₹.csv", data: btoa("\u00e2\u0082\u00b9,Total\r\n"), options: { baseDir: "Download" } },
    ]);
    expect([...(await readFile("/home/shop/Documents/a.pdf"))]).toEqual([
      ...new TextEncoder().encode("%PDF-1.4\n"),
      0xff,
    ]);
    expect([...base64ToBytes("")]).toEqual([]);
  });

  test("a writer opens for writing, writes pieces and closes its handle", async () => {
    const calls = injectHost(async (command) => (command === "plugin:fs|open" ? 7 : 3));
    const writer = await openForWriting("orvelline_1.2.0_amd64.deb", { baseDir: "Download" });
    await writer.write(new Uint8Array([1, 2, 3]));
    await writer.close();
    expect(calls).toEqual([
      [
        "plugin:fs|open",
        {
          path: "orvelline_1.2.0_amd64.deb",
          options: { create: true, truncate: true, baseDir: "Download", write: true },
        },
      ],
      ["plugin:fs|write", { rid: 7, data: "AQID" }],
      ["plugin:resources|close", { rid: 7 }],
    ]);
  });
});

describe("downloads and host commands", () => {
  test("only well-formed download outcomes reach the listener", () => {
    const target = new EventTarget();
    const heard: unknown[] = [];
    const stop = onDownload((outcome) => heard.push(outcome), target);
    const finished = { status: "finished", path: "/home/shop/Downloads/a.csv", fileName: "a.csv" };
    const failed = { status: "failed", fileName: "a.csv", error: "No space left on device" };
    for (const detail of [finished, { status: "finished", fileName: "a.csv" }, failed, null, "a.csv"]) {
      target.dispatchEvent(new CustomEvent(DOWNLOAD_EVENT, { detail }));
    }
    stop();
    target.dispatchEvent(new CustomEvent(DOWNLOAD_EVENT, { detail: finished }));
    expect(heard).toEqual([finished, failed]);
    expect(isDownloadOutcome({ status: "started", fileName: "a.csv" })).toBe(false);
  });

  test("print_webview and launch_installer are sent with their arguments", async () => {
    const calls = injectHost(async () => null);
    await printWebview();
    await launchInstaller("/home/shop/Downloads/orvelline_1.2.0_amd64.deb", "AB".repeat(32), "sig");
    expect(calls).toEqual([
      ["print_webview", {}],
      [
        "launch_installer",
        { path: "/home/shop/Downloads/orvelline_1.2.0_amd64.deb", sha256: "AB".repeat(32), signature: "sig" },
      ],
    ]);
  });
});
