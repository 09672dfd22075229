// What the rate reminders say: the invoice studio's stale banner and the start-up prompt.

import { businessDateOf } from "../engine/dates";
import { roundTo } from "../engine/money";
import type { MetalRates } from "../model/metal-rates";

/** Local-storage key holding the business date on which the banner was last dismissed. */
export const BANNER_DISMISSED_KEY = "orvelline_rates_banner_dismissed";

/** The shop's business date on which the table was set; empty when it carries no readable time. */
export function ratesDay(table: Pick<MetalRates, "lastUpdated">): string {
  if (!table.lastUpdated || Number.isNaN(Date.parse(table.lastUpdated))) return "";
  return businessDateOf(table.lastUpdated);
}

/**
 * Whether the banner shows: the rates were set before the shop's `today` (or when is unknown),
 * and the banner was not dismissed today. Days are local business dates, compared as text.
 */
export function isStaleBannerShown(day: string, today: string, dismissedOn: string | null): boolean {
  if (dismissedOn === today) return false;
  return day === "" || day < today;
}

export function staleBannerText(day: string): string {
  return `Metal rates were last updated ${day || "previously"}. Update today's benchmark rates?`;
}

/** When the saved rates were set, as the prompt says it; "Unknown date" when it cannot tell. */
export function savedRatesDateText(table: Pick<MetalRates, "lastUpdated">): string {
  const setAt = table.lastUpdated ? Date.parse(table.lastUpdated) : Number.NaN;
  if (Number.isNaN(setAt)) return "Unknown date";
  return new Intl.DateTimeFormat("en-US", { dateStyle: "medium", timeStyle: "short" }).format(setAt);
}

/** A rate per gram as the prompt shows it: "₹7850.00 /g". */
export function promptRateText(symbol: string, ratePerGram: number): string {
  return `${symbol}${roundTo(ratePerGram, 2).toFixed(2)} /g`;
}
