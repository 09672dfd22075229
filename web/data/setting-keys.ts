// Every key of the settings table, in one place. Values are JSON; a reader's default applies
// only when the key's row is missing (a stored null or false is a value).

export const SETTING_KEYS = {
  /** `BoutiqueProfile`; missing: the earlier version's stored profile, else the default profile. */
  boutiqueProfile: "boutique_profile",
  /** `MetalRates`; missing: the earlier version's stored rates, else the default rates. */
  metalRates: "metal_rates",
  /** boolean; missing: false. */
  onboardingCompleted: "onboarding_completed",
  /** the set-up wizard's progress, or null; missing: no saved progress. */
  onboardingDraft: "onboardingDraft",
  /** boolean; missing: false. */
  demoMode: "demo_mode",
  /** { hash, salt, iterations } of the owner's recovery code; missing: none. */
  ownerRecoveryCode: "owner_recovery_code",
  /** document kind -> template id; missing: each reader's built-in map. */
  templateDefaults: "templateDefaults",
  /** { b2b, b2c }: template id or null each; missing: both null. */
  templateRules: "templateRules",
  /** `TemplateSettings`; missing: the built-in bill look. */
  templateSettings: "templateSettings",
  /** template id -> { def, savedAt }; missing: no unsaved designer edits. */
  templateDrafts: "templateDrafts",
  /** tax codes added by the user; missing: none. */
  customTaxCodes: "customTaxCodes",
  /** ISO time of the last backup; missing: "" (never). */
  lastBackupTimestamp: "last_backup_timestamp",
  /** boolean; missing: true. */
  autoBackupEnabled: "auto_backup_enabled",
  /** boolean; missing: true (anything but false counts as true). */
  autoCheckUpdatesDaily: "auto_check_updates_daily",
  /** ISO time of the last update-manifest request; missing: never checked. */
  lastUpdateCheckAt: "last_update_check_at",
  /** the last live rate fetch's details; missing: none. */
  liveRatesMetadata: "live_rates_metadata",
  /** percent of the board rate paid for old gold, 1 to 150; missing: 100. */
  buyBackPercent: "buy_back_percent",
  /** boolean; missing: true. */
  requireIdForScrapPurchases: "require_id_for_scrap_purchases",
  /** whole days of the police hold on bought scrap; missing: 0. */
  scrapHoldDays: "scrap_hold_days",
} as const;

export type SettingKey = (typeof SETTING_KEYS)[keyof typeof SETTING_KEYS];

/** The copies dialog's last choice for a document kind: "lastCopies_" followed by the kind. */
export function lastCopiesKey(documentKind: string): string {
  return `lastCopies_${documentKind}`;
}
