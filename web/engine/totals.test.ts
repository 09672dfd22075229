import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { fromMinor, toMinor } from "./money";
import { getPack } from "./packs";
import { buildTaxInput } from "./tax-input";
import type { TaxProfile } from "./tax-profile";
import { type TotalsInput, type TotalsLineInput, computeTotals } from "./totals";

type Line = TotalsLineInput & { id: string };

function lines(...bases: number[]): Line[] {
  return bases.map((lineBase, i) => ({ id: `l${i + 1}`, lineBase }));
}

const GST_3: TaxProfile = { components: [{ name: "GST", rate: 3 }] };
const VAT_20: TaxProfile = { components: [{ name: "VAT", rate: 20 }] };
const india = buildTaxInput(getPack("IN"), "intra");

function totals(input: TotalsInput<Line>) {
  return computeTotals<Line>(input);
}

describe("computeTotals: the Indian worked example", () => {
  const result = totals({ ...india, lines: lines(10000, 5000), currency: "INR", invoiceDiscount: 1500 });

  it("spreads the discount and splits GST 3 % into CGST and SGST 1.5 % each", () => {
    expect(result.lines.map((l) => [l.lineDiscountAllocated, l.taxableBase, l.taxAmount])).toEqual([
      [1000, 9000, 270],
      [500, 4500, 135],
    ]);
    expect(result.taxSummary).toEqual([
      { componentName: "CGST", ratePercent: 1.5, taxableBase: 13500, taxAmount: 202.5 },
      { componentName: "SGST", ratePercent: 1.5, taxableBase: 13500, taxAmount: 202.5 },
    ]);
    expect(result).toMatchObject({ subtotal: 15000, discountTotal: 1500, taxTotal: 405, grandTotal: 13905 });
  });

  it("takes a 2,000 trade-in that does not lower the taxable value off the payable amount", () => {
    const withTradeIn = totals({
      ...india,
      lines: lines(10000, 5000),
      currency: "INR",
      invoiceDiscount: 1500,
      tradeInCredit: 2000,
    });
    expect(withTradeIn).toMatchObject({
      grandTotal: 13905,
      amountPayable: 11905,
      tradeInApplied: 2000,
      tradeInLeftover: 2000,
      creditCarryOver: 0,
      taxTotal: 405,
    });
  });

  it("charges IGST 3 % across states", () => {
    const inter = totals({ ...buildTaxInput(getPack("IN"), "inter"), lines: lines(10000), currency: "INR" });
    expect(inter.taxSummary).toEqual([
      { componentName: "IGST", ratePercent: 3, taxableBase: 10000, taxAmount: 300 },
    ]);
  });
});

describe("computeTotals: discounts", () => {
  it("spreads a discount above the subtotal only up to it", () => {
    const result = totals({ lines: lines(100, 50), invoiceDiscount: 500, taxProfile: GST_3 });
    expect(result.discountTotal).toBe(150);
    expect(result.lines.map((l) => l.taxableBase)).toEqual([0, 0]);
    expect(result).toMatchObject({ taxTotal: 0, grandTotal: 0 });
  });

  it("gives a discount of 0.01 over three equal lines wholly to the first", () => {
    const result = totals({ lines: lines(10, 10, 10), invoiceDiscount: 0.01 });
    expect(result.lines.map((l) => l.lineDiscountAllocated)).toEqual([0.01, 0, 0]);
  });
});

describe("computeTotals: tax treatments", () => {
  it("totals an exempt line apart, untaxed", () => {
    const result = totals({
      lines: [{ id: "a", lineBase: 500, taxTreatment: "exempt" }, ...lines(1000)],
      taxProfile: GST_3,
    });
    expect(result).toMatchObject({ exemptBase: 500, taxTotal: 30, grandTotal: 1530 });
    expect(result.taxSummary).toEqual([
      { componentName: "GST", ratePercent: 3, taxableBase: 1000, taxAmount: 30 },
    ]);
  });

  it("totals a zero-rated line apart, untaxed", () => {
    const result = totals({
      lines: [{ id: "a", lineBase: 250, taxTreatment: "zero_rated" }],
      taxProfile: GST_3,
    });
    expect(result).toMatchObject({ zeroRatedBase: 250, taxTotal: 0, grandTotal: 250, taxSummary: [] });
  });

  it("takes VAT out of a tax-included price", () => {
    const result = totals({ lines: lines(120), priceMode: "inclusive", taxProfile: VAT_20, currency: "GBP" });
    expect(result.lines[0]).toMatchObject({ taxAmount: 20, lineNet: 100, lineGross: 120 });
    expect(result.taxSummary).toEqual([
      { componentName: "VAT", ratePercent: 20, taxableBase: 120, taxAmount: 20 },
    ]);
    expect(result).toMatchObject({ taxTotal: 20, grandTotal: 120 });
  });

  it("takes two included taxes out with the line's whole rate (Quebec: GST 5 + QST 9.975)", () => {
    const profile = {
      components: [
        { name: "GST", rate: 5 },
        { name: "QST", rate: 9.975 },
      ],
    };
    const result = totals({
      lines: lines(114.98),
      priceMode: "inclusive",
      taxProfile: profile,
      currency: "CAD",
    });
    expect(result.taxSummary.map((row) => row.taxAmount)).toEqual([5, 9.98]);
    expect(result.lines[0]).toMatchObject({ taxAmount: 14.98, lineNet: 100, lineGross: 114.98 });
  });

  it("charges margin-scheme tax inside the margin, outside the summary", () => {
    const margin = (purchaseCost: number): Line => ({
      id: "m",
      lineBase: 1200,
      taxTreatment: "margin",
      purchaseCost,
    });
    const result = totals({ lines: [margin(1000)], priceMode: "inclusive", taxProfile: VAT_20 });
    expect(result).toMatchObject({ marginSchemeTax: 33.33, taxTotal: 0, grandTotal: 1200, taxSummary: [] });
    expect(result.lines[0].taxAmount).toBe(0);
    expect(totals({ lines: [margin(1500)], taxProfile: VAT_20 }).marginSchemeTax).toBe(0);
  });

  it("puts the margin, not the price, into the summary when margin tax lines are shown", () => {
    const result = totals({
      lines: [{ id: "m", lineBase: 1200, taxTreatment: "margin", purchaseCost: 1000 }],
      priceMode: "inclusive",
      taxProfile: VAT_20,
      hideTaxLinesForMargin: false,
    });
    expect(result.taxSummary).toEqual([
      { componentName: "VAT", ratePercent: 20, taxableBase: 200, taxAmount: 33.33 },
    ]);
  });

  it("taxes by the line's code, else the default entry, else not at all", () => {
    const map: TaxProfile = {
      JOBWORK_5: { name: "Job work", components: [{ name: "GST", rate: 5 }] },
      default: { name: "Jewellery", components: [{ name: "GST", rate: 3 }] },
    };
    const mixed: Line[] = [
      { id: "a", lineBase: 100, taxCodeId: "JOBWORK_5" },
      { id: "b", lineBase: 100 },
      { id: "c", lineBase: 100, taxCodeId: "UNKNOWN" },
    ];
    expect(totals({ lines: mixed, taxProfile: map }).lines.map((l) => l.taxAmount)).toEqual([5, 3, 3]);
    const { default: _default, ...withoutDefault } = map as Record<string, unknown>;
    const untaxed = totals({ lines: mixed, taxProfile: withoutDefault as TaxProfile });
    expect(untaxed.lines.map((l) => l.taxAmount)).toEqual([5, 0, 0]);
  });

  it("charges nothing without a profile", () => {
    const result = totals({ lines: lines(100, 50), invoiceDiscount: 10, tradeInCredit: 20 });
    expect(result).toMatchObject({ taxTotal: 0, grandTotal: 140, amountPayable: 120, taxSummary: [] });
  });
});

describe("computeTotals: rounding", () => {
  it.each([
    ["per_line", 0.04],
    ["per_invoice_by_component", 0.03],
  ])("two lines of 0.50 at 3 %% with %s rounding tax %d", (method, tax) => {
    const result = totals({ lines: lines(0.5, 0.5), taxProfile: GST_3, rounding: { method } });
    expect(result.taxSummary[0].taxAmount).toBe(tax);
    expect(result.taxTotal).toBe(tax);
    expect(result.lines.map((l) => l.taxAmount)).toEqual([0.02, 0.02]);
  });

  it.each([
    [10.02, 0.05, -0.02, 10],
    [10.03, 0.05, 0.02, 10.05],
    // 10.025 / 0.05 is 200.49999999999997 in binary, exactly 200.5 in decimal.
    [10.025, 0.05, 0.025, 10.05],
    [99.5, 1, 0.5, 100],
    [99.49, 1, -0.49, 99],
    [0, 1, 0, 0],
  ])("rounds a payable %d to the step %d (round-off %d, total %d)", (amount, step, roundOff, grandTotal) => {
    const result = totals({
      lines: lines(amount),
      currency: amount === 10.025 ? "KWD" : "USD",
      rounding: { enablePayableRounding: true, payableStep: step },
    });
    expect(result).toMatchObject({ roundOff, grandTotal });
  });

  it("leaves the total alone when payable rounding is off or the step is not above 0", () => {
    expect(totals({ lines: lines(10.02), rounding: { payableStep: 0.05 } }).grandTotal).toBe(10.02);
    expect(
      totals({ lines: lines(10.02), rounding: { enablePayableRounding: true, payableStep: 0 } }).roundOff,
    ).toBe(0);
  });

  it("rounds in the document currency: whole yen, fils to three decimals", () => {
    const yen = totals({
      lines: lines(1001),
      currency: "JPY",
      taxProfile: { components: [{ name: "Tax", rate: 10 }] },
    });
    expect(yen).toMatchObject({ taxTotal: 100, grandTotal: 1101 });
    const dinar = totals({
      lines: lines(10.005),
      currency: "KWD",
      taxProfile: { components: [{ name: "VAT", rate: 5 }] },
    });
    expect(dinar).toMatchObject({ taxTotal: 0.5, grandTotal: 10.505 });
  });
});

describe("computeTotals: trade-in", () => {
  it("carries credit beyond the total over and asks nothing", () => {
    const result = totals({ lines: lines(500), tradeInCredit: 800 });
    expect(result).toMatchObject({
      grandTotal: 500,
      tradeInApplied: 500,
      amountPayable: 0,
      creditCarryOver: 300,
    });
  });

  it("lowers only the standard-rated lines' taxable value when it reduces the base", () => {
    const result = totals({
      lines: [...lines(600, 300), { id: "e", lineBase: 100, taxTreatment: "exempt" }],
      taxProfile: GST_3,
      tradeInCredit: 450,
      tradeInReducesTaxableBase: true,
    });
    expect(result.lines.map((l) => l.tradeInReductionAllocated)).toEqual([300, 150, 0]);
    expect(result.lines.map((l) => l.taxableBase)).toEqual([300, 150, 100]);
    expect(result).toMatchObject({
      taxTotal: 13.5,
      grandTotal: 563.5,
      tradeInApplied: 450,
      tradeInLeftover: 0,
      amountPayable: 563.5,
    });
  });

  it("applies the credit beyond the standard lines against the total", () => {
    const result = totals({
      lines: [...lines(100), { id: "e", lineBase: 100, taxTreatment: "exempt" }],
      taxProfile: GST_3,
      tradeInCredit: 250,
      tradeInReducesTaxableBase: true,
    });
    expect(result).toMatchObject({
      grandTotal: 100,
      tradeInLeftover: 150,
      tradeInApplied: 200,
      amountPayable: 0,
      creditCarryOver: 50,
    });
  });
});

describe("computeTotals: emptied fields never reach the totals", () => {
  it("counts non-finite numbers as absent, so no NaN is stored or printed", () => {
    const result = totals({
      lines: [
        { id: "a", lineBase: Number.NaN },
        { id: "b", lineBase: 100, taxTreatment: "margin", purchaseCost: Number.NaN },
        { id: "c", lineBase: 200 },
      ],
      invoiceDiscount: Number.NaN,
      tradeInCredit: Number.POSITIVE_INFINITY,
      taxProfile: {
        components: [
          { name: "GST", rate: Number.NaN },
          { name: "CESS", rate: 1 },
        ],
      },
      rounding: { enablePayableRounding: true, payableStep: Number.NaN },
    });
    expect(JSON.stringify(result)).not.toMatch(/null|NaN|Infinity/);
    expect(result.lines[0].lineBase).toBe(0);
    expect(result).toMatchObject({
      subtotal: 300,
      discountTotal: 0,
      taxTotal: 2,
      grandTotal: 302,
      amountPayable: 302,
    });
  });
});

describe("computeTotals: sums", () => {
  it("is exact for a crore-size bill", () => {
    const result = totals({
      ...india,
      lines: lines(12345678.91, 98765432.19, 0.01),
      currency: "INR",
      invoiceDiscount: 11111111.11,
    });
    expect(result.subtotal).toBe(111111111.11);
    expect(result.lines.reduce((sum, l) => sum + toMinor(l.lineDiscountAllocated), 0)).toBe(
      toMinor(11111111.11),
    );
    expect(toMinor(result.grandTotal)).toBe(toMinor(100000000) + toMinor(result.taxTotal));
  });

  const lineArb = fc.record({
    id: fc.string(),
    lineBase: fc.integer({ min: 0, max: 1e10 }).map((minor) => fromMinor(minor)),
    taxTreatment: fc.constantFrom(undefined, "standard", "exempt", "zero_rated", "margin"),
    purchaseCost: fc.integer({ min: 0, max: 1e10 }).map((minor) => fromMinor(minor)),
    taxCodeId: fc.constantFrom(undefined, "JEWEL_3", "JOBWORK_5", "EXEMPT"),
  });
  const inputArb = fc.record({
    lines: fc.array(lineArb, { maxLength: 12 }),
    invoiceDiscount: fc.integer({ min: 0, max: 1e10 }).map((minor) => fromMinor(minor)),
    tradeInCredit: fc.integer({ min: 0, max: 1e10 }).map((minor) => fromMinor(minor)),
    tradeInReducesTaxableBase: fc.boolean(),
    priceMode: fc.constantFrom("exclusive", "inclusive"),
    pack: fc.constantFrom("IN", "GB", "CA", "AU", "XX"),
    supplyType: fc.constantFrom("intra", "inter"),
    method: fc.constantFrom("per_line", "per_invoice_by_component"),
    payableStep: fc.constantFrom(null, 0.05, 1),
  });

  type Scenario = typeof inputArb extends fc.Arbitrary<infer T> ? T : never;

  function run(arb: Scenario) {
    const taxInput = buildTaxInput(getPack(arb.pack), arb.supplyType, { priceMode: arb.priceMode });
    return totals({
      ...taxInput,
      lines: arb.lines,
      currency: "INR",
      invoiceDiscount: arb.invoiceDiscount,
      tradeInCredit: arb.tradeInCredit,
      tradeInReducesTaxableBase: arb.tradeInReducesTaxableBase,
      rounding: {
        method: arb.method,
        enablePayableRounding: arb.payableStep !== null,
        payableStep: arb.payableStep,
      },
    });
  }

  const minor = (amount: number) => toMinor(amount);
  const sumOf = (amounts: readonly number[]) => amounts.reduce((sum, amount) => sum + minor(amount), 0);

  it("spreads the discount and trade-in exactly, within each line's base", () => {
    fc.assert(
      fc.property(inputArb, (arb) => {
        const result = run(arb);
        const subtotal = sumOf(arb.lines.map((l) => l.lineBase));
        expect(minor(result.subtotal)).toBe(subtotal);
        expect(sumOf(result.lines.map((l) => l.lineDiscountAllocated))).toBe(minor(result.discountTotal));
        expect(minor(result.discountTotal)).toBe(Math.min(minor(arb.invoiceDiscount), subtotal));
        for (const l of result.lines) {
          expect(minor(l.taxableBase)).toBe(
            minor(l.lineBase ?? 0) - minor(l.lineDiscountAllocated) - minor(l.tradeInReductionAllocated),
          );
          expect(l.taxableBase).toBeGreaterThanOrEqual(0);
        }
        const spread = sumOf(result.lines.map((l) => l.tradeInReductionAllocated));
        expect(spread + minor(result.tradeInLeftover)).toBe(minor(arb.tradeInCredit));
        expect(minor(result.tradeInApplied) + minor(result.creditCarryOver)).toBe(minor(arb.tradeInCredit));
      }),
    );
  });

  it("keeps the tax rows, line taxes and totals equal to the sum of their parts", () => {
    fc.assert(
      fc.property(inputArb, (arb) => {
        const result = run(arb);
        const taxableTotal = sumOf(result.lines.map((l) => l.taxableBase));
        expect(sumOf(result.taxSummary.map((row) => row.taxAmount))).toBe(minor(result.taxTotal));
        if (arb.method === "per_line") {
          expect(minor(result.taxTotal)).toBe(sumOf(result.lines.map((l) => l.taxAmount)));
        }
        const expectedTotal =
          arb.priceMode === "inclusive" ? taxableTotal : taxableTotal + minor(result.taxTotal);
        expect(minor(result.grandTotal)).toBe(expectedTotal + minor(result.roundOff));
        expect(
          minor(result.exemptBase) +
            minor(result.zeroRatedBase) +
            sumOf(
              result.lines
                .filter((l) => l.taxTreatment !== "exempt" && l.taxTreatment !== "zero_rated")
                .map((l) => l.taxableBase),
            ),
        ).toBe(taxableTotal);
        for (const l of result.lines) {
          expect(minor(l.lineGross)).toBe(minor(l.lineNet) + minor(l.taxAmount));
        }
        expect(minor(result.amountPayable)).toBe(
          Math.max(
            0,
            minor(result.grandTotal) -
              (minor(result.tradeInApplied) - sumOf(result.lines.map((l) => l.tradeInReductionAllocated))),
          ),
        );
      }),
    );
  });

  it("never answers a negative amount or negative zero", () => {
    fc.assert(
      fc.property(inputArb, (arb) => {
        const result = run(arb);
        const amounts = [
          result.subtotal,
          result.discountTotal,
          result.exemptBase,
          result.zeroRatedBase,
          result.marginSchemeTax,
          result.taxTotal,
          result.grandTotal,
          result.tradeInApplied,
          result.tradeInLeftover,
          result.creditCarryOver,
          result.amountPayable,
          ...result.taxSummary.flatMap((row) => [row.taxableBase, row.taxAmount]),
          ...result.lines.flatMap((l) => [l.taxableBase, l.taxAmount, l.lineNet, l.lineGross]),
        ];
        for (const amount of amounts) {
          expect(amount).toBeGreaterThanOrEqual(0);
          expect(Object.is(amount, -0)).toBe(false);
        }
        expect(Object.is(result.roundOff, -0)).toBe(false);
      }),
    );
  });
});
