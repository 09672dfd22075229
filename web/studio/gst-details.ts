// The rules of the bill's GST details: the invoice kind that follows the buyer's GSTIN, the
// intra- or inter-state wording, the states offered as place of supply and the switch to a bill of
// supply, which sets every piece exempt.

import { validateGstin } from "../engine/gstin";
import type { CountryPack } from "../engine/packs";
import type { PricedLine } from "../engine/pricing";
import { type StudioGstValues, GST_STATE_CODES } from "./studio-settings";

export const MAX_CUSTOM_FIELDS = 6;

/** The kind and place of supply as the buyer's tax id sets them, with the automatic flag. */
export interface InvoiceKindState {
  invoiceKind: StudioGstValues["invoiceKind"];
  placeOfSupply: string;
  automatic: boolean;
}

/**
 * A buyer's 15-character tax id makes the bill B2B (automatic again) and moves the place of
 * supply to its state; anything else leaves an automatic kind at B2C. On an Indian bill a
 * GSTIN failing its check counts as no GSTIN: it neither makes the bill B2B nor moves its state.
 */
export function automaticInvoiceKind(
  state: InvoiceKindState,
  taxId: string,
  packCode: string,
): InvoiceKindState {
  const text = taxId.trim();
  const gstin = text.length === 15 && (packCode !== "IN" || validateGstin(text).valid);
  if (gstin) {
    return {
      invoiceKind: "B2B",
      automatic: true,
      placeOfSupply: /^\d{2}/.test(text) ? text.slice(0, 2) : state.placeOfSupply,
    };
  }
  return state.automatic ? { ...state, invoiceKind: "B2C" } : state;
}

/** The error to show for a buyer's GSTIN-length tax id on an Indian bill, else null. */
export function buyerGstinError(taxId: string, packCode: string): string | null {
  const text = taxId.trim();
  if (packCode !== "IN" || text.length !== 15) return null;
  return validateGstin(text).error;
}

/** The wording of the supply type; packs without one read as a local sale. */
export function supplyWording(supplyType: "intra" | "inter" | undefined): {
  summary: "Inter-State" | "Intra-State";
  detail: string;
} {
  return supplyType === "inter"
    ? { summary: "Inter-State", detail: "Inter-State (IGST)" }
    : { summary: "Intra-State", detail: "Intra-State (CGST + SGST)" };
}

/** The states offered as place of supply: the pack's regions, else the short Indian list. */
export function placeOptions(pack: CountryPack): { value: string; label: string }[] {
  const regions = pack.address.regions?.length ? pack.address.regions : GST_STATE_CODES;
  return regions.map((region) => ({ value: region.code, label: `${region.name} (${region.code})` }));
}

/** Whether the GST panel shows: the Indian pack, or any pack whose tax is named GST. */
export function showsGstPanel(pack: CountryPack): boolean {
  return pack.code === "IN" || pack.tax.name === "GST";
}

/** A piece that a bill of supply would have to make exempt (no treatment counts as standard). */
export function needsExemption(items: readonly PricedLine[]): boolean {
  return items.some((line) => (line.taxTreatment ?? "standard") !== "exempt");
}

/** Every piece made exempt, as one change of the list. */
export function exemptItems(items: readonly PricedLine[]): PricedLine[] {
  return items.map((line) => ({ ...line, taxTreatment: "exempt" }));
}

export const BILL_OF_SUPPLY_QUESTION = {
  title: "Switch to Bill of Supply?",
  body:
    "Bill of Supply is for composition dealers or fully exempt supplies. All item tax treatments will be " +
    "set to Exempt, and taxes will not be collected on this bill. Do you want to proceed?",
  confirmLabel: "Switch to Bill of Supply",
  tone: "default",
} as const;
