// Shared pieces of the blocks' look: theme fonts as CSS and the small heading styles many blocks use.

import type { CSSProperties } from "react";
import { formatMoney } from "../../engine/money";
import type { PrintModel } from "../print-model";
import type { TemplateTheme } from "../../model/template-definition";
import { fontFamilyCss } from "../theme-fonts";

export const headingFont = (theme: TemplateTheme) => fontFamilyCss(theme.fonts.heading);
export const bodyFont = (theme: TemplateTheme) => fontFamilyCss(theme.fonts.body);
// Figures stay the font's own: tabular alternates are glyphs the font maps to no digit, so a saved
// PDF's text would lose every amount drawn with them.
export const numbersFont = (theme: TemplateTheme): CSSProperties => ({
  fontFamily: fontFamilyCss(theme.fonts.numbers),
});

/** The small upper-case heading over a block's part (terms, ship-to, tax breakdown). */
export function smallHeading(theme: TemplateTheme, extra: CSSProperties = {}): CSSProperties {
  return {
    color: theme.colors.mutedText,
    fontWeight: 700,
    textTransform: "uppercase",
    letterSpacing: "0.06em",
    fontSize: "0.8em",
    ...extra,
  };
}

/** An amount in the document's currency; a model with a broken currency code prints the bare number. */
export function money(model: PrintModel, amount: number): string {
  try {
    return formatMoney(amount, model.currency, { locale: model.moneyLocale });
  } catch {
    return amount.toFixed(2);
  }
}

export const HEADER_FALLBACK_BG = "#EDEDED";
