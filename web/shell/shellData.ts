// The shared data the application root loads for every screen, and its writes.
import type { DbDriver } from "../data/driver";
import { LegacyStore } from "../data/legacy-store";
import { SETTING_KEYS } from "../data/setting-keys";
import { SettingsRepository } from "../data/settings-repository";
import type { MetalRates } from "../rates/metal-rates";
import type { BoutiqueProfile } from "../settings/boutique-profile";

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

/**
 * Loads the profile and the rates: the database's settings, else the earlier version's store
 * (which answers the defaults when it holds nothing). Failures reach the caller.
 */
export async function loadShellData(
  driver: DbDriver,
  sink: ShellDataSink,
  _options: LoadOptions,
  legacy: LegacyStore = new LegacyStore(),
): Promise<void> {
  const settings = new SettingsRepository(driver);
  sink.setProfile((await settings.get<BoutiqueProfile>(SETTING_KEYS.boutiqueProfile)) ?? legacy.getProfile());
  sink.setRates((await settings.get<MetalRates>(SETTING_KEYS.metalRates)) ?? legacy.getRates());
}

/**
 * Mirrors the profile to the earlier version's store and writes it to the database; answers
 * whether the database took it, so the caller can say when it did not.
 */
export async function storeProfile(
  driver: DbDriver,
  profile: BoutiqueProfile,
  legacy: LegacyStore = new LegacyStore(),
): Promise<boolean> {
  try {
    legacy.saveProfile(profile);
    await new SettingsRepository(driver).set(SETTING_KEYS.boutiqueProfile, profile);
    return true;
  } catch (error) {
    console.error("Failed to save profile to DB:", error);
    return false;
  }
}
