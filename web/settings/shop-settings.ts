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
  /** What else was typed or chosen; absent in drafts saved before these were kept. */
  more?: OnboardingDraftMore;
}

/** The wizard's other fields, so a resumed first run shows everything entered so far. */
export interface OnboardingDraftMore {
  line1?: string;
  line2?: string;
  city?: string;
  postalCode?: string;
  state?: string;
  dialCode?: string;
  isRegisteredForTax?: boolean;
  secondaryTaxId?: string;
  priceMode?: string;
  tradeInReducesTaxableBase?: boolean;
  logoUrl?: string;
  signatureUrl?: string;
  billStyle?: string;
  accentColor?: string;
  paperSize?: string;
  dateFormat?: string;
  invoicePrefix?: string;
  terms?: string;
  bankName?: string;
  accountNumber?: string;
  ifscOrSwift?: string;
  bankHolderName?: string;
}

const DRAFT_TEXTS = [
  "line1",
  "line2",
  "city",
  "postalCode",
  "state",
  "dialCode",
  "secondaryTaxId",
  "priceMode",
  "logoUrl",
  "signatureUrl",
  "billStyle",
  "accentColor",
  "paperSize",
  "dateFormat",
  "invoicePrefix",
  "terms",
  "bankName",
  "accountNumber",
  "ifscOrSwift",
  "bankHolderName",
] as const;
const DRAFT_FLAGS = ["isRegisteredForTax", "tradeInReducesTaxableBase"] as const;

/** The known fields of a stored `more` that hold the right kind of value; the others are left out. */
function draftMore(value: unknown): OnboardingDraftMore | undefined {
  if (value === null || typeof value !== "object" || Array.isArray(value)) return undefined;
  const stored = value as Record<string, unknown>;
  const kept: Record<string, string | boolean> = {};
  for (const field of DRAFT_TEXTS) {
    if (typeof stored[field] === "string") kept[field] = stored[field];
  }
  for (const field of DRAFT_FLAGS) {
    if (typeof stored[field] === "boolean") kept[field] = stored[field];
  }
  return kept;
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
    ...(value.more === undefined ? {} : { more: draftMore(value.more) }),
  };
}
