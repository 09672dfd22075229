import { afterEach, describe, expect, it } from "vitest";
import type { ScrapEntry } from "../data/scrap-register-repository";
import { appraisalPrefill, photoFitSize, stonesLine } from "./appraisal";
import {
  type PurchaseSlipInput,
  SLIP_REFUSALS,
  netGramsOf,
  newSlipItem,
  priceSlipItem,
  rateForPurity,
  sellerSnapshotOf,
  slipRefusal,
  slipTotals,
  valuationOf,
} from "./purchase-slip-rules";
import { holdState, registerSummary, scrapRegisterCsv } from "./scrap-register-view";

const rates = { unit: "g" as const, currency: "₹", lastUpdated: "", rates: { "22K": 6000, "18K": 4900 } };

describe("slip rows", () => {
  it.each([
    [10.5, 0.75, 9.75],
    [1, 2, 0],
    [1.23456, 0, 1.2346],
    [-3, 0, 0],
  ])("gross %d less deduction %d nets %d", (grossGrams, impurityDeductionGrams, net) => {
    expect(netGramsOf({ grossGrams, impurityDeductionGrams })).toBe(net);
  });

  it.each([
    [9.75, 6000, "INR", 58500],
    // The binary product is 2.67499...; the exact one is a half and rounds up.
    [0.5, 5.35, "USD", 2.68],
    [1.2345, 7.1, "KWD", 8.765],
    [3, 1234.5, "JPY", 3704],
  ])("%d g at %d in %s is worth %d", (net, rate, currency, value) => {
    expect(valuationOf(net, rate, currency)).toBe(value);
  });

  it("takes the rate of the chosen purity, else 22K, else 0", () => {
    expect(rateForPurity(rates, "18K")).toBe(4900);
    expect(rateForPurity(rates, "PT950")).toBe(6000);
    expect(rateForPurity({ ...rates, rates: {} }, "18K")).toBe(0);
    expect(newSlipItem(rates, { nowMs: 5 })).toMatchObject({ id: "it_5", description: "Old Gold Scrap" });
    expect(newSlipItem(rates, { added: true, nowMs: 5, suffix: "ab12" })).toMatchObject({
      id: "it_5_ab12",
      description: "Old Jewellery Scrap",
      ratePerGram: 6000,
      testMethod: "Acid test",
    });
  });

  it("pays the sum of the rows' stored hundredths, even in a three-decimal currency", () => {
    const items = [0.3333, 1.1111, 2.2222].map((gross) =>
      priceSlipItem({ ...newSlipItem(rates), grossGrams: gross, ratePerGram: 1.015 }, "KWD"),
    );
    expect(items.map((item) => item.valuation)).toEqual([0.338, 1.128, 2.256]);
    expect(slipTotals(items)).toEqual({ netGrams: 3.6666, payoutMinor: 34 + 113 + 226, payout: 3.73 });
  });
});

describe("slip checks", () => {
  const good: PurchaseSlipInput = {
    seller: { name: "Ravi Kumar", phone: "", address: "", idType: "PAN Card", idNumber: "abcde1234f" },
    items: [{ ...newSlipItem(rates), grossGrams: 10.5, impurityDeductionGrams: 0.75 }],
    declared: true,
  };
  const refusalOf = (
    change: Partial<PurchaseSlipInput> & { seller?: Partial<PurchaseSlipInput["seller"]> },
    requireId = true,
  ) => {
    const slip = { ...good, ...change, seller: { ...good.seller, ...change.seller } };
    return slipRefusal(
      slip,
      slip.items.map((item) => priceSlipItem(item, "INR")),
      requireId,
    );
  };

  it.each([
    ["a good slip", {}, true, null],
    [
      "no name, no ID, no weight, not declared: the name first",
      { seller: { name: " ", idNumber: "" }, items: [], declared: false },
      true,
      SLIP_REFUSALS.noSellerName,
    ],
    ["no ID, no weight", { seller: { idNumber: "  " }, items: [] }, true, SLIP_REFUSALS.noSellerId],
    ["an ID of punctuation only", { seller: { idNumber: "-- /" } }, true, SLIP_REFUSALS.noSellerId],
    ["no ID when none is required", { seller: { idNumber: "" } }, false, null],
    [
      "a type outside the list",
      { seller: { idType: "Library card", idNumber: "X1" } },
      true,
      SLIP_REFUSALS.unknownIdType,
    ],
    ["a PAN of the wrong form", { seller: { idNumber: "ABCD1234F" } }, true, SLIP_REFUSALS.badPan],
    ["a passport number of any form", { seller: { idType: "Passport", idNumber: "z1234567" } }, true, null],
    [
      "rows that net nothing",
      { items: [{ ...newSlipItem(rates), grossGrams: 1, impurityDeductionGrams: 2 }] },
      true,
      SLIP_REFUSALS.noWeightOrValue,
    ],
    [
      "weight at no rate",
      { items: [{ ...newSlipItem(rates), grossGrams: 1, ratePerGram: 0 }] },
      true,
      SLIP_REFUSALS.noWeightOrValue,
    ],
    ["no declaration", { declared: false }, true, SLIP_REFUSALS.notDeclared],
  ] as const)("%s", (_what, change, requireId, expected) => {
    expect(refusalOf(change as never, requireId)).toBe(expected);
  });

  it("keeps the ID upper-cased in the sealed snapshot only when one was given", () => {
    expect(sellerSnapshotOf({ ...good.seller, name: " Ravi Kumar " })).toEqual({
      name: "Ravi Kumar",
      phone: "",
      address: "",
      taxId: "PAN Card: ABCDE1234F",
    });
    expect(sellerSnapshotOf({ ...good.seller, idNumber: " " })).not.toHaveProperty("taxId");
  });
});

describe("register view", () => {
  const entry = (over: Partial<ScrapEntry>): ScrapEntry => ({
    id: "scr_1",
    document_id: "slip_1",
    seller_customer_id: null,
    seller_snapshot: JSON.stringify({ name: "Ravi Kumar", phone: "+91 1", taxId: "PAN Card: ABCDE1234F" }),
    description: 'Old "temple" chain',
    metal_type: "Gold",
    purity: "22K",
    gross_grams: 10.5,
    net_grams: 9.75,
    rate_per_gram: 6000,
    valuation_minor: 5_850_000,
    test_method: "XRF",
    hold_until: "2026-03-17",
    source: "purchase",
    created_at: "2026-03-10T12:00:00.000Z",
    ...over,
  });
  const zone = process.env.TZ;
  afterEach(() => {
    process.env.TZ = zone;
  });

  it.each([
    [null, "2026-03-17", { kind: "none" }],
    ["2026-03-17", "2026-03-17", { kind: "held", until: "2026-03-17" }],
    ["2026-03-17", "2026-03-18", { kind: "cleared", until: "2026-03-17" }],
  ] as const)("a hold until %s on %s", (until, today, state) => {
    expect(holdState(until, today)).toEqual(state);
  });

  it("sums the loaded rows and counts every matching one", () => {
    const rows = [entry({}), entry({ net_grams: null, valuation_minor: 150, hold_until: "2026-03-01" })];
    expect(registerSummary(rows, 240, "2026-03-17")).toEqual({
      totalEntries: 240,
      netGrams: 9.75,
      valuationMinor: 5_850_150,
      activeHolds: 1,
    });
  });

  it("exports quoted cells, a phone starting with + kept from running as a formula, no ID, and the day on the shop's calendar", () => {
    process.env.TZ = "America/New_York";
    const csv = scrapRegisterCsv(
      [
        entry({}),
        entry({
          seller_snapshot: "not json",
          source: "trade_in",
          hold_until: null,
          gross_grams: 0,
          document_id: null,
        }),
      ],
      "INR",
    );
    expect(csv.split("\n")).toEqual([
      '"Date","Customer/Seller","Phone","Description","Metal","Purity","Gross (g)","Net (g)","Rate/g","Valuation (INR)","Test Method","Hold Until","Source","Doc ID"',
      '"2026-03-10","Ravi Kumar","\'+91 1","Old ""temple"" chain","Gold","22K","10.5","9.75","6000","58500.00","XRF","2026-03-17","Direct Scrap Purchase","slip_1"',
      '"2026-03-10","Walk-in Seller","","Old ""temple"" chain","Gold","22K","","9.75","6000","58500.00","XRF","None","Invoice Trade-In",""',
    ]);
    expect(csv).not.toContain("ABCDE1234F");
  });
});

describe("certificate prefill", () => {
  const profile = { name: "Maison Aurum", proprietorName: "" };

  it.each([
    [{ lineBase: 4000 }, 5000],
    [{ lineBase: 0 }, 1000],
    [{}, 1000],
    [{ lineBase: 999.99 }, 1250],
  ])("a line %j suggests %d", (line, value) => {
    expect(appraisalPrefill(line, profile, "2026-03-10").estimatedReplacementValue).toBe(value);
  });

  it("starts from the line, else from a sample ring", () => {
    expect(
      appraisalPrefill({ name: "Ruby band", purity: "22K", netGrams: 6.2 }, profile, "2026-03-10"),
    ).toMatchObject({
      pieceDescription: "Ruby band",
      metalType: "gold",
      purity: "22K",
      netWeightGrams: 6.2,
      stonesSummary: "",
      valuationPurpose: "Insurance",
      appraiserName: "Maison Aurum",
      appraiserCredentials: "FGA, GG (GIA)",
      valuationDate: "2026-03-10",
    });
    expect(appraisalPrefill(null, { proprietorName: "Anita Rao" }, "2026-03-10")).toMatchObject({
      pieceDescription: "Fine Diamond Ring",
      netWeightGrams: 4,
      stonesSummary: "1x Diamond (1.00 ct, E VVS1)",
      estimatedReplacementValue: 5000,
      appraiserName: "Anita Rao",
    });
    expect(appraisalPrefill(null, null, "2026-03-10").appraiserName).toBe("Master Appraiser");
  });

  it("writes the stones on one line", () => {
    expect(
      stonesLine([
        { count: 2, type: "Diamond", carats: 0.5, clarityColor: "F VS1" },
        { type: "Ruby", carats: 1.2 },
      ]),
    ).toBe("2x Diamond (0.5 cts, F VS1); 1x Ruby (1.2 cts)");
  });

  it.each([
    [4000, 3000, 800, 600],
    [600, 1200, 400, 800],
    [500, 400, 500, 400],
    [1001, 333, 800, 266],
  ])("a %dx%d photo is kept at %dx%d", (width, height, keptWidth, keptHeight) => {
    expect(photoFitSize(width, height)).toEqual({ width: keptWidth, height: keptHeight });
  });
});
