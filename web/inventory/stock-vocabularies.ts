// The fixed words of the stock screens: categories, metals, purities, display units and statuses.

import type { WeightUnit } from "../engine/weights";
import type { PurityCode } from "../engine/purities";
import { codeLabel } from "../model/code-labels";

export const STOCK_CATEGORIES = [
  "Rings",
  "Necklaces",
  "Bangles",
  "Earrings",
  "Chains",
  "Pendants",
  "Bracelets",
  "Coins/Bars",
  "Loose stones",
  "Other",
] as const;

/** A category's letters in lower case without a plural "s", so "Ring", "rings" and "RINGS" meet. */
const categoryKey = (text: string) =>
  text
    .toLowerCase()
    .replace(/[^a-z]/g, "")
    .replace(/s$/, "");

/**
 * The stock category a typed text names (singular or plural, any case; either half of
 * "Coins/Bars"), so an imported "Ring" files under "Rings" like the editor's pieces. Empty text is
 * the first category; a text that names none is kept as typed rather than lost.
 */
export function stockCategoryOf(text: string): string {
  const typed = text.trim();
  if (!typed) return STOCK_CATEGORIES[0];
  const key = categoryKey(typed);
  const found = STOCK_CATEGORIES.find(
    (category) =>
      categoryKey(category) === key || category.split("/").some((part) => categoryKey(part) === key),
  );
  return found ?? typed;
}

export const STOCK_METALS = ["Gold", "Silver", "Platinum"] as const;

/** The priced purities, 999 silver before 925. */
export const STOCK_PURITY_CODES = [
  "24K",
  "22K",
  "21K",
  "18K",
  "14K",
  "10K",
  "9K",
  "999_SILVER",
  "925_SILVER",
  "PT950",
  "PT900",
] as const satisfies readonly PurityCode[];

export const STOCK_DISPLAY_UNITS: readonly { value: WeightUnit; label: string }[] = [
  { value: "g", label: "Grams (g)" },
  { value: "oz_t", label: "Troy Oz (oz t)" },
  { value: "dwt", label: "Pennyweight (dwt)" },
  { value: "tola", label: "Tola" },
];

export const STOCK_STATUS_FILTERS = [
  { value: "all", label: "All Statuses" },
  { value: "in_stock", label: "In Stock" },
  { value: "reserved", label: "Reserved" },
  { value: "memo_out", label: "On Memo" },
  { value: "on_hold", label: "On Hold" },
  { value: "sold", label: "Sold" },
] as const;

export type BadgeTone = "green" | "amber" | "blue" | "grey" | "neutral";

/** The status chip of a piece. */
export function stockStatusBadge(status: string): { text: string; tone: BadgeTone } {
  switch (status) {
    case "in_stock":
      return { text: "In Stock", tone: "green" };
    case "reserved":
      return { text: "Reserved", tone: "amber" };
    case "memo_out":
      return { text: "On Memo", tone: "blue" };
    case "sold":
      return { text: "Sold", tone: "grey" };
    default:
      return { text: codeLabel("stockStatus", status), tone: "neutral" };
  }
}
