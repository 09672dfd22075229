// The shop's current rate table as the application root keeps it: where it is loaded from at
// start, what start-up does with a stale one, and how a new table is stored.

import type { DbDriver } from "../data/driver";
import type { LegacyStore } from "../data/legacy-store";
import { RateSnapshotRepository } from "../data/rate-snapshot-repository";
import { SETTING_KEYS } from "../data/setting-keys";
import type { SettingsRepository } from "../data/settings-repository";
import type { BoutiqueProfile } from "../model/boutique-profile";
import type { LiveRatesResult } from "./live-rates";
import { areRatesStale, getDefaultRates, type MetalRates } from "../model/metal-rates";
import { shopCurrency } from "../model/boutique-profile";
import { currencyOrDefault } from "../engine/money";

/** A live fetch for a currency code and symbol (`fetchLiveRates`, or a stand-in in tests). */
export type LiveRatesFetcher = (currencyCode: string, currencySymbol: string) => Promise<LiveRatesResult>;

export interface RateCurrency {
  code: string;
  symbol: string;
}

/** The currency of live fetches (start-up and the outdated prompt): the shop's, else INR. */
export function liveRatesCurrency(
  profile: Pick<BoutiqueProfile, "currency" | "currencySymbol">,
): RateCurrency {
  const code = profile.currency || "INR";
  return { code, symbol: profile.currencySymbol || (code.toUpperCase() === "INR" ? "₹" : "$") };
}

/** The currency the root's rate board shows and fetches in: the shop's, else US dollars. */
export function boardCurrency(profile: Pick<BoutiqueProfile, "currency" | "currencySymbol">): RateCurrency {
  return { code: shopCurrency(profile), symbol: profile.currencySymbol || "$" };
}

/**
 * The table the shop starts with: setting `metal_rates`, else the table the earlier version
 * stored, else the built-in table of the shop's currency, stamped now (so never stale).
 */
export async function loadShopRates(
  settings: SettingsRepository,
  legacy: LegacyStore,
  currencyCode: string,
  now: Date = new Date(),
): Promise<MetalRates> {
  return (
    (await settings.get<MetalRates>(SETTING_KEYS.metalRates)) ??
    legacy.getStoredRates() ??
    getDefaultRates(currencyCode, now)
  );
}

/** Whether a table is labelled with the shop's currency, by its code or by its symbol. */
export function isInShopCurrency(
  rates: Pick<MetalRates, "currency">,
  profile: Pick<BoutiqueProfile, "currency" | "currencySymbol">,
): boolean {
  const label = (rates.currency ?? "").trim();
  const code = (profile.currency ?? "").trim().toUpperCase();
  return label !== "" && (label.toUpperCase() === code || label === profile.currencySymbol);
}

/**
 * The table a finished set-up wizard records: the current one while it is in the shop's
 * currency (a re-run keeps the rates typed since), else the built-in table of that currency,
 * labelled with the shop's currency code and shown in its weight unit. Figures are never
 * relabelled from one currency to another: dollar rates under the rupee sign bill at a ninetieth.
 */
export function setUpShopRates(
  current: MetalRates,
  profile: Pick<BoutiqueProfile, "currency" | "currencySymbol" | "defaultWeightUnit">,
  now: Date = new Date(),
): MetalRates {
  const code = currencyOrDefault(profile.currency || profile.currencySymbol);
  const table = isInShopCurrency(current, profile) ? current : getDefaultRates(code, now);
  return { ...table, currency: code, unit: profile.defaultWeightUnit ?? "g" };
}

/** What start-up does with the loaded table: keep it, fetch live rates, or ask the user. */
export type StartUpRateAction = "keep" | "fetch" | "ask";

export function startUpRateAction(
  rates: MetalRates,
  online: boolean,
  now: Date = new Date(),
): StartUpRateAction {
  if (!areRatesStale(rates, undefined, now)) return "keep";
  return online ? "fetch" : "ask";
}

/** Mirrors a table to the earlier version's store; the mirror is a copy, so a failure is only logged. */
export function mirrorRates(legacy: LegacyStore, rates: MetalRates): void {
  try {
    legacy.saveRates(rates);
  } catch (error) {
    console.error("Failed to mirror rates to browser storage:", error);
  }
}

/**
 * Stores a table set by hand: the mirror, then a "MANUAL" snapshot together with setting
 * `metal_rates`. Answers whether the database took it, so the caller can say when it did not.
 */
export async function storeShopRates(
  driver: DbDriver | undefined,
  rates: MetalRates,
  legacy: LegacyStore,
): Promise<boolean> {
  mirrorRates(legacy, rates);
  try {
    await new RateSnapshotRepository(driver).record(rates, "MANUAL");
    return true;
  } catch (error) {
    console.error("Failed to save rates to DB:", error);
    return false;
  }
}
