// What the program printed through its automation print-to-PDF road: the pages' sizes in
// millimetres and the text on them, read with the real PDF tools (pdfinfo, pdftotext).
import { existsSync } from "node:fs";
import { type Paper, readPdf } from "../fixtures/printed-paper";
import { waitFor } from "./webdriver";

export type Printout = Paper;

/** The PDF at `file` once the program has written it whole. */
export function printedPdf(file: string): Promise<Printout> {
  return waitFor("the printed PDF", async () => (existsSync(file) ? readPdf(file) : undefined), 90_000);
}
