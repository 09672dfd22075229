// Live rates: gold and silver spot prices in US dollars per troy ounce and the dollar's exchange
// rate, turned into a rate per gram for every purity in the shop's currency. A fetch that fails
// in any way writes nothing; one that succeeds is recorded as an "API" snapshot.

import type { DbDriver } from "../data/driver";
import { RateSnapshotRepository } from "../data/rate-snapshot-repository";
import { SETTING_KEYS } from "../data/setting-keys";
import { SettingsRepository } from "../data/settings-repository";
import type { MetalRates } from "../model/metal-rates";
import { ratesFromSpotPrices } from "./rate-math";
import { RATE_SERVICE_ENDPOINTS, rateRequestUrls, type RateServiceEndpoints } from "./rate-services";
import { errorText } from "../model/error-text";

/** One fetch's three requests share this time limit. */
export const LIVE_FETCH_TIMEOUT_MS = 10_000;
/** Used in place of a silver price the provider did not give as a positive number. */
export const SILVER_FALLBACK_USD_PER_OZ = 32;
export const LIVE_RATES_PROVIDER = "Live Market Benchmark (Gold-API & Open Exchange)";

/** What the last successful live fetch was made from (setting `live_rates_metadata`). */
export interface LiveRatesMetadata {
  provider: string;
  /** Gold spot price as received, US dollars per troy ounce. */
  goldUsdPerOz: number;
  /** Silver spot price as received; null when it was not a number. */
  silverUsdPerOz: number | null;
  /** Units of the target currency per US dollar actually applied (1 when none was found). */
  fxRateToTarget: number;
  targetCurrency: string;
  source: "API";
  fetchedAt: string;
  isStale: false;
}

export type LiveRatesResult =
  { success: true; rates: MetalRates; metadata: LiveRatesMetadata } | { success: false; error: string };

export interface LiveFetchOptions {
  /** The services asked; the build's by default. */
  endpoints?: RateServiceEndpoints;
  /** Where a fetched table is recorded; the page's database by default. */
  driver?: DbDriver;
  now?: () => Date;
}

type ServiceName = "Gold" | "Silver" | "FX";

const DECIMAL_TEXT = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;

/** A price given as a number, or as text that reads as a decimal number; NaN otherwise. */
export function readPrice(value: unknown): number {
  if (typeof value === "number") return value;
  if (typeof value === "string" && DECIMAL_TEXT.test(value.trim())) return Number(value.trim());
  return Number.NaN;
}

function isPositive(value: number): boolean {
  return Number.isFinite(value) && value > 0;
}

async function getJson(service: ServiceName, url: string, signal: AbortSignal): Promise<unknown> {
  let response: Response;
  try {
    response = await fetch(url, { cache: "no-store", signal });
  } catch (error) {
    if (signal.aborted) throw signal.reason;
    throw new Error(`${service} API request failed: ${errorText(error, "Unknown network failure")}`);
  }
  if (!response.ok) throw new Error(`${service} API returned ${response.status}`);
  try {
    return await response.json();
  } catch (error) {
    if (signal.aborted) throw signal.reason;
    throw new Error(`${service} API answer is not JSON: ${errorText(error, "Unknown network failure")}`);
  }
}

function fieldOf(body: unknown, field: string): unknown {
  return body !== null && typeof body === "object" ? (body as Record<string, unknown>)[field] : undefined;
}

/** Units of `code` per US dollar from the exchange answer; 1 when the answer has no usable rate. */
function exchangeFactor(body: unknown, code: string): number {
  if (code === "USD") return 1;
  const rate = fieldOf(fieldOf(body, "rates"), code);
  if (typeof rate === "number" && isPositive(rate)) return rate;
  console.warn(`FX rate not found for ${code}, using fallback or 1`);
  return 1;
}

/** Asks the three services at once; the first failure, or the time limit, ends the whole fetch. */
async function askServices(endpoints: RateServiceEndpoints): Promise<[unknown, unknown, unknown]> {
  const urls = rateRequestUrls(endpoints);
  const controller = new AbortController();
  const timer = setTimeout(
    () =>
      controller.abort(
        new Error(`The rate services did not answer within ${LIVE_FETCH_TIMEOUT_MS / 1000} seconds`),
      ),
    LIVE_FETCH_TIMEOUT_MS,
  );
  try {
    return await Promise.all([
      getJson("Gold", urls.gold, controller.signal),
      getJson("Silver", urls.silver, controller.signal),
      getJson("FX", urls.exchange, controller.signal),
    ]);
  } finally {
    clearTimeout(timer);
    // A failed request leaves the others nothing to do.
    if (!controller.signal.aborted) controller.abort(new Error("Another rate request failed"));
  }
}

/** The table and its metadata from the three answers; throws when the gold price is unusable. */
export function buildLiveTable(
  answers: readonly [unknown, unknown, unknown],
  currencyCode: string,
  currencyLabel: string,
  now: Date,
): { rates: MetalRates; metadata: LiveRatesMetadata } {
  const [goldAnswer, silverAnswer, exchangeAnswer] = answers;
  const gold = readPrice(fieldOf(goldAnswer, "price"));
  if (!isPositive(gold)) throw new Error("Invalid gold price received from provider");
  const silverReceived = readPrice(fieldOf(silverAnswer, "price"));
  const silver = isPositive(silverReceived) ? silverReceived : SILVER_FALLBACK_USD_PER_OZ;
  const fxRate = exchangeFactor(exchangeAnswer, currencyCode);

  const lastUpdated = now.toISOString();
  const rates: MetalRates = {
    unit: "g",
    currency: currencyLabel,
    lastUpdated,
    rates: ratesFromSpotPrices({ goldUsdPerOz: gold, silverUsdPerOz: silver, fxRate }),
  };
  const metadata: LiveRatesMetadata = {
    provider: LIVE_RATES_PROVIDER,
    goldUsdPerOz: gold,
    silverUsdPerOz: Number.isFinite(silverReceived) ? silverReceived : null,
    fxRateToTarget: fxRate,
    targetCurrency: currencyCode,
    source: "API",
    fetchedAt: lastUpdated,
    isStale: false,
  };
  return { rates, metadata };
}

/** Records the fetched table; a failure is only logged, the fetched rates still stand. */
async function persistFetched(
  rates: MetalRates,
  metadata: LiveRatesMetadata,
  driver: DbDriver | undefined,
): Promise<void> {
  try {
    await new RateSnapshotRepository(driver).record(rates, "API");
    await new SettingsRepository(driver).set(SETTING_KEYS.liveRatesMetadata, metadata);
  } catch (error) {
    console.error("Failed to persist fetched rates to SQLite:", error);
  }
}

/**
 * Fetches live rates for a currency (code compared in upper case; the table is labelled with
 * the symbol when one is given, else the code). Never throws: every failure is a result.
 */
export async function fetchLiveRates(
  currencyCode = "INR",
  currencySymbol = "₹",
  options: LiveFetchOptions = {},
): Promise<LiveRatesResult> {
  const code = currencyCode.trim().toUpperCase();
  let fetched: { rates: MetalRates; metadata: LiveRatesMetadata };
  try {
    const answers = await askServices(options.endpoints ?? RATE_SERVICE_ENDPOINTS);
    fetched = buildLiveTable(answers, code, currencySymbol || code, options.now?.() ?? new Date());
  } catch (error) {
    return { success: false, error: errorText(error, "Unknown network failure") };
  }
  await persistFetched(fetched.rates, fetched.metadata, options.driver);
  return { success: true, ...fetched };
}
