// The desktop print tests' bill: the fixture built into one script for WebDriver to run.

import react from "@vitejs/plugin-react";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { fileURLToPath } from "node:url";
import { build } from "vite";
import { ProgramRun } from "./program-run";
import { waitFor } from "./webdriver";

/** The script that defines `window.printFixture.mountBill`. */
export async function buildPrintFixtureScript(): Promise<string> {
  const out = mkdtempSync(join(tmpdir(), "orvelline-print-fixture-"));
  try {
    await build({
      configFile: false,
      logLevel: "warn",
      plugins: [react()],
      // Under the test runner the React plugin emits the development JSX runtime, which only
      // React's development build provides.
      define: { "process.env.NODE_ENV": JSON.stringify("development") },
      build: {
        outDir: out,
        emptyOutDir: true,
        target: "es2022",
        lib: {
          entry: fileURLToPath(new URL("./fixtures/print-pages.tsx", import.meta.url)),
          name: "printFixture",
          formats: ["iife"],
          fileName: () => "print-fixture.js",
        },
      },
    });
    return readFileSync(join(out, "print-fixture.js"), "utf8");
  } finally {
    rmSync(out, { recursive: true, force: true });
  }
}

/** A home folder for a run that saves PDF files: its Documents folder, where the page may write, and a field key. */
export function printHome(): { home: string; documents: string } {
  const home = mkdtempSync(join(tmpdir(), "orvelline-print-"));
  const documents = join(home, "Documents");
  const data = join(home, ".local/share/com.orvelline.pos");
  for (const folder of [documents, data, join(home, ".config"), join(home, "tmp")])
    mkdirSync(folder, { recursive: true });
  writeFileSync(join(home, ".config/user-dirs.dirs"), 'XDG_DOCUMENTS_DIR="$HOME/Documents"\n');
  writeFileSync(join(data, ".field-key"), "c2VjcmV0LWtleS1zZWNyZXQta2V5LXNlY3JldC1rZXk=", { mode: 0o600 });
  return { home, documents };
}

/** The program run in `home` with the print fixture loaded in its page. */
export async function startWithPrintFixture(home: string, env: NodeJS.ProcessEnv = {}): Promise<ProgramRun> {
  const script = await buildPrintFixtureScript();
  const run = await ProgramRun.start(home, { TMPDIR: join(home, "tmp"), ...env });
  try {
    await waitFor("the bridge", () =>
      run.page.value<boolean | undefined>("return window.__ORVELLINE__ ? true : undefined"),
    );
    await run.page.value(`${script}\nwindow.printFixture = printFixture;`);
    return run;
  } catch (error) {
    await run.stop();
    throw error;
  }
}
