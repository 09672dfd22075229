import { useCallback, useState } from "react";
import type { DbDriver } from "../data/driver";
import { getDriver } from "../data/get-driver";
import { LegacyStore } from "../data/legacy-store";
import type { BoutiqueProfile } from "../model/boutique-profile";
import { useToast } from "../shell/feedback/ToastProvider";
import { fetchLiveRates } from "./live-rates";
import { DEFAULT_METAL_RATES, type MetalRates } from "../model/metal-rates";
import {
  liveRatesCurrency,
  mirrorRates,
  startUpRateAction,
  storeShopRates,
  type LiveRatesFetcher,
} from "./shop-rates";

export interface ShopRatesOptions {
  driverSource?: () => Promise<DbDriver>;
  fetchRates?: LiveRatesFetcher;
  legacy?: LegacyStore;
  /** Whether the web view says it is online. */
  isOnline?: () => boolean;
}

const fetchFromServices: LiveRatesFetcher = (code, symbol) => fetchLiveRates(code, symbol);
const browserOnline = () => typeof navigator === "undefined" || navigator.onLine !== false;

/**
 * The application root's rate table and its two rate dialogs' switches: the start-up rule for
 * stale rates, the adoption of fetched rates and the save of a table set by hand. The options
 * are read once, at the first render.
 */
export function useShopRates(options: ShopRatesOptions = {}) {
  const [settings] = useState<Required<ShopRatesOptions>>(() => ({
    driverSource: options.driverSource ?? getDriver,
    fetchRates: options.fetchRates ?? fetchFromServices,
    legacy: options.legacy ?? new LegacyStore(),
    isOnline: options.isOnline ?? browserOnline,
  }));
  const toast = useToast();
  const [rates, setRates] = useState<MetalRates>(DEFAULT_METAL_RATES);
  const [rateBoardOpen, setRateBoardOpen] = useState(false);
  const [ratesOutdatedOpen, setRatesOutdatedOpen] = useState(false);

  /** A fetched table becomes current and is mirrored; the fetch has already recorded it. */
  const adoptFetchedRates = useCallback(
    (fetched: MetalRates) => {
      setRates(fetched);
      mirrorRates(settings.legacy, fetched);
    },
    [settings],
  );

  /** Stale rates are refreshed in the background when online; otherwise, or on failure, the user is asked. */
  const checkRatesAtStart = useCallback(
    (loaded: MetalRates, profile: BoutiqueProfile) => {
      const { fetchRates, isOnline } = settings;
      const action = startUpRateAction(loaded, isOnline());
      if (action === "ask") setRatesOutdatedOpen(true);
      if (action !== "fetch") return;
      const { code, symbol } = liveRatesCurrency(profile);
      fetchRates(code, symbol).then(
        (result) => (result.success ? adoptFetchedRates(result.rates) : setRatesOutdatedOpen(true)),
        () => setRatesOutdatedOpen(true),
      );
    },
    [settings, adoptFetchedRates],
  );

  /** The root's save of a table set by hand; a database that refuses it is said so. */
  const saveShopRates = useCallback(
    async (next: MetalRates): Promise<boolean> => {
      const { driverSource, legacy } = settings;
      setRates(next);
      let stored = false;
      try {
        stored = await storeShopRates(await driverSource(), next, legacy);
      } catch (error) {
        console.error("Failed to save rates to DB:", error);
      }
      toast(stored ? "Daily spot rates updated." : "Failed to save rates.");
      return stored;
    },
    [settings, toast],
  );

  return {
    rates,
    setRates,
    rateBoardOpen,
    setRateBoardOpen,
    ratesOutdatedOpen,
    setRatesOutdatedOpen,
    checkRatesAtStart,
    adoptFetchedRates,
    saveShopRates,
  };
}
