// The paper a printout asks for. WebKitGTK ignores "@page { size }" itself, so the desktop host
// reads the same rule back and sets the print job's paper from it.

import type { TemplatePage } from "../model/template-definition";
import { isRollPageSize } from "../model/template-definition";

const ROLL_WIDTH_MM: Record<string, number> = { ROLL80: 80, ROLL58: 58 };

/** The CSS page size of a template page: "A4 portrait", "A5 landscape", or "80mm 412mm" for a roll. */
export function pageSizeCss(page: Pick<TemplatePage, "size" | "orientation">, rollHeightMm?: number): string {
  if (isRollPageSize(page.size)) {
    const length = Math.ceil(rollHeightMm && rollHeightMm > 0 ? rollHeightMm : 297);
    return `${ROLL_WIDTH_MM[page.size]}mm ${length}mm`;
  }
  const orientation = page.orientation === "landscape" ? "landscape" : "portrait";
  const size = page.size === "A5" || page.size === "Letter" ? page.size : "A4";
  return `${size} ${orientation}`;
}

/** The print rule the page-size style element holds. */
export function printPageRule(size: string): string {
  return `@media print { @page { size: ${size}; margin: 0; } }`;
}
