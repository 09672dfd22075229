// The page panel's rules: paper sizes, rolls fixed to portrait and the margins held to 0 … 30 mm.

import {
  isRollPageSize,
  type PageSize,
  type TemplateMargins,
  type TemplateOptions,
  type TemplatePage,
} from "../../../model/template-definition";
import { MARGIN_RANGE, clampToRange } from "../../template-ranges";

export const PAPER_SIZE_OPTIONS: ReadonlyArray<{ value: PageSize; label: string }> = [
  { value: "A4", label: "A4 (Standard Sheet — 210 × 297 mm)" },
  { value: "A5", label: "A5 (Half Page Tearpad — 148 × 210 mm)" },
  { value: "Letter", label: "US Letter (216 × 279 mm)" },
  { value: "ROLL80", label: "80 mm POS Thermal Roll (Continuous)" },
  { value: "ROLL58", label: "58 mm Compact Thermal Roll (Continuous)" },
];

export const MARGIN_SIDES: ReadonlyArray<keyof TemplateMargins> = ["top", "right", "bottom", "left"];

/** A roll prints as one continuous portrait strip, so choosing one turns the page upright. */
export function paperSizeChange(size: PageSize): Partial<TemplatePage> {
  return isRollPageSize(size) ? { size, orientation: "portrait" } : { size };
}

/** Linked margins move together; a typed value is held to 0 … 30 mm. */
export function marginChange(
  margins: TemplateMargins,
  side: keyof TemplateMargins,
  value: number,
  linked: boolean,
): Partial<TemplatePage> {
  const mm = clampToRange(value, MARGIN_RANGE);
  const marginMm = linked ? { top: mm, right: mm, bottom: mm, left: mm } : { ...margins, [side]: mm };
  return { marginMm };
}

export interface PrintOptionSwitch {
  key: keyof TemplateOptions;
  label: string;
  hint: string;
}

export const PRINT_OPTION_SWITCHES: readonly PrintOptionSwitch[] = [
  { key: "showPageNumbers", label: "Show Page Numbers", hint: "e.g. Page 1 of 2 in footer" },
  { key: "copyLabels", label: "Print Copy Labels", hint: "Original / Duplicate / Triplicate" },
  { key: "eAndOE", label: 'Print "E. & O.E."', hint: "Errors and Omissions Excepted" },
  {
    key: "computerGeneratedNote",
    label: "Computer Generated Note",
    hint: "This is a computer generated invoice",
  },
  { key: "footerJurisdiction", label: "Jurisdiction Clause", hint: "" },
];

/** Page numbers print unless switched off; the other options only once switched on. */
export function optionIsOn(options: Partial<TemplateOptions>, key: keyof TemplateOptions): boolean {
  return key === "showPageNumbers" ? options[key] !== false : options[key] === true;
}
