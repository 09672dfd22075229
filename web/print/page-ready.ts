// Printing and PDF export wait for the drawn pages to be final: fonts in, heights measured and
// the rows re-split where the first estimate ran over a page edge.

import type { PagesLayoutState } from "./template-pages";

/** Generous: a loaded machine may take seconds to lay out a long bill three times. */
const READY_TIMEOUT_MS = 30_000;

function pagesRoot(container: Element): Element | null {
  return container.matches("[data-layout-state]")
    ? container
    : container.querySelector("[data-layout-state]");
}

function stateOf(root: Element): PagesLayoutState {
  return root.getAttribute("data-layout-state") as PagesLayoutState;
}

/**
 * Resolves with the pages' root once they are ready; rejects when the bill cannot be laid out
 * without losing rows. A container holding no rendered pages counts as ready.
 */
export function waitForPagesReady(container: Element, timeoutMs = READY_TIMEOUT_MS): Promise<Element | null> {
  const root = pagesRoot(container);
  if (!root) return Promise.resolve(null);
  return new Promise((resolve, reject) => {
    const settle = () => {
      const state = stateOf(root);
      if (state === "measuring") return false;
      observer.disconnect();
      window.clearTimeout(timer);
      if (state === "too-long") reject(new Error("The bill is too long to print without cutting rows"));
      else resolve(root);
      return true;
    };
    const observer = new MutationObserver(() => settle());
    const timer = window.setTimeout(() => {
      observer.disconnect();
      reject(new Error("The bill's pages did not finish laying out"));
    }, timeoutMs);
    if (!settle()) observer.observe(root, { attributes: true, attributeFilter: ["data-layout-state"] });
  });
}

/** The families the page uses, loaded before anything is printed or drawn into a PDF. */
export async function awaitDocumentFonts(): Promise<void> {
  const fonts = typeof document !== "undefined" ? document.fonts : undefined;
  if (fonts) await fonts.ready;
}
