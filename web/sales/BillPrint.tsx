import { useEffect, useRef } from "react";
import { createPortal } from "react-dom";
import { printWithNotice } from "../print/share-actions";
import { TemplateRenderer } from "../print/template-renderer";
import type { BillPrintJob } from "./bill-print";

const SHEET_CLASS = "bill-print-sheet";

// Off screen the bill is still laid out (its pages are measured before printing); on paper it is
// all there is, unless a dialog prints its own part (a receipt marks the root for that).
const SHEET_RULES = `
.${SHEET_CLASS} { position: fixed; top: 0; left: -10000px; pointer-events: none; }
@media print {
  html:not(.print-only-area), html:not(.print-only-area) body, html:not(.print-only-area) #root {
    height: auto !important;
    overflow: visible !important;
  }
  html:not(.print-only-area) body > :not(.${SHEET_CLASS}) { display: none !important; }
  html:not(.print-only-area) .${SHEET_CLASS} { position: static; }
  html.print-only-area .${SHEET_CLASS} { display: none !important; }
}`;

/**
 * Draws the bill off screen and prints it once its pages are laid out. The drawing stays until the
 * next print or until the screen closes: the desktop prints after its dialog closes, well after
 * the print call returns.
 */
export function BillPrint({ job, onNotice }: { job: BillPrintJob; onNotice: (message: string) => void }) {
  const area = useRef<HTMLDivElement>(null);
  useEffect(() => {
    void printWithNotice(area.current, job.model, onNotice);
    // Each job prints once; a new notice callback is no reason to print again.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [job]);
  return createPortal(
    <div ref={area} aria-hidden="true" className={SHEET_CLASS} data-testid="bill-print" data-print-sheet>
      <style>{SHEET_RULES}</style>
      <TemplateRenderer model={job.model} template={job.template} copy={job.copy} />
    </div>,
    document.body,
  );
}
