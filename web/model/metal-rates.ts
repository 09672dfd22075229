// The table of metal rates the shop prices from: a price per gram for every purity, in the
// shop's currency. Stored under the setting `metal_rates` and in every rate snapshot.

import type { PurityCode } from "../engine/purities";
import type { WeightUnit } from "../engine/weights";

export interface MetalRates {
  /** How the board shows the rates; the rates themselves are always per gram. */
  unit: WeightUnit;
  /** Display label of the currency: a symbol or a code, never used in arithmetic. */
  currency: string;
  /** ISO-8601 UTC time at which the table was set. */
  lastUpdated: string;
  /** Price per gram by purity (a decimal number); a missing purity reads as 0. */
  rates: Partial<Record<PurityCode, number>>;
}

/** Where a recorded table came from. */
export type RateSource = "MANUAL" | "API" | "IMPORT";

/** Rates this many hours old or older count as stale. */
export const RATE_STALE_HOURS = 18;

const MS_PER_HOUR = 3_600_000;

type RateFigures = Readonly<Record<PurityCode, number>>;

function figures(
  gold: readonly [number, number, number, number, number, number, number],
  silver999: number,
  silver925: number,
  pt950: number,
  pt900: number,
): RateFigures {
  const [k24, k22, k21, k18, k14, k10, k9] = gold;
  return Object.freeze({
    "24K": k24,
    "22K": k22,
    "21K": k21,
    "18K": k18,
    "14K": k14,
    "10K": k10,
    "9K": k9,
    "925_SILVER": silver925,
    "999_SILVER": silver999,
    PT950: pt950,
    PT900: pt900,
  });
}

/** Built-in starting rates per gram for the currencies the shop most often bills in. */
const DEFAULT_RATES_BY_CURRENCY: Readonly<Record<string, { label: string; rates: RateFigures }>> = {
  INR: { label: "₹", rates: figures([7850, 7195, 6868, 5888, 4579, 3270, 2943], 98, 90.65, 3200, 3030) },
  AED: { label: "AED", rates: figures([312.5, 289, 276, 234.5, 182, 130, 117], 3.9, 3.6, 125, 118) },
  GBP: { label: "£", rates: figures([66.5, 61, 58.2, 49.9, 38.8, 27.7, 24.9], 0.85, 0.78, 26.5, 25.1) },
};

/** Every other currency starts from these US-dollar figures. */
const FALLBACK_DEFAULT = {
  label: "$",
  rates: figures([85.5, 78.4, 74.8, 64.1, 49.8, 35.6, 32.1], 1.25, 1.15, 34.5, 32.7),
};

/**
 * The built-in table for a currency code (compared in upper case), stamped `now`: a shop that
 * starts from it is never asked to refresh rates it has just been given.
 */
export function getDefaultRates(currencyCode = "USD", now: Date = new Date()): MetalRates {
  const key = currencyCode.trim().toUpperCase();
  const { label, rates } = Object.prototype.hasOwnProperty.call(DEFAULT_RATES_BY_CURRENCY, key)
    ? DEFAULT_RATES_BY_CURRENCY[key]
    : FALLBACK_DEFAULT;
  return { unit: "g", currency: label, lastUpdated: now.toISOString(), rates: { ...rates } };
}

/** When this page was loaded: a shop without stored rates starts with rates that are not stale. */
const PAGE_LOADED_AT = new Date().toISOString();

/** The earlier version's fallback table (US dollars per gram). */
export const DEFAULT_METAL_RATES: MetalRates = {
  unit: "g",
  currency: FALLBACK_DEFAULT.label,
  lastUpdated: PAGE_LOADED_AT,
  rates: { ...FALLBACK_DEFAULT.rates },
};

/**
 * Whether the table is too old to price from: absent, undated, dated with a text that is not a
 * time, or `thresholdHours` old or older (exactly the threshold is stale).
 */
export function areRatesStale(
  table: Pick<MetalRates, "lastUpdated"> | null | undefined,
  thresholdHours: number = RATE_STALE_HOURS,
  now: Date = new Date(),
): boolean {
  if (!table?.lastUpdated) return true;
  const setAt = Date.parse(table.lastUpdated);
  if (Number.isNaN(setAt)) return true;
  return now.getTime() - setAt >= thresholdHours * MS_PER_HOUR;
}

/** The per-gram rate of a purity; a missing or unreadable entry reads as 0. */
export function rateOf(table: Pick<MetalRates, "rates">, purity: PurityCode): number {
  const rate = table.rates?.[purity];
  return typeof rate === "number" && Number.isFinite(rate) ? rate : 0;
}
