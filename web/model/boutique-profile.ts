// The shop's identity and billing preferences: one JSON record, stored whole under the setting
// `boutique_profile` and mirrored into the earlier version's browser store. Every field is
// optional when read: records from older versions lack many, and readers fall back field by field.

import { currencyOrDefault } from "../engine/money";

/** The shop's postal address; `region` is a region code of the pack (GST state code for India). */
export interface ShopAddress {
  line1: string;
  line2: string;
  city: string;
  region: string;
  postalCode: string;
  country: string;
}

export interface ExtraRegistration {
  label: string;
  value: string;
}

export type PriceMode = "exclusive" | "inclusive";
export type ProfileWeightUnit = "g" | "oz_t" | "dwt" | "tola";

export interface BoutiqueProfile {
  name?: string;
  proprietorName?: string;
  tagline?: string;
  /** Older profiles hold the address as one text. */
  address?: ShopAddress | string;
  cityStatePincode?: string;
  /** Postal code of profiles from the earlier version. */
  pinCode?: string;
  phone?: string;
  email?: string;
  website?: string;
  /** The regional pack's code; decides tax model, labels and number rules. */
  countryCode?: string;
  /** ISO code of the billing currency. */
  currency?: string;
  /** Display only; never used as a currency code. */
  currencySymbol?: string;
  taxId?: string;
  /** Older name of `taxId`, kept in step with it. */
  gstin?: string;
  secondaryTaxId?: string;
  pan?: string;
  isRegisteredForTax?: boolean;
  taxRegime?: string;
  taxName?: string;
  taxNumberLabel?: string;
  priceMode?: PriceMode;
  defaultHsCode?: string;
  defaultHsn?: string;
  defaultGstRate?: number;
  defaultTaxCodeId?: string;
  taxSupplyType?: "intra" | "inter";
  defaultWeightUnit?: ProfileWeightUnit;
  paperSize?: "A4" | "Letter";
  invoicePrefix?: string;
  nextInvoiceNumber?: number;
  termsAndConditions?: string;
  logoUrl?: string;
  signatureUrl?: string;
  stampUrl?: string;
  printSignatureOnBills?: boolean;
  accentColor?: string;
  jurisdictionCity?: string;
  extraRegistrations?: ExtraRegistration[];
  markReprintsAsCopy?: boolean;
  showBankDetailsOnInvoice?: boolean;
  showUpiQrOnInvoice?: boolean;
  bankName?: string;
  bankHolderName?: string;
  accountNumber?: string;
  ifscOrSwift?: string;
  bankBranch?: string;
  accountType?: "Current" | "Savings";
  upiId?: string;
  bankNotes?: string;
  /** Older name of `bankNotes`, kept in step with it. */
  bankDetails?: string;
  isPinLockEnabled?: boolean;
  cashAlertAmount?: number;
  cashAlertText?: string;
}

/** The shop's currency, US dollars when the profile names none. */
export function shopCurrency(profile: Pick<BoutiqueProfile, "currency"> | null | undefined): string {
  return currencyOrDefault(profile?.currency);
}

export const DEFAULT_TERMS_AND_CONDITIONS = [
  "1. Goods once sold will be exchanged or bought back as per current company policy.",
  "2. Gold purity and net weight certified as hallmarked.",
  "3. Stone weights are estimated based on settings unless lab certified.",
  "4. Subject to local jurisdiction.",
].join("\n");

/** A new shop: an empty Indian boutique (pack IN, INR, GST, region "27", PIN lock off). */
export const DEFAULT_BOUTIQUE_PROFILE: BoutiqueProfile = {
  name: "",
  proprietorName: "",
  tagline: "",
  address: { line1: "", line2: "", city: "", region: "27", postalCode: "", country: "IN" },
  cityStatePincode: "",
  phone: "",
  email: "",
  taxId: "",
  gstin: "",
  logoUrl: "",
  signatureUrl: "",
  pinCode: "",
  countryCode: "IN",
  currency: "INR",
  currencySymbol: "₹",
  defaultHsCode: "7113.19",
  defaultHsn: "7113.19",
  taxRegime: "india_gst",
  taxName: "GST",
  taxNumberLabel: "GSTIN",
  isPinLockEnabled: false,
  defaultWeightUnit: "g",
  defaultGstRate: 3,
  taxSupplyType: "intra",
  invoicePrefix: "INV-",
  nextInvoiceNumber: 1,
  termsAndConditions: DEFAULT_TERMS_AND_CONDITIONS,
};
