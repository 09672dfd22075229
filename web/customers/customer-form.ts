// The customer forms' rules apart from their components: how a stored phone splits into dial code
// and number, how an address is read and written, the tax id's label, and the checks a contact
// passes before it is saved.

import type { AddressRecord } from "../engine/doc-format";
import { COUNTRIES, type Country } from "../engine/lookups/countries";
import { lookupPostal } from "../engine/lookups/postal";
import { getPack } from "../engine/packs";
import type { CustomerData } from "../data/customer-repository";

export const DEFAULT_DIAL_CODE = "+91";

/** The dial code of a country, else India's. */
export function dialCodeOf(countryCode: string | null | undefined): string {
  return COUNTRIES.find((entry) => entry.code === countryCode)?.dial ?? DEFAULT_DIAL_CODE;
}

/**
 * A stored phone as dial code and number: the first dial code of the country table the text
 * begins with; when none does, the country's dial code and the whole text as the number.
 */
export function splitPhone(
  stored: string | null | undefined,
  countryCode: string | null | undefined,
): { dial: string; number: string } {
  const text = (stored ?? "").trim();
  const match = COUNTRIES.find((entry) => text.startsWith(entry.dial));
  if (match) return { dial: match.dial, number: text.slice(match.dial.length).trim() };
  return { dial: dialCodeOf(countryCode), number: text };
}

/** The phone as stored: dial code, a blank and the number; null without a number. */
export function joinPhone(dial: string, number: string): string | null {
  const trimmed = number.trim();
  return trimmed === "" ? null : `${dial} ${trimmed}`;
}

/** Options of the dial-code select; the value is the dial code (countries sharing one share it). */
export function dialCodeOptions() {
  const seen = new Set<string>();
  return COUNTRIES.filter((entry) => !seen.has(entry.dial) && seen.add(entry.dial)).map((entry: Country) => ({
    value: entry.dial,
    label: `${entry.dial} (${entry.code})`,
    sublabel: entry.name,
  }));
}

export function countryOptions() {
  return COUNTRIES.map((entry) => ({
    value: entry.code,
    label: `${entry.name} (${entry.code})`,
    badge: entry.dial,
  }));
}

/** The address fields of a form, every one a text. */
export interface AddressFields {
  line1: string;
  line2: string;
  postalCode: string;
  city: string;
  region: string;
}

export const EMPTY_ADDRESS: AddressFields = { line1: "", line2: "", postalCode: "", city: "", region: "" };

const field = (value: unknown) => (typeof value === "string" ? value : value == null ? "" : String(value));

/**
 * A stored address as form fields (and the record's country when it has one): text beginning with
 * "{" is read as an address record; anything else, or a record that does not parse, goes whole
 * into line 1.
 */
export function readAddress(stored: string | null | undefined): { fields: AddressFields; country?: string } {
  const text = stored ?? "";
  if (text.trimStart().startsWith("{")) {
    try {
      const record = JSON.parse(text) as AddressRecord;
      if (record && typeof record === "object") {
        const fields = {
          line1: field(record.line1),
          line2: field(record.line2),
          postalCode: field(record.postalCode),
          city: field(record.city),
          region: field(record.region),
        };
        return record.country ? { fields, country: String(record.country) } : { fields };
      }
    } catch {
      // Read as plain text below.
    }
  }
  return { fields: { ...EMPTY_ADDRESS, line1: text } };
}

/** The fields with a blank city and state filled from the postal code, when it names a place. */
export function withPostalFill(fields: AddressFields, country: string): AddressFields {
  if (fields.postalCode.trim().length < 3) return fields;
  const place = lookupPostal(fields.postalCode, country);
  if (!place) return fields;
  return {
    ...fields,
    city: fields.city.trim() === "" ? place.city : fields.city,
    region: fields.region.trim() === "" ? place.state : fields.region,
  };
}

/** Line 1, line 2, "city, region, postal code", then the country; blank parts left out. */
export function addressText(fields: AddressFields, country: string): string {
  const place = [fields.city, fields.region, fields.postalCode]
    .map((part) => part.trim())
    .filter(Boolean)
    .join(", ");
  return [fields.line1.trim(), fields.line2.trim(), place, country.trim()].filter(Boolean).join("\n");
}

/** An address record of trimmed texts; the optional parts are left out when blank. */
export function addressRecord(fields: AddressFields, country: string): AddressRecord {
  const optional = (value: string) => value.trim() || undefined;
  return {
    line1: fields.line1.trim(),
    ...(optional(fields.line2) ? { line2: fields.line2.trim() } : {}),
    city: fields.city.trim(),
    ...(optional(fields.region) ? { region: fields.region.trim() } : {}),
    ...(optional(fields.postalCode) ? { postalCode: fields.postalCode.trim() } : {}),
    country,
  };
}

/** The profile data stored with the customer, or an empty record when absent or unreadable. */
export function readCustomerData(text: string | null | undefined): CustomerData {
  if (!text) return {};
  try {
    const parsed: unknown = JSON.parse(text);
    return parsed !== null && typeof parsed === "object" && !Array.isArray(parsed)
      ? (parsed as CustomerData)
      : {};
  } catch {
    return {};
  }
}

/** The profile data with the ship-to address set, or removed when there is none; other keys kept. */
export function withShippingAddress(data: CustomerData, shipTo: AddressRecord | null): CustomerData {
  const { shippingAddress: _dropped, ...rest } = data;
  return shipTo ? { ...rest, shippingAddress: shipTo } : rest;
}

/** Profile data with each given key set, or removed when its text is blank; other keys kept. */
export function withProfileTexts(data: CustomerData, texts: Readonly<Record<string, string>>): CustomerData {
  const next: CustomerData = { ...data };
  for (const [key, value] of Object.entries(texts)) {
    if (value.trim() === "") delete next[key];
    else next[key] = value.trim();
  }
  return next;
}

export const TAX_ID_LABELS = {
  editor: { IN: "GSTIN / PAN", AE: "TRN (Tax Reg #)", US: "Tax ID / EIN", other: "VAT / Tax ID" },
  panel: { IN: "Tax ID / GSTIN / PAN", AE: "TRN (Tax Reg #)", other: "Tax ID / VAT" },
} as const;

export function taxIdLabel(country: string, form: keyof typeof TAX_ID_LABELS): string {
  const labels: Readonly<Record<string, string>> = TAX_ID_LABELS[form];
  return labels[country] ?? labels.other;
}

export function taxIdPlaceholder(country: string): string {
  if (country === "IN") return "e.g. 27AAAAA0000A1Z5";
  if (country === "AE") return "e.g. 100XXXXXXXXXXXX";
  return "Optional Tax Identifier";
}

export interface CustomerContact {
  phone: string | null | undefined;
  email: string | null | undefined;
  taxId: string | null | undefined;
  country: string | null | undefined;
}

const PHONE_CHARACTERS = /^[\d\s+\-()]+$/;
// One "@", no blanks, and a domain with at least one dot between non-empty parts.
const EMAIL_SHAPE = /^[^\s@]+@[^\s@.]+(\.[^\s@.]+)+$/;

/** Why the contact cannot be saved (naming the field), or null when it can. */
export function validateCustomerContact({ phone, email, taxId, country }: CustomerContact): string | null {
  const phoneText = phone?.trim() ?? "";
  if (phoneText !== "") {
    if (!PHONE_CHARACTERS.test(phoneText)) {
      return 'Phone Number may hold only digits, blanks, "+", "-" and brackets.';
    }
    const digits = phoneText.replace(/\D/g, "").length;
    if (digits < 6 || digits > 15) return `Phone Number must have 6 to 15 digits (it has ${digits}).`;
  }
  const emailText = email?.trim() ?? "";
  if (emailText !== "" && !EMAIL_SHAPE.test(emailText)) {
    return 'Email Address must be one address such as name@example.com: one "@", a dotted domain, no blanks.';
  }
  const taxText = taxId?.trim().toUpperCase() ?? "";
  if (taxText !== "" && country === "IN") {
    const pack = getPack("IN");
    const patterns = [pack.tax.idPattern, pack.fields.secondaryTaxId?.pattern].filter(
      (pattern): pattern is string => Boolean(pattern),
    );
    if (!patterns.some((pattern) => new RegExp(pattern).test(taxText))) {
      return "Tax ID must be a 15-character GSTIN (e.g. 27AAAAA0000A1Z5) or a 10-character PAN (e.g. ABCDE1234F).";
    }
  }
  return null;
}

/** The question asked before a second customer with the same phone or e-mail is saved. */
export function duplicateQuestion(existingName: string) {
  return {
    title: "Duplicate Contact Detected",
    body: `A customer named "${existingName}" already exists with this phone or email. Do you want to proceed and save anyway?`,
    confirmLabel: "Save Anyway",
    tone: "default",
  };
}
