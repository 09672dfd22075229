// The stored values the settings subsystem owns besides the profile, each read with its own
// fallback: the settings table holds JSON under fixed keys, the web view's local storage a few
// interface preferences.

import { SETTING_KEYS } from "../data/setting-keys";
import type { SettingsRepository } from "../data/settings-repository";

/** Local-storage key: the version the user chose to skip in the update dialog. */
export const SKIP_VERSION_STORAGE_KEY = "orvelline_skip_version";

/** The set-up wizard's progress, saved at each forward step so a first run can resume. */
export interface OnboardingDraft {
  /** The step being entered, 2 to 6. */
  step: number;
  countryCode: string;
  name: string;
  proprietorName: string;
  tagline: string;
  /** The number as typed, without the dial code. */
  phone: string;
  email: string;
  website: string;
  taxId: string;
  currency: string;
  weightUnit: string;
}

const FIRST_RESUMABLE_STEP = 2;
const LAST_STEP = 6;

/** Whether the wizard has been completed; anything but a stored true means not yet. */
export async function isOnboardingCompleted(settings: SettingsRepository): Promise<boolean> {
  return (await settings.get(SETTING_KEYS.onboardingCompleted)) === true;
}

/** Whether the daily update check is on; anything but a stored false counts as on. */
export async function isDailyUpdateCheckOn(settings: SettingsRepository): Promise<boolean> {
  return (await settings.get(SETTING_KEYS.autoCheckUpdatesDaily)) !== false;
}

/** The ISO time of the last update-manifest request, or null when none was made. */
export async function lastUpdateCheckAt(settings: SettingsRepository): Promise<string | null> {
  const value = await settings.get(SETTING_KEYS.lastUpdateCheckAt);
  return typeof value === "string" && value !== "" ? value : null;
}

/** The wizard's saved progress; null when none is saved or it is not a draft of a step 2 to 6. */
export async function readOnboardingDraft(settings: SettingsRepository): Promise<OnboardingDraft | null> {
  const value = await settings.get<Partial<OnboardingDraft>>(SETTING_KEYS.onboardingDraft);
  if (value === null || typeof value !== "object" || Array.isArray(value)) return null;
  const step = value.step;
  if (
    typeof step !== "number" ||
    !Number.isInteger(step) ||
    step < FIRST_RESUMABLE_STEP ||
    step > LAST_STEP
  ) {
    return null;
  }
  const text = (field: keyof OnboardingDraft) =>
    typeof value[field] === "string" ? (value[field] as string) : "";
  return {
    step,
    countryCode: text("countryCode"),
    name: text("name"),
    proprietorName: text("proprietorName"),
    tagline: text("tagline"),
    phone: text("phone"),
    email: text("email"),
    website: text("website"),
    taxId: text("taxId"),
    currency: text("currency"),
    weightUnit: text("weightUnit"),
  };
}
