import { type CountryPack, defaultTaxCode } from "./packs";
import {
  DEFAULT_TAX_CODE_KEY,
  type SupplyType,
  type TaxCodeEntry,
  type TaxProfile,
  type TaxProfileMap,
} from "./tax-profile";
import type { PriceMode, TotalsInput } from "./totals";

/**
 * The tax profile of a pack: each code under its id with its label as name, and the
 * pack's default code again under "default" for lines that name no code. A pack
 * without codes taxes at 0 under the pack's tax name, so its bills still show a tax line.
 */
export function buildTaxProfile(pack: CountryPack): TaxProfileMap {
  const profile: Record<string, TaxCodeEntry> = {};
  for (const taxCode of pack.tax.codes) {
    profile[taxCode.id] = { name: taxCode.label, components: taxCode.components.map((c) => ({ ...c })) };
  }
  const fallback = defaultTaxCode(pack);
  profile[DEFAULT_TAX_CODE_KEY] =
    fallback === undefined
      ? { name: pack.tax.name || "Tax", components: [{ name: pack.tax.name || "Tax", rate: 0 }] }
      : { name: fallback.label, components: fallback.components.map((c) => ({ ...c })) };
  return profile;
}

/** The part of the totals input that decides how a document is taxed. */
export type TaxInput = Required<
  Pick<
    TotalsInput,
    | "priceMode"
    | "rounding"
    | "taxProfile"
    | "interIntraSplit"
    | "tradeInReducesTaxableBase"
    | "hideTaxLinesForMargin"
  >
> &
  Pick<TotalsInput, "supplyType">;

export interface TaxInputOptions {
  /** The shop's price mode; the pack's when absent. */
  readonly priceMode?: PriceMode | string | null;
  /** A profile stored with a document (its seller snapshot); the pack's own when absent. */
  readonly taxProfile?: TaxProfile | null;
  /** The shop's trade-in setting; the pack's default when absent. */
  readonly tradeInReducesTaxableBase?: boolean | null;
  /** Round the payable amount to the pack's cash step; off unless asked for, as bills are made today. */
  readonly payableRounding?: boolean;
}

/**
 * Everything `computeTotals` needs to tax a document the way its region does: the
 * profile, the rounding method, the price mode and, for a pack that splits its tax
 * by supply (India), the split and the document's supply type. The invoice studio,
 * credit notes, duplicates and quotation conversions all build their totals from it,
 * so a credit note taxes its lines exactly as the invoice it reverses did.
 */
export function buildTaxInput(
  pack: CountryPack,
  supplyType?: SupplyType | string | null,
  options: TaxInputOptions = {},
): TaxInput {
  const split = pack.tax.interIntraSplit;
  const step = pack.tax.rounding.payableStep;
  const payable = options.payableRounding === true && step !== null && step > 0;
  const input: TaxInput = {
    priceMode:
      options.priceMode === "inclusive" || options.priceMode === "exclusive"
        ? options.priceMode
        : pack.tax.priceMode,
    rounding: payable
      ? { method: pack.tax.rounding.method, enablePayableRounding: true, payableStep: step }
      : { method: pack.tax.rounding.method },
    taxProfile: options.taxProfile ?? buildTaxProfile(pack),
    interIntraSplit: split,
    tradeInReducesTaxableBase: options.tradeInReducesTaxableBase ?? pack.tax.tradeInReducesTaxableBase,
    hideTaxLinesForMargin: pack.tax.hideTaxLinesForMargin,
  };
  // The supply type only matters where the tax splits by it; elsewhere it stays absent.
  return split === null ? input : { ...input, supplyType: supplyType === "inter" ? "inter" : "intra" };
}
