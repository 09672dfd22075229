// The box style every block has: alignment, text size, background, border and spacing. Values are
// held to the ranges a template file may carry, so an edited template exports and imports back as is.

import { clampNumber } from "../../block-prop-types";
import type { BlockAlign, BlockBorderStyle, BlockStyle } from "../../../model/template-definition";

export const ALIGN_OPTIONS: readonly { value: BlockAlign; label: string }[] = [
  { value: "left", label: "Left" },
  { value: "center", label: "Center" },
  { value: "right", label: "Right" },
];

export type BorderChoice = BlockBorderStyle | "none";

export const BORDER_OPTIONS: readonly { value: BorderChoice; label: string }[] = [
  { value: "none", label: "None" },
  { value: "box", label: "Box (Full Outer)" },
  { value: "top", label: "Top Only" },
  { value: "bottom", label: "Bottom Only" },
  { value: "topbottom", label: "Top and Bottom" },
];

export const FONT_SCALE_PERCENT = { min: 80, max: 140, step: 5 } as const;
export const PADDING_MM = { min: 0, max: 12, step: 1 } as const;
export const SPACE_ABOVE_MM = { min: 0, max: 20, step: 1 } as const;
export const DEFAULT_BLOCK_BG = "#FFFFFF";
export const DEFAULT_BLOCK_BORDER_COLOR = "#E5E7EB";

export function fontScalePercent(style: BlockStyle): number {
  return Math.round((style.fontScale ?? 1) * 100);
}

export function borderChoice(style: BlockStyle): BorderChoice {
  return style.borderStyle ?? "none";
}

/** The border colour field shows only while a border is drawn. */
export function showsBorderColor(style: BlockStyle): boolean {
  return borderChoice(style) !== "none";
}

/** A style change as the inspector makes it: one member, with its new value. */
export type StyleChange =
  | { member: "align"; value: BlockAlign }
  | { member: "fontScalePercent"; value: number }
  | { member: "bg"; value: string }
  | { member: "borderStyle"; value: BorderChoice }
  | { member: "borderColor"; value: string }
  | { member: "paddingMm"; value: number | undefined }
  | { member: "marginTopMm"; value: number | undefined };

/** A copy of the style with the change made. "None" leaves the border unset, as a file stores it. */
export function styleWithChange(style: BlockStyle, change: StyleChange): BlockStyle {
  const next: BlockStyle = { ...style };
  switch (change.member) {
    case "fontScalePercent":
      next.fontScale = clampNumber(change.value, FONT_SCALE_PERCENT.min, FONT_SCALE_PERCENT.max) / 100;
      break;
    case "borderStyle":
      if (change.value === "none") delete next.borderStyle;
      else next.borderStyle = change.value;
      break;
    case "paddingMm":
      next.paddingMm = clampNumber(change.value ?? 0, PADDING_MM.min, PADDING_MM.max);
      break;
    case "marginTopMm":
      next.marginTopMm = clampNumber(change.value ?? 0, SPACE_ABOVE_MM.min, SPACE_ABOVE_MM.max);
      break;
    case "align":
      next.align = change.value;
      break;
    case "bg":
      next.bg = change.value;
      break;
    case "borderColor":
      next.borderColor = change.value;
      break;
  }
  return next;
}
