// What the program printed through its automation print-to-PDF road: the pages' sizes in
// millimetres and the text on them, read with the real PDF tools (pdfinfo, pdftotext).
import { execFile } from "node:child_process";
import { existsSync } from "node:fs";
import { promisify } from "node:util";
import { waitFor } from "./webdriver";

const run = promisify(execFile);

export interface Printout {
  /** [width, height] of each page in millimetres. */
  pages: number[][];
  /** The text of every page, pages separated by a form feed. */
  text: string;
}

/** The PDF at `file` once the program has written it whole. */
export async function printedPdf(file: string): Promise<Printout> {
  const info = await waitFor(
    "the printed PDF",
    async () => {
      if (!existsSync(file)) return undefined;
      return (await run("pdfinfo", ["-f", "1", "-l", "1000", file])).stdout;
    },
    90_000,
  );
  const pages = [...info.matchAll(/^Page\s+\d+ size:\s+([\d.]+) x ([\d.]+) pts/gm)].map((match) =>
    [match[1], match[2]].map((points) => (Number(points) * 25.4) / 72),
  );
  const text = (await run("pdftotext", ["-layout", file, "-"])).stdout;
  return { pages, text };
}
