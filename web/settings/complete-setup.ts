// The set-up wizard's finish, without a window: the owner's PIN, the profile and the wizard's
// settings, the invoice series and the first rate snapshot.

import { getCurrentUser, requirePermission } from "../model/permissions";
import { generateRecoveryCode } from "../vault/recovery-code";
import { pinRemovalStatement, UserRepository } from "../data/user-repository";
import type { DbDriver, StatementInput } from "../data/driver";
import { LegacyStore } from "../data/legacy-store";
import { previewNumberPattern } from "../data/number-patterns";
import {
  type NumberSeries,
  NumberSeriesRepository,
  patchedSeries,
  seriesUpdateStatement,
} from "../data/number-series-repository";
import { openingSnapshotStatement, RateSnapshotRepository } from "../data/rate-snapshot-repository";
import { SETTING_KEYS } from "../data/setting-keys";
import { SettingsRepository, settingUpsertStatement } from "../data/settings-repository";
import type { BoutiqueProfile } from "../model/boutique-profile";
import { INVALID_SERIES } from "./save-settings";
import { wizardPinProblem } from "./setup-wizard-values";

export interface SetupFinish {
  /** The profile built from the wizard's values (`buildWizardProfile`). */
  profile: BoutiqueProfile;
  pin: string;
  pinConfirm: string;
  /** Id of the built-in template chosen as the invoice's bill style. */
  billStyle: string;
  /** Opened from the settings screen (or over a named profile) rather than on a first start. */
  rerun: boolean;
  /** A new prefix for the INVOICE series (`invoiceSeriesPrefix`); absent leaves the series as it is. */
  invoiceSeriesPrefix?: string | null;
}

export interface SetupContext {
  driver: DbDriver;
  now: Date;
  /** The earlier version's store, which mirrors the profile. */
  legacy?: LegacyStore;
}

export interface SetupOutcome {
  profile: BoutiqueProfile;
  /** The owner's new recovery code, to be shown once; present only when a PIN was set. */
  recoveryCode?: string;
}

/** A refusal of the finish that wrote nothing; its message is shown under the PIN fields. */
export class SetupRefusal extends Error {}

async function setOwnerPinIfTyped(
  driver: DbDriver,
  pin: string,
): Promise<{ pinSet: boolean; recoveryCode?: string }> {
  if (pin.trim() === "") return { pinSet: false };
  const users = new UserRepository(driver);
  const owner = await users.getOwner();
  if (!owner) throw new Error("No active Owner account exists to hold the PIN.");
  const recoveryCode = generateRecoveryCode();
  await users.setOwnerPin(owner.id, pin.trim(), recoveryCode, getCurrentUser().id);
  return { pinSet: true, recoveryCode };
}

async function invoiceTemplateDefaults(
  settings: SettingsRepository,
  billStyle: string,
): Promise<Record<string, unknown>> {
  const current = await settings.get<Record<string, unknown>>(SETTING_KEYS.templateDefaults);
  const base = current !== null && typeof current === "object" && !Array.isArray(current) ? current : {};
  return { ...base, invoice: billStyle };
}

/**
 * The INVOICE series (created with its defaults when missing) with the wizard's new prefix, or
 * null when the prefix is kept. An Indian shop's numbers must stay valid tax-invoice numbers, so
 * a prefix that would break them refuses the finish before anything is written.
 */
async function invoiceSeriesChange(
  driver: DbDriver,
  finish: SetupFinish,
  now: Date,
): Promise<NumberSeries | null> {
  const current = await new NumberSeriesRepository(driver).getSeries("INVOICE");
  if (!finish.invoiceSeriesPrefix) return null;
  const next = patchedSeries(current, { prefix: finish.invoiceSeriesPrefix }, now);
  if (finish.profile.countryCode === "IN") {
    const preview = previewNumberPattern({ ...next, date: now });
    if (!preview.valid) throw new Error(preview.error || INVALID_SERIES);
  }
  return next;
}

/**
 * A first run finished without a PIN leaves the terminal unlocked, so a PIN already held by the
 * owner (from an earlier attempt or a restored database) goes with it; a re-run keeps it.
 */
async function ownerPinRemoval(driver: DbDriver, finish: SetupFinish): Promise<StatementInput[]> {
  if (finish.rerun || finish.pin.trim() !== "") return [];
  const owner = await new UserRepository(driver).getOwner();
  return owner ? [pinRemovalStatement(owner.id)] : [];
}

/**
 * Stores what the wizard set up. A first PIN (or a new one) goes in with a new recovery code; in
 * a re-run empty PIN fields keep the owner's PIN and the lock as they are, while a first run
 * without a PIN removes the owner's. The profile and the wizard's settings are written together,
 * with the opening rate snapshot while none exists.
 */
export async function completeSetupWizard(
  finish: SetupFinish,
  { driver, now, legacy = new LegacyStore() }: SetupContext,
): Promise<SetupOutcome> {
  const pinProblem = wizardPinProblem(finish.pin, finish.pinConfirm);
  if (pinProblem) throw new SetupRefusal(pinProblem);
  if (finish.rerun) requirePermission("manageSettings", getCurrentUser());
  const series = await invoiceSeriesChange(driver, finish, now);

  const { pinSet, recoveryCode } = await setOwnerPinIfTyped(driver, finish.pin);
  const keepsLock = finish.rerun && !pinSet;
  const profile: BoutiqueProfile = {
    ...finish.profile,
    isPinLockEnabled: keepsLock ? finish.profile.isPinLockEnabled === true : pinSet,
  };

  const settings = new SettingsRepository(driver);
  const at = now.toISOString();
  const statements: StatementInput[] = [
    ...(await ownerPinRemoval(driver, finish)),
    ...(series ? [seriesUpdateStatement(series)] : []),
    settingUpsertStatement(SETTING_KEYS.boutiqueProfile, profile, at),
    settingUpsertStatement(SETTING_KEYS.onboardingCompleted, true, at),
    settingUpsertStatement(SETTING_KEYS.onboardingDraft, null, at),
    settingUpsertStatement(
      SETTING_KEYS.templateDefaults,
      await invoiceTemplateDefaults(settings, finish.billStyle),
      at,
    ),
  ];
  if ((await new RateSnapshotRepository(driver).count()) === 0)
    statements.push(openingSnapshotStatement(now));
  await driver.tx(statements);

  try {
    legacy.saveProfile(profile);
  } catch (error) {
    // The database is the master; a mirror that cannot be written loses nothing.
    console.error("Failed to mirror the profile to browser storage:", error);
  }
  return recoveryCode === undefined ? { profile } : { profile, recoveryCode };
}
