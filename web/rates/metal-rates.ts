// The table of metal rates the shop prices from: a price per gram for every purity, in the
// shop's currency. Stored under the setting `metal_rates` and in every rate snapshot.

import type { PurityCode } from "../engine/purities";

export type RateWeightUnit = "g" | "oz_t" | "dwt" | "tola";

export interface MetalRates {
  /** How the board shows the rates; the rates themselves are always per gram. */
  unit: RateWeightUnit;
  /** Display label of the currency: a symbol or a code, never used in arithmetic. */
  currency: string;
  /** ISO-8601 UTC time at which the table was set. */
  lastUpdated: string;
  /** Price per gram by purity (a decimal number); a missing purity reads as 0. */
  rates: Partial<Record<PurityCode, number>>;
}

/** When this page was loaded: a shop without stored rates starts with rates that are not stale. */
const PAGE_LOADED_AT = new Date().toISOString();

/** The earlier version's fallback table (US dollars per gram). */
export const DEFAULT_METAL_RATES: MetalRates = {
  unit: "g",
  currency: "$",
  lastUpdated: PAGE_LOADED_AT,
  rates: {
    "24K": 85.5,
    "22K": 78.4,
    "21K": 74.8,
    "18K": 64.1,
    "14K": 49.8,
    "10K": 35.6,
    "9K": 32.1,
    "925_SILVER": 1.15,
    "999_SILVER": 1.25,
    PT950: 34.5,
    PT900: 32.7,
  },
};
