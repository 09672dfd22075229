/** An accent colour the set-up wizard offers. */
export interface AccentColour {
  readonly label: string;
  readonly hex: string;
}

export const ACCENT_COLOURS: readonly AccentColour[] = Object.freeze([
  { label: "Champagne Gold", hex: "#C4A66A" },
  { label: "Ruby Bordeaux", hex: "#9E2A2B" },
  { label: "Sapphire Blue", hex: "#2B4C7E" },
  { label: "Emerald Green", hex: "#2E5A44" },
]);

/** A bill style of the set-up wizard: it picks a built-in bill template and the accent colour. */
export interface BillStyleChoice {
  /** Id of a built-in bill template. */
  readonly id: string;
  readonly name: string;
  readonly color: string;
  readonly desc: string;
}

const MODERN_MINIMAL: BillStyleChoice = {
  id: "modern-minimal",
  name: "Modern Minimal",
  color: "#B39252",
  desc: "Boutique gold, clean lines",
};
const LUXURY_GOLD_BLACK: BillStyleChoice = {
  id: "luxury-gold-black",
  name: "Luxury Gold & Black",
  color: "#D4AF37",
  desc: "High jewellery opulence",
};
const THERMAL_RECEIPT: BillStyleChoice = {
  id: "thermal-receipt",
  name: "Thermal Receipt",
  color: "#252923",
  desc: "Compact 80mm roll",
};

/** Bill styles for an Indian shop. */
export const BILL_STYLE_CHOICES_IN: readonly BillStyleChoice[] = Object.freeze([
  { id: "classic-gst", name: "Classic GST", color: "#1E3A8A", desc: "Authoritative blue, full tax grid" },
  MODERN_MINIMAL,
  LUXURY_GOLD_BLACK,
  {
    id: "heritage-traditional",
    name: "Heritage Traditional",
    color: "#8B1E1E",
    desc: "Royal crimson, ornate border",
  },
  { id: "bilingual-en-hi", name: "Bilingual (EN / HI)", color: "#1E5E2B", desc: "English & Hindi labels" },
  THERMAL_RECEIPT,
]);

/** Bill styles for a shop under any other pack. */
export const BILL_STYLE_CHOICES_INTL: readonly BillStyleChoice[] = Object.freeze([
  MODERN_MINIMAL,
  LUXURY_GOLD_BLACK,
  { id: "corporate-blue", name: "Corporate Blue", color: "#1E3A8A", desc: "Sleek executive format" },
  { id: "elegant-rose", name: "Elegant Rose", color: "#9D4264", desc: "Gentle rose gold elegance" },
  { id: "compact-a5-tearpad", name: "Compact A5", color: "#3E423B", desc: "Half-sheet tearpad" },
  THERMAL_RECEIPT,
]);

/** The bill styles offered under a pack. */
export function billStyleChoices(packCode: string | null | undefined): readonly BillStyleChoice[] {
  return (packCode ?? "").toUpperCase() === "IN" ? BILL_STYLE_CHOICES_IN : BILL_STYLE_CHOICES_INTL;
}
