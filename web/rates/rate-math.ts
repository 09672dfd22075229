// The arithmetic of rate tables, done on exact decimals: a rate per gram shown per tola must
// come back to the same gram rate when saved unchanged, to the fourth decimal.

import { gramsPerUnit } from "../engine/weights";
import {
  type Ratio,
  div,
  mul,
  ratioOf,
  roundRatio,
  roundRatioHalfUpToInteger,
  scaledIntegerToNumber,
} from "../engine/decimal";
import { PURITIES, type PurityCode } from "../engine/purities";

/** Grams in one troy ounce, the unit of spot prices. */
export const TROY_OUNCE_GRAMS = 31.1034768;

/** Decimals of a rate shown on the board. */
export const SHOWN_RATE_DECIMALS = 2;
/** Decimals of a stored rate per gram. */
export const STORED_RATE_DECIMALS = 4;

/** A rate per gram as a rate per display unit, rounded to `places` decimals (halves away from zero). */
export function ratePerUnit(ratePerGram: number, unit: string | null | undefined, places: number): number {
  return roundRatio(mul(ratioOf(ratePerGram), ratioOf(gramsPerUnit(unit))), places);
}

/** A rate per display unit as a rate per gram, rounded to `places` decimals (halves away from zero). */
export function ratePerGram(
  ratePerUnitValue: number,
  unit: string | null | undefined,
  places: number,
): number {
  return roundRatio(div(ratioOf(ratePerUnitValue), ratioOf(gramsPerUnit(unit))), places);
}

/** The gold purities below 24K, whose rates follow from the 24K rate by fineness. */
export const DERIVED_GOLD_PURITIES: readonly PurityCode[] = ["22K", "21K", "18K", "14K", "10K", "9K"];

/** A gold purity's rate from the 24K rate: 24K x fineness / 1000, to 2 decimals. */
export function rateFrom24K(rate24K: number, purity: PurityCode): number {
  const perMille = mul(ratioOf(rate24K), ratioOf(PURITIES[purity].fineness));
  return roundRatio(div(perMille, { num: 1000n, den: 1n }), SHOWN_RATE_DECIMALS);
}

/** The live prices a table is made from: US dollars per troy ounce and the currency's units per dollar. */
export interface SpotPrices {
  goldUsdPerOz: number;
  silverUsdPerOz: number;
  /** Units of the shop's currency per US dollar. */
  fxRate: number;
}

/** Platinum is priced at this share of the gold price. */
const PLATINUM_SHARE_OF_GOLD = 0.36;

/** Two decimals, halves up. */
function round2(value: Ratio): number {
  return scaledIntegerToNumber(roundRatioHalfUpToInteger(value, 2), 2);
}

/**
 * The rate per gram of every purity from spot prices. 24K is the full spot price (no 999
 * fineness taken off); the karats are taken from the rounded 24K figure by k/24, 925 silver from
 * the rounded 999 figure, platinum from 0.36 of the unrounded gold price.
 */
export function ratesFromSpotPrices({
  goldUsdPerOz,
  silverUsdPerOz,
  fxRate,
}: SpotPrices): Record<PurityCode, number> {
  const ounce = ratioOf(TROY_OUNCE_GRAMS);
  const factor = ratioOf(fxRate);
  const goldPerGram = mul(div(ratioOf(goldUsdPerOz), ounce), factor);
  const silverPerGram = mul(div(ratioOf(silverUsdPerOz), ounce), factor);
  const platinumBase = mul(ratioOf(PLATINUM_SHARE_OF_GOLD), goldPerGram);

  const k24 = round2(goldPerGram);
  const karat = (k: number) => round2(mul(ratioOf(k24), { num: BigInt(k), den: 24n }));
  const silver999 = round2(silverPerGram);
  return {
    "24K": k24,
    "22K": karat(22),
    "21K": karat(21),
    "18K": karat(18),
    "14K": karat(14),
    "10K": karat(10),
    "9K": karat(9),
    "925_SILVER": round2(mul(ratioOf(silver999), ratioOf(0.925))),
    "999_SILVER": silver999,
    PT950: round2(mul(platinumBase, ratioOf(0.95))),
    PT900: round2(mul(platinumBase, ratioOf(0.9))),
  };
}
