// The rate board's logic: its inputs hold rates per display unit (2 decimals) while the table
// keeps rates per gram (4 decimals). An input left empty, or not a number, counts as 0.

import { isWeightUnit, WEIGHT_UNIT_LABELS } from "../engine/weights";
import { formatMoney } from "../engine/money";
import { PURITY_CODES, type PurityCode } from "../engine/purities";
import type { MetalRates } from "../model/metal-rates";
import {
  DERIVED_GOLD_PURITIES,
  rateFrom24K,
  ratePerGram,
  ratePerUnit,
  SHOWN_RATE_DECIMALS,
  STORED_RATE_DECIMALS,
} from "./rate-math";

/** The board's inputs by purity: a rate per display unit, or undefined for an empty input. */
export type BoardInputs = Partial<Record<PurityCode, number>>;

/** A recorded table as the board's history lists it. */
export interface BoardSnapshot {
  id: string;
  fetched_at: string;
  rates_json: string;
  source: string;
}

/** The purities the board lists, in the purity table's order. */
export const BOARD_PURITIES: readonly PurityCode[] = PURITY_CODES;

/** The unit the table is shown in; grams when it names none. */
export function boardUnit(table: Pick<MetalRates, "unit">): string {
  return table.unit || "g";
}

/** The label written after "per": the unit's label, "g" for a unit without one. */
export function unitLabel(unit: string): string {
  return isWeightUnit(unit) ? WEIGHT_UNIT_LABELS[unit] : "g";
}

/** What an input counts as: its number, or 0 when empty or not a number. */
export function inputValue(value: number | undefined): number {
  return typeof value === "number" && Number.isFinite(value) ? value : 0;
}

/** The inputs for rates per gram shown in `unit`; a rate of 0 (or none) leaves its input empty. */
export function inputsFromRates(ratesPerGram: MetalRates["rates"] | undefined, unit: string): BoardInputs {
  const inputs: BoardInputs = {};
  for (const purity of BOARD_PURITIES) {
    const rate = inputValue(ratesPerGram?.[purity]);
    const shown = ratePerUnit(rate, unit, SHOWN_RATE_DECIMALS);
    inputs[purity] = shown === 0 ? undefined : shown;
  }
  return inputs;
}

function moneyText(amount: number, currency: string): string {
  try {
    return formatMoney(amount, currency);
  } catch {
    // A code the formatter does not know still shows a figure.
    return formatMoney(amount, "USD");
  }
}

/** The "Rate / gram" column: the input back in grams, 2 decimals, in the board's currency. */
export function perGramText(input: number | undefined, unit: string, currency: string): string {
  return `${moneyText(ratePerGram(inputValue(input), unit, SHOWN_RATE_DECIMALS), currency)}/g`;
}

/**
 * Every gold purity below 24K taken from the 24K input by its fineness; silver and platinum are
 * left alone. With no 24K figure nothing changes.
 */
export function deriveFrom24K(inputs: BoardInputs): BoardInputs {
  const base = inputValue(inputs["24K"]);
  if (base <= 0) return inputs;
  const derived: BoardInputs = { ...inputs };
  for (const purity of DERIVED_GOLD_PURITIES) derived[purity] = rateFrom24K(base, purity);
  return derived;
}

/** The table the board saves: the open table with each rate back per gram (4 decimals), dated now. */
export function tableFromBoard(table: MetalRates, inputs: BoardInputs, now: Date = new Date()): MetalRates {
  const unit = boardUnit(table);
  const rates: MetalRates["rates"] = {};
  for (const purity of BOARD_PURITIES) {
    rates[purity] = ratePerGram(inputValue(inputs[purity]), unit, STORED_RATE_DECIMALS);
  }
  return { ...table, rates, lastUpdated: now.toISOString() };
}

/** The rates a snapshot recorded; null when its JSON does not parse or holds no rates. */
export function snapshotRates(snapshot: Pick<BoardSnapshot, "rates_json">): MetalRates["rates"] | null {
  try {
    const table = JSON.parse(snapshot.rates_json) as Partial<MetalRates> | null;
    const rates = table?.rates;
    return rates !== null && typeof rates === "object" && !Array.isArray(rates) ? rates : null;
  } catch {
    return null;
  }
}

/** "2025-03-01 09:30": an ISO time with the "T" as a blank, cut to the minute. */
export function shortTime(iso: string): string {
  return iso.replace("T", " ").slice(0, 16);
}

/** One line of the history: its time, " · " and its source. */
export function historyLine(snapshot: Pick<BoardSnapshot, "fetched_at" | "source">): string {
  return `${shortTime(snapshot.fetched_at)} · ${snapshot.source}`;
}

/** The footer's "Last updated: " text. */
export function lastUpdatedText(table: Pick<MetalRates, "lastUpdated">): string {
  return `Last updated: ${table.lastUpdated ? shortTime(table.lastUpdated) : "Never"}`;
}
