// An amount or a weight never wraps, so in a column narrower than its text the cell would cut the
// text at its edge: on paper a total would lose its last digits. Such a cell's text is drawn
// smaller until it fits, which keeps the designed column widths and the row heights. A column
// heading wraps between its words, but a single word wider than a narrow column is drawn smaller
// the same way rather than printed cut.

/** Marks a cell whose text, or each word of it, must fit the cell's width. */
export const FIT_TEXT = { "data-fit-text": "" } as const;

/** Headroom left for the rounding of glyph widths at the smaller size. */
const SAFETY = 0.02;

/** The share of its size a text `textPx` wide is drawn at to fit `roomPx`; 1 when it fits. */
export function fittingScale(roomPx: number, textPx: number): number {
  if (textPx <= roomPx || textPx <= 0) return 1;
  return Math.max(0.05, Math.floor((roomPx / textPx - SAFETY) * 100) / 100);
}

function scaleOf(cell: HTMLElement): number {
  if (cell.clientWidth === 0 || cell.scrollWidth <= cell.clientWidth) return 1;
  const style = getComputedStyle(cell);
  const padding = parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
  return fittingScale(cell.clientWidth - padding, cell.scrollWidth - padding);
}

/** Shrinks the text of every marked cell under `root` that is wider than its cell. */
export function fitCellTexts(root: ParentNode): void {
  const cells = [...root.querySelectorAll<HTMLElement>("[data-fit-text]")];
  for (const cell of cells) cell.style.removeProperty("font-size");
  // Every width is read before any is written, so the table is laid out once.
  const scales = cells.map(scaleOf);
  cells.forEach((cell, i) => {
    if (scales[i] < 1) cell.style.fontSize = `${scales[i]}em`;
  });
}
