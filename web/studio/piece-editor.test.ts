import { describe, expect, it } from "vitest";
import { getPack } from "../engine/packs";
import { priceLine } from "../engine/pricing";
import type { MetalRates } from "../model/metal-rates";
import {
  type PieceContext,
  type PieceForm,
  asksBeforeClosing,
  formForAnother,
  pieceFormFor,
  pricePieceForm,
  rateInUse,
  savedPiece,
  taxEstimate,
} from "./piece-editor";

const RATES: MetalRates = {
  unit: "g",
  currency: "₹",
  lastUpdated: "2026-05-05T00:00:00.000Z",
  rates: { "18K": 6000, "22K": 7000 },
};
const NEW: PieceContext = { initialItem: null, rates: RATES, countryCode: "IN", currency: "INR" };

const ringForm = (changes: Partial<PieceForm> = {}): PieceForm => ({
  ...pieceFormFor(NEW),
  description: "Ring",
  grossGrams: "5",
  stoneDeductionGrams: "0.25",
  makingRate: "500",
  wastagePercent: "8",
  ...changes,
});

describe("pricing the piece as typed", () => {
  it("prices the 18K ring of the worked example with its tax estimate", () => {
    const line = pricePieceForm(ringForm(), NEW);
    expect(line).toMatchObject({
      netGrams: 4.75,
      metalAmount: 28500,
      makingAmount: 2375,
      wastageAmount: 2280,
      lineBase: 33155,
    });
    expect(taxEstimate(line.lineBase, getPack("IN"))).toEqual({ rate: 3, tax: 994.65, total: 34149.65 });
  });

  it("reprices the edited piece's wastage at 10 %", () => {
    const edited = pricePieceForm(ringForm(), NEW);
    const context = { ...NEW, initialItem: edited };
    const line = pricePieceForm({ ...pieceFormFor(context), wastagePercent: "10" }, context);
    expect(line.wastageAmount).toBe(2850);
    expect(line.id).toBe(edited.id);
  });

  it("keeps a stock piece linked and at its fixed price", () => {
    const stockPiece = priceLine({
      id: "l1",
      name: "Bangle",
      stockItemId: "TAG-7",
      pricingMode: "fixed",
      fixedPrice: 125000,
    });
    const context = { ...NEW, initialItem: stockPiece };
    const line = pricePieceForm({ ...pieceFormFor(context), grossGrams: "9", quantity: "3" }, context);
    expect(line).toMatchObject({ stockItemId: "TAG-7", lineBase: 125000, pricingMode: "fixed", qty: 1 });
  });

  it("gives two new pieces different ids", () => {
    expect(savedPiece(ringForm(), NEW).id).not.toBe(savedPiece(ringForm(), NEW).id);
  });

  it.each<[string, Partial<PieceForm>, number]>([
    ["the board's rate of the purity", { purity: "22K" }, 7000],
    ["a custom rate while overriding", { rateOverridden: true, customRate: "6500" }, 6500],
    ["the board's rate while the custom one is empty", { rateOverridden: true, customRate: "" }, 6000],
    ["0 for a purity the board lacks", { purity: "PT950" }, 0],
  ])("uses %s", (_name, changes, rate) => {
    expect(rateInUse(ringForm(changes), RATES)).toBe(rate);
  });

  it.each<[string, Partial<PieceForm>]>([
    ["nothing typed", { grossGrams: "", makingRate: "", wastagePercent: "", quantity: "" }],
    ["text in the numbers", { grossGrams: "abc", makingRate: "1e999", quantity: "x" }],
  ])("stays finite with %s", (_name, changes) => {
    const line = pricePieceForm(ringForm(changes), NEW);
    expect(Number.isFinite(line.lineBase)).toBe(true);
    expect(line.qty).toBe(1);
  });
});

describe("saving and closing", () => {
  it("names a piece without description by purity, metal and category", () => {
    const line = savedPiece(ringForm({ description: " ", purity: "22K", metalType: "silver" }), NEW);
    expect(line.name).toBe("22K SILVER Ring");
  });

  it("keeps the make after adding, and starts afresh after an edit", () => {
    const form = ringForm({
      purity: "22K",
      makingRate: "650",
      stones: [{ id: "g", carats: "1", price: "10" }],
    });
    expect(formForAnother(form, false, NEW)).toMatchObject({
      description: "",
      grossGrams: "",
      stoneDeductionGrams: "",
      stones: [],
      purity: "22K",
      makingRate: "650",
    });
    expect(formForAnother(form, true, NEW)).toEqual(pieceFormFor(NEW));
  });

  it.each<[string, Partial<PieceForm>, boolean]>([
    ["only the category changed", { category: "Chain" }, false],
    ["a description typed", { description: "Ring" }, true],
    ["a weight typed", { grossGrams: "2" }, true],
    ["the purity changed on a blank piece", { purity: "22K" }, false],
  ])("asks before closing a new piece with %s: %s", (_name, changes, asks) => {
    const opened = pieceFormFor(NEW);
    expect(asksBeforeClosing({ ...opened, ...changes }, opened)).toBe(asks);
  });

  it.each([
    ["IN", "7113"],
    ["US", "711319"],
  ])("starts a new piece of pack %s with HS code %s", (countryCode, hsCode) => {
    expect(pieceFormFor({ ...NEW, countryCode }).hsCode).toBe(hsCode);
  });
});
