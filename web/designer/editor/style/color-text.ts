// What the colour fields accept and how they grade a colour against the one it sits on.

import { contrastLabel, contrastRatio } from "../../theme-colors";
import { isHexColor } from "../../template-values";

/**
 * The colour a typed text names, in capitals, or undefined while it names none yet. A missing
 * "#" is supplied, so "b76e79" reads as "#B76E79"; four digits or a stray letter read as nothing.
 */
export function readTypedColor(typed: string): string | undefined {
  const trimmed = typed.trim();
  const text = trimmed !== "" && !trimmed.startsWith("#") ? `#${trimmed}` : trimmed;
  return isHexColor(text) ? text.toUpperCase() : undefined;
}

export interface ContrastReading {
  ratio: number;
  /** Beside the field: "18.9:1 (AAA)". */
  fieldText: string;
  /** In the swatch panel: "Contrast with text: 3.1:1 (Below 4.5:1 min)". */
  panelText: string;
  /** At least the 4.5:1 body-text minimum. */
  passes: boolean;
}

/** The contrast of a colour with its paired one, or undefined unless both are whole colours. */
export function contrastReading(value: string, paired: string | undefined): ContrastReading | undefined {
  if (paired === undefined || !isHexColor(value) || !isHexColor(paired)) return undefined;
  const ratio = contrastRatio(value, paired);
  const { text, passes } = contrastLabel(ratio);
  const panelGrade = passes ? text.slice(text.indexOf(" ") + 1) : "(Below 4.5:1 min)";
  return {
    ratio,
    fieldText: text,
    panelText: `Contrast with text: ${ratio.toFixed(1)}:1 ${panelGrade}`,
    passes,
  };
}
