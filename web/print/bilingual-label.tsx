import type { TemplateLanguage } from "../model/template-definition";
import { lookupLabel } from "./labels";
import { DEVANAGARI_FAMILY_CSS } from "./theme-fonts";

export interface BilingualLabelProps {
  labelKey: string;
  lang: TemplateLanguage | string;
  defaultEn?: string;
  defaultHi?: string;
}

/**
 * A heading in English, with its Hindi wording under it on a bilingual bill. The Hindi line never
 * inherits the heading's letter-spacing: spacing breaks Devanagari conjuncts apart.
 */
export function BilingualLabel({ labelKey, lang, defaultEn, defaultHi }: BilingualLabelProps) {
  const found = lookupLabel(labelKey);
  const en = defaultEn || found.en;
  const hi = defaultHi || found.hi;
  if (lang !== "en_hi" || !hi) return <>{en}</>;
  return (
    <span style={{ display: "inline-flex", flexDirection: "column" }}>
      <span>{en}</span>
      <span
        lang="hi"
        style={{
          fontFamily: DEVANAGARI_FAMILY_CSS,
          fontSize: "0.78em",
          opacity: 0.8,
          fontWeight: 400,
          letterSpacing: "normal",
          textTransform: "none",
        }}
      >
        {hi}
      </span>
    </span>
  );
}
