// The columns editor's rules: names, which columns it lists where, widths and reordering.

import {
  INDIA_ONLY_COLUMN_IDS,
  type BlockAlign,
  type ColumnDef,
  type ColumnId,
} from "../../../model/template-definition";
import { COLUMN_WIDTH_RANGE, clampToRange } from "../../template-ranges";

export const COLUMN_LABELS: Readonly<Record<ColumnId, string>> = {
  sno: "S.No",
  description: "Description of Goods",
  hsn: "HSN / SAC",
  huid: "HUID Code",
  certificate: "Lab Certificate",
  tagNo: "Stock Tag No",
  purity: "Purity / Hallmark",
  qty: "Quantity",
  grossWt: "Gross Weight",
  netWt: "Net Weight",
  ratePerGram: "Rate per Gram",
  metalValue: "Metal Value",
  making: "Making Charges",
  wastage: "Wastage",
  stone: "Stone Charges",
  discount: "Discount",
  taxable: "Taxable Value",
  cgstRate: "CGST %",
  cgstAmt: "CGST Amount",
  sgstRate: "SGST %",
  sgstAmt: "SGST Amount",
  igstRate: "IGST %",
  igstAmt: "IGST Amount",
  taxRate: "Tax %",
  taxAmt: "Tax Amount",
  lineTotal: "Total Amount",
};

/** HSN and the split GST columns: listed apart outside India, where they mean nothing. */
export const GST_COLUMN_IDS: readonly ColumnId[] = INDIA_ONLY_COLUMN_IDS;

/** The one column a bill cannot do without: what was sold. */
export const MANDATORY_COLUMN_ID: ColumnId = "description";

export const COLUMN_ALIGNS: ReadonlyArray<{ value: BlockAlign; short: string }> = [
  { value: "left", short: "L" },
  { value: "center", short: "C" },
  { value: "right", short: "R" },
];

export function columnName(column: ColumnDef): string {
  return column.labelEn || COLUMN_LABELS[column.id] || column.id;
}

/** A column that holds figures and is squeezed below 5 % prints them cut or wrapped. */
export function columnTooNarrow(column: ColumnDef): boolean {
  return column.minWidthMm !== undefined && column.widthPct < 5;
}

export interface ListedColumn {
  column: ColumnDef;
  /** Its place in the template's full column list. */
  index: number;
  /** Stays with the column when it moves, so its row keeps the keyboard focus. */
  key: string;
}

/** In India every column in order; elsewhere the GST columns apart, in a box of their own. */
export function listColumns(
  columns: readonly ColumnDef[],
  india: boolean,
): { main: ListedColumn[]; gst: ListedColumn[] } {
  const seen = new Map<string, number>();
  const listed = columns.map((column, index) => {
    const nth = (seen.get(column.id) ?? 0) + 1;
    seen.set(column.id, nth);
    return { column, index, key: nth === 1 ? column.id : `${column.id}#${nth}` };
  });
  if (india) return { main: listed, gst: [] };
  const isGst = (entry: ListedColumn) => GST_COLUMN_IDS.includes(entry.column.id);
  return { main: listed.filter((entry) => !isGst(entry)), gst: listed.filter(isGst) };
}

/** The column at `index` with `changes`; a typed width is held to 2 … 60 %. */
export function changeColumn(
  columns: readonly ColumnDef[],
  index: number,
  changes: Partial<Pick<ColumnDef, "visible" | "widthPct" | "align">>,
): ColumnDef[] {
  const next = { ...changes };
  if (next.widthPct !== undefined) next.widthPct = clampToRange(next.widthPct, COLUMN_WIDTH_RANGE);
  return columns.map((column, at) => (at === index ? { ...column, ...next } : column));
}

/** Moves one column a place up or down the full list; undefined at either end. */
export function moveColumn(
  columns: readonly ColumnDef[],
  index: number,
  direction: -1 | 1,
): ColumnDef[] | undefined {
  const target = index + direction;
  if (index < 0 || target < 0 || target >= columns.length) return undefined;
  const moved = [...columns];
  [moved[index], moved[target]] = [moved[target]!, moved[index]!];
  return moved;
}

/** Every column with that id shown, as the checklist's fix asks. */
export function showColumn(columns: readonly ColumnDef[], id: string): ColumnDef[] {
  return columns.map((column) => (column.id === id ? { ...column, visible: true } : column));
}
