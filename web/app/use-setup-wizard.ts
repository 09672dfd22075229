import { useCallback, useLayoutEffect, useRef, useState } from "react";
import { seedDemoData } from "../data/demo-data-repository";
import { getDriver } from "../data/get-driver";
import { LegacyStore } from "../data/legacy-store";
import { SETTING_KEYS } from "../data/setting-keys";
import { SettingsRepository } from "../data/settings-repository";
import type { MetalRates } from "../model/metal-rates";
import { setUpShopRates, storeShopRates } from "../rates/shop-rates";
import type { BoutiqueProfile } from "../model/boutique-profile";
import { isOnboardingCompleted } from "../settings/shop-settings";
import { useToast } from "../shell/feedback/ToastProvider";
import { shopCurrency } from "../model/boutique-profile";

export interface SetupWizardState {
  open: boolean;
  /** A re-run (from Settings, or over a shop that already has a name) may be closed. */
  dismissible: boolean;
}

export interface SetupWizardOptions {
  /** The table the shop holds now, kept by the finish when it is in the shop's currency. */
  currentRates: MetalRates;
  saveProfile: (profile: BoutiqueProfile) => Promise<boolean>;
  setRates: (rates: MetalRates) => void;
  reloadData: () => Promise<void>;
  onDemoLoaded: () => void;
}

/** The root's side of the set-up wizard: when it opens, and what follows its finish. */
export function useSetupWizard({
  currentRates,
  saveProfile,
  setRates,
  reloadData,
  onDemoLoaded,
}: SetupWizardOptions) {
  const toast = useToast();
  const heldRates = useRef(currentRates);
  useLayoutEffect(() => {
    heldRates.current = currentRates;
  });
  const [state, setState] = useState<SetupWizardState>({ open: false, dismissible: true });

  /** At start the wizard opens unless the shop was set up here or by the earlier version. */
  const openIfNotSetUp = useCallback(
    async (profile: BoutiqueProfile, legacy: LegacyStore = new LegacyStore()) => {
      const completed = await isOnboardingCompleted(new SettingsRepository(await getDriver()));
      if (completed || legacy.isInitialized()) return;
      setState({ open: true, dismissible: (profile.name ?? "").trim() !== "" });
    },
    [],
  );

  const openForRerun = useCallback(() => setState({ open: true, dismissible: true }), []);
  const close = useCallback(() => setState((now) => ({ ...now, open: false })), []);

  const complete = useCallback(
    async (profile: BoutiqueProfile, loadSampleData: boolean) => {
      const legacy = new LegacyStore();
      await saveProfile(profile);
      const rates = setUpShopRates(heldRates.current, profile);
      setRates(rates);
      const driver = await getDriver();
      await storeShopRates(driver, rates, legacy);
      try {
        await new SettingsRepository(driver).set(SETTING_KEYS.onboardingCompleted, true);
        if (loadSampleData) {
          await seedDemoData(driver, shopCurrency(profile));
          onDemoLoaded();
        }
      } catch (error) {
        console.error("Failed to set onboarding status in DB:", error);
      }
      // The earlier version's "initialised" flag is not set: on its own it reads as that version's
      // data, and the next start would offer to import a shop that never existed.
      setState((now) => ({ ...now, open: false }));
      await reloadData();
      toast("Boutique setup completed! Ready for billing.");
    },
    [saveProfile, setRates, reloadData, onDemoLoaded, toast],
  );

  return { state, openIfNotSetUp, openForRerun, close, complete };
}
