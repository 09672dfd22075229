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

/** How much wider `root` is drawn on screen than it is laid out: the preview's zoom, a transform. */
function drawnScale(root: HTMLElement): number {
  const drawn = root.getBoundingClientRect().width;
  return root.offsetWidth > 0 && drawn > 0 ? drawn / root.offsetWidth : 1;
}

/**
 * Measures marked cells against their room. A cell clips nothing, and a cell that does not clip
 * reports no overflow smaller than its end padding (engines differ there too), so the text itself
 * is measured, in the cells' own pixels.
 */
class CellMeasure {
  private readonly range = document.createRange();
  private readonly paddings = new Map<string, number>();

  constructor(private readonly zoom: number) {}

  scaleOf(cell: HTMLElement): number {
    if (cell.clientWidth === 0) return 1;
    this.range.selectNodeContents(cell);
    const padding = this.paddingOf(cell);
    // The width the cell needs, in whole pixels as its own width is given.
    const needed = Math.round(this.range.getBoundingClientRect().width / this.zoom + padding);
    return fittingScale(cell.clientWidth - padding, needed - padding);
  }

  /** The cell's left and right padding; the cells of a table share a few, so each is read once. */
  private paddingOf(cell: HTMLElement): number {
    const key = cell.style.padding;
    let padding = this.paddings.get(key);
    if (padding === undefined) {
      const style = getComputedStyle(cell);
      padding = parseFloat(style.paddingLeft) + parseFloat(style.paddingRight);
      this.paddings.set(key, padding);
    }
    return padding;
  }
}

const MARKED = "[data-fit-text]";

/** The marked cells a change under the pages may have resized or rewritten. */
function cellsTouchedBy(record: MutationRecord, into: Set<HTMLElement>): void {
  const target = record.target instanceof Element ? record.target : record.target.parentElement;
  if (!target) return;
  const cell = target.closest<HTMLElement>(MARKED);
  if (cell) into.add(cell);
  // A row, table or frame restyled may change the room of every cell inside it.
  else if (record.type === "attributes")
    for (const c of target.querySelectorAll<HTMLElement>(MARKED)) into.add(c);
  for (const node of record.addedNodes) {
    if (!(node instanceof HTMLElement)) continue;
    if (node.matches(MARKED)) into.add(node);
    for (const c of node.querySelectorAll<HTMLElement>(MARKED)) into.add(c);
  }
}

/**
 * Fits the marked cells' texts to their columns. Once the pages are fitted, it watches them: a
 * redraw fits again only the cells whose text, room or style changed since, so a long bill drawn
 * again for one changed figure measures that figure alone. Cells are read before any is written,
 * so the pages are laid out once for all the tables on them.
 */
export class CellTextFitter {
  private readonly changes = new MutationObserver(() => {});
  private watched: { root: HTMLElement; scale: number } | null = null;

  /**
   * Fits what changed under `root` since the last fit; with `all`, every marked cell, for what
   * changes a text's width and not its cell: a new look (fonts, sizes) or a font that arrived late.
   */
  fit(root: HTMLElement, all = false): void {
    const scale = tablesDrawnScale(root);
    const whole = all || this.watched?.root !== root || this.watched.scale !== scale;
    let cells: HTMLElement[];
    if (whole) cells = [...root.querySelectorAll<HTMLElement>(MARKED)];
    else {
      const touched = new Set<HTMLElement>();
      for (const record of this.changes.takeRecords()) cellsTouchedBy(record, touched);
      cells = [...touched].filter((cell) => cell.isConnected);
    }
    fitCells(root, cells);
    if (this.watched?.root !== root) {
      this.changes.disconnect();
      this.changes.observe(root, {
        subtree: true,
        childList: true,
        characterData: true,
        attributes: true,
        attributeFilter: ["style", "class"],
      });
    }
    this.watched = { root, scale };
    // The sizes just written are this fitter's own changes.
    this.changes.takeRecords();
  }

  disconnect(): void {
    this.changes.disconnect();
    this.watched = null;
  }
}

/** Shrinks the text of each of `cells` that is wider than its cell. */
function fitCells(root: HTMLElement, cells: HTMLElement[]): void {
  if (cells.length === 0) return;
  // Each cell is measured at its full size. Only a cell that carries a size is touched: a style
  // written on every cell of a long bill would send the whole page through style and layout again.
  for (const cell of cells) if (cell.style.fontSize) cell.style.removeProperty("font-size");
  // Each table is measured at its own drawn scale, read from the table as a whole.
  const measures = new Map<Element, CellMeasure>();
  const measureOf = (cell: HTMLElement) => {
    const table = cell.closest("table") ?? root;
    let measure = measures.get(table);
    if (!measure) {
      measure = new CellMeasure(drawnScale(table as HTMLElement));
      measures.set(table, measure);
    }
    return measure;
  };
  const scales = cells.map((cell) => measureOf(cell).scaleOf(cell));
  cells.forEach((cell, i) => {
    if (scales[i] < 1) cell.style.fontSize = `${scales[i]}em`;
  });
}

/** How much wider the first table under `root` is drawn than laid out; 1 without a table. */
function tablesDrawnScale(root: HTMLElement): number {
  const table = root.querySelector("table");
  return table ? drawnScale(table) : 1;
}
