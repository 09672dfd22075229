// What the set-up wizard holds while it is open, and the pure rules over it: start values, the
// pack choice, the draft, the checks of each step and the profile the finish stores.

import { getCurrency } from "../engine/currencies";
import { COUNTRIES } from "../engine/lookups/countries";
import { getPack, type CountryPack } from "../engine/packs";
import type { BoutiqueProfile, PriceMode, ProfileWeightUnit } from "../model/boutique-profile";
import type { OnboardingDraft } from "./shop-settings";

export const SETUP_WIZARD_STEPS = [
  "Region & Market",
  "Business Identity",
  "Tax & Compliance",
  "Branding & Aesthetics",
  "Billing Preferences",
  "Security & Launch",
] as const;

export const WIZARD_STEP_COUNT = SETUP_WIZARD_STEPS.length;

export const DEFAULT_SHOP_NAME = "Orvelline Boutique";
const DEFAULT_INVOICE_PREFIX = "INV-";
const DEFAULT_HS_CODE = "7113.19";
const DEFAULT_INDIA_STATE = "27";
const DEFAULT_DIAL_CODE = "+91";

export type DateFormatChoice = "YYYY-MM-DD" | "DD/MM/YYYY" | "MM/DD/YYYY";

export interface WizardValues {
  packCode: string;
  name: string;
  proprietorName: string;
  tagline: string;
  /** The number as typed, without the dial code. */
  phone: string;
  dialCode: string;
  email: string;
  website: string;
  line1: string;
  line2: string;
  city: string;
  postalCode: string;
  /** The GST state code (India); the address's region. */
  state: string;
  isRegisteredForTax: boolean;
  taxId: string;
  secondaryTaxId: string;
  priceMode: PriceMode;
  tradeInReducesTaxableBase: boolean;
  logoUrl: string;
  signatureUrl: string;
  billStyle: string;
  accentColor: string;
  currency: string;
  weightUnit: ProfileWeightUnit;
  paperSize: "A4" | "Letter";
  dateFormat: DateFormatChoice;
  invoicePrefix: string;
  nextInvoiceNumber: number;
  terms: string;
  bankName: string;
  accountNumber: string;
  ifscOrSwift: string;
  bankHolderName: string;
}

const PACK_DATE_FORMATS: Readonly<Record<CountryPack["dateFormat"], DateFormatChoice>> = {
  "yyyy-MM-dd": "YYYY-MM-DD",
  "dd/MM/yyyy": "DD/MM/YYYY",
  "MM/dd/yyyy": "MM/DD/YYYY",
};

const PROFILE_WEIGHT_UNITS: readonly ProfileWeightUnit[] = ["g", "oz_t", "dwt", "tola"];

function weightUnitOf(unit: string | undefined): ProfileWeightUnit {
  return PROFILE_WEIGHT_UNITS.includes(unit as ProfileWeightUnit) ? (unit as ProfileWeightUnit) : "g";
}

/** The dial code the country table gives the pack's code, when it has one. */
export function dialCodeOf(packCode: string): string | undefined {
  return COUNTRIES.find((country) => country.code === packCode)?.dial;
}

function isIndia(profile: BoutiqueProfile, pack: CountryPack): boolean {
  return profile.countryCode === "IN" || pack.code === "IN";
}

/**
 * The start values: a first run starts its text fields empty, a re-run from the stored profile.
 * Images, bill style and the pack come from the profile in both modes.
 */
export function initialWizardValues(profile: BoutiqueProfile, firstRun: boolean): WizardValues {
  const pack = getPack(profile.countryCode || "IN");
  const address = typeof profile.address === "object" && profile.address !== null ? profile.address : null;
  const fromProfile = (value: string | undefined) => (firstRun ? "" : (value ?? ""));
  const india = isIndia(profile, pack);
  return {
    packCode: pack.code,
    name: fromProfile(profile.name),
    proprietorName: fromProfile(profile.proprietorName),
    tagline: fromProfile(profile.tagline),
    phone: fromProfile(profile.phone),
    dialCode: dialCodeOf(pack.code) ?? DEFAULT_DIAL_CODE,
    email: fromProfile(profile.email),
    website: fromProfile(profile.website),
    line1: fromProfile(address?.line1),
    line2: fromProfile(address?.line2),
    city: fromProfile(address?.city),
    postalCode: fromProfile(address?.postalCode),
    state: address?.region || DEFAULT_INDIA_STATE,
    isRegisteredForTax: profile.isRegisteredForTax ?? true,
    taxId: fromProfile(profile.taxId || profile.gstin),
    secondaryTaxId: fromProfile(profile.secondaryTaxId),
    priceMode: profile.priceMode ?? pack.tax.priceMode ?? "exclusive",
    tradeInReducesTaxableBase: pack.tax.tradeInReducesTaxableBase,
    logoUrl: profile.logoUrl ?? "",
    signatureUrl: profile.signatureUrl ?? "",
    billStyle: india ? "classic-gst" : "modern-minimal",
    accentColor: india ? "#1E3A8A" : "#B39252",
    currency: profile.currency || pack.currency,
    weightUnit: weightUnitOf(profile.defaultWeightUnit ?? pack.defaultWeightUnit),
    paperSize: profile.paperSize ?? pack.paperSize,
    dateFormat: PACK_DATE_FORMATS[pack.dateFormat] ?? "YYYY-MM-DD",
    invoicePrefix: profile.invoicePrefix || DEFAULT_INVOICE_PREFIX,
    nextInvoiceNumber: profile.nextInvoiceNumber ?? 1,
    terms: profile.termsAndConditions ?? pack.terms,
    bankName: fromProfile(profile.bankName),
    accountNumber: fromProfile(profile.accountNumber),
    ifscOrSwift: fromProfile(profile.ifscOrSwift || profile.bankBranch),
    bankHolderName: fromProfile(profile.bankHolderName),
  };
}

/** Choosing a pack takes its money, weights, paper, dates, pricing and terms; the style stays. */
export function applyPackChoice(values: WizardValues, pack: CountryPack): WizardValues {
  return {
    ...values,
    packCode: pack.code,
    currency: pack.currency,
    weightUnit: weightUnitOf(pack.defaultWeightUnit),
    paperSize: pack.paperSize,
    dateFormat: PACK_DATE_FORMATS[pack.dateFormat] ?? "YYYY-MM-DD",
    priceMode: pack.tax.priceMode,
    tradeInReducesTaxableBase: pack.tax.tradeInReducesTaxableBase,
    terms: pack.terms,
    dialCode: dialCodeOf(pack.code) ?? values.dialCode,
  };
}

/** The draft saved at each "Continue", naming the step about to be entered. */
export function draftOf(values: WizardValues, step: number): OnboardingDraft {
  return {
    step,
    countryCode: values.packCode,
    name: values.name,
    proprietorName: values.proprietorName,
    tagline: values.tagline,
    phone: values.phone,
    email: values.email,
    website: values.website,
    taxId: values.taxId,
    currency: values.currency,
    weightUnit: values.weightUnit,
    more: {
      line1: values.line1,
      line2: values.line2,
      city: values.city,
      postalCode: values.postalCode,
      state: values.state,
      dialCode: values.dialCode,
      isRegisteredForTax: values.isRegisteredForTax,
      secondaryTaxId: values.secondaryTaxId,
      priceMode: values.priceMode,
      tradeInReducesTaxableBase: values.tradeInReducesTaxableBase,
      logoUrl: values.logoUrl,
      signatureUrl: values.signatureUrl,
      billStyle: values.billStyle,
      accentColor: values.accentColor,
      paperSize: values.paperSize,
      dateFormat: values.dateFormat,
      invoicePrefix: values.invoicePrefix,
      terms: values.terms,
      bankName: values.bankName,
      accountNumber: values.accountNumber,
      ifscOrSwift: values.ifscOrSwift,
      bankHolderName: values.bankHolderName,
    },
  };
}

/** A saved draft laid over the start values; a draft without a name is not resumed. */
export function resumeDraft(
  values: WizardValues,
  draft: OnboardingDraft | null,
): { values: WizardValues; step: number } {
  if (!draft || draft.name.trim() === "") return { values, step: 1 };
  let resumed: WizardValues = {
    ...values,
    name: draft.name,
    proprietorName: draft.proprietorName,
    tagline: draft.tagline,
    phone: draft.phone,
    email: draft.email,
    website: draft.website,
    taxId: draft.taxId,
  };
  if (draft.countryCode) {
    const pack = getPack(draft.countryCode);
    resumed = { ...resumed, packCode: pack.code, dialCode: dialCodeOf(pack.code) ?? resumed.dialCode };
  }
  if (draft.currency) resumed.currency = draft.currency;
  if (draft.weightUnit) resumed.weightUnit = weightUnitOf(draft.weightUnit);
  // The rest as it was entered; a field the draft does not hold keeps its start value.
  resumed = { ...resumed, ...(draft.more as Partial<WizardValues> | undefined) };
  return { values: resumed, step: draft.step };
}

/**
 * Whether the tax id may be used: always when the shop is not registered; otherwise it must not
 * be blank and must match the pack's pattern (a pack without one, or a broken one, takes any).
 */
export function isTaxIdValid(values: WizardValues, pack: CountryPack): boolean {
  if (!values.isRegisteredForTax) return true;
  const id = values.taxId.trim();
  if (id === "") return false;
  if (!pack.tax.idPattern) return true;
  try {
    return new RegExp(pack.tax.idPattern).test(id);
  } catch {
    return true;
  }
}

/** What keeps "Continue" from leaving `step`; only emptiness is tested, never the format. */
export function stepProblem(step: number, values: WizardValues, pack: CountryPack): string | null {
  if (step === 2 && values.name.trim() === "") return "Boutique Business Name is required.";
  if (step === 3 && values.isRegisteredForTax && values.taxId.trim() === "") {
    return `Please provide your ${pack.tax.idLabel || "Tax ID"} or toggle tax off.`;
  }
  return null;
}

export const PIN_LENGTH_RULE = "PIN must be 4 to 6 digits.";
export const PIN_MISMATCH = "PIN confirmation does not match.";

/** An empty PIN is allowed (no PIN is set); a typed one must be 4 to 6 digits, confirmed. */
export function wizardPinProblem(pin: string, confirmation: string): string | null {
  const trimmed = pin.trim();
  if (trimmed === "") return null;
  if (!/^[0-9]{4,6}$/.test(trimmed)) return PIN_LENGTH_RULE;
  if (trimmed !== confirmation.trim()) return PIN_MISMATCH;
  return null;
}

/** The stored phone: empty, as typed when it starts with "+", else the dial code and the number. */
export function wizardPhone(values: WizardValues): string {
  const number = values.phone.trim();
  if (number === "") return "";
  return number.startsWith("+") ? number : `${values.dialCode} ${number}`;
}

function optionalText(profile: BoutiqueProfile, field: keyof BoutiqueProfile, value: string): void {
  const trimmed = value.trim();
  const record = profile as Record<string, unknown>;
  if (trimmed === "") delete record[field];
  else record[field] = trimmed;
}

/**
 * The profile the finish stores: `defaultProfile` with the wizard's fields laid over it, so the
 * settings screen's own fields stay. `isPinLockEnabled` is left as it is; the finish decides it.
 */
export function buildWizardProfile(values: WizardValues, defaultProfile: BoutiqueProfile): BoutiqueProfile {
  const pack = getPack(values.packCode);
  const firstCode = pack.tax.codes[0]?.id;
  const currentAddress = typeof defaultProfile.address === "object" ? defaultProfile.address : null;
  const profile: BoutiqueProfile = {
    ...defaultProfile,
    name: values.name.trim() || DEFAULT_SHOP_NAME,
    address: {
      line1: values.line1,
      line2: values.line2,
      city: values.city,
      postalCode: values.postalCode,
      region: pack.code === "IN" ? values.state : (currentAddress?.region ?? ""),
      country: pack.code,
    },
    phone: wizardPhone(values),
    email: values.email.trim(),
    countryCode: pack.code,
    currency: values.currency,
    currencySymbol: getCurrency(values.currency)?.symbol || values.currency,
    taxId: values.taxId.trim(),
    taxName: pack.tax.name,
    taxNumberLabel: pack.tax.idLabel,
    isRegisteredForTax: values.isRegisteredForTax,
    priceMode: values.priceMode,
    defaultHsCode: firstCode ?? DEFAULT_HS_CODE,
    defaultWeightUnit: values.weightUnit,
    defaultTaxCodeId: firstCode ?? "standard",
    paperSize: values.paperSize,
    invoicePrefix: values.invoicePrefix.trim() || DEFAULT_INVOICE_PREFIX,
    nextInvoiceNumber: values.nextInvoiceNumber || 1,
    termsAndConditions: values.terms,
    accentColor: values.accentColor,
  };
  optionalText(profile, "proprietorName", values.proprietorName);
  optionalText(profile, "tagline", values.tagline);
  optionalText(profile, "website", values.website);
  optionalText(profile, "secondaryTaxId", values.secondaryTaxId.toUpperCase());
  optionalText(profile, "logoUrl", values.logoUrl);
  optionalText(profile, "signatureUrl", values.signatureUrl);
  optionalText(profile, "bankName", values.bankName);
  optionalText(profile, "accountNumber", values.accountNumber);
  optionalText(profile, "ifscOrSwift", values.ifscOrSwift.toUpperCase());
  optionalText(profile, "bankHolderName", values.bankHolderName);
  return profile;
}

/**
 * The prefix the wizard gives the INVOICE series: the typed one, in capitals as the series editor
 * keeps it, when it was changed from what the field started with; null leaves the series as it is
 * (so a prefix set since in the series editor is not undone by a re-run that did not touch it).
 */
export function invoiceSeriesPrefix(
  values: Pick<WizardValues, "invoicePrefix">,
  defaultProfile: BoutiqueProfile,
  firstRun: boolean,
): string | null {
  const typed = values.invoicePrefix.trim().toUpperCase();
  const start = initialWizardValues(defaultProfile, firstRun).invoicePrefix.trim().toUpperCase();
  return typed === "" || typed === start ? null : typed;
}

/** Whole days between the pack's last review and `now`; more than 180 earns the notice. */
export function daysSinceReview(pack: CountryPack, now: Date): number {
  const reviewed = Date.parse(`${pack.compliance.reviewedOn}T00:00:00Z`);
  if (Number.isNaN(reviewed)) return 0;
  return Math.floor((now.getTime() - reviewed) / 86_400_000);
}

export const REVIEW_NOTICE_AFTER_DAYS = 180;
