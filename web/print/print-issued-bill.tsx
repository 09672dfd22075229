// Printing a bill that is not on screen (one just issued, one picked in the ledger) through the
// template frozen into it at issue: drawn off-screen at full size, measured, then printed as the
// share menu prints a drawn bill.

import { flushSync } from "react-dom";
import { errorText } from "../model/error-text";
import { type Root, createRoot } from "react-dom/client";
import { isDesktopHost } from "../host/bridge";
import type { SalesDocument } from "../model/sales-document";
import type { TemplateDefinition } from "../model/template-definition";
import { getBuiltinTemplate } from "./builtin-templates";
import {
  type PrintModel,
  type PrintModelOptions,
  type PrintProfileInput,
  buildPrintModel,
} from "./print-model";
import { printWithNotice } from "./share-actions";
import { TemplateRenderer } from "./template-renderer";

const HOST_CLASS = "bill-print-host";

let drawn: { root: Root; host: HTMLElement } | null = null;

function clearDrawnBill(): void {
  drawn?.root.unmount();
  drawn?.host.remove();
  drawn = null;
}

/** The template a stored bill prints with: the one frozen into it, else the kind's built-in. */
export function templateOfIssuedBill(bill: SalesDocument): TemplateDefinition {
  const frozen = bill.documentExtras?.templateSnapshot;
  return frozen?.def ?? getBuiltinTemplate(frozen?.templateId);
}

/** Draws the bill off-screen, replacing the last one drawn there; answers the pages' container. */
function drawOffScreen(model: PrintModel, template: TemplateDefinition): HTMLElement {
  clearDrawnBill();
  const host = document.body.appendChild(document.createElement("div"));
  host.className = HOST_CLASS;
  host.setAttribute("aria-hidden", "true");
  const root = createRoot(host);
  drawn = { root, host };
  flushSync(() => root.render(<TemplateRenderer model={model} template={template} />));
  return host;
}

/**
 * Prints `bill` on its own template and tells the user when it cannot. The browser's print returns
 * once its dialog closes; the desktop prints after its own dialog closes, so there the drawing stays
 * until the user is back at the window.
 */
export async function printIssuedBill(
  bill: SalesDocument,
  profile: PrintProfileInput | undefined,
  notify: (message: string) => void,
  options: PrintModelOptions = {},
): Promise<void> {
  let model: PrintModel;
  try {
    model = buildPrintModel(bill, profile, options);
  } catch (error) {
    notify(`Could not print the bill: ${errorText(error)}`);
    return;
  }
  const host = drawOffScreen(model, templateOfIssuedBill(bill));
  await printWithNotice(host, model, notify);
  if (!isDesktopHost()) {
    clearDrawnBill();
    return;
  }
  const back = () => {
    window.removeEventListener("pointerdown", back, true);
    window.removeEventListener("keydown", back, true);
    if (drawn?.host === host) clearDrawnBill();
  };
  window.addEventListener("pointerdown", back, true);
  window.addEventListener("keydown", back, true);
}
