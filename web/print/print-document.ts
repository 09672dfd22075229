// Printing the bill on screen through the print dialog, on the template's own paper.

import { isDesktopHost } from "../host/bridge";
import { printWebview } from "../host/host-commands";
import { printPageRule } from "./page-size";
import { awaitDocumentFonts, waitForPagesReady } from "./page-ready";

export const PAGE_SIZE_STYLE_ID = "print-page-size-style";

/** Puts the print page rule into the document head, replacing the last one. */
export function setPrintPageSize(size: string, doc: Document = document): void {
  let style = doc.getElementById(PAGE_SIZE_STYLE_ID);
  if (!style) {
    style = doc.createElement("style");
    style.id = PAGE_SIZE_STYLE_ID;
    doc.head.appendChild(style);
  }
  style.textContent = printPageRule(size);
}

const PRINTING_ATTRIBUTE = "data-printing";

/**
 * Marks the drawn pages as what goes on paper (the print stylesheet then leaves out the rest of
 * the screen and the boxes around them). One bill at a time carries the mark; it stays until the
 * next print, as the desktop prints after its dialog closes, well after this call.
 */
export function markPrintedPages(root: Element | null, doc: Document = document): void {
  for (const marked of doc.querySelectorAll(`[${PRINTING_ATTRIBUTE}]`)) {
    if (marked !== root) marked.removeAttribute(PRINTING_ATTRIBUTE);
  }
  root?.setAttribute(PRINTING_ATTRIBUTE, "");
}

/** The paper of the drawn pages: the template's size, a roll's measured length. */
export function paperOf(root: Element | null, fallback: "a4" | "letter"): string {
  return root?.getAttribute("data-print-size") || (fallback === "letter" ? "Letter portrait" : "A4 portrait");
}

/**
 * Refuses to print or save pages that hold nothing: no page drawn, or none with a size and text.
 * Answers the pages otherwise.
 */
export function drawnPages(root: Element): HTMLElement[] {
  const pages = [...root.querySelectorAll<HTMLElement>(".invoice-page")];
  const drawn = pages.some((page) => page.offsetHeight > 0 && (page.textContent ?? "").trim() !== "");
  if (!drawn) throw new Error("Nothing to print: the bill has no drawn page");
  return pages;
}

/** Thrown when the desktop could not open its print dialog; the message says why. */
export class PrintDialogError extends Error {}

/**
 * Prints the pages drawn inside `container` once they are final. On the desktop through the host
 * (WebKitGTK takes its paper from the print setup, not the page, so the host sets it from the
 * page rule); in the browser preview through the browser's own print.
 */
export async function printDocument(
  container: Element | null,
  paperSize: "a4" | "letter" = "a4",
): Promise<void> {
  const root = container ? await waitForPagesReady(container) : null;
  if (root) drawnPages(root);
  await awaitDocumentFonts();
  setPrintPageSize(paperOf(root, paperSize));
  markPrintedPages(root);
  if (!isDesktopHost()) {
    window.print();
    return;
  }
  try {
    await printWebview();
  } catch (error) {
    throw new PrintDialogError(typeof error === "string" ? error : (error as Error).message);
  }
}
