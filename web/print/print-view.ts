// Printing what the window shows: the desktop program opens the web view's own print dialog
// through the host; the browser preview uses the browser's.

import { isBrowserPreview } from "../host/bridge";
import { printWebview } from "../host/host-commands";

export async function printView(): Promise<void> {
  if (isBrowserPreview()) {
    window.print();
    return;
  }
  await printWebview();
}

/** While this class is on the page's root, a printout holds only the element marked as print area. */
export const PRINT_ONLY_AREA_CLASS = "print-only-area";
