// One printed sheet (a purchase slip, a certificate) apart from the screen: while it is shown,
// printing gives that sheet alone, on the paper it names, and the window's chrome stays out.

import type { ReactNode } from "react";
import { createPortal } from "react-dom";
import { isDesktopHost } from "../host/bridge";
import { printWebview } from "../host/host-commands";

export type SheetPaper = "a4" | "letter";

export const PAPER_SIZES: Readonly<Record<SheetPaper, { width: string; height: string }>> = {
  a4: { width: "210mm", height: "297mm" },
  letter: { width: "215.9mm", height: "279.4mm" },
};

/** The profile's paper as a sheet's paper. */
export function sheetPaper(paperSize: string | null | undefined): SheetPaper {
  return paperSize?.toLowerCase() === "letter" ? "letter" : "a4";
}

// The sheet is a child of <body>; printing hides every other child, so neither the app nor the
// dialog that shows the sheet on screen reaches the paper.
const printRules = (paper: SheetPaper) => `
.print-sheet { display: none; }
@media print {
  @page { size: ${PAPER_SIZES[paper].width} ${PAPER_SIZES[paper].height}; margin: 0; }
  html, body, #root { height: auto !important; overflow: visible !important; }
  body > *:not(.print-sheet) { display: none !important; }
  .print-sheet { display: block; }
  .print-sheet .invoice-page {
    border: none !important;
    box-shadow: none !important;
    /* A page exactly as tall as the paper spills a sliver onto a second sheet once the printer
       rounds its size to whole points. */
    max-height: calc(${PAPER_SIZES[paper].height} - 1mm);
    overflow: hidden;
  }
}`;

/** Renders `children` only for the printer, while mounted. */
export function PrintSheet({ paper, children }: { paper: SheetPaper; children: ReactNode }) {
  return createPortal(
    <div className="print-sheet" data-paper={paper} data-print-sheet>
      <style>{printRules(paper)}</style>
      {children}
    </div>,
    document.body,
  );
}

/**
 * Prints the window: the desktop host's print road takes its paper from the page's @page size;
 * the browser preview has only the browser's own dialog.
 */
export async function printCurrentPage(): Promise<void> {
  if (isDesktopHost()) await printWebview();
  else window.print();
}
