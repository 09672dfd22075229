// The tax codes the settings screen lists: the pack's own, then those the user added. Only the
// user's are stored; the pack's rates always come from the pack.

import type { CountryPack } from "../engine/packs";
import type { TaxComponent } from "../engine/tax-profile";

export type TaxTreatment = "standard" | "zero_rated" | "exempt" | "margin";

/** A code as the screen holds it; the pack marks one as its default. */
export interface HeldTaxCode {
  id: string;
  label: string;
  treatment?: TaxTreatment;
  default?: boolean;
  components: TaxComponent[];
}

export const TAX_TREATMENTS: readonly { value: TaxTreatment; label: string }[] = [
  { value: "standard", label: "Standard" },
  { value: "zero_rated", label: "Zero-Rated" },
  { value: "exempt", label: "Exempt" },
  { value: "margin", label: "Margin Scheme" },
];

function isHeldTaxCode(value: unknown): value is HeldTaxCode {
  const code = value as HeldTaxCode;
  return (
    typeof value === "object" &&
    value !== null &&
    typeof code.id === "string" &&
    typeof code.label === "string" &&
    Array.isArray(code.components)
  );
}

function packCodes(pack: CountryPack): HeldTaxCode[] {
  return pack.tax.codes.map((code) => ({
    ...code,
    components: code.components.map((component) => ({ ...component })),
  }));
}

/**
 * The list shown: `current` (the pack's codes when the screen opens), then the stored user codes
 * whose ids, compared with their case, it lacks.
 */
export function heldTaxCodes(
  pack: CountryPack,
  stored: unknown,
  current: readonly HeldTaxCode[] = packCodes(pack),
): HeldTaxCode[] {
  const ids = new Set(current.map((code) => code.id));
  const added = Array.isArray(stored) ? stored.filter(isHeldTaxCode).filter((code) => !ids.has(code.id)) : [];
  return [...current, ...added];
}

/** The codes to store: the held list less the pack's own. */
export function userTaxCodes(pack: CountryPack, held: readonly HeldTaxCode[]): HeldTaxCode[] {
  const ids = new Set(pack.tax.codes.map((code) => code.id));
  return held.filter((code) => !ids.has(code.id));
}

export interface NewTaxCodeForm {
  code: string;
  name: string;
  rate: string;
  treatment: TaxTreatment;
}

export const TAX_CODE_REQUIRED = "Code ID and Name are required.";

/** The code the form describes, or the reason it cannot be added. */
export function newTaxCode(form: NewTaxCodeForm): HeldTaxCode | { error: string } {
  const id = form.code.trim().toLowerCase();
  const label = form.name.trim();
  if (id === "" || label === "") return { error: TAX_CODE_REQUIRED };
  const rate = Number.parseFloat(form.rate);
  return {
    id,
    label,
    treatment: form.treatment,
    components: [{ name: label, rate: Number.isFinite(rate) ? rate : 0 }],
  };
}

/** A rate typed into the table: anything that is not a number counts as 0. */
export function typedRate(text: string): number {
  const rate = Number.parseFloat(text);
  return Number.isFinite(rate) ? rate : 0;
}
