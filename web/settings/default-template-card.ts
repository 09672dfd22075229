// The default invoice template the identity tab names: the `invoice` entry of the template
// defaults, else the region's own default, described by name, style tags and main colour.

import type { BoutiqueProfile } from "../model/boutique-profile";
import type { CountryPack } from "../engine/packs";
import type { TemplateDefinition } from "../model/template-definition";

export interface TemplateCard {
  name: string;
  tags: string[];
  primary: string;
}

/** Shown until the template is found, and when it is not. */
export const FALLBACK_TEMPLATE_CARD: TemplateCard = {
  name: "Classic GST Tax Invoice",
  tags: ["classic", "corporate"],
  primary: "#1E3A8A",
};

export function defaultInvoiceTemplateId(
  templateDefaults: unknown,
  profile: BoutiqueProfile,
  pack: CountryPack,
): string {
  const chosen = (templateDefaults as { invoice?: unknown } | null)?.invoice;
  if (typeof chosen === "string" && chosen !== "") return chosen;
  return profile.countryCode === "IN" || pack.code === "IN" ? "classic-gst" : "modern-minimal";
}

export function templateCard(def: TemplateDefinition | null | undefined): TemplateCard {
  if (!def) return FALLBACK_TEMPLATE_CARD;
  return { name: def.name, tags: [...def.styleTags], primary: def.theme.colors.primary };
}
