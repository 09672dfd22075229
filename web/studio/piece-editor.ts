// The piece editor's form and how it becomes a priced line. Numbers are held as typed, so a half
// typed "5." or an emptied field stays in the field, and are read as finite values only when
// the piece is priced.

import { type CountryPack, getPack } from "../engine/packs";
import { type GemstoneDetail, type PricedLine, priceLine } from "../engine/pricing";
import { randomBase36 } from "../model/record-ids";
import type { MetalRates } from "../model/metal-rates";
import { fieldNumber, wholeNumber } from "./studio-numbers";

export const PIECE_CATEGORIES = [
  "Ring",
  "Necklace",
  "Bracelet",
  "Bangle",
  "Earrings",
  "Pendant",
  "Chain",
  "Coin / Bullion",
  "Watch",
  "Bespoke",
] as const;

export const METAL_TYPES = [
  { value: "gold", label: "Gold" },
  { value: "silver", label: "Silver" },
  { value: "platinum", label: "Platinum" },
] as const;

export const MAKING_METHODS = [
  { value: "per_unit", label: "Per Gram" },
  { value: "flat", label: "Flat Fee" },
  { value: "percent", label: "Percent %" },
] as const;

export const TAX_TREATMENTS = [
  { value: "standard", label: "Standard Taxable" },
  { value: "zero_rated", label: "Zero-Rated" },
  { value: "exempt", label: "Exempt" },
  { value: "margin", label: "Margin Scheme (Second Hand)" },
] as const;

/** A stone as the form holds it: the numbers as typed, other keys of a stock stone kept. */
export type StoneForm = Omit<GemstoneDetail, "carats" | "price"> & {
  id: string;
  carats: string;
  price: string;
};

export interface PieceForm {
  description: string;
  category: string;
  quantity: string;
  hsCode: string;
  hallmarkId: string;
  certificateLab: string;
  certificateNumber: string;
  metalType: string;
  purity: string;
  grossGrams: string;
  stoneDeductionGrams: string;
  displayUnit: string;
  rateOverridden: boolean;
  customRate: string;
  makingMethod: string;
  makingRate: string;
  wastagePercent: string;
  stones: StoneForm[];
  itemDiscount: string;
  taxTreatment: string;
  purchaseCost: string;
}

export interface PieceContext {
  /** The piece being edited, or null for a new one. */
  initialItem: PricedLine | null;
  rates: MetalRates;
  countryCode: string;
  currency: string;
}

function numberText(value: number | undefined | null): string {
  return typeof value === "number" && Number.isFinite(value) && value !== 0 ? String(value) : "";
}

export function editorPack(countryCode: string): CountryPack {
  return getPack(countryCode || "US");
}

export function newGemstone(now: number = Date.now()): StoneForm {
  return {
    id: `gem_${now}_${randomBase36(4)}`,
    type: "Diamond",
    carats: "1",
    count: 1,
    clarityColor: "E / VVS1",
    price: "0",
  };
}

function stoneForm(stone: GemstoneDetail, index: number): StoneForm {
  return {
    ...stone,
    id: stone.id ?? `gem_${index}`,
    carats: numberText(stone.carats),
    price: numberText(stone.price),
  };
}

/** The form of a new piece, or of the piece being edited. */
export function pieceFormFor(context: PieceContext): PieceForm {
  const item = context.initialItem;
  const unit = context.rates.unit || "g";
  if (!item) {
    return {
      description: "",
      category: "Ring",
      quantity: "1",
      hsCode: editorPack(context.countryCode).code === "IN" ? "7113" : "711319",
      hallmarkId: "",
      certificateLab: "",
      certificateNumber: "",
      metalType: "gold",
      purity: "18K",
      grossGrams: "",
      stoneDeductionGrams: "",
      displayUnit: unit,
      rateOverridden: false,
      customRate: "",
      makingMethod: "per_unit",
      makingRate: "",
      wastagePercent: "",
      stones: [],
      itemDiscount: "",
      taxTreatment: "standard",
      purchaseCost: "",
    };
  }
  return {
    description: item.name ?? "",
    category: item.category || "Ring",
    quantity: String(item.qty || 1),
    hsCode: item.hsCode || "711319",
    hallmarkId: item.hallmarkId ?? "",
    certificateLab: item.certificate?.lab ?? "",
    certificateNumber: item.certificate?.number ?? "",
    metalType: item.metalType || "gold",
    purity: item.purity || "18K",
    grossGrams: numberText(item.grossGrams),
    stoneDeductionGrams: numberText(item.stoneDeductionGrams),
    displayUnit: item.displayUnit || unit,
    rateOverridden: item.rateOverridden === true,
    customRate: item.rateOverridden ? numberText(item.ratePerGram) : "",
    makingMethod: item.makingMethod || "per_unit",
    makingRate: numberText(item.makingRate),
    wastagePercent: numberText(item.wastagePercent),
    stones: (item.stones ?? []).map(stoneForm),
    itemDiscount: numberText(item.itemDiscount),
    taxTreatment: item.taxTreatment || "standard",
    purchaseCost: numberText(item.purchaseCost),
  };
}

/** The board's rate of a purity, 0 when the board has none. */
export function boardRate(rates: MetalRates, purity: string): number {
  const rate = (rates.rates as Record<string, number | undefined>)[purity];
  return typeof rate === "number" && Number.isFinite(rate) ? rate : 0;
}

/** The rate in use: the custom rate while overriding with one above 0, else the board's. */
export function rateInUse(form: PieceForm, rates: MetalRates): number {
  const custom = fieldNumber(form.customRate);
  return form.rateOverridden && custom > 0 ? custom : boardRate(rates, form.purity);
}

/** The piece priced as the form stands. */
export function pricePieceForm(form: PieceForm, context: PieceContext): PricedLine {
  const item = context.initialItem;
  const number = form.certificateNumber.trim();
  const lab = form.certificateLab.trim();
  const stones: GemstoneDetail[] = form.stones.map((stone) => ({
    ...stone,
    carats: fieldNumber(stone.carats),
    price: fieldNumber(stone.price),
  }));
  return priceLine(
    {
      ...(item ? { id: item.id } : {}),
      name: form.description || "New Piece",
      category: form.category,
      metalType: form.metalType,
      purity: form.purity,
      hsCode: form.hsCode,
      ...(form.hallmarkId ? { hallmarkId: form.hallmarkId } : {}),
      ...(number
        ? { certificate: { ...(lab ? { lab } : {}), number } as { lab: string; number: string } }
        : {}),
      // A tagged piece from stock is one piece: a second one would be sold without its tag.
      qty: item?.stockItemId ? 1 : wholeNumber(form.quantity),
      grossGrams: Math.max(0, fieldNumber(form.grossGrams)),
      stoneDeductionGrams: Math.max(0, fieldNumber(form.stoneDeductionGrams)),
      displayUnit: form.displayUnit,
      ratePerGram: rateInUse(form, context.rates),
      rateOverridden: form.rateOverridden,
      makingMethod: form.makingMethod,
      makingRate: fieldNumber(form.makingRate),
      wastagePercent: fieldNumber(form.wastagePercent),
      stones,
      itemDiscount: fieldNumber(form.itemDiscount),
      taxTreatment: form.taxTreatment,
      purchaseCost: fieldNumber(form.purchaseCost),
      // A piece from stock stays linked to it, at its own price.
      ...(item?.stockItemId ? { stockItemId: item.stockItemId } : {}),
      ...(item?.pricingMode ? { pricingMode: item.pricingMode } : {}),
      ...(item?.fixedPrice !== undefined ? { fixedPrice: item.fixedPrice } : {}),
    },
    { currency: context.currency },
  );
}

/** The line the editor saves: named by its description, else by what it is ("18K GOLD Ring"). */
export function savedPiece(form: PieceForm, context: PieceContext): PricedLine {
  const priced = pricePieceForm(form, context);
  const name = form.description.trim() || `${form.purity} ${form.metalType.toUpperCase()} ${form.category}`;
  return { ...priced, name };
}

/** The form after "Save & add another": a new piece of the same make, or a fresh one after an edit. */
export function formForAnother(form: PieceForm, wasEdit: boolean, context: PieceContext): PieceForm {
  if (wasEdit) return pieceFormFor({ ...context, initialItem: null });
  return { ...form, description: "", grossGrams: "", stoneDeductionGrams: "", stones: [] };
}

function round2(value: number): number {
  return (Math.sign(value) * Math.round(Math.abs(value) * 100 + Number.EPSILON)) / 100;
}

/** The tax estimate of the editor's formula panel; shown only, never stored. */
export function taxEstimate(
  lineBase: number,
  pack: CountryPack,
  benchmark = 0,
): { rate: number; tax: number; total: number } {
  const rate = benchmark > 0 ? benchmark : (pack.tax.codes[0]?.components[0]?.rate ?? 0);
  const tax = round2((lineBase * rate) / 100);
  return { rate, tax, total: round2(lineBase + tax) };
}

/** Whether closing should ask first: the piece's description, weight or purity were changed. */
export function asksBeforeClosing(form: PieceForm, opened: PieceForm): boolean {
  const changed =
    form.description !== opened.description ||
    form.grossGrams !== opened.grossGrams ||
    form.purity !== opened.purity;
  return changed && (form.description.trim() !== "" || fieldNumber(form.grossGrams) > 0);
}
