import type { WeightUnit } from "./weights";
import {
  AUSTRALIA_STATES,
  CANADA_PROVINCES,
  INDIA_GST_STATES,
  type Region,
  UAE_EMIRATES,
  US_STATES,
} from "./regions";
import type { InterIntraSplit, TaxComponent } from "./tax-profile";
import type { PriceMode, TaxRoundingMethod } from "./totals";
import type { Numbering } from "./words";

export type PackCode = "IN" | "US" | "CA" | "GB" | "AU" | "AE" | "EU" | "XX";

export type AddressFieldKey = "line1" | "line2" | "city" | "region" | "postalCode" | "country";

export interface AddressField {
  readonly key: AddressFieldKey;
  readonly label: string;
  readonly required: boolean;
}

export interface AddressForm {
  readonly fields: readonly AddressField[];
  readonly regions: readonly Region[] | null;
}

export interface SecondaryTaxId {
  readonly label: string;
  readonly pattern: string;
}

export interface PackFields {
  /** The piece editor offers the 6-character "HUID Hallmark" field. */
  readonly hallmarkId: boolean;
  readonly hsCode: boolean;
  readonly hsCodeLabel?: string;
  readonly secondaryTaxId: SecondaryTaxId | null;
}

export type TaxCodeTreatment = "standard" | "exempt" | "zero_rated";

export interface TaxCode {
  readonly id: string;
  readonly label: string;
  readonly default: boolean;
  /** Absent means "standard". */
  readonly treatment?: TaxCodeTreatment;
  readonly components: readonly TaxComponent[];
}

export interface Jurisdiction {
  readonly code: string;
  readonly name: string;
  readonly components: readonly TaxComponent[];
}

export type TaxScheme = "standard" | "margin" | "exempt_bullion";

export interface TaxModel {
  readonly name: string;
  readonly idLabel: string;
  readonly idPattern: string | null;
  readonly idHint: string;
  readonly idRequiredWhenRegistered: boolean;
  readonly priceMode: PriceMode;
  readonly invoiceTitleRegistered: string;
  readonly invoiceTitleUnregistered: string;
  readonly codes: readonly TaxCode[];
  readonly jurisdictions: readonly Jurisdiction[] | null;
  readonly userEnteredRate: boolean;
  readonly interIntraSplit: InterIntraSplit | null;
  readonly schemes: readonly TaxScheme[];
  readonly tradeInReducesTaxableBase: boolean;
  readonly rounding: { readonly method: TaxRoundingMethod; readonly payableStep: number | null };
  readonly hideTaxLinesForMargin: boolean;
}

export interface PackCompliance {
  /** Cash at or above this amount (major units of the pack currency) shows `cashAlertText`. */
  readonly cashAlertAmount: number | null;
  readonly cashAlertText: string;
  readonly notice: string | null;
  readonly verify: boolean;
  /** When the pack's rules were last reviewed, "YYYY-MM-DD". */
  readonly reviewedOn: string;
}

/** The localisation of one region: money, documents, addresses, tax and compliance. */
export interface CountryPack {
  readonly code: PackCode;
  readonly name: string;
  readonly flag: string;
  readonly currency: string;
  readonly locale: string;
  readonly numbering: Numbering;
  readonly dateFormat: "dd/MM/yyyy" | "MM/dd/yyyy" | "yyyy-MM-dd";
  readonly paperSize: "A4" | "Letter";
  readonly weightUnits: readonly WeightUnit[];
  readonly defaultWeightUnit: WeightUnit;
  readonly address: AddressForm;
  readonly fields: PackFields;
  readonly tax: TaxModel;
  readonly compliance: PackCompliance;
  /** Default terms of sale, numbered lines joined by line breaks. */
  readonly terms: string;
}

const REVIEWED_ON = "2026-10-24";

const FISCAL_DEVICE_NOTICE =
  "countries require certified fiscal cash registers or e-invoicing for retail sales. Orvelline is invoicing software and is not a certified fiscal device. Check your national rules.";

type FieldSpec = readonly [label: string, required: boolean] | null;

function addressForm(
  specs: Readonly<Record<AddressFieldKey, FieldSpec>>,
  regionList: readonly Region[] | null,
): AddressForm {
  const keys: AddressFieldKey[] = ["line1", "line2", "city", "region", "postalCode", "country"];
  const fields = keys.flatMap((key) => {
    const spec = specs[key];
    return spec === null ? [] : [{ key, label: spec[0], required: spec[1] }];
  });
  return { fields, regions: regionList };
}

function code(
  id: string,
  label: string,
  components: readonly TaxComponent[],
  treatment?: TaxCodeTreatment,
  isDefault = false,
): TaxCode {
  return treatment === undefined
    ? { id, label, default: isDefault, components }
    : { id, label, default: isDefault, treatment, components };
}

function defaultCode(id: string, label: string, components: readonly TaxComponent[]): TaxCode {
  return code(id, label, components, undefined, true);
}

function gst(rate: number): TaxComponent {
  return { name: "GST", rate };
}

const PLAIN_FIELDS: PackFields = { hallmarkId: false, hsCode: true, secondaryTaxId: null };

function terms(...lines: string[]): string {
  return lines.join("\n");
}

function compliance(
  cashAlertAmount: number | null,
  cashAlertText: string,
  notice: string | null,
): PackCompliance {
  return { cashAlertAmount, cashAlertText, notice, verify: true, reviewedOn: REVIEWED_ON };
}

const INDIA: CountryPack = {
  code: "IN",
  name: "India",
  flag: "IN",
  currency: "INR",
  locale: "en-IN",
  numbering: "indian",
  dateFormat: "dd/MM/yyyy",
  paperSize: "A4",
  weightUnits: ["g", "tola"],
  defaultWeightUnit: "g",
  address: addressForm(
    {
      line1: ["Shop / Building / Street address", true],
      line2: ["Area / Locality / Landmark", false],
      city: ["City / Town", true],
      region: ["State", true],
      postalCode: ["PIN Code", true],
      country: null,
    },
    INDIA_GST_STATES,
  ),
  fields: {
    hallmarkId: true,
    hsCode: true,
    hsCodeLabel: "HSN",
    secondaryTaxId: { label: "PAN", pattern: "^[A-Z]{5}\\d{4}[A-Z]$" },
  },
  tax: {
    name: "GST",
    idLabel: "GSTIN",
    idPattern: "^\\d{2}[A-Z]{5}\\d{4}[A-Z][1-9A-Z]Z[0-9A-Z]$",
    idHint: "15 characters (e.g. 27AABCU9603R1ZM)",
    idRequiredWhenRegistered: true,
    priceMode: "exclusive",
    invoiceTitleRegistered: "TAX INVOICE",
    invoiceTitleUnregistered: "INVOICE",
    codes: [
      defaultCode("JEWEL_3", "Jewellery 3%", [gst(3)]),
      code("JOBWORK_5", "Job work / making only 5%", [gst(5)]),
      code("EXEMPT", "Exempt", [], "exempt"),
      code("FREE", "Zero-rated", [], "zero_rated"),
    ],
    jurisdictions: null,
    userEnteredRate: false,
    interIntraSplit: {
      intra: [
        { name: "CGST", share: 0.5 },
        { name: "SGST", share: 0.5 },
      ],
      inter: [{ name: "IGST", share: 1 }],
    },
    schemes: ["standard", "exempt_bullion"],
    tradeInReducesTaxableBase: false,
    rounding: { method: "per_line", payableStep: 1 },
    hideTaxLinesForMargin: true,
  },
  compliance: compliance(
    200000,
    "Cash transactions of this size need PAN / may be restricted by law. Check current rules.",
    null,
  ),
  terms: terms(
    "1. Goods once sold will be exchanged or bought back as per current company policy.",
    "2. Gold purity and net weight certified as hallmarked.",
    "3. Stone weights are estimated based on settings unless lab certified.",
    "4. Subject to local jurisdiction.",
  ),
};

const UNITED_STATES: CountryPack = {
  code: "US",
  name: "United States",
  flag: "US",
  currency: "USD",
  locale: "en-US",
  numbering: "international",
  dateFormat: "MM/dd/yyyy",
  paperSize: "Letter",
  weightUnits: ["g", "oz_t", "dwt"],
  defaultWeightUnit: "g",
  address: addressForm(
    {
      line1: ["Street address", true],
      line2: ["Suite / Unit", false],
      city: ["City", true],
      region: ["State", true],
      postalCode: ["ZIP Code", true],
      country: null,
    },
    US_STATES,
  ),
  fields: PLAIN_FIELDS,
  tax: {
    name: "Sales Tax",
    idLabel: "Seller's permit / Tax ID",
    idPattern: null,
    idHint: "Optional state permit number",
    idRequiredWhenRegistered: false,
    priceMode: "exclusive",
    invoiceTitleRegistered: "INVOICE",
    invoiceTitleUnregistered: "INVOICE",
    codes: [
      defaultCode("STD", "Sales Tax 8%", [{ name: "Sales Tax", rate: 8 }]),
      code("EXEMPT", "Exempt / Resale", [], "exempt"),
      code("ZERO", "Zero-rated", [], "zero_rated"),
    ],
    jurisdictions: null,
    userEnteredRate: true,
    interIntraSplit: null,
    schemes: ["standard", "exempt_bullion"],
    tradeInReducesTaxableBase: false,
    rounding: { method: "per_invoice_by_component", payableStep: null },
    hideTaxLinesForMargin: true,
  },
  compliance: compliance(10000, "Cash over $10,000 may require IRS Form 8300. Collect ID.", null),
  terms: terms(
    "1. All fine jewelry sales are final after 14 days.",
    "2. Gemstone carat weights are approximate within standard industry tolerances unless certified by GIA/IGI.",
    "3. Custom, sized, or engraved pieces are non-refundable.",
  ),
};

function hst(rate: number): TaxComponent[] {
  return [{ name: "HST", rate }];
}

function gstPlus(name: string, rate: number): TaxComponent[] {
  return [gst(5), { name, rate }];
}

const CANADA: CountryPack = {
  code: "CA",
  name: "Canada",
  flag: "CA",
  currency: "CAD",
  locale: "en-CA",
  numbering: "international",
  dateFormat: "yyyy-MM-dd",
  paperSize: "Letter",
  weightUnits: ["g", "oz_t", "dwt"],
  defaultWeightUnit: "g",
  address: addressForm(
    {
      line1: ["Street address", true],
      line2: ["Suite / Apt", false],
      city: ["City", true],
      region: ["Province / Territory", true],
      postalCode: ["Postal Code", true],
      country: null,
    },
    CANADA_PROVINCES,
  ),
  fields: PLAIN_FIELDS,
  tax: {
    name: "GST/HST",
    idLabel: "GST/HST number (BN)",
    idPattern: "^\\d{9}(RT\\d{4})?$",
    idHint: "9 digits followed by optional RT0001",
    idRequiredWhenRegistered: true,
    priceMode: "exclusive",
    invoiceTitleRegistered: "TAX INVOICE",
    invoiceTitleUnregistered: "INVOICE",
    codes: [
      defaultCode("JURISDICTION", "By Province / Territory", hst(13)),
      // Zero-rated despite its id: the code predates the split of exempt and zero-rated supplies.
      code("EXEMPT", "Zero-rated / Exempt", [], "zero_rated"),
    ],
    jurisdictions: [
      { code: "ON", name: "Ontario", components: hst(13) },
      { code: "NB", name: "New Brunswick", components: hst(15) },
      { code: "NL", name: "Newfoundland and Labrador", components: hst(15) },
      { code: "PE", name: "Prince Edward Island", components: hst(15) },
      { code: "NS", name: "Nova Scotia", components: hst(14) },
      { code: "QC", name: "Quebec", components: gstPlus("QST", 9.975) },
      { code: "BC", name: "British Columbia", components: gstPlus("PST", 7) },
      { code: "SK", name: "Saskatchewan", components: gstPlus("PST", 6) },
      { code: "MB", name: "Manitoba", components: gstPlus("RST", 7) },
      { code: "AB", name: "Alberta", components: [gst(5)] },
      { code: "YT", name: "Yukon", components: [gst(5)] },
      { code: "NT", name: "Northwest Territories", components: [gst(5)] },
      { code: "NU", name: "Nunavut", components: [gst(5)] },
    ],
    userEnteredRate: false,
    interIntraSplit: null,
    schemes: ["standard", "exempt_bullion"],
    tradeInReducesTaxableBase: false,
    rounding: { method: "per_invoice_by_component", payableStep: null },
    hideTaxLinesForMargin: true,
  },
  compliance: compliance(
    10000,
    "Cash of CAD 10,000 or more may trigger reporting duties. Check FINTRAC rules.",
    null,
  ),
  terms: terms(
    "1. 30-day exchange privilege with original receipt.",
    "2. Certified appraisal available upon request.",
    "3. Custom commissions require a 50% non-refundable deposit.",
  ),
};

const UNITED_KINGDOM: CountryPack = {
  code: "GB",
  name: "United Kingdom",
  flag: "GB",
  currency: "GBP",
  locale: "en-GB",
  numbering: "international",
  dateFormat: "dd/MM/yyyy",
  paperSize: "A4",
  weightUnits: ["g", "oz_t", "dwt"],
  defaultWeightUnit: "g",
  address: addressForm(
    {
      line1: ["Address line 1", true],
      line2: ["Address line 2", false],
      city: ["Town / City", true],
      region: ["County", false],
      postalCode: ["Postcode", true],
      country: null,
    },
    null,
  ),
  fields: PLAIN_FIELDS,
  tax: {
    name: "VAT",
    idLabel: "VAT number",
    idPattern: "^(GB)?\\d{9}(\\d{3})?$",
    idHint: "9 digits or 12 digits (with optional GB prefix)",
    idRequiredWhenRegistered: true,
    priceMode: "inclusive",
    invoiceTitleRegistered: "VAT INVOICE",
    invoiceTitleUnregistered: "INVOICE",
    codes: [
      defaultCode("STD_20", "Standard VAT 20%", [{ name: "VAT", rate: 20 }]),
      code("ZERO", "Zero-rated 0%", [], "zero_rated"),
      code("EXEMPT", "Exempt / Investment gold", [], "exempt"),
    ],
    jurisdictions: null,
    userEnteredRate: false,
    interIntraSplit: null,
    schemes: ["standard", "margin", "exempt_bullion"],
    tradeInReducesTaxableBase: false,
    rounding: { method: "per_invoice_by_component", payableStep: null },
    hideTaxLinesForMargin: true,
  },
  compliance: compliance(
    10000,
    "Cash transactions of £10,000 or more require High Value Dealer (HVD) anti-money laundering registration with HMRC.",
    null,
  ),
  terms: terms(
    "1. All precious metal jewellery is hallmarked in accordance with the UK Hallmarking Act 1973.",
    "2. Items may be exchanged within 14 days of purchase in original, unworn condition.",
    "3. Bespoke and altered items are non-refundable.",
  ),
};

const AUSTRALIA: CountryPack = {
  code: "AU",
  name: "Australia",
  flag: "AU",
  currency: "AUD",
  locale: "en-AU",
  numbering: "international",
  dateFormat: "dd/MM/yyyy",
  paperSize: "A4",
  weightUnits: ["g", "oz_t", "dwt"],
  defaultWeightUnit: "g",
  address: addressForm(
    {
      line1: ["Street address", true],
      line2: ["Suite / Unit", false],
      city: ["Suburb / City", true],
      region: ["State / Territory", true],
      postalCode: ["Postcode", true],
      country: null,
    },
    AUSTRALIA_STATES,
  ),
  fields: PLAIN_FIELDS,
  tax: {
    name: "GST",
    idLabel: "ABN",
    idPattern: "^\\d{11}$",
    idHint: "11 digits",
    idRequiredWhenRegistered: true,
    priceMode: "inclusive",
    invoiceTitleRegistered: "TAX INVOICE",
    invoiceTitleUnregistered: "INVOICE",
    codes: [
      defaultCode("STD", "GST 10%", [gst(10)]),
      code("FREE", "GST-free", [], "zero_rated"),
      code("EXEMPT", "Input taxed / Exempt", [], "exempt"),
    ],
    jurisdictions: null,
    userEnteredRate: false,
    interIntraSplit: null,
    schemes: ["standard", "margin", "exempt_bullion"],
    tradeInReducesTaxableBase: false,
    rounding: { method: "per_invoice_by_component", payableStep: 0.05 },
    hideTaxLinesForMargin: true,
  },
  compliance: compliance(10000, "Cash of AUD 10,000 or more may need a report. Check AUSTRAC rules.", null),
  terms: terms(
    "1. 14-day exchange guarantee with tax invoice.",
    "2. Diamonds and precious gems certified as graded under standard 10x magnification.",
    "3. Custom remakes and special orders are non-refundable.",
  ),
};

const UNITED_ARAB_EMIRATES: CountryPack = {
  code: "AE",
  name: "United Arab Emirates",
  flag: "AE",
  currency: "AED",
  locale: "en-AE",
  numbering: "international",
  dateFormat: "dd/MM/yyyy",
  paperSize: "A4",
  weightUnits: ["g", "oz_t", "tola"],
  defaultWeightUnit: "g",
  address: addressForm(
    {
      line1: ["Shop / Building / Street address", true],
      line2: ["Gold Souk / Mall / Unit no.", false],
      city: ["City", true],
      region: ["Emirate", true],
      postalCode: ["P.O. Box", false],
      country: null,
    },
    UAE_EMIRATES,
  ),
  fields: PLAIN_FIELDS,
  tax: {
    name: "VAT",
    idLabel: "TRN",
    idPattern: "^\\d{15}$",
    idHint: "15 digits (e.g. 100294812345003)",
    idRequiredWhenRegistered: true,
    priceMode: "inclusive",
    invoiceTitleRegistered: "TAX INVOICE",
    invoiceTitleUnregistered: "INVOICE",
    codes: [
      defaultCode("STD_5", "Standard VAT 5%", [{ name: "VAT", rate: 5 }]),
      code("BULLION_ZERO", "Investment bullion 0% (verify)", [], "zero_rated"),
      code("EXEMPT", "Exempt", [], "exempt"),
    ],
    jurisdictions: null,
    userEnteredRate: false,
    interIntraSplit: null,
    schemes: ["standard", "exempt_bullion"],
    tradeInReducesTaxableBase: false,
    rounding: { method: "per_invoice_by_component", payableStep: null },
    hideTaxLinesForMargin: true,
  },
  compliance: compliance(
    55000,
    "Cash transactions of AED 55,000 or above require Customer Due Diligence (CDD) under UAE Ministry of Economy GoAML regulations.",
    null,
  ),
  terms: terms(
    "1. Gold and jewellery purity tested and verified.",
    "2. Gold bullion exchange based on daily spot market prices.",
    "3. Return or exchange within 7 days in original condition.",
  ),
};

const EUROPEAN_UNION: CountryPack = {
  code: "EU",
  name: "European Union",
  flag: "EU",
  currency: "EUR",
  locale: "en-IE",
  numbering: "international",
  dateFormat: "dd/MM/yyyy",
  paperSize: "A4",
  weightUnits: ["g", "oz_t"],
  defaultWeightUnit: "g",
  address: addressForm(
    {
      line1: ["Street address", true],
      line2: ["Apartment / Suite", false],
      city: ["City", true],
      region: ["Province / Region", false],
      postalCode: ["Postal Code", true],
      country: ["EU Member Country", true],
    },
    null,
  ),
  fields: PLAIN_FIELDS,
  tax: {
    name: "VAT",
    idLabel: "VAT ID",
    idPattern: "^[A-Z]{2}[0-9A-Z]{8,12}$",
    idHint: "2-letter country code + 8-12 alphanumeric characters",
    idRequiredWhenRegistered: true,
    priceMode: "inclusive",
    invoiceTitleRegistered: "VAT INVOICE",
    invoiceTitleUnregistered: "INVOICE",
    codes: [
      defaultCode("STD_21", "Standard VAT 21%", [{ name: "VAT", rate: 21 }]),
      code("ZERO", "Zero-rated 0%", [], "zero_rated"),
      code("EXEMPT", "Exempt / Investment gold", [], "exempt"),
    ],
    jurisdictions: null,
    userEnteredRate: true,
    interIntraSplit: null,
    schemes: ["standard", "margin", "exempt_bullion"],
    tradeInReducesTaxableBase: false,
    rounding: { method: "per_invoice_by_component", payableStep: null },
    hideTaxLinesForMargin: true,
  },
  compliance: compliance(
    10000,
    "Cash payments exceeding national legal limits (typically €1,000–€10,000 depending on member state) are restricted by AML laws.",
    `Some EU ${FISCAL_DEVICE_NOTICE}`,
  ),
  terms: terms(
    "1. 14 days right of withdrawal for unworn off-the-shelf items in original packaging.",
    "2. Bespoke jewellery crafted to customer specifications cannot be returned or refunded.",
    "3. Precious metal fineness complies with European hallmarking standards.",
  ),
};

const OTHER_COUNTRY: CountryPack = {
  code: "XX",
  name: "Other Country / Custom",
  flag: "UN",
  currency: "USD",
  locale: "en",
  numbering: "international",
  dateFormat: "yyyy-MM-dd",
  paperSize: "A4",
  weightUnits: ["g", "oz_t", "dwt", "tola"],
  defaultWeightUnit: "g",
  address: addressForm(
    {
      line1: ["Street address", true],
      line2: ["Suite / Unit", false],
      city: ["City", true],
      region: ["State / Province / Region", false],
      postalCode: ["Postal Code", false],
      country: ["Country", true],
    },
    null,
  ),
  fields: PLAIN_FIELDS,
  tax: {
    name: "Tax",
    idLabel: "Tax ID / Registration Number",
    idPattern: null,
    idHint: "Your official business tax registration number",
    idRequiredWhenRegistered: false,
    priceMode: "exclusive",
    invoiceTitleRegistered: "TAX INVOICE",
    invoiceTitleUnregistered: "INVOICE",
    codes: [
      // Rate 0 on purpose: the shop enters its own rate, and until then bills show a tax line of 0.
      defaultCode("STD", "Standard Rate", [{ name: "Tax", rate: 0 }]),
      code("ZERO", "Zero-rated", [], "zero_rated"),
      code("EXEMPT", "Exempt", [], "exempt"),
    ],
    jurisdictions: null,
    userEnteredRate: true,
    interIntraSplit: null,
    schemes: ["standard", "margin", "exempt_bullion"],
    tradeInReducesTaxableBase: false,
    rounding: { method: "per_invoice_by_component", payableStep: null },
    hideTaxLinesForMargin: true,
  },
  compliance: compliance(null, "", `Some ${FISCAL_DEVICE_NOTICE}`),
  terms: terms(
    "1. All fine jewellery sales are final unless agreed in writing.",
    "2. Gemstone and precious metal purities guaranteed as stated.",
    "3. Subject to boutique terms and local applicable commercial regulations.",
  ),
};

function deepFreeze<T>(value: T): T {
  if (value !== null && typeof value === "object" && !Object.isFrozen(value)) {
    Object.freeze(value);
    for (const child of Object.values(value)) deepFreeze(child);
  }
  return value;
}

/** The eight regional packs keyed by code. Constants: shops change their profile, never a pack. */
export const COUNTRY_PACKS: Readonly<Record<PackCode, CountryPack>> = deepFreeze({
  IN: INDIA,
  US: UNITED_STATES,
  CA: CANADA,
  GB: UNITED_KINGDOM,
  AU: AUSTRALIA,
  AE: UNITED_ARAB_EMIRATES,
  EU: EUROPEAN_UNION,
  XX: OTHER_COUNTRY,
});

/** The pack that stands in for every unknown region. */
export const FALLBACK_PACK_CODE: PackCode = "XX";

const PACK_ORDER: readonly PackCode[] = ["IN", "US", "CA", "GB", "AU", "AE", "EU", "XX"];

/** The eight packs in the order the pack choice lists them. */
export function listPacks(): CountryPack[] {
  return PACK_ORDER.map((packCode) => COUNTRY_PACKS[packCode]);
}

export function isPackCode(value: unknown): value is PackCode {
  return typeof value === "string" && (PACK_ORDER as readonly string[]).includes(value);
}

/** The pack of a code, matched without regard to case; an unknown or empty code gives "Other Country / Custom". */
export function getPack(packCode?: string | null): CountryPack {
  const key = typeof packCode === "string" ? packCode.trim().toUpperCase() : "";
  return isPackCode(key) ? COUNTRY_PACKS[key] : COUNTRY_PACKS[FALLBACK_PACK_CODE];
}

/** The code a pack marks as its default; every pack has exactly one. */
export function defaultTaxCode(pack: CountryPack): TaxCode | undefined {
  return pack.tax.codes.find((taxCode) => taxCode.default);
}
