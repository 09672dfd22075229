// The catalogue presets the settings screen keeps: the form's rules and the search.

import type { CatalogPreset } from "../data/legacy-samples";
import type { MakingMethod } from "../engine/pricing";
import { timedId } from "../model/record-ids";
import type { PurityCode } from "../engine/purities";

export const CATALOG_CATEGORIES = [
  "Ring",
  "Necklace",
  "Bracelet",
  "Bangle",
  "Earrings",
  "Pendant",
  "Chain",
  "Coin / Bullion",
  "Watch",
  "Bespoke",
] as const;

export const CATALOG_PRESET_PURITIES: readonly PurityCode[] = [
  "22K",
  "24K",
  "18K",
  "14K",
  "10K",
  "925_SILVER",
  "999_SILVER",
  "PT950",
];

export const MAKING_METHODS: readonly { value: MakingMethod; label: string }[] = [
  { value: "per_unit", label: "Per Gram" },
  { value: "flat", label: "Flat Charge" },
  { value: "percent", label: "Percent" },
];

export interface PresetForm {
  skuTag: string;
  name: string;
  category: string;
  purity: PurityCode;
  grossWeight: string;
  hsn: string;
  makingMethod: MakingMethod;
}

/** The form has no fields for these: every new preset starts with them. */
const NEW_PRESET_MAKING_RATE = 450;
const NEW_PRESET_WASTAGE = 0;
export const ITEM_NAME_REQUIRED = "Please enter an item name.";

export function defaultHsn(profileHsn: string | undefined): string {
  return profileHsn || "7113";
}

/** The preset the form describes, or the reason it cannot be saved. */
export function presetFromForm(
  form: PresetForm,
  profileHsn: string | undefined,
  nowMs: number = Date.now(),
): CatalogPreset | { error: string } {
  const name = form.name.trim();
  if (name === "") return { error: ITEM_NAME_REQUIRED };
  const weight = Number.parseFloat(form.grossWeight);
  const preset: CatalogPreset = {
    id: timedId("cat_", 4, nowMs),
    name,
    category: form.category,
    purity: form.purity,
    hsn: form.hsn.trim() || defaultHsn(profileHsn),
    defaultGrossWeight: Number.isFinite(weight) ? weight : 0,
    makingMethod: form.makingMethod,
    defaultMakingRate: NEW_PRESET_MAKING_RATE,
    defaultWastageValue: NEW_PRESET_WASTAGE,
  };
  const tag = form.skuTag.trim();
  return tag ? { ...preset, skuTag: tag } : preset;
}

/** Presets whose name or SKU tag holds the text, in any case. */
export function searchPresets(presets: readonly CatalogPreset[], text: string): CatalogPreset[] {
  const needle = text.trim().toLowerCase();
  if (needle === "") return [...presets];
  return presets.filter(
    (preset) =>
      preset.name.toLowerCase().includes(needle) || (preset.skuTag ?? "").toLowerCase().includes(needle),
  );
}
