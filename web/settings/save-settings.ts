// The settings screen's save: its checks for Indian shops, then the invoice series, the user's
// tax codes and the profile in one transaction, then the mirror in the earlier version's store.

import { getCurrentUser, requirePermission } from "../model/permissions";
import type { DbDriver } from "../data/driver";
import { LegacyStore } from "../data/legacy-store";
import { previewNumberPattern } from "../data/number-patterns";
import { patchedSeries, seriesUpdateStatement, type NumberSeries } from "../data/number-series-repository";
import { SETTING_KEYS } from "../data/setting-keys";
import { settingUpsertStatement } from "../data/settings-repository";
import { isValidIfsc } from "../engine/lookups/banks";
import type { CountryPack } from "../engine/packs";
import type { HeldTaxCode } from "./tax-codes";
import { isValidUpiVpa } from "../engine/upi";
import type { BoutiqueProfile } from "../model/boutique-profile";

export const INVALID_IFSC =
  "Invalid IFSC code format (must be 4 letters, 0, then 6 alphanumeric characters).";
export const INVALID_UPI = "Invalid UPI ID format (must be valid VPA like user@bank).";
export const INVALID_SERIES = "Invalid invoice number series configuration for GST compliance.";

/** What the series editor changes; the next number and the period stay as stored. */
export type SeriesEdits = Pick<NumberSeries, "prefix" | "pattern" | "padding" | "reset_frequency">;

export interface SettingsToSave {
  profile: BoutiqueProfile;
  pack: CountryPack;
  /** The stored series, when it was loaded, and the screen's edits of it. */
  series: { stored: NumberSeries; edits: SeriesEdits } | null;
  /** The user's own tax codes (the pack's are never stored). */
  customTaxCodes: readonly HeldTaxCode[];
}

/** The first rule an Indian shop's settings break, or null; other packs are not checked. */
export function settingsSaveProblem(
  { profile, pack, series }: Pick<SettingsToSave, "profile" | "pack" | "series">,
  now: Date = new Date(),
): string | null {
  if (profile.countryCode !== "IN" && pack.code !== "IN") return null;
  if (profile.ifscOrSwift && !isValidIfsc(profile.ifscOrSwift)) return INVALID_IFSC;
  if (profile.upiId && !isValidUpiVpa(profile.upiId)) return INVALID_UPI;
  if (series) {
    const preview = previewNumberPattern({ ...series.edits, date: now });
    if (!preview.valid) return preview.error || INVALID_SERIES;
  }
  return null;
}

/** A refusal by the save's own checks; nothing was stored. */
export class SettingsRefusal extends Error {}

/**
 * Stores the settings all together or not at all, then mirrors the profile. A failure of the
 * mirror is only logged: the database is the master.
 */
export async function saveSettings(
  toSave: SettingsToSave,
  {
    driver,
    now = new Date(),
    legacy = new LegacyStore(),
  }: { driver: DbDriver; now?: Date; legacy?: LegacyStore },
): Promise<void> {
  requirePermission("manageSettings", getCurrentUser());
  const problem = settingsSaveProblem(toSave, now);
  if (problem) throw new SettingsRefusal(problem);
  const at = now.toISOString();
  const statements = [
    settingUpsertStatement(SETTING_KEYS.customTaxCodes, toSave.customTaxCodes, at),
    settingUpsertStatement(SETTING_KEYS.boutiqueProfile, toSave.profile, at),
  ];
  if (toSave.series) {
    statements.unshift(seriesUpdateStatement(patchedSeries(toSave.series.stored, toSave.series.edits, now)));
  }
  await driver.tx(statements);
  try {
    legacy.saveProfile(toSave.profile);
  } catch (error) {
    console.error("Failed to mirror the profile to browser storage:", error);
  }
}
