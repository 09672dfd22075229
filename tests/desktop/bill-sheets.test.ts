// Every built-in template's sample bill with 1, 2, 10 and 60 lines, drawn by the real program
// (WebKit) and saved as PDF files read back with poppler: the sheets the bill takes and the rows
// on each, as Chromium breaks the same bill (tests/browser/bill-sheets.spec.ts), and every line
// printed once.
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { execFile } from "node:child_process";
import { join } from "node:path";
import { promisify } from "node:util";
import { BUILTIN_TEMPLATES } from "../../web/print/builtin-templates";
import { sampleBill, samplePieceName } from "../../web/print/sample-bills";
import { LINE_COUNTS, desktopBreaks } from "../browser/fixtures/print-bar/bill-sheets";
import { printHome, startWithPrintFixture } from "./print-fixture";
import type { ProgramRun } from "./program-run";
import { type Json, waitFor } from "./webdriver";

const run = promisify(execFile);

/** The sheets of the PDF file and its text, every run of blanks as one blank. */
async function readPdf(file: string): Promise<{ sheets: number; text: string }> {
  const info = (await run("pdfinfo", [file])).stdout;
  const { stdout } = await run("pdftotext", ["-enc", "UTF-8", file, "-"], { maxBuffer: 64 * 1024 * 1024 });
  return { sheets: Number(/^Pages:\s+(\d+)/m.exec(info)?.[1]), text: stdout.replace(/\s+/g, " ") };
}

describe("bills of every built-in template printed by the desktop program", () => {
  let folders: ReturnType<typeof printHome>;
  let program: ProgramRun | undefined;

  beforeAll(async () => {
    folders = printHome();
    program = await startWithPrintFixture(folders.home);
  }, 240_000);

  afterAll(() => program?.stop());

  /** Draws the bill, saves it once its pages are final, and answers the rows drawn on each page. */
  async function printBill(template: string, lines: number, file: string): Promise<number[]> {
    const page = program!.page;
    await page.value("printFixture.mountBill(args[0]);", { template, lines, copies: [] } as Json);
    await waitFor(
      "the bill laid out",
      async () =>
        (await page.value<{ state: string | null }>("return printFixture.pagesState();")).state === "ready"
          ? true
          : undefined,
      60_000,
    );
    expect(await page.run<Json>("await printFixture.saveBillInto(args[0]);", file)).toEqual({ value: null });
    return page.value<number[]>(
      `return [...document.querySelectorAll("#print-fixture .invoice-page")].map(
         (sheet) => sheet.querySelectorAll("tr[data-row-index]").length);`,
    );
  }

  test.each(BUILTIN_TEMPLATES.map(({ id }) => id))(
    "the %s bill breaks as in Chromium and prints every line once",
    async (template) => {
      const breaks: Record<number, number[]> = {};
      for (const lines of LINE_COUNTS) {
        const file = join(folders.documents, `${template}-${lines}.pdf`);
        breaks[lines] = await printBill(template, lines, file);
        const { sheets, text } = await readPdf(file);
        expect(sheets, `${lines} lines`).toBe(breaks[lines].length);
        const model = sampleBill({ lineCount: lines });
        expect(text).toContain(model.number);
        const misprinted = Array.from({ length: lines }, (_, i) => samplePieceName(i + 1)).filter(
          (name) => text.split(name).length !== 2,
        );
        expect.soft(misprinted, `${lines} lines`).toEqual([]);
      }
      expect(breaks).toEqual(desktopBreaks(template));
    },
  );
});
