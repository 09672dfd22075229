import type { ReactNode } from "react";
import type { RenderContext } from "./render-context";
import type { PrintModel } from "./print-model";
import type { BlockDef, ColumnDef, TemplateTheme } from "../model/template-definition";
import { renderBlock } from "./render-block";

export type BlockRow = { blocks: BlockDef[]; widthsPct: number[] | null };

/**
 * Visible blocks in print order, grouped into rows: a block with a `rowGroup` takes the directly
 * following visible blocks of the same group beside it. A lone block has no widths (full width).
 */
export function groupBlockRows(blocks: readonly BlockDef[]): BlockRow[] {
  const visible = blocks.filter((b) => b.visible !== false);
  const rows: BlockRow[] = [];
  for (let i = 0; i < visible.length;) {
    const first = visible[i];
    if (!first.rowGroup) {
      rows.push({ blocks: [first], widthsPct: null });
      i += 1;
      continue;
    }
    let end = i + 1;
    while (end < visible.length && visible[end].rowGroup === first.rowGroup) end += 1;
    const members = visible.slice(i, end);
    rows.push({ blocks: members, widthsPct: rowWidths(first.rowWidths, members.length) });
    i = end;
  }
  return rows;
}

/** Widths by position; without `rowWidths` equal whole shares, a position it does not cover 50. */
export function rowWidths(given: readonly number[] | undefined, count: number): number[] {
  return Array.from({ length: count }, (_, i) => {
    if (!given) return Math.floor(100 / count);
    const width = given[i];
    return typeof width === "number" && Number.isFinite(width) ? width : 50;
  });
}

export interface BlockRowsProps {
  blocks: readonly BlockDef[];
  model: PrintModel;
  theme: TemplateTheme;
  columns: ColumnDef[];
  ctx: RenderContext;
}

/** Draws blocks top to bottom, a row group side by side, top-aligned, 12 px apart. */
export function layoutBlockRows({ blocks, model, theme, columns, ctx }: BlockRowsProps): ReactNode {
  return groupBlockRows(blocks).map((row) => {
    const drawn = (block: BlockDef) => renderBlock({ block, model, theme, columns, ctx });
    if (!row.widthsPct) return <div key={row.blocks[0].id}>{drawn(row.blocks[0])}</div>;
    return (
      <div key={row.blocks[0].id} style={{ display: "flex", alignItems: "flex-start", gap: 12 }}>
        {row.blocks.map((block, i) => (
          <div key={block.id} style={{ width: `${row.widthsPct?.[i]}%`, minWidth: 0 }}>
            {drawn(block)}
          </div>
        ))}
      </div>
    );
  });
}
