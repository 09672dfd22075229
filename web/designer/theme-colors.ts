// Colour rules of the theme editor: contrast by the WCAG formulas, the eight palette presets and
// the colours a preset sets. Pure, so the numbers the owner sees can be checked.

import type { TemplateColors } from "../model/template-definition";

export const SWATCH_COLORS = [
  "#111111",
  "#252923",
  "#7A1F2B",
  "#C4A66A",
  "#B8860B",
  "#1F3A5F",
  "#0F4C81",
  "#1E5E2B",
  "#B76E79",
  "#6B7280",
  "#FFFFFF",
  "#F9F5EC",
] as const;

export interface PalettePreset {
  name: string;
  primary: string;
  secondary: string;
  accentTint: string;
}

export const PALETTE_PRESETS: readonly PalettePreset[] = [
  { name: "Gold and Black", primary: "#1A1A1A", secondary: "#C9A75B", accentTint: "#FBF8F1" },
  { name: "Maroon and Gold", primary: "#7A1F2B", secondary: "#B8860B", accentTint: "#FFF8F0" },
  { name: "Navy", primary: "#1F3A5F", secondary: "#3B5B8C", accentTint: "#E8EEF7" },
  { name: "Corporate Blue", primary: "#0F4C81", secondary: "#3B82C4", accentTint: "#F2F6FA" },
  { name: "Forest", primary: "#1E5E2B", secondary: "#7A9A5B", accentTint: "#EEF5EE" },
  { name: "Rose Gold", primary: "#B76E79", secondary: "#8A4B55", accentTint: "#FFF5F6" },
  { name: "Slate", primary: "#334155", secondary: "#64748B", accentTint: "#F1F5F9" },
  { name: "Monochrome", primary: "#111111", secondary: "#444444", accentTint: "#F5F5F5" },
];

function channels(color: string): [number, number, number] | undefined {
  const hex = color.replace(/^#/, "");
  if (hex.length !== 6) return undefined;
  return [0, 2, 4].map((at) => Number.parseInt(hex.slice(at, at + 2), 16)) as [number, number, number];
}

export function relativeLuminance(color: string): number {
  const rgb = channels(color);
  if (!rgb) return 0.5;
  const [r, g, b] = rgb.map((value) => {
    const c = value / 255;
    return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
  }) as [number, number, number];
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
}

export function contrastRatio(first: string, second: string): number {
  const [high, low] = [relativeLuminance(first), relativeLuminance(second)].sort((a, b) => b - a) as [
    number,
    number,
  ];
  return (high + 0.05) / (low + 0.05);
}

/** "18.9:1 (AAA)" and whether it passes the 4.5:1 minimum for body text. */
export function contrastLabel(ratio: number): { text: string; passes: boolean } {
  const grade = ratio >= 7 ? "(AAA)" : ratio >= 4.5 ? "(AA)" : "(Fail)";
  return { text: `${ratio.toFixed(1)}:1 ${grade}`, passes: ratio >= 4.5 };
}

/** The preset's primary lightened toward white for hairlines: 35 % colour, 65 % white. */
function borderTint(primary: string): string {
  const rgb = channels(primary)?.map((c) => (Number.isNaN(c) ? 0 : c)) ?? [0, 0, 0];
  return `#${rgb
    .map((c) =>
      Math.round(c * 0.35 + 255 * 0.65)
        .toString(16)
        .padStart(2, "0"),
    )
    .join("")
    .toUpperCase()}`;
}

type PresetColors = Pick<
  TemplateColors,
  "primary" | "secondary" | "accentTint" | "tableHeaderBg" | "tableHeaderText" | "zebraBg" | "border"
>;

export function applyPalettePreset(
  primary: string,
  secondary: string,
  accentTint: string,
  zebra: boolean,
): PresetColors {
  const whiteText = contrastRatio(primary, "#FFFFFF") >= contrastRatio(primary, "#111111");
  return {
    primary,
    secondary,
    accentTint,
    tableHeaderBg: primary,
    tableHeaderText: whiteText ? "#FFFFFF" : "#111111",
    zebraBg: zebra ? accentTint : null,
    border: borderTint(primary),
  };
}
