// Page sizes in millimetres and CSS pixels. Every millimetre of a template is drawn through
// PX_PER_MM, so the screen preview, the printout and the PDF share one scale.

import type { PageOrientation, TemplateMargins } from "../model/template-definition";
import { PAGE_SIZE_MM, isRollPageSize } from "../model/template-definition";

/** CSS pixels per millimetre: 96 pixels to the inch, 25.4 millimetres to the inch. */
export const PX_PER_MM = 96 / 25.4;

/** Margins may not squeeze the printable area below this, in either direction. */
export const MIN_PRINTABLE_MM = 10;

export interface PageGeometry {
  widthMm: number;
  heightMm: number;
  widthPx: number;
  heightPx: number;
  printableWidthMm: number;
  printableHeightMm: number;
  printableWidthPx: number;
  printableHeightPx: number;
}

/** Width and height of a page in millimetres; rolls ignore the orientation, unknown sizes are A4 portrait. */
export function pageSizeMm(
  size: string,
  orientation: PageOrientation | string,
): { widthMm: number; heightMm: number } {
  const box = Object.hasOwn(PAGE_SIZE_MM, size) ? PAGE_SIZE_MM[size as keyof typeof PAGE_SIZE_MM] : undefined;
  if (!box) return { ...PAGE_SIZE_MM.A4 };
  if (orientation === "landscape" && !isRollPageSize(size))
    return { widthMm: box.heightMm, heightMm: box.widthMm };
  return { widthMm: box.widthMm, heightMm: box.heightMm };
}

export function pageGeometry(
  size: string,
  orientation: PageOrientation | string,
  marginMm: TemplateMargins,
): PageGeometry {
  const { widthMm, heightMm } = pageSizeMm(size, orientation);
  const printableWidthMm = Math.max(MIN_PRINTABLE_MM, widthMm - marginMm.left - marginMm.right);
  const printableHeightMm = Math.max(MIN_PRINTABLE_MM, heightMm - marginMm.top - marginMm.bottom);
  return {
    widthMm,
    heightMm,
    widthPx: widthMm * PX_PER_MM,
    heightPx: heightMm * PX_PER_MM,
    printableWidthMm,
    printableHeightMm,
    printableWidthPx: printableWidthMm * PX_PER_MM,
    printableHeightPx: printableHeightMm * PX_PER_MM,
  };
}

export function mmToPx(mm: number): number {
  return mm * PX_PER_MM;
}

export function pxToMm(px: number): number {
  return px / PX_PER_MM;
}
