// fetchLiveRates against real HTTP: a local stand-in for the two rate services, and the page's
// real schema on an in-memory database to see what a fetch records.
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { MemoryDriver } from "../../web/data/memory-driver";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { SettingsRepository } from "../../web/data/settings-repository";
import { fetchLiveRates, LIVE_FETCH_TIMEOUT_MS, LIVE_RATES_PROVIDER } from "../../web/rates/live-rates";
import {
  EXCHANGE_PATH,
  GOLD_PATH,
  SILVER_PATH,
  startRateServicesServer,
  TYPICAL_ANSWERS,
  type RateServicesServer,
  type ScriptedAnswer,
} from "./rate-services-server";

let server: RateServicesServer;
let driver: MemoryDriver;

beforeAll(async () => {
  server = await startRateServicesServer();
});
afterAll(() => server.close());

beforeEach(async () => {
  server.reset();
  driver = await MemoryDriver.open();
  await runMigrations(driver);
});
afterEach(() => {
  driver.close();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const FETCHED_AT = new Date("2025-03-01T09:30:00.000Z");

function fetchFromServer(code?: string, symbol?: string) {
  return fetchLiveRates(code, symbol, { endpoints: server.endpoints, driver, now: () => FETCHED_AT });
}

async function snapshots() {
  return driver.query<{ source: string; rates_json: string }>(
    "SELECT source, rates_json FROM rate_snapshots;",
  );
}

async function storedSetting(key: string) {
  return new SettingsRepository(driver).get(key);
}

describe("fetchLiveRates with the services answering", () => {
  it("converts gold at 2,400 US dollars an ounce with no silver price into US-dollar rates per gram", async () => {
    server.answerRates({
      gold: TYPICAL_ANSWERS.gold,
      silver: { body: { name: "Silver" } },
      exchange: TYPICAL_ANSWERS.exchange,
    });
    const result = await fetchFromServer("USD", "$");
    expect(result).toEqual({
      success: true,
      rates: {
        unit: "g",
        currency: "$",
        lastUpdated: "2025-03-01T09:30:00.000Z",
        rates: {
          "24K": 77.16,
          "22K": 70.73,
          "21K": 67.52,
          "18K": 57.87,
          "14K": 45.01,
          "10K": 32.15,
          "9K": 28.94,
          "925_SILVER": 0.95,
          "999_SILVER": 1.03,
          PT950: 26.39,
          PT900: 25,
        },
      },
      metadata: {
        provider: LIVE_RATES_PROVIDER,
        goldUsdPerOz: 2400,
        silverUsdPerOz: null,
        fxRateToTarget: 1,
        targetCurrency: "USD",
        source: "API",
        fetchedAt: "2025-03-01T09:30:00.000Z",
        isStale: false,
      },
    });
  });

  it("applies the shop's exchange rate, labels the table with its symbol and records one API snapshot", async () => {
    server.answerRates(TYPICAL_ANSWERS);
    const result = await fetchFromServer("inr", "₹");
    if (!result.success) throw new Error(result.error);
    expect(result.rates.currency).toBe("₹");
    expect(result.rates.rates).toMatchObject({ "24K": 6404.43, "22K": 5870.73 });
    expect(result.metadata).toMatchObject({ fxRateToTarget: 83, targetCurrency: "INR", silverUsdPerOz: 30 });

    const recorded = await snapshots();
    expect(recorded.map((row) => row.source)).toEqual(["API"]);
    expect(JSON.parse(recorded[0].rates_json)).toEqual(result.rates);
    expect(await storedSetting("metal_rates")).toEqual(result.rates);
    expect(await storedSetting("live_rates_metadata")).toEqual(result.metadata);
  });

  it("sends three plain GETs that bypass the cache, to the configured paths", async () => {
    server.answerRates(TYPICAL_ANSWERS);
    await fetchFromServer();
    expect(server.requests.map((request) => `${request.method} ${request.path}`).sort()).toEqual(
      [`GET ${EXCHANGE_PATH}`, `GET ${GOLD_PATH}`, `GET ${SILVER_PATH}`].sort(),
    );
    for (const request of server.requests) {
      expect(request.headers["cache-control"]).toBe("no-cache");
      expect(request.headers.authorization).toBeUndefined();
    }
  });

  it("asks the three services at once rather than one after another", async () => {
    let releaseGold = () => {};
    const goldHeld = new Promise<void>((resolve) => (releaseGold = resolve));
    server.answerRates({ ...TYPICAL_ANSWERS, gold: { ...TYPICAL_ANSWERS.gold, heldUntil: goldHeld } });
    const fetching = fetchFromServer();
    // Silver and the exchange rate are asked while gold has not answered yet.
    await vi.waitFor(() => expect(server.requests).toHaveLength(3), { timeout: 5000, interval: 10 });
    releaseGold();
    expect((await fetching).success).toBe(true);
  });

  it("reads prices given as text as decimal numbers", async () => {
    server.answerRates({
      gold: { body: { price: "2400.00" } },
      silver: { body: { price: " 30.5 " } },
      exchange: TYPICAL_ANSWERS.exchange,
    });
    const result = await fetchFromServer("USD", "$");
    if (!result.success) throw new Error(result.error);
    expect(result.rates.rates["24K"]).toBe(77.16);
    expect(result.metadata).toMatchObject({ goldUsdPerOz: 2400, silverUsdPerOz: 30.5 });
  });

  it.each([
    ["zero", 0],
    ["negative", -12],
    ["not a number", "n/a"],
  ])("prices silver at 32 US dollars an ounce when its price is %s", async (_case, price) => {
    server.answerRates({
      gold: TYPICAL_ANSWERS.gold,
      silver: { body: { price } },
      exchange: TYPICAL_ANSWERS.exchange,
    });
    const result = await fetchFromServer("USD", "$");
    if (!result.success) throw new Error(result.error);
    expect(result.rates.rates).toMatchObject({ "999_SILVER": 1.03, "925_SILVER": 0.95 });
  });

  it.each([
    ["has no rate for the shop's currency", { rates: { USD: 1, EUR: 0.92 } }],
    ["gives 0 for it", { rates: { USD: 1, INR: 0 } }],
    ["has no rate table at all", { result: "error" }],
  ])("keeps the US-dollar figures (factor 1) when the exchange answer %s", async (_case, body) => {
    const warn = vi.spyOn(console, "warn").mockImplementation(() => {});
    server.answerRates({ gold: TYPICAL_ANSWERS.gold, silver: TYPICAL_ANSWERS.silver, exchange: { body } });
    const result = await fetchFromServer("INR", "₹");
    if (!result.success) throw new Error(result.error);
    expect(result.rates.rates["24K"]).toBe(77.16);
    expect(result.metadata.fxRateToTarget).toBe(1);
    expect(warn).toHaveBeenCalledWith("FX rate not found for INR, using fallback or 1");
  });

  it("keeps the fetched rates when recording them fails, and says so on the console", async () => {
    const error = vi.spyOn(console, "error").mockImplementation(() => {});
    server.answerRates(TYPICAL_ANSWERS);
    const unmigrated = await MemoryDriver.open();
    const result = await fetchLiveRates("INR", "₹", { endpoints: server.endpoints, driver: unmigrated });
    unmigrated.close();
    expect(result.success).toBe(true);
    expect(error).toHaveBeenCalledWith("Failed to persist fetched rates to SQLite:", expect.anything());
  });
});

describe("fetchLiveRates failing", () => {
  it.each<[string, { gold?: ScriptedAnswer; silver?: ScriptedAnswer; exchange?: ScriptedAnswer }, string]>([
    ["the gold service answers 503", { gold: { status: 503 } }, "Gold API returned 503"],
    ["the silver service answers 503", { silver: { status: 503 } }, "Silver API returned 503"],
    ["the exchange service answers 500", { exchange: { status: 500 } }, "FX API returned 500"],
    ["gold has no price", { gold: { body: { name: "Gold" } } }, "Invalid gold price received from provider"],
    ["gold is 0", { gold: { body: { price: 0 } } }, "Invalid gold price received from provider"],
    ["gold is negative", { gold: { body: { price: -2400 } } }, "Invalid gold price received from provider"],
    [
      "gold is text that is no number",
      { gold: { body: { price: "abc" } } },
      "Invalid gold price received from provider",
    ],
    [
      "gold is too large to be finite",
      { gold: { rawBody: '{"price": 1e999}' } },
      "Invalid gold price received from provider",
    ],
    ["gold is not JSON", { gold: { rawBody: "<html>busy</html>" } }, "Gold API answer is not JSON"],
  ])("fails when %s, and records nothing", async (_case, answers, error) => {
    server.answerRates({ ...TYPICAL_ANSWERS, ...answers });
    const result = await fetchFromServer("INR", "₹");
    expect(result.success).toBe(false);
    expect(result.success ? "" : result.error).toContain(error);
    expect(await snapshots()).toEqual([]);
    expect(await storedSetting("metal_rates")).toBeNull();
    expect(await storedSetting("live_rates_metadata")).toBeNull();
  });

  it("fails with the platform's reason when nothing listens at the address", async () => {
    const closed = await startRateServicesServer();
    await closed.close();
    const result = await fetchLiveRates("INR", "₹", { endpoints: closed.endpoints, driver });
    expect(result).toEqual({ success: false, error: expect.stringMatching(/^Gold API request failed: .+/) });
    expect(await snapshots()).toEqual([]);
  });

  it("gives up 10 seconds after it started when a service never answers", async () => {
    vi.useFakeTimers({ toFake: ["setTimeout", "clearTimeout"] });
    server.answerRates({ ...TYPICAL_ANSWERS, silver: { hang: true } });
    let settled: Awaited<ReturnType<typeof fetchFromServer>> | undefined;
    const fetching = fetchFromServer("INR", "₹").then((result) => (settled = result));
    await untilReal(() => server.requests.length === 3);

    await vi.advanceTimersByTimeAsync(LIVE_FETCH_TIMEOUT_MS - 1);
    expect(settled).toBeUndefined();
    await vi.advanceTimersByTimeAsync(1);
    await fetching;
    expect(settled).toEqual({
      success: false,
      error: "The rate services did not answer within 10 seconds",
    });
    expect(await snapshots()).toEqual([]);
  });
});

/** Waits, on the real clock while timers are faked, until `check` holds (at most 5 s). */
async function untilReal(check: () => boolean): Promise<void> {
  const giveUpAt = Date.now() + 5000;
  while (!check()) {
    if (Date.now() > giveUpAt) throw new Error("The condition did not come true within 5 seconds");
    await new Promise((resolve) => setImmediate(resolve));
  }
}
