// Jewellery tag labels: which labels a print holds, the label's size and the print stylesheet
// that puts one label on each page of the label printer.

import type { StockItem } from "../data/stock-repository";
import { formatMoney } from "../engine/money";

export type LabelPreset = "50x25" | "40x20" | "2x1in" | "custom";

export const LABEL_PRESETS: readonly { value: LabelPreset; label: string; width: number; height: number }[] =
  [
    { value: "50x25", label: "50 x 25 mm (Standard Jewellery Tag)", width: 50, height: 25 },
    { value: "40x20", label: "40 x 20 mm (Mini Butterfly Tag)", width: 40, height: 20 },
    { value: "2x1in", label: "2 x 1 inch (US Standard)", width: 50.8, height: 25.4 },
    { value: "custom", label: "Custom Dimensions", width: 50, height: 25 },
  ];

export type LabelCodeFormat = "qr" | "code128";

export const MAX_LABEL_COPIES = 50;
/** A label printer's smallest and largest stock; a size outside would print nothing usable. */
export const LABEL_SIDE_MM = { min: 10, max: 200 } as const;

/** The copies entry as a whole number from 1 to 50; empty or unreadable is 1. */
export function labelCopies(text: string): number {
  const whole = Math.trunc(Number.parseFloat(text));
  if (!Number.isFinite(whole) || whole < 1) return 1;
  return Math.min(whole, MAX_LABEL_COPIES);
}

/** Each piece `copies` times in a row: A, A, B, B, ... */
export function expandLabels<T>(items: readonly T[], copies: number): T[] {
  return items.flatMap((item) => Array.from({ length: copies }, () => item));
}

function customSide(text: string, fallback: number): number {
  const value = Number.parseFloat(text);
  if (!Number.isFinite(value) || value === 0) return fallback;
  return Math.min(LABEL_SIDE_MM.max, Math.max(LABEL_SIDE_MM.min, value));
}

/** The label's size in millimetres; a custom entry that is empty, 0 or unreadable gives 50 x 25. */
export function labelSizeMm(
  preset: LabelPreset,
  widthText: string,
  heightText: string,
): { width: number; height: number } {
  if (preset === "custom") return { width: customSide(widthText, 50), height: customSide(heightText, 25) };
  const found = LABEL_PRESETS.find((candidate) => candidate.value === preset) ?? LABEL_PRESETS[0];
  return { width: found.width, height: found.height };
}

/** The fixed price a label shows, or null for a piece priced from the day's rates. */
export function labelPrice(
  item: Pick<StockItem, "pricing_mode" | "fixed_price_minor">,
  currency: string,
): string | null {
  if (item.pricing_mode !== "fixed" || !item.fixed_price_minor) return null;
  return formatMoney(item.fixed_price_minor / 100, currency);
}

/** Purity and net weight as the label's bottom line shows them. */
export function labelDetails(
  item: Pick<StockItem, "purity" | "net_grams">,
  show: { purity: boolean; weight: boolean },
): string {
  const parts: string[] = [];
  if (show.purity && item.purity) parts.push(item.purity);
  if (show.weight) parts.push(`${(item.net_grams ?? 0).toFixed(3)}g`);
  return parts.join(" ");
}

/**
 * How much shorter than its page a printed label is drawn. The printer lays pages out in whole
 * points and pixels, so a label exactly as tall as the paper spills a sliver onto a blank page
 * after every label; half a millimetre is more than that rounding and less than any print shows.
 */
export const LABEL_PRINT_SHORTFALL_MM = 0.5;
/** The printed label's inner margin on every side. */
const LABEL_PADDING_MM = 1.5;
/** The purity, weight and price line at the label's foot, its rule and gap included. */
const LABEL_FOOT_MM = 4.5;
/** A QR code smaller than this no longer scans reliably on a thermal label printer. */
const QR_SMALLEST_MM = 6;
const QR_LARGEST_MM = 22;

/**
 * The printed QR code's side on a label `heightMm` tall: what the label leaves above its foot
 * line, so the code never pushes the purity and weight off the label.
 */
export function labelQrSideMm(heightMm: number): number {
  const room = heightMm - LABEL_PRINT_SHORTFALL_MM - 2 * LABEL_PADDING_MM - LABEL_FOOT_MM;
  return Math.min(QR_LARGEST_MM, Math.max(QR_SMALLEST_MM, Math.floor(room * 10) / 10));
}

export const LABEL_STYLE_ELEMENT_ID = "print-label-size-style";

/**
 * The print rules of a label run: pages of exactly one label, nothing of the screen but the
 * label sheet. Sizes are clamped again here, so no text ever reaches the stylesheet.
 */
export function labelPrintCss(widthMm: number, heightMm: number): string {
  const side = (value: number) =>
    Number.isFinite(value)
      ? Math.min(LABEL_SIDE_MM.max, Math.max(LABEL_SIDE_MM.min, value))
      : LABEL_SIDE_MM.min;
  const w = side(widthMm);
  const h = side(heightMm);
  return `@media print {
  @page { size: ${w}mm ${h}mm; margin: 0; }
  html, body { margin: 0 !important; padding: 0 !important; background: #fff !important; height: auto !important; overflow: visible !important; }
  body > :not(.print-label-sheet) { display: none !important; }
  .no-print { display: none !important; }
  .print-label-sheet { display: block !important; }
  .print-label-item { width: ${w}mm; height: calc(${h}mm - ${LABEL_PRINT_SHORTFALL_MM}mm); padding: ${LABEL_PADDING_MM}mm; box-sizing: border-box; overflow: hidden; display: flex; flex-direction: column; justify-content: space-between; break-inside: avoid; }
  .print-label-item + .print-label-item { break-before: page; page-break-before: always; }
}`;
}
