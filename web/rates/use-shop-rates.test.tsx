// @vitest-environment jsdom
import { act, cleanup, render, screen, waitFor } from "@testing-library/react";
import { useEffect } from "react";
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from "vitest";
import { LEGACY_STORAGE_KEYS, LegacyStore } from "../data/legacy-store";
import { MemoryDriver } from "../data/memory-driver";
import { runMigrations } from "../data/schema/run-migrations";
import { SettingsRepository } from "../data/settings-repository";
import type { BoutiqueProfile } from "../model/boutique-profile";
import { ToastProvider } from "../shell/feedback/ToastProvider";
import {
  startRateServicesServer,
  TYPICAL_ANSWERS,
  type RateServicesServer,
} from "../../tests/harness/rate-services-server";
import { fetchLiveRates } from "./live-rates";
import { getDefaultRates, type MetalRates } from "../model/metal-rates";
import { useShopRates, type ShopRatesOptions } from "./use-shop-rates";

let server: RateServicesServer;
let driver: MemoryDriver;
let legacy: LegacyStore;

beforeAll(async () => {
  server = await startRateServicesServer();
});
afterAll(() => server.close());

beforeEach(async () => {
  server.reset();
  driver = await MemoryDriver.open();
  await runMigrations(driver);
  legacy = new LegacyStore(window.localStorage);
});
afterEach(() => {
  cleanup();
  driver.close();
  window.localStorage.clear();
  vi.restoreAllMocks();
});

const INDIAN_SHOP: BoutiqueProfile = { currency: "INR", currencySymbol: "₹" };
const HOURS_AGO = (hours: number) => new Date(Date.now() - hours * 3_600_000).toISOString();
const staleTable = (): MetalRates => ({ ...getDefaultRates("INR"), lastUpdated: HOURS_AGO(30) });

/** The root's part in miniature: loaded rates handed over as loadData does, the state shown. */
function RatesHarness({ loaded, options }: { loaded: MetalRates; options: ShopRatesOptions }) {
  const shop = useShopRates(options);
  const { setRates, checkRatesAtStart } = shop;
  useEffect(() => {
    setRates(loaded);
    checkRatesAtStart(loaded, INDIAN_SHOP);
  }, [loaded, setRates, checkRatesAtStart]);
  return (
    <>
      <p>24K {shop.rates.rates["24K"]}</p>
      {shop.ratesOutdatedOpen && <p>Outdated prompt open</p>}
      <button type="button" onClick={() => void shop.saveShopRates({ ...loaded, rates: { "24K": 7100 } })}>
        Save
      </button>
    </>
  );
}

/** Renders the root's part; answers the fetcher, so a test can tell whether a fetch even began. */
function renderRoot(loaded: MetalRates, options: Partial<ShopRatesOptions> = {}) {
  const fetchRates = vi.fn((code: string, symbol: string) =>
    fetchLiveRates(code, symbol, { endpoints: server.endpoints, driver }),
  );
  render(
    <ToastProvider>
      <RatesHarness
        loaded={loaded}
        options={{ driverSource: async () => driver, fetchRates, legacy, ...options }}
      />
    </ToastProvider>,
  );
  return fetchRates;
}

const apiSnapshots = async () =>
  (await driver.query<{ source: string }>("SELECT source FROM rate_snapshots;")).map((row) => row.source);

describe("the rates at start", () => {
  it("asks nothing of the services for a fresh install's built-in rates", async () => {
    server.answerRates(TYPICAL_ANSWERS);
    const fetchRates = renderRoot(getDefaultRates("INR"));
    await act(async () => {});
    expect(screen.getByText("24K 7850")).toBeTruthy();
    expect(screen.queryByText("Outdated prompt open")).toBeNull();
    expect(fetchRates).not.toHaveBeenCalled();
    expect(server.requests).toEqual([]);
  });

  it("opens the outdated prompt at once, without any request, when offline with stale rates", async () => {
    vi.spyOn(window.navigator, "onLine", "get").mockReturnValue(false);
    server.answerRates(TYPICAL_ANSWERS);
    const fetchRates = renderRoot(staleTable());
    expect(await screen.findByText("Outdated prompt open")).toBeTruthy();
    expect(fetchRates).not.toHaveBeenCalled();
    expect(server.requests).toEqual([]);
  });

  it("refreshes stale rates in the background when online, mirrors them and records one API snapshot", async () => {
    server.answerRates(TYPICAL_ANSWERS);
    const fetchRates = renderRoot(staleTable());
    expect(await screen.findByText("24K 6404.43")).toBeTruthy();
    expect(fetchRates).toHaveBeenCalledWith("INR", "₹");
    expect(screen.queryByText("Outdated prompt open")).toBeNull();
    expect(legacy.getStoredRates()?.rates["24K"]).toBe(6404.43);
    expect(await apiSnapshots()).toEqual(["API"]);
  });

  it("keeps the stale rates and asks when the background fetch fails", async () => {
    server.answerRates({ ...TYPICAL_ANSWERS, gold: { status: 503 } });
    renderRoot(staleTable());
    expect(await screen.findByText("Outdated prompt open")).toBeTruthy();
    expect(screen.getByText("24K 7850")).toBeTruthy();
    expect(window.localStorage.getItem(LEGACY_STORAGE_KEYS.rates)).toBeNull();
    expect(await apiSnapshots()).toEqual([]);
  });
});

describe("saveShopRates", () => {
  it("makes the table current, stores it and says the rates are updated", async () => {
    renderRoot(getDefaultRates("INR"));
    await act(async () => screen.getByRole("button", { name: "Save" }).click());
    expect(screen.getByText("24K 7100")).toBeTruthy();
    await waitFor(() =>
      expect(screen.getAllByRole("status").map((toast) => toast.textContent)).toEqual([
        "Daily spot rates updated.",
      ]),
    );
    expect(await apiSnapshots()).toEqual(["MANUAL"]);
    expect((await new SettingsRepository(driver).get<MetalRates>("metal_rates"))?.rates["24K"]).toBe(7100);
  });

  it("keeps the table on screen but says the save failed when the database refuses it", async () => {
    vi.spyOn(console, "error").mockImplementation(() => {});
    const unmigrated = await MemoryDriver.open();
    renderRoot(getDefaultRates("INR"), { driverSource: async () => unmigrated });
    await act(async () => screen.getByRole("button", { name: "Save" }).click());
    expect(screen.getByText("24K 7100")).toBeTruthy();
    await waitFor(() =>
      expect(screen.getAllByRole("status").map((toast) => toast.textContent)).toEqual([
        "Failed to save rates.",
      ]),
    );
    unmigrated.close();
  });
});
