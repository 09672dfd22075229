// The rules of a counter purchase of old gold: the slip's rows and their exact values, the
// seller's identity, and the checks a slip must pass before any number is taken or row written.

import { roundGrams } from "../engine/weights";
import { currencyDecimals } from "../engine/currencies";
import { mul, ratioOf, roundRatio } from "../engine/decimal";
import { fromMinor, toMinor } from "../engine/money";
import type { PurityCode } from "../engine/purities";
import type { SellerSnapshot } from "../data/scrap-register-repository";
import type { MetalRates } from "../model/metal-rates";

/** Government ID types a seller may show: value and the label the list shows. */
export const SELLER_ID_TYPES = [
  { value: "Aadhaar / National ID", label: "Aadhaar / National ID" },
  { value: "PAN Card", label: "PAN Card" },
  { value: "Passport", label: "Passport" },
  { value: "Driver License", label: "Driver's License" },
  { value: "Voter ID", label: "Voter ID" },
] as const;

export type SellerIdType = (typeof SELLER_ID_TYPES)[number]["value"];

export const SCRAP_PURITIES = [
  "24K",
  "22K",
  "21K",
  "18K",
  "14K",
  "10K",
  "9K",
  "999_SILVER",
  "925_SILVER",
  "PT950",
  "PT900",
] as const satisfies readonly PurityCode[];

export const ASSAY_TESTS = ["Acid test", "XRF", "Electronic tester", "Stated by customer"] as const;

export const SLIP_REFUSALS = {
  noSellerName: "Please enter the seller customer name.",
  noSellerId: "Seller identification is mandatory for scrap gold purchases under compliance policy.",
  noWeightOrValue: "Please enter valid scrap items and weights.",
  notDeclared: "Seller declaration acknowledgement is required.",
  unknownIdType: "Please choose the seller's government ID type from the list.",
  badPan: "PAN must be 5 letters, 4 digits and a letter, e.g. ABCDE1234F.",
  lastRow: "At least one scrap item is required.",
} as const;

export const SLIP_FAILURE = "Failed to issue purchase slip.";

/** One scrap row of the slip as the seller's items are weighed and priced. */
export interface PurchaseSlipItem {
  id: string;
  description: string;
  metalType: string;
  purity: string;
  grossGrams: number;
  impurityDeductionGrams: number;
  ratePerGram: number;
  testMethod: string;
}

/** A row with its computed net weight and value, as the slip's document keeps it. */
export interface PricedSlipItem extends PurchaseSlipItem {
  netGrams: number;
  valuation: number;
  totalValuation: number;
}

export interface SellerDetails {
  name: string;
  phone: string;
  address: string;
  idType: string;
  idNumber: string;
}

export interface PurchaseSlipInput {
  seller: SellerDetails;
  items: readonly PurchaseSlipItem[];
  declared: boolean;
}

/** The current table's rate for a purity, else its 22K rate, else 0. */
export function rateForPurity(rates: MetalRates | null | undefined, purity: string): number {
  const table = (rates?.rates ?? {}) as Record<string, number | undefined>;
  const rate = table[purity] || table["22K"] || 0;
  return Number.isFinite(rate) ? rate : 0;
}

/** A new row: the first one of a slip, or one added to it. */
export function newSlipItem(
  rates: MetalRates | null | undefined,
  options: { added?: boolean; nowMs?: number; suffix?: string } = {},
): PurchaseSlipItem {
  const stamp = Math.trunc(options.nowMs ?? Date.now());
  return {
    id: options.added ? `it_${stamp}_${options.suffix ?? ""}` : `it_${stamp}`,
    description: options.added ? "Old Jewellery Scrap" : "Old Gold Scrap",
    metalType: "Gold",
    purity: "22K",
    grossGrams: 0,
    impurityDeductionGrams: 0,
    ratePerGram: rateForPurity(rates, "22K"),
    testMethod: "Acid test",
  };
}

function nonNegative(value: number): number {
  return Number.isFinite(value) && value > 0 ? value : 0;
}

/** Gross minus deduction to 4 decimals, never below 0. */
export function netGramsOf(item: Pick<PurchaseSlipItem, "grossGrams" | "impurityDeductionGrams">): number {
  const net = roundGrams(nonNegative(item.grossGrams) - nonNegative(item.impurityDeductionGrams));
  return net > 0 ? net : 0;
}

/**
 * Net weight times rate, rounded once to the currency's decimals from the exact product: a
 * binary product can sit just under a half (0.5 g at 5.35 is 2.675, not 2.67499...).
 */
export function valuationOf(netGrams: number, ratePerGram: number, currency: string): number {
  return roundRatio(mul(ratioOf(netGrams), ratioOf(nonNegative(ratePerGram))), currencyDecimals(currency));
}

export function priceSlipItem(item: PurchaseSlipItem, currency: string): PricedSlipItem {
  const netGrams = netGramsOf(item);
  const valuation = valuationOf(netGrams, item.ratePerGram, currency);
  return { ...item, netGrams, valuation, totalValuation: valuation };
}

export interface SlipTotals {
  netGrams: number;
  /** The sum of the rows' stored hundredths: the register and the slip hold the same figure. */
  payoutMinor: number;
  payout: number;
}

export function slipTotals(items: readonly PricedSlipItem[]): SlipTotals {
  const netGrams = roundGrams(items.reduce((sum, item) => sum + item.netGrams, 0));
  const payoutMinor = items.reduce((sum, item) => sum + toMinor(item.valuation), 0);
  return { netGrams, payoutMinor, payout: fromMinor(payoutMinor) };
}

/** How an ID number is kept: upper case, surrounding blanks dropped. */
export function normaliseIdNumber(idNumber: string): string {
  return idNumber.trim().toUpperCase();
}

const PAN_FORM = /^[A-Z]{5}[0-9]{4}[A-Z]$/;

function isSellerIdType(value: string): value is SellerIdType {
  return SELLER_ID_TYPES.some((type) => type.value === value);
}

/** A number of nothing but blanks and punctuation names no document. */
function hasIdCharacters(idNumber: string): boolean {
  return /[\p{L}\p{N}]/u.test(idNumber);
}

/**
 * Why the slip may not be issued, or null. The four counter checks run in the order the
 * staff meet them; the ID's type and form are checked with the second.
 */
export function slipRefusal(
  slip: PurchaseSlipInput,
  priced: readonly PricedSlipItem[],
  requireId: boolean,
): string | null {
  const { seller } = slip;
  if (!seller.name.trim()) return SLIP_REFUSALS.noSellerName;
  const idNumber = normaliseIdNumber(seller.idNumber);
  const hasId = hasIdCharacters(idNumber);
  if (requireId && !hasId) return SLIP_REFUSALS.noSellerId;
  if (hasId && !isSellerIdType(seller.idType)) return SLIP_REFUSALS.unknownIdType;
  if (hasId && seller.idType === "PAN Card" && !PAN_FORM.test(idNumber)) return SLIP_REFUSALS.badPan;
  const totals = slipTotals(priced);
  if (!(totals.netGrams > 0) || !(totals.payoutMinor > 0)) return SLIP_REFUSALS.noWeightOrValue;
  if (!slip.declared) return SLIP_REFUSALS.notDeclared;
  return null;
}

/** What the register keeps of the seller (sealed): the ID only when one was given. */
export function sellerSnapshotOf(seller: SellerDetails): SellerSnapshot {
  const snapshot: SellerSnapshot = {
    name: seller.name.trim(),
    phone: seller.phone.trim(),
    address: seller.address.trim(),
  };
  const idNumber = normaliseIdNumber(seller.idNumber);
  if (hasIdCharacters(idNumber)) snapshot.taxId = `${seller.idType}: ${idNumber}`;
  return snapshot;
}

/** What the slip's document shows of the seller: never the ID. */
export function sellerContactOf(seller: SellerDetails): { name: string; phone: string; address: string } {
  return { name: seller.name.trim(), phone: seller.phone.trim(), address: seller.address.trim() };
}

/** The declaration the seller acknowledges before being paid. */
export function sellerDeclaration(shopName: string): string {
  return (
    "I hereby declare that I am the legal and rightful owner of the precious metal items described above, " +
    "that they are not pledged, encumbered, or stolen, and I have full lawful authority to sell them to " +
    `${shopName} at the agreed valuation.`
  );
}
