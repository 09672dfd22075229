// How the studio prices the whole bill: the region's tax rules, the shop's state against the
// place of supply, the invoice discount (an amount or a percentage of the pieces) and the credit
// of the old gold taken in exchange. Recomputed on every change, never stored apart from the bill.

import { roundTo } from "../engine/money";
import { type CountryPack, getPack } from "../engine/packs";
import type { PricedLine } from "../engine/pricing";
import { detectSupplyType } from "../engine/supply-type";
import { buildTaxInput } from "../engine/tax-input";
import type { SupplyType } from "../engine/tax-profile";
import { type DocumentTotals, computeTotals } from "../engine/totals";
import { readTradeIn } from "../model/sales-document";
import type { BoutiqueProfile } from "../model/boutique-profile";
import type { InvoiceDraftState } from "./invoice-draft";
import { clampedNumber } from "./studio-numbers";
import { shopCurrency } from "../model/boutique-profile";

/** A percentage discount is held here: a bill cannot be discounted below nothing. */
export const MAX_DISCOUNT_PERCENT = 100;

export function studioPack(profile: Pick<BoutiqueProfile, "countryCode">): CountryPack {
  return getPack(profile.countryCode || "IN");
}

/** The shop's own state: its address's region, else the first two characters of its tax id. */
export function shopStateCode(profile: Pick<BoutiqueProfile, "address" | "taxId" | "gstin">): string {
  const address = profile.address;
  if (address !== null && typeof address === "object" && address.region) return address.region;
  return (profile.taxId || profile.gstin || "").slice(0, 2);
}

/** Intra- or inter-state, for the Indian pack only; other packs have no supply type. */
export function studioSupplyType(
  profile: Pick<BoutiqueProfile, "countryCode" | "address" | "taxId" | "gstin">,
  placeOfSupply: string,
): SupplyType | undefined {
  if (studioPack(profile).code !== "IN") return undefined;
  return detectSupplyType(shopStateCode(profile), placeOfSupply);
}

function pieceBase(line: PricedLine): number {
  return typeof line.lineBase === "number" && Number.isFinite(line.lineBase)
    ? line.lineBase
    : clampedNumber(line.netGrams) * clampedNumber(line.ratePerGram);
}

/** The discount handed to the engine: the amount, or the percentage (held at 100) of the pieces. */
export function requestedDiscount(
  draft: Pick<InvoiceDraftState, "items" | "discountType" | "discountValue">,
): number {
  const value = clampedNumber(draft.discountValue);
  if (draft.discountType !== "percent") return value;
  const sum = draft.items.reduce((total, line) => total + pieceBase(line), 0);
  return roundTo((sum * Math.min(value, MAX_DISCOUNT_PERCENT)) / 100, 2);
}

/** The old gold's credit: every trade-in's valuation, else the single exchange's. */
export function tradeInCredit(draft: Pick<InvoiceDraftState, "tradeIns" | "oldGoldExchange">): number {
  if (draft.tradeIns.length > 0) {
    return draft.tradeIns.reduce((sum, entry) => sum + clampedNumber(readTradeIn(entry).valuation), 0);
  }
  return clampedNumber(draft.oldGoldExchange?.totalValuation);
}

export function studioTotals(
  draft: InvoiceDraftState,
  profile: BoutiqueProfile,
  placeOfSupply: string,
): DocumentTotals {
  const pack = studioPack(profile);
  const taxInput = buildTaxInput(pack, studioSupplyType(profile, placeOfSupply), {
    priceMode: profile.priceMode ?? "exclusive",
  });
  return computeTotals({
    ...taxInput,
    lines: draft.items,
    currency: shopCurrency(profile),
    invoiceDiscount: requestedDiscount(draft),
    tradeInCredit: tradeInCredit(draft),
  });
}
