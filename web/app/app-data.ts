// The shared data the application root loads for every screen, and its writes.
import type { DbDriver } from "../data/driver";
import { LegacyStore } from "../data/legacy-store";
import { SETTING_KEYS } from "../data/setting-keys";
import { SettingsRepository } from "../data/settings-repository";
import type { MetalRates } from "../model/metal-rates";
import { liveRatesCurrency, loadShopRates } from "../rates/shop-rates";
import type { BoutiqueProfile } from "../model/boutique-profile";

/** Where loaded values go; each is set as soon as it is read, so a later failure keeps them. */
export interface ShellDataSink {
  setProfile(profile: BoutiqueProfile): void;
  setRates(rates: MetalRates): void;
}

export interface LoadOptions {
  /**
   * The signed-in user and the lock are taken only at start-up and on Retry; a reload after an
   * issued invoice or an import keeps the user who is working.
   */
  atStartUp: boolean;
}

/** What was loaded, for the checks that follow it (stale rates). */
export interface ShellData {
  profile: BoutiqueProfile;
  rates: MetalRates;
}

/**
 * Loads the profile and the rates: the database's settings, else the earlier version's store;
 * without either, the default profile and the built-in rates of the shop's currency. Failures
 * reach the caller.
 */
export async function loadShellData(
  driver: DbDriver,
  sink: ShellDataSink,
  _options: LoadOptions,
  legacy: LegacyStore = new LegacyStore(),
): Promise<ShellData> {
  const settings = new SettingsRepository(driver);
  const profile = (await settings.get<BoutiqueProfile>(SETTING_KEYS.boutiqueProfile)) ?? legacy.getProfile();
  sink.setProfile(profile);
  const rates = await loadShopRates(settings, legacy, liveRatesCurrency(profile).code);
  sink.setRates(rates);
  return { profile, rates };
}

/**
 * Mirrors the profile to the earlier version's store and writes it to the database; answers
 * whether the database took it, so the caller can say when it did not. The database is the
 * master: a mirror that cannot be written (full storage) does not keep the profile from it.
 */
export async function storeProfile(
  driver: DbDriver,
  profile: BoutiqueProfile,
  legacy: LegacyStore = new LegacyStore(),
): Promise<boolean> {
  try {
    legacy.saveProfile(profile);
  } catch (error) {
    console.error("Failed to mirror the profile to browser storage:", error);
  }
  try {
    await new SettingsRepository(driver).set(SETTING_KEYS.boutiqueProfile, profile);
    return true;
  } catch (error) {
    console.error("Failed to save profile to DB:", error);
    return false;
  }
}
