// The shared data the application root loads for every screen, and its writes.
import type { DbDriver } from "../data/driver";
import { SETTING_KEYS } from "../data/setting-keys";
import { SettingsRepository } from "../data/settings-repository";
import type { SidebarProfile } from "./nav/Sidebar";
import type { SpotRates } from "./nav/spotRate";

export type ShopProfile = SidebarProfile & Record<string, unknown>;
export type ShopRates = SpotRates & Record<string, unknown>;

/** Where loaded values go; each is set as soon as it is read, so a later failure keeps them. */
export interface ShellDataSink {
  setProfile(profile: ShopProfile): void;
  setRates(rates: ShopRates): void;
}

export interface LoadOptions {
  /**
   * The signed-in user and the lock are taken only at start-up and on Retry; a reload after an
   * issued invoice or an import keeps the user who is working.
   */
  atStartUp: boolean;
}

/** Loads the profile and the rates; the caller guards and logs failures. */
export async function loadShellData(
  driver: DbDriver,
  sink: ShellDataSink,
  _options: LoadOptions,
): Promise<void> {
  const settings = new SettingsRepository(driver);
  const profile = await settings.get<ShopProfile>(SETTING_KEYS.boutiqueProfile);
  if (profile) sink.setProfile(profile);
  const rates = await settings.get<ShopRates>(SETTING_KEYS.metalRates);
  if (rates) sink.setRates(rates);
}

/** Stores the profile; answers whether the database took it. */
export async function storeProfile(driver: DbDriver, profile: ShopProfile): Promise<boolean> {
  try {
    await new SettingsRepository(driver).set(SETTING_KEYS.boutiqueProfile, profile);
    return true;
  } catch (error) {
    console.error("Failed to save profile to DB:", error);
    return false;
  }
}
