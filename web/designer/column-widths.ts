// "Auto-fit 100%" of the columns editor: the visible widths rescaled to fill the row.

import type { ColumnDef } from "../model/template-definition";
import { COLUMN_WIDTH_RANGE, clampToRange } from "./template-ranges";
import { round1 } from "./template-values";

export function visibleWidthSum(columns: readonly ColumnDef[]): number {
  return round1(columns.filter((c) => c.visible).reduce((sum, c) => sum + c.widthPct, 0));
}

/** Within 0.1 of 100 the row already fits and the button is off. */
export function widthsFit(columns: readonly ColumnDef[]): boolean {
  return Math.abs(visibleWidthSum(columns) - 100) <= 0.1 + 1e-9;
}

export function autoFitColumns(columns: readonly ColumnDef[]): ColumnDef[] {
  const sum = columns.filter((c) => c.visible).reduce((total, c) => total + c.widthPct, 0);
  if (!columns.some((c) => c.visible) || sum === 0) return [...columns];
  const scaled = columns.map((c) =>
    c.visible ? { ...c, widthPct: clampToRange(round1((c.widthPct * 100) / sum), COLUMN_WIDTH_RANGE) } : c,
  );
  const remainder = round1(100 - scaled.filter((c) => c.visible).reduce((total, c) => total + c.widthPct, 0));
  const target = scaled.find((c) => c.visible && c.id === "description") ?? scaled.find((c) => c.visible)!;
  target.widthPct = round1(target.widthPct + remainder);
  return scaled;
}
