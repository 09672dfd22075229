// The theme editor's changes: each returns the theme members it replaces, a nested member whole,
// so one choice is one edit of the working template.

import type {
  FrameStyle,
  TableGrid,
  TableHeaderStyle,
  TemplateColors,
  TemplateFontId,
  TemplateLanguage,
  TemplateTheme,
} from "../../../model/template-definition";
import { THEME_RANGES, clampToRange } from "../../template-ranges";
import { applyPalettePreset, type PalettePreset } from "../../theme-colors";

export interface FontOption {
  id: TemplateFontId;
  label: string;
  family: string;
}

export const THEME_FONT_OPTIONS: readonly FontOption[] = [
  { id: "inter", label: "Inter (Clean Sans)", family: "Inter, sans-serif" },
  { id: "plus-jakarta-sans", label: "Plus Jakarta Sans", family: "'Plus Jakarta Sans', sans-serif" },
  {
    id: "cormorant-garamond",
    label: "Cormorant Garamond (Luxury Serif)",
    family: "'Cormorant Garamond', serif",
  },
  { id: "playfair-display", label: "Playfair Display (Editorial)", family: "'Playfair Display', serif" },
  { id: "lora", label: "Lora (Book Serif)", family: "Lora, serif" },
  { id: "noto-serif", label: "Noto Serif", family: "'Noto Serif', serif" },
  { id: "jetbrains-mono", label: "JetBrains Mono (Numbers)", family: "'JetBrains Mono', monospace" },
  { id: "noto-sans-devanagari", label: "Noto Sans Devanagari", family: "'Noto Sans Devanagari', sans-serif" },
];

export function fontFamilyOf(id: string): string | undefined {
  return THEME_FONT_OPTIONS.find((font) => font.id === id)?.family;
}

/** The nine colours with a picker of their own; `zebraBg` follows the presets and the zebra switch. */
export const THEME_COLOR_FIELDS: ReadonlyArray<{
  key: Exclude<keyof TemplateColors, "zebraBg">;
  label: string;
  pairedWith?: keyof TemplateColors;
}> = [
  { key: "primary", label: "Primary Brand Color" },
  { key: "secondary", label: "Secondary Color" },
  { key: "text", label: "Body Text Color", pairedWith: "pageBg" },
  { key: "mutedText", label: "Muted Text Color", pairedWith: "pageBg" },
  { key: "border", label: "Table & Section Border" },
  { key: "tableHeaderBg", label: "Table Header Background" },
  { key: "tableHeaderText", label: "Table Header Text", pairedWith: "tableHeaderBg" },
  { key: "accentTint", label: "Accent Tint (Highlight)" },
  { key: "pageBg", label: "Page Background" },
];

export const FRAME_STYLE_OPTIONS: ReadonlyArray<{ value: FrameStyle; label: string }> = [
  { value: "none", label: "None" },
  { value: "thin", label: "Thin Line" },
  { value: "double", label: "Double Luxury Line" },
  { value: "ornate", label: "Traditional Ornate Border" },
];

export const TABLE_GRID_OPTIONS: ReadonlyArray<{ value: TableGrid; label: string }> = [
  { value: "full", label: "Full Grid (Vertical + Horizontal)" },
  { value: "horizontal", label: "Horizontal Dividers Only" },
  { value: "none", label: "None (Clean Minimal)" },
];

export const TABLE_HEADER_OPTIONS: ReadonlyArray<{ value: TableHeaderStyle; label: string }> = [
  { value: "filled", label: "Filled (Primary Background)" },
  { value: "underlined", label: "Underlined Line Only" },
  { value: "plain", label: "Plain Subtle" },
];

export const LANGUAGE_OPTIONS: ReadonlyArray<{ value: TemplateLanguage; label: string }> = [
  { value: "en", label: "English Only" },
  { value: "en_hi", label: "English + Hindi (द्विभाषी)" },
];

export type ThemeChange = Partial<TemplateTheme>;

export function isActivePreset(theme: TemplateTheme, preset: PalettePreset): boolean {
  return theme.colors.primary.toUpperCase() === preset.primary.toUpperCase();
}

/** The preset's seven colours over the theme's; body text, muted text and page stay the owner's. */
export function presetChange(theme: TemplateTheme, preset: PalettePreset): ThemeChange {
  const colors = applyPalettePreset(preset.primary, preset.secondary, preset.accentTint, theme.table.zebra);
  return { colors: { ...theme.colors, ...colors } };
}

export function colorChange(theme: TemplateTheme, key: keyof TemplateColors, color: string): ThemeChange {
  return { colors: { ...theme.colors, [key]: color } };
}

/** Striping takes the accent tint as it is now, and switching it off clears the stripe colour. */
export function zebraChange(theme: TemplateTheme, on: boolean): ThemeChange {
  return {
    table: { ...theme.table, zebra: on },
    colors: { ...theme.colors, zebraBg: on ? theme.colors.accentTint : null },
  };
}

export function fontChange(
  theme: TemplateTheme,
  slot: keyof TemplateTheme["fonts"],
  id: TemplateFontId,
): ThemeChange {
  return { fonts: { ...theme.fonts, [slot]: id } };
}

export function frameChange(theme: TemplateTheme, changes: Partial<TemplateTheme["frame"]>): ThemeChange {
  const frame = { ...theme.frame, ...changes };
  frame.widthPt = clampToRange(frame.widthPt, THEME_RANGES.frameWidthPt);
  frame.insetMm = clampToRange(frame.insetMm, THEME_RANGES.frameInsetMm);
  return { frame };
}

export function tableChange(theme: TemplateTheme, changes: Partial<TemplateTheme["table"]>): ThemeChange {
  const table = { ...theme.table, ...changes };
  table.rowHeightPx = clampToRange(table.rowHeightPx, THEME_RANGES.rowHeightPx);
  return { table };
}

/** A top-level number of the theme (size, line height, radius), held to the importer's range. */
export function scalarChange(key: "baseFontPt" | "lineHeight" | "radiusPx", value: number): ThemeChange {
  return { [key]: clampToRange(value, THEME_RANGES[key]) };
}
