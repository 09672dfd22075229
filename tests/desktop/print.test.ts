// Bills saved as PDF files by the real program: the page draws a sample bill, the host prints it
// through WebKit into the file, and poppler's tools read the file back: page sizes, page count and
// the text, which must hold every row of every copy. The share menu over the bill then tells the
// truth about what happened: a file saved where the user chose, a save cancelled, or a print job
// that failed once it ran.
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { execFile } from "node:child_process";
import { existsSync, readdirSync, rmSync } from "node:fs";
import { join } from "node:path";
import { promisify } from "node:util";
import { itemCellText } from "../../web/print/blocks/item-cells";
import { sampleBill, samplePieceName } from "../../web/print/sample-bills";
import { billOnPaper, missingFrom, readPdf } from "../fixtures/printed-paper";
import { typeInto } from "./x-keyboard";
import { buildPrintFixtureScript, printHome } from "./print-fixture";
import { DesktopDriver, type Json, programEnvironment, Session, waitFor } from "./webdriver";

const run = promisify(execFile);
const LINES = 60;
const THREE_COPIES = ["original", "duplicate", "triplicate"];

/** Every page's size in whole millimetres, as pdfinfo reports them. */
async function pageSizesMm(file: string): Promise<number[][]> {
  const { stdout } = await run("pdfinfo", ["-f", "1", "-l", "1000", file]);
  return [...stdout.matchAll(/^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts/gm)].map((m) =>
    [m[1], m[2]].map((points) => Math.round((Number(points) * 25.4) / 72)),
  );
}

/** The file's text with every run of blanks and line ends as one blank. */
async function pdfText(file: string): Promise<string> {
  const { stdout } = await run("pdftotext", ["-enc", "UTF-8", file, "-"], { maxBuffer: 64 * 1024 * 1024 });
  return stdout.replace(/\s+/g, " ");
}

const occurrences = (text: string, part: string) => text.split(part).length - 1;

interface BillOptions {
  template: string;
  lines: number;
  copies: string[];
  bilingual?: boolean;
}

/** Opens the share menu and picks the entry titled `title`, as a person would. */
async function share(page: Session, title: string): Promise<void> {
  const element = (css: string, text: string) =>
    waitFor(`${css} "${text}"`, async () =>
      Object.values(
        (await page.execute<Record<string, string> | null>(
          `return [...document.querySelectorAll(arguments[0])].find(
             (e) => e.innerText.trim().split("\\n")[0] === arguments[1]) ?? null;`,
          css,
          text,
        )) ?? {},
      ).at(0),
    );
  await page.click(await element("button", "Share"));
  await page.click(await element("[role=menuitem]", title));
}

const toasts = (page: Session) =>
  page.value<string[]>(
    `return [...document.querySelectorAll("[role=status]")].map((t) => t.innerText.trim());`,
  );

/** Waits for a toast that starts with `start`, and answers its text. */
const toastStarting = (page: Session, start: string) =>
  waitFor(`a toast "${start}..."`, async () => (await toasts(page)).find((text) => text.startsWith(start)));

/** The program under WebDriver with the print fixture loaded in its page. */
async function startWithFixture(home: string, env: NodeJS.ProcessEnv) {
  const script = await buildPrintFixtureScript();
  const driver = await DesktopDriver.start(programEnvironment(home, env));
  const session = await driver.newSession();
  await session.navigate("orvelline://app/");
  await waitFor("the bridge", () =>
    session.value<boolean | undefined>("return window.__ORVELLINE__ ? true : undefined"),
  );
  await session.value(`${script}\nwindow.printFixture = printFixture;`);
  return { driver, session };
}

/** Ends the run and removes its home folder. */
async function stopProgram(session?: Session, driver?: DesktopDriver, home?: string): Promise<void> {
  await session?.end().catch(() => undefined);
  await driver?.stop();
  if (home) rmSync(home, { recursive: true, force: true });
}

describe("saving bills as PDF files", () => {
  let folders: ReturnType<typeof printHome>;
  let driver: DesktopDriver | undefined;
  let session: Session | undefined;
  const model = sampleBill({ lineCount: LINES });
  const grandTotal = model.totalsRows.find((row) => row.emphasis)?.amountText ?? "";

  const page = (): Session => {
    if (!session) throw new Error("no WebDriver session");
    return session;
  };

  /** Draws the bill, saves it into `file` once its pages are final, and answers the drawn page count. */
  async function saveBill(options: BillOptions, file: string): Promise<number> {
    await page().value("printFixture.mountBill(args[0]);", options as unknown as Json);
    // As a person would: "Save as PDF" once the bill shows.
    await waitFor("the bill drawn", async () =>
      (await page().value<{ state: string | null }>("return printFixture.pagesState();")).state === "ready"
        ? true
        : undefined,
    );
    const saved = await page().run<Json>("await printFixture.saveBillInto(args[0]);", file);
    expect(saved).toEqual({ value: null });
    // The host answers once the file is whole: no partial file is left beside it.
    expect(existsSync(`${file}.partial`)).toBe(false);
    return page().value<number>("return printFixture.pagesState().pages;");
  }

  beforeAll(async () => {
    folders = printHome();
    ({ driver, session } = await startWithFixture(folders.home, { TMPDIR: join(folders.home, "tmp") }));
  }, 240_000);

  afterAll(() => stopProgram(session, driver, folders?.home));

  test("a 60-line bill in three copies prints every row of every copy on A4 sheets", async () => {
    const file = join(folders.documents, "classic.pdf");
    const drawn = await saveBill({ template: "classic-gst", lines: LINES, copies: THREE_COPIES }, file);
    const sizes = await pageSizesMm(file);
    expect(drawn % 3).toBe(0);
    expect(sizes).toEqual(Array.from({ length: drawn }, () => [210, 297]));
    const text = await pdfText(file);
    expect(occurrences(text, model.number)).toBeGreaterThanOrEqual(3);
    expect(occurrences(text, grandTotal)).toBeGreaterThanOrEqual(3);
    for (const label of ["Original for Recipient", "Duplicate for Transporter", "Triplicate for Supplier"])
      expect(text).toContain(label);
    for (let n = 1; n <= LINES; n += 1)
      expect.soft(occurrences(text, samplePieceName(n)), samplePieceName(n)).toBe(3);
  });

  test("a 60-line receipt prints as one 80 mm roll page holding every row", async () => {
    const file = join(folders.documents, "receipt.pdf");
    await saveBill({ template: "thermal-receipt", lines: LINES, copies: [] }, file);
    const sizes = await pageSizesMm(file);
    expect(sizes).toHaveLength(1);
    expect(sizes[0][0]).toBe(80);
    const text = await pdfText(file);
    expect(text).toContain(model.number);
    expect(text).toContain(grandTotal);
    for (let n = 1; n <= LINES; n += 1)
      expect.soft(occurrences(text, samplePieceName(n)), samplePieceName(n)).toBe(1);
    // The roll's columns are narrower than its figures: they are drawn smaller, never cut. The
    // smaller glyphs read back with spaces between some of them.
    const unspaced = (words: string) => words.replace(/\s/g, "");
    const figures = model.rows.flatMap((row, i) =>
      ["netWt", "making", "lineTotal"].map((id) => itemCellText(id, model, row, i)),
    );
    expect(figures.filter((figure) => figure && !unspaced(text).includes(unspaced(figure)))).toEqual([]);
    // So is every word of its column headings, some wider than their narrow columns; a heading of
    // two words may take two lines, which read back apart.
    const headingWords = ["ITEM", "QTY", "NET", "WT", "MAKING", "WASTAGE", "TOTAL"];
    expect(headingWords.filter((word) => !unspaced(text).includes(word))).toEqual([]);
  });

  test("a bilingual bill keeps its Hindi labels as text", async () => {
    const file = join(folders.documents, "bilingual.pdf");
    await saveBill({ template: "classic-gst", lines: 3, copies: [], bilingual: true }, file);
    const text = await pdfText(file);
    // poppler maps a glyph back to one letter, so a vowel sign drawn before its consonant or a
    // conjunct does not read back; labels of plain letters do, and only if they are text.
    for (const label of ["एचएसएन", "चालान"]) expect(text).toContain(label);
    expect(text.match(/[\u0900-\u097F]/g)?.length ?? 0).toBeGreaterThan(100);
  });

  test("a save the host refuses rejects with its reason and writes nothing", async () => {
    const outside = join(folders.home, "outside.pdf");
    await page().value("printFixture.mountBill(args[0]);", { template: "classic-gst", lines: 3, copies: [] });
    const saved = await page().run<Json>("await printFixture.saveBillInto(args[0]);", outside);
    expect(saved).toEqual({
      thrown: `Error: forbidden path: ${outside} (outside the folders the page may use)`,
      kind: "object",
    });
    expect(existsSync(outside)).toBe(false);
  });

  test("Save as PDF writes the file picked in the save dialog and says where", async () => {
    await page().value("printFixture.mountBill(args[0]);", { template: "classic-gst", lines: 3, copies: [] });
    await share(page(), "Save as PDF");
    const file = join(folders.documents, "INV-42.pdf");
    await typeInto("Save", { key: "ctrl+a" }, { text: file }, { key: "Return" });
    await toastStarting(page(), `PDF saved to: ${file}`);
    const drawn = await page().value<number>("return printFixture.pagesState().pages;");
    expect(await pageSizesMm(file)).toEqual(Array.from({ length: drawn }, () => [210, 297]));
    // The file holds the bill, not blank sheets of the right size.
    const paper = await readPdf(file);
    expect(missingFrom(paper, billOnPaper(sampleBill({ lineCount: 3 })))).toEqual([]);
    expect(paper.pages).toHaveLength(drawn);
  });

  test("a cancelled save dialog writes nothing and announces no file", async () => {
    await page().value("printFixture.mountBill(args[0]);", { template: "classic-gst", lines: 3, copies: [] });
    await share(page(), "Save as PDF");
    await typeInto("Save", { key: "Escape" });
    // The menu's button reads "Share" again once the export has ended.
    await waitFor("the export to end", async () =>
      (await page().value<boolean>(
        `return [...document.querySelectorAll("button")].some((b) => b.innerText.trim() === "Share");`,
      ))
        ? true
        : undefined,
    );
    expect((await toasts(page())).filter((text) => text.startsWith("PDF"))).toEqual([]);
    expect(readdirSync(folders.documents).filter((name) => name.startsWith("INV_"))).toEqual([]);
  });
});

describe("a print job the printer fails", () => {
  let folders: ReturnType<typeof printHome>;
  let driver: DesktopDriver | undefined;
  let session: Session | undefined;
  let printout: string;

  beforeAll(async () => {
    folders = printHome();
    // The program prints without a dialog into this file, whose folder does not exist: the print
    // job itself fails once it runs, after the print command has answered.
    printout = join(folders.home, "no-such-folder/printed.pdf");
    ({ driver, session } = await startWithFixture(folders.home, {
      TMPDIR: join(folders.home, "tmp"),
      ORVELLINE_AUTOMATION_PRINT_TO_PDF: printout,
    }));
  }, 240_000);

  afterAll(() => stopProgram(session, driver, folders?.home));

  test("says printing failed and why, and nothing else", async () => {
    if (!session) throw new Error("no WebDriver session");
    const page = session;
    await page.value("printFixture.mountBill(args[0]);", { template: "classic-gst", lines: 3, copies: [] });
    await share(page, "Print (Original only)");
    const failure = await toastStarting(page, "Printing failed: ");
    expect(failure.length).toBeGreaterThan("Printing failed: ".length);
    expect(await toasts(page)).toEqual([failure]);
    expect(existsSync(printout)).toBe(false);
    expect(existsSync(`${printout}.partial`)).toBe(false);
  });
});
