// What every block of a bill is drawn from: its own definition, the document's printed texts,
// the template's look and the page it lands on.

import type { PrintModel } from "./print-model";
import type { PrintRow } from "./print-rows";
import type { BlockDef, ColumnDef, TemplateTheme } from "../model/template-definition";

export interface RenderContext {
  /** The copy this page set prints ("original", "Office Copy 2", ...), or undefined for none. */
  copy?: string;
  /** True only on the designer's canvas, where blocks can be picked and missing values show. */
  isDesignerPreview: boolean;
  pageIndex: number;
  totalPages: number;
  rows: PrintRow[];
  isFirstPage: boolean;
  isLastPage: boolean;
  /** Called with the row's position in the whole document, from 0. */
  onRowClick?: (rowIndex: number) => void;
  flashedRowIndex?: number;
  selectedBlockId?: string;
  hoveredBlockId?: string;
  onSelectBlock?: (blockId: string) => void;
}

export interface BlockInputs {
  block: BlockDef;
  model: PrintModel;
  theme: TemplateTheme;
  columns: ColumnDef[];
  ctx: RenderContext;
}

/** A context for drawing blocks outside a paginated page set (tests, the designer's catalogue). */
export function singlePageContext(model: PrintModel, extra: Partial<RenderContext> = {}): RenderContext {
  return {
    isDesignerPreview: false,
    pageIndex: 0,
    totalPages: 1,
    rows: model.rows,
    isFirstPage: true,
    isLastPage: true,
    ...extra,
  };
}
