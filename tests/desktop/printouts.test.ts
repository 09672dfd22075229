// Every printout of the desktop program read back from paper: each screen prints through the
// program's own print road into a PDF (the automation print-to-PDF road, or the file picked in
// "Save as PDF"), and poppler reads it back: the pages and, on them, what a person looks for
// (the document's number, the customer, every line and the total). A blank printout fails here.
import { existsSync, mkdirSync, rmSync } from "node:fs";
import { join } from "node:path";
import { afterAll, beforeAll, describe, expect, test } from "vitest";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { SettingsRepository } from "../../web/data/settings-repository";
import { STUDIO_SHOP } from "../browser/studio-shop";
import { type Paper, missingFrom, readPdf } from "../fixtures/printed-paper";
import { CUSTOMER, type ShopPapers, TAGS, storePrintingShop } from "../fixtures/printing-shop";
import { printedPdf } from "./printout";
import { homeWithDatabase, ProgramRun } from "./program-run";
import { waitFor } from "./webdriver";
import { typeInto } from "./x-keyboard";

const ELEMENT_KEY = "element-6066-11e4-a52e-4f735466cecf";

/**
 * Clicks, as a person would, the last element matching `css` whose first line of text is `text`,
 * inside the last element matching `within` (the dialog on top), once it is shown.
 */
async function click(program: ProgramRun, css: string, text: string, within = "body"): Promise<void> {
  await waitFor(
    `${css} "${text}" in ${within}`,
    async () => {
      const found = await program.page.execute<Record<string, string> | null>(
        `const scope = [...document.querySelectorAll(arguments[2])].pop();
         return [...(scope?.querySelectorAll(arguments[0]) ?? [])].filter(
           (e) => e.innerText.trim().split("\\n")[0].trim() === arguments[1] && !e.disabled).pop() ?? null;`,
        css,
        text,
        within,
      );
      if (!found) return undefined;
      await program.page.click(found[ELEMENT_KEY]);
      return true;
    },
    60_000,
  );
}

async function resumeDraft(program: ProgramRun): Promise<void> {
  await program.clickButton("Resume", 60_000);
  await program.text('[aria-label="Bill preview"] .invoice-pages[data-layout-state=ready]', 60_000);
}

async function share(program: ProgramRun, entry: string): Promise<void> {
  await resumeDraft(program);
  await click(program, "button", "Share");
  await click(program, "[role=menuitem]", entry);
}

/** "Save as PDF" into `file`, typed into the save dialog; answers once the program says it saved. */
async function saveAs(program: ProgramRun, entry: string, file: string): Promise<void> {
  await share(program, entry);
  await typeInto("Save", { key: "ctrl+a" }, { text: file }, { key: "Return" });
  const said = await waitFor(
    "the save's outcome",
    async () =>
      (
        await program.page.value<string[]>(
          `return [...document.querySelectorAll("[role=status]")].map((t) => t.innerText.trim());`,
        )
      ).find((text) => /^(PDF saved to|Failed)/.test(text)),
    120_000,
  );
  expect(said).toBe(`PDF saved to: ${file}`);
}

async function openInvoice(program: ProgramRun, papers: ShopPapers): Promise<void> {
  await click(program, "nav button", "Sales");
  await click(program, "tbody td", papers.invoiceNumber);
}

async function openJob(program: ProgramRun, number: string, button: string): Promise<void> {
  await click(program, "nav button", "Orders & Repairs");
  await waitFor(`the card ${number}`, async () => {
    const card = await program.page.execute<Record<string, string> | null>(
      `return [...document.querySelectorAll("button")].find((b) => b.innerText.includes(arguments[0])) ?? null;`,
      number,
    );
    if (!card) return undefined;
    await program.page.click(card[ELEMENT_KEY]);
    return true;
  });
  await click(program, "button", button);
  await click(program, "button", button, "[role=dialog]");
}

interface Printout {
  name: string;
  /** Drives the screen to its print; answers the file the paper went into when not the printer's. */
  print: (program: ProgramRun, papers: ShopPapers, folder: string) => Promise<string | void>;
  /** What the paper must show on every copy. */
  shows: (papers: ShopPapers) => string[];
  copies?: number;
  /** What it shows once: each copy's own label. */
  labels?: string[];
  pages: number;
}

const THREE_COPIES = ["Original for Recipient", "Duplicate for Transporter", "Triplicate for Supplier"];

const PRINTOUTS: Printout[] = [
  {
    name: "the studio's Print (Original only)",
    print: (program) => share(program, "Print (Original only)"),
    shows: (papers) => papers.draft,
    pages: 1,
  },
  {
    name: "the studio's Print 3 Copies (GST)",
    print: (program) => share(program, "Print 3 Copies (GST)"),
    shows: (papers) => papers.draft,
    copies: 3,
    labels: THREE_COPIES,
    pages: 3,
  },
  {
    name: "the studio's custom copies with an office copy",
    print: async (program) => {
      await share(program, "Custom copies...");
      await click(program, "button", "3 + Office", "[role=dialog]");
      await click(program, "button", "Print", "[role=dialog]");
    },
    shows: (papers) => papers.draft,
    copies: 4,
    labels: [...THREE_COPIES, "Office Copy 1"],
    pages: 4,
  },
  {
    name: "the studio's Save as PDF",
    print: async (program, _papers, folder) => {
      const file = join(folder, "saved.pdf");
      await saveAs(program, "Save as PDF", file);
      return file;
    },
    shows: (papers) => papers.draft,
    pages: 1,
  },
  {
    name: "the studio's Save 3 Copies as PDF",
    print: async (program, _papers, folder) => {
      const file = join(folder, "saved-3-copies.pdf");
      await saveAs(program, "Save 3 Copies as PDF", file);
      return file;
    },
    shows: (papers) => papers.draft,
    copies: 3,
    labels: THREE_COPIES,
    pages: 3,
  },
  {
    name: "the ledger's Print",
    print: async (program, papers) => {
      await openInvoice(program, papers);
      await click(program, "button", "Print");
    },
    shows: (papers) => papers.invoice,
    pages: 1,
  },
  {
    name: "the ledger's Reprint with current template",
    print: async (program, papers) => {
      await openInvoice(program, papers);
      await click(program, "button", "Reprint with current template");
    },
    shows: (papers) => [...papers.invoice, "COPY"],
    pages: 1,
  },
  {
    name: "a payment receipt",
    print: async (program, papers) => {
      await openInvoice(program, papers);
      await click(program, "button", "Record payment");
      await click(program, "button", "50%", "[role=dialog]");
      await click(program, "button", "Record Payment", "[role=dialog]");
      await program.waitForText("Payment recorded successfully", 60_000);
      await click(program, "button", "Print Receipt");
      await program.waitForText("OFFICIAL PAYMENT RECEIPT", 60_000);
      await click(program, "button", "Print Receipt", "[role=dialog]");
    },
    shows: (papers) => [
      "OFFICIAL PAYMENT RECEIPT",
      "RCT-0001",
      papers.invoiceNumber,
      CUSTOMER,
      papers.halfPaid,
    ],
    pages: 1,
  },
  {
    name: "stock labels in two copies",
    print: async (program) => {
      await click(program, "nav button", "Stock");
      await program.waitForText(TAGS[0], 60_000);
      await program.clickButton("Print Labels", 60_000);
      await program.type("Copies per piece", "\uE003\uE0032");
      await program.clickButton("Print 6 Label(s)", 60_000);
    },
    shows: () => [...TAGS, "TAG-9"],
    copies: 2,
    pages: 6,
  },
  {
    name: "a repair ticket",
    print: (program, papers) => openJob(program, papers.repair[0], "Print Ticket"),
    shows: (papers) => papers.repair,
    pages: 1,
  },
  {
    name: "a layaway agreement",
    print: (program, papers) => openJob(program, papers.layaway[0], "Print Agreement"),
    shows: (papers) => papers.layaway,
    pages: 1,
  },
  {
    // Last: it issues the stored draft.
    name: "Issue & print",
    print: async (program) => {
      await resumeDraft(program);
      await program.clickButton("Issue invoice", 60_000);
      await click(program, "button", "Issue & print", "[role=dialog]");
    },
    // Issued, the bill carries its new number in place of the draft's.
    shows: (papers) => [papers.nextInvoiceNumber, ...papers.draft.slice(1)],
    pages: 1,
  },
];

describe("printouts of the desktop program read back from paper", () => {
  let program: ProgramRun | undefined;
  let papers: ShopPapers;
  let printer: string;

  beforeAll(async () => {
    let stored: ShopPapers | undefined;
    const home = await homeWithDatabase(async (driver) => {
      await runMigrations(driver);
      const settings = new SettingsRepository(driver);
      await settings.set("boutique_profile", STUDIO_SHOP);
      await settings.set("onboarding_completed", true);
      stored = await storePrintingShop(driver, STUDIO_SHOP);
    });
    if (!stored) throw new Error("The shop's papers were not made");
    papers = stored;
    mkdirSync(join(home, "Documents"));
    printer = join(home, "Documents", "printed.pdf");
    program = await ProgramRun.start(home, { ORVELLINE_AUTOMATION_PRINT_TO_PDF: printer });
  }, 240_000);

  afterAll(() => program?.stop());

  test.each(PRINTOUTS.map((printout) => [printout.name, printout] as const))(
    "%s prints what the paper must show",
    async (_name, printout) => {
      if (!program) throw new Error("The program did not start");
      // Each printout from a freshly loaded page, as after a start.
      rmSync(printer, { force: true });
      await program.page.navigate("orvelline://app/");
      const saved = await printout.print(program, papers, join(program.home, "Documents"));
      const paper: Paper = saved ? await readPdf(saved) : await printedPdf(printer);
      expect(missingFrom(paper, printout.shows(papers), printout.copies)).toEqual([]);
      expect(missingFrom(paper, printout.labels ?? [])).toEqual([]);
      expect(paper.pages).toHaveLength(printout.pages);
      if (saved) expect(existsSync(printer)).toBe(false);
    },
    240_000,
  );
});
