// Display choices the invoice studio lays over a template without editing it. The result is what a
// document freezes at issue, so reprints keep the look the customer was given.

import type { ColumnId, TemplateDefinition, TemplateFontId } from "../model/template-definition";

export type LogoPosition = "left" | "center" | "split";

export interface TemplateOverrides {
  accentColor?: string;
  headingFont?: TemplateFontId;
  bodyFont?: TemplateFontId;
  numbersFont?: TemplateFontId;
  logoPosition?: LogoPosition;
  columnToggles?: Partial<Record<ColumnId, boolean>>;
  showMakingBreakdown?: boolean;
}

/** The breakdown of a jewellery price; a shop that quotes one figure hides all three together. */
const MAKING_BREAKDOWN_COLUMNS: readonly string[] = ["making", "wastage", "stone"];

function applyFonts(def: TemplateDefinition, overrides: TemplateOverrides): void {
  if (overrides.headingFont) def.theme.fonts.heading = overrides.headingFont;
  if (overrides.bodyFont) def.theme.fonts.body = overrides.bodyFont;
  if (overrides.numbersFont) def.theme.fonts.numbers = overrides.numbersFont;
}

function applyLogoPosition(def: TemplateDefinition, position: LogoPosition | undefined): void {
  if (!position) return;
  const header = def.blocks.find((b) => b.type === "header");
  if (header) header.props = { ...header.props, layout: position };
}

function applyColumnToggles(def: TemplateDefinition, overrides: TemplateOverrides): void {
  const toggles = overrides.columnToggles ?? {};
  for (const column of def.columns) {
    // The description is what the customer bought; no toggle may take it off the bill.
    if (column.id === "description") continue;
    const wanted = toggles[column.id];
    if (typeof wanted === "boolean") column.visible = wanted;
  }
  if (overrides.showMakingBreakdown === false) {
    for (const column of def.columns)
      if (MAKING_BREAKDOWN_COLUMNS.includes(column.id)) column.visible = false;
  }
}

/** The template with the overrides applied; the given template is never changed. */
export function applyTemplateOverrides(
  def: TemplateDefinition,
  overrides?: TemplateOverrides,
): TemplateDefinition {
  if (!overrides) return def;
  const copy = structuredClone(def);
  if (overrides.accentColor) copy.theme.colors.primary = overrides.accentColor;
  applyFonts(copy, overrides);
  applyLogoPosition(copy, overrides.logoPosition);
  applyColumnToggles(copy, overrides);
  return copy;
}
