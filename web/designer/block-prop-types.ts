// The type each block kind's known props must have. An imported prop of the wrong type is
// dropped (the block then falls back to its default) rather than reaching a bill; numbers are
// clamped to what the page can hold. Props not listed here pass through the text sanitiser only.

import type { BlockType } from "../model/template-definition";

export type PropType =
  { kind: "text" } | { kind: "boolean" } | { kind: "list" } | { kind: "number"; min: number; max: number };

const TEXT: PropType = { kind: "text" };
const SWITCH: PropType = { kind: "boolean" };
const LIST: PropType = { kind: "list" };
const number = (min: number, max: number): PropType => ({ kind: "number", min, max });

export const BLOCK_PROP_TYPES: Partial<Record<BlockType, Readonly<Record<string, PropType>>>> = {
  invocation: { text: TEXT },
  header: {
    layout: TEXT,
    showLogo: SWITCH,
    logoMaxHeightMm: number(5, 40),
    nameSizePt: number(8, 40),
    showTagline: SWITCH,
    showAddress: SWITCH,
    showContact: SWITCH,
    showGstin: SWITCH,
    showPan: SWITCH,
  },
  title: { textSource: TEXT, variant: TEXT, showCopyLabel: SWITCH },
  meta: { layout: TEXT, fields: LIST },
  parties: { layout: TEXT, show: LIST, buyerTitle: TEXT },
  items: { showSubtotalRow: SWITCH },
  totals: {
    layout: TEXT,
    emphasis: TEXT,
    showSubtotal: SWITCH,
    showDiscount: SWITCH,
    showTaxRows: SWITCH,
    showRoundOff: SWITCH,
    showTradeIn: SWITCH,
  },
  amountInWords: { variant: TEXT },
  taxInWords: { variant: TEXT },
  terms: { text: TEXT },
  notes: { text: TEXT },
  customText: { text: TEXT },
  declaration: { text: TEXT },
  signature: { companyLabel: TEXT, showReceiverBox: SWITCH },
  spacer: { heightMm: number(2, 50) },
  footer: { thanks: TEXT, showJurisdiction: SWITCH, showEAndOE: SWITCH, showComputerGenerated: SWITCH },
};

export function clampNumber(value: number, min: number, max: number): number {
  return Math.min(max, Math.max(min, value));
}

/** The prop as its kind expects it, or undefined when it has the wrong type and must go. */
export function typedPropValue(type: PropType, value: unknown): unknown {
  switch (type.kind) {
    case "text":
      return typeof value === "string" ? value : undefined;
    case "boolean":
      return typeof value === "boolean" ? value : undefined;
    case "list":
      return Array.isArray(value) ? value.filter((item) => typeof item === "string") : undefined;
    case "number":
      return typeof value === "number" && Number.isFinite(value)
        ? clampNumber(value, type.min, type.max)
        : undefined;
  }
}
