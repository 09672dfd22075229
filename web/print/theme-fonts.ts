// Template fonts as CSS families, each with the generic family that stands in while it loads.

import { templateFontFamily } from "../model/template-definition";

const SERIF_FONT_IDS = new Set(["cormorant-garamond", "playfair-display", "lora", "noto-serif"]);

function genericFamily(id: string): string {
  if (SERIF_FONT_IDS.has(id)) return "serif";
  if (id === "jetbrains-mono") return "monospace";
  return "sans-serif";
}

/** The CSS `font-family` for a template font id; an unknown id falls back to the generic sans. */
export function fontFamilyCss(id: string): string {
  const family = templateFontFamily(id);
  return family ? `"${family}", ${genericFamily(id)}` : "sans-serif";
}

export const DEVANAGARI_FAMILY_CSS = fontFamilyCss("noto-sans-devanagari");

/** The families a template draws in, for waiting on their faces before printing. */
export function templateFamilies(
  fonts: { heading: string; body: string; numbers: string },
  bilingual: boolean,
): string[] {
  const ids = [fonts.heading, fonts.body, fonts.numbers, ...(bilingual ? ["noto-sans-devanagari"] : [])];
  return [...new Set(ids.map((id) => templateFontFamily(id)).filter((f): f is string => f !== undefined))];
}
