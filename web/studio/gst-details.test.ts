import { describe, expect, it } from "vitest";
import { getPack } from "../engine/packs";
import type { PricedLine } from "../engine/pricing";
import {
  type InvoiceKindState,
  automaticInvoiceKind,
  buyerGstinError,
  exemptItems,
  needsExemption,
  placeOptions,
  showsGstPanel,
  supplyWording,
} from "./gst-details";

const start: InvoiceKindState = { invoiceKind: "B2C", placeOfSupply: "27", automatic: true };

describe("the automatic invoice kind", () => {
  it.each<[string, InvoiceKindState, string, string, InvoiceKindState]>([
    [
      "a valid GSTIN of state 29",
      start,
      "29AAGCB7383J1Z4",
      "IN",
      { invoiceKind: "B2B", placeOfSupply: "29", automatic: true },
    ],
    [
      "cleared again: B2C, place kept",
      { ...start, invoiceKind: "B2B", placeOfSupply: "29" },
      "",
      "IN",
      { invoiceKind: "B2C", placeOfSupply: "29", automatic: true },
    ],
    ["a wrong check character stays B2C in its state", start, "29AAGCB7383J1Z5", "IN", start],
    [
      "a PAN after B2C was pressed",
      { ...start, automatic: false },
      "AABCU9603R",
      "IN",
      { ...start, automatic: false },
    ],
    [
      "a GSTIN after B2C was pressed is B2B and automatic again",
      { ...start, automatic: false },
      "29AAGCB7383J1Z4",
      "IN",
      { invoiceKind: "B2B", placeOfSupply: "29", automatic: true },
    ],
    [
      "B2B pressed by hand stays without a tax id",
      { ...start, invoiceKind: "B2B", automatic: false },
      "",
      "IN",
      { ...start, invoiceKind: "B2B", automatic: false },
    ],
    [
      "another GST pack takes any 15 characters",
      start,
      "123456789012345",
      "AU",
      { invoiceKind: "B2B", placeOfSupply: "12", automatic: true },
    ],
    [
      "a 15-character id not starting with digits keeps the place",
      start,
      "ABCDEFGHIJKLMNO",
      "AU",
      { invoiceKind: "B2B", placeOfSupply: "27", automatic: true },
    ],
  ])("%s", (_case, state, taxId, pack, expected) => {
    expect(automaticInvoiceKind(state, taxId, pack)).toEqual(expected);
  });

  it("reports a failing GSTIN on Indian bills only", () => {
    expect(buyerGstinError("27AABCU9603R1ZM", "IN")).toMatch(/check character/);
    expect(buyerGstinError("27AABCU9603R1ZN", "IN")).toBeNull();
    expect(buyerGstinError("AABCU9603R", "IN")).toBeNull();
    expect(buyerGstinError("27AABCU9603R1ZM", "AU")).toBeNull();
  });
});

describe("the panel's wording and choices", () => {
  it("words the supply type, a pack without one as local", () => {
    expect(supplyWording("inter")).toEqual({ summary: "Inter-State", detail: "Inter-State (IGST)" });
    expect(supplyWording(undefined).summary).toBe("Intra-State");
  });

  it("offers the pack's regions as name (code), shows for IN and GST packs", () => {
    expect(placeOptions(getPack("IN"))).toContainEqual({ value: "29", label: "Karnataka (29)" });
    expect(showsGstPanel(getPack("IN"))).toBe(true);
    expect(showsGstPanel(getPack("AU"))).toBe(true);
    expect(showsGstPanel(getPack("AE"))).toBe(false);
  });

  it("asks before a bill of supply only for pieces not yet exempt", () => {
    const line = (taxTreatment?: string) => ({ id: "l", taxTreatment }) as unknown as PricedLine;
    expect(needsExemption([line("exempt"), line("exempt")])).toBe(false);
    expect(needsExemption([line("exempt"), line(undefined)])).toBe(true);
    expect(needsExemption([line("standard")])).toBe(true);
    expect(exemptItems([line("standard")])[0].taxTreatment).toBe("exempt");
  });
});
