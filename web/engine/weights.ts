import { roundTo } from "./money";

/** Display units of weight; every stored weight is grams. */
export type WeightUnit = "g" | "oz_t" | "dwt" | "tola";

/** Grams in one unit: troy ounce, pennyweight and tola as the trade defines them. */
export const WEIGHT_UNIT_GRAMS: Readonly<Record<WeightUnit, number>> = Object.freeze({
  g: 1,
  oz_t: 31.1034768,
  dwt: 1.55517384,
  tola: 11.6638038,
});

/** The label written after a weight in each unit. */
export const WEIGHT_UNIT_LABELS: Readonly<Record<WeightUnit, string>> = Object.freeze({
  g: "g",
  oz_t: "oz t",
  dwt: "dwt",
  tola: "tola",
});

/** The unit keys in table order. */
export const WEIGHT_UNITS: readonly WeightUnit[] = Object.freeze(["g", "oz_t", "dwt", "tola"]);

/** Decimals of every stored weight. */
export const GRAM_DECIMALS = 4;

export function isWeightUnit(value: unknown): value is WeightUnit {
  return typeof value === "string" && Object.prototype.hasOwnProperty.call(WEIGHT_UNIT_GRAMS, value);
}

/**
 * Grams in one unit of a key. A key outside the table counts as grams: weights are
 * kept in grams, so falling back to them never scales a figure by a wrong factor.
 */
export function gramsPerUnit(unit: string | null | undefined): number {
  return isWeightUnit(unit) ? WEIGHT_UNIT_GRAMS[unit] : 1;
}

/** Grams expressed in a unit, not rounded. Also turns a rate per unit into a rate per gram. */
export function fromGrams(grams: number, unit: string | null | undefined): number {
  return grams / gramsPerUnit(unit);
}

/** A value in a unit expressed in grams, not rounded. Also turns a rate per gram into a rate per unit. */
export function toGrams(value: number, unit: string | null | undefined): number {
  return value * gramsPerUnit(unit);
}

/** A weight rounded as every stored weight is: 4 decimals, halves away from zero. */
export function roundGrams(grams: number): number {
  return roundTo(grams, GRAM_DECIMALS);
}

/** The weight in a unit with three decimals and the unit's label: "1.000 oz t". */
export function formatWeight(grams: number, unit: string | null | undefined): string {
  const key: WeightUnit = isWeightUnit(unit) ? unit : "g";
  return `${roundTo(fromGrams(grams, key), 3).toFixed(3)} ${WEIGHT_UNIT_LABELS[key]}`;
}
