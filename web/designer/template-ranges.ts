// The ranges a template's numbers must keep. The importer repairs a file into them and the
// designer's fields clamp what is typed into them, so whatever the owner designs exports and
// imports back unchanged.

import { clampNumber } from "./block-prop-types";

export interface NumberRange {
  min: number;
  max: number;
  /** The step of the field's arrows and slider. */
  step: number;
}

const range = (min: number, max: number, step = 1): NumberRange => ({ min, max, step });

export const THEME_RANGES = {
  baseFontPt: range(7, 12, 0.5),
  lineHeight: range(1.1, 1.6, 0.05),
  frameWidthPt: range(0.25, 2, 0.25),
  frameInsetMm: range(0, 12),
  radiusPx: range(0, 12),
  rowHeightPx: range(24, 64),
  cellPaddingPx: range(2, 12),
} as const;

export const MARGIN_RANGE = range(0, 30);
export const COLUMN_WIDTH_RANGE = range(2, 60, 0.5);

export function clampToRange(value: number, { min, max }: NumberRange): number {
  return clampNumber(value, min, max);
}
