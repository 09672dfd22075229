// The piece editor's form as plain data: opening a piece, the stones, the photos and the record
// a save sends. The drawer only shows this and reports what the user does.

import { roundGrams } from "../engine/weights";
import type { StockItem, StockPieceInput } from "../data/stock-repository";
import { roundTo, toMinor } from "../engine/money";
import type { PurityCode } from "../engine/purities";
import type { MetalRates } from "../model/metal-rates";
import type { PreparedPhoto } from "../shell/photos/process-photo-file";

export type PricingMode = "formula" | "fixed";
import type { MakingMethod } from "../engine/pricing";

export const MAX_PIECE_PHOTOS = 6;
export const DEFAULT_HS_CODE = "7113";

export interface StoneRow {
  id: string;
  type: string;
  pieces: number;
  carat: number;
  cut: string;
  clarity: string;
  color: string;
  ratePerCarat: number;
  amount: number;
}

export interface PieceForm {
  tag: string;
  name: string;
  category: string;
  metal: string;
  purity: string;
  displayUnit: string;
  gross: number;
  stoneDeduction: number;
  pricingMode: PricingMode;
  fixedPrice: number;
  makingMethod: MakingMethod;
  makingRate: number;
  wastage: number;
  stones: StoneRow[];
  certLab: string;
  certNumber: string;
  certDate: string;
  hallmark: string;
  hsCode: string;
  cost: number;
  supplier: string;
  acquiredOn: string;
  location: string;
  notes: string;
}

export function emptyPieceForm(defaultUnit: string, today: string): PieceForm {
  return {
    tag: "",
    name: "",
    category: "Rings",
    metal: "Gold",
    purity: "22K",
    displayUnit: defaultUnit,
    gross: 0,
    stoneDeduction: 0,
    pricingMode: "formula",
    fixedPrice: 0,
    makingMethod: "per_unit",
    makingRate: 0,
    wastage: 0,
    stones: [],
    certLab: "",
    certNumber: "",
    certDate: "",
    hallmark: "",
    hsCode: DEFAULT_HS_CODE,
    cost: 0,
    supplier: "",
    acquiredOn: today,
    location: "",
    notes: "",
  };
}

function parseJson(text: string | null): unknown {
  if (!text) return null;
  try {
    return JSON.parse(text);
  } catch {
    return null;
  }
}

const numberOr = (value: unknown, fallback: number) =>
  typeof value === "number" && Number.isFinite(value) ? value : fallback;
const textOr = (value: unknown, fallback: string) => (typeof value === "string" ? value : fallback);

/** The stored stone list read back into rows; text that is no list gives none. */
export function stonesFromJson(text: string | null): StoneRow[] {
  const parsed = parseJson(text);
  if (!Array.isArray(parsed)) return [];
  return parsed
    .filter((stone): stone is Record<string, unknown> => typeof stone === "object" && stone !== null)
    .map((stone, index) => {
      const carat = numberOr(stone.carat, numberOr(stone.carats, 0));
      const price = numberOr(stone.price, 0);
      const rateFromPrice = price && carat ? roundTo(price / carat, 2) : 0;
      return {
        id: textOr(stone.id, `st_loaded_${index}`),
        type: textOr(stone.type, "Diamond"),
        pieces: numberOr(stone.pieces, numberOr(stone.count, 1)),
        carat,
        cut: textOr(stone.cut, ""),
        clarity: textOr(stone.clarity, ""),
        color: textOr(stone.color, ""),
        ratePerCarat: numberOr(stone.ratePerCarat, rateFromPrice),
        amount: numberOr(stone.amount, price),
      };
    });
}

/** The rows as stored gemstone details. */
export function stonesToJson(rows: readonly StoneRow[]): string | null {
  if (rows.length === 0) return null;
  return JSON.stringify(
    rows.map((row) => {
      const clarityColor = [row.cut, row.clarity, row.color].filter((part) => part.trim()).join(" ");
      return {
        id: row.id,
        type: row.type,
        carats: row.carat,
        count: row.pieces,
        cut: row.cut,
        clarity: row.clarity,
        color: row.color,
        ratePerCarat: row.ratePerCarat,
        price: row.amount,
        ...(clarityColor ? { clarityColor } : {}),
      };
    }),
  );
}

export function newStoneRow(now: number = Date.now(), random: () => number = Math.random): StoneRow {
  const suffix = Array.from({ length: 4 }, () => Math.floor(random() * 36).toString(36)).join("");
  return {
    id: `st_${now}_${suffix}`,
    type: "Diamond",
    pieces: 1,
    carat: 0.1,
    cut: "Round Brilliant",
    clarity: "VS1",
    color: "G",
    ratePerCarat: 0,
    amount: 0,
  };
}

/** A stone row after one field changed: the amount follows carats and rate. */
export function changeStone(row: StoneRow, patch: Partial<Omit<StoneRow, "id" | "amount">>): StoneRow {
  const next = { ...row, ...patch };
  return { ...next, amount: roundTo(next.carat * next.ratePerCarat, 2) };
}

export function netGrams(gross: number, stoneDeduction: number): number {
  return Math.max(0, roundGrams(gross - stoneDeduction));
}

function certificateOf(item: StockItem): { lab: string; number: string; date: string } {
  const parsed = parseJson(item.certificate);
  const cert = typeof parsed === "object" && parsed !== null ? (parsed as Record<string, unknown>) : {};
  return { lab: textOr(cert.lab, ""), number: textOr(cert.number, ""), date: textOr(cert.date, "") };
}

const isMakingMethod = (value: unknown): value is MakingMethod =>
  value === "per_unit" || value === "flat" || value === "percent";

export function pieceFormFromItem(item: StockItem, defaultUnit: string, today: string): PieceForm {
  const cert = certificateOf(item);
  return {
    tag: item.tag,
    name: item.name,
    category: item.category || "Rings",
    metal: item.metal_type || "Gold",
    purity: item.purity || "22K",
    displayUnit: item.display_unit || defaultUnit,
    gross: item.gross_grams ?? 0,
    stoneDeduction: item.stone_deduction_grams ?? 0,
    pricingMode: item.pricing_mode === "fixed" ? "fixed" : "formula",
    fixedPrice: item.fixed_price_minor ? item.fixed_price_minor / 100 : 0,
    makingMethod: isMakingMethod(item.making_method) ? item.making_method : "per_unit",
    makingRate: item.making_rate ?? 0,
    wastage: item.wastage_percent ?? 0,
    stones: stonesFromJson(item.stones),
    certLab: cert.lab,
    certNumber: cert.number,
    certDate: cert.date,
    hallmark: item.hallmark_id ?? "",
    hsCode: item.hs_code || DEFAULT_HS_CODE,
    cost: item.cost_minor ? item.cost_minor / 100 : 0,
    supplier: item.supplier ?? "",
    acquiredOn: item.acquired_on || today,
    location: item.location ?? "",
    notes: item.notes ?? "",
  };
}

/** The shop's rate per gram for a purity, else its 24K rate, else 0. */
export function shopRatePerGram(rates: MetalRates | null | undefined, purity: string): number {
  const table = rates?.rates ?? {};
  return table[purity as PurityCode] ?? table["24K"] ?? 0;
}

/** Why the form cannot be saved, or null. */
export function pieceFormProblem(form: PieceForm): string | null {
  if (!form.name.trim()) return "Please enter an item name.";
  if (!(form.gross > 0)) return "Please enter a valid gross weight.";
  return null;
}

const trimmedOrNull = (text: string) => text.trim() || null;

/**
 * The record a save sends. `photos` is left out unless given: the repository then keeps the
 * stored photos, so a save made before they loaded (or after their load failed) loses none.
 */
export function pieceInputOf(
  form: PieceForm,
  currency: string,
  photos?: readonly PreparedPhoto[],
): StockPieceInput {
  const hasCertificate = [form.certLab, form.certNumber, form.certDate].some((part) => part.trim());
  const input: StockPieceInput = {
    name: form.name.trim(),
    category: form.category,
    metal_type: form.metal,
    purity: form.purity,
    gross_grams: form.gross,
    stone_deduction_grams: form.stoneDeduction,
    net_grams: netGrams(form.gross, form.stoneDeduction),
    display_unit: form.displayUnit,
    cost_minor: form.cost > 0 ? toMinor(form.cost) : null,
    currency,
    pricing_mode: form.pricingMode,
    fixed_price_minor: form.pricingMode === "fixed" && form.fixedPrice > 0 ? toMinor(form.fixedPrice) : null,
    making_method: form.makingMethod,
    making_rate: form.makingRate,
    wastage_percent: form.wastage,
    stones: stonesToJson(form.stones),
    certificate: hasCertificate
      ? JSON.stringify({
          lab: form.certLab.trim(),
          number: form.certNumber.trim(),
          date: form.certDate.trim(),
        })
      : null,
    hallmark_id: trimmedOrNull(form.hallmark),
    hs_code: form.hsCode.trim() || DEFAULT_HS_CODE,
    location: trimmedOrNull(form.location),
    supplier: trimmedOrNull(form.supplier),
    acquired_on: form.acquiredOn || null,
    notes: trimmedOrNull(form.notes),
  };
  if (form.tag.trim()) input.tag = form.tag.trim();
  if (photos) input.photos = photos.map(({ thumb, full }) => ({ thumb, full }));
  return input;
}

/** "Save & Add Another": the piece's own details go, the shop's habits stay. */
export function formForNextPiece(form: PieceForm): PieceForm {
  return {
    ...form,
    tag: "",
    name: "",
    gross: 0,
    stoneDeduction: 0,
    stones: [],
    certLab: "",
    certNumber: "",
    certDate: "",
    hallmark: "",
    fixedPrice: 0,
    cost: 0,
    notes: "",
  };
}

/** Refusal of a photo choice that would pass the limit, or null. */
export function photoChoiceProblem(held: number, chosen: number): string | null {
  return held + chosen > MAX_PIECE_PHOTOS ? "Maximum 6 photos allowed per item." : null;
}

/** The photo at `index` becomes the cover; the others keep their order. */
export function withMainPhoto<T>(photos: readonly T[], index: number): T[] {
  if (index <= 0 || index >= photos.length) return [...photos];
  return [photos[index], ...photos.filter((_, i) => i !== index)];
}
