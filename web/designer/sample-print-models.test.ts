import { describe, expect, it } from "vitest";
import type { PrintModel } from "../print/print-model";
import {
  SAMPLE_B2B_INTER_MODEL,
  SAMPLE_B2C_INTRA_MODEL,
  SAMPLE_BILL_OF_SUPPLY_MODEL,
  SAMPLE_PRINT_MODELS,
  getSamplePrintModel,
} from "./sample-print-models";

describe("sample print models", () => {
  it("lists the five samples in picker order", () => {
    expect(SAMPLE_PRINT_MODELS.map((s) => s.label)).toEqual([
      "B2C Intra-State Sample",
      "B2B Inter-State Sample",
      "Bill of Supply Sample",
      "Long Invoice (40 lines)",
      "My Last Invoice",
    ]);
  });

  it("prints row 1 of the long sample as the weights and prices say", () => {
    const row = getSamplePrintModel("long_40").rows[0]!;
    expect([
      row.grossWeightText,
      row.metalValueText,
      row.makingText,
      row.wastageText,
      row.amountText,
      row.lineTotalText,
    ]).toEqual(["6.500 g", "₹51,025.00", "₹2,275.00", "0.163 g (2.5%)", "₹53,300.00", "₹54,899.00"]);
  });

  it("cycles the long sample's weights and builds a new model each time", () => {
    const first = getSamplePrintModel("long_40");
    expect(first.rows).toHaveLength(40);
    expect([first.rows[8]!.netWeightText, first.rows[9]!.netWeightText]).toEqual(["18.500 g", "5.000 g"]);
    const second = getSamplePrintModel("long_40");
    expect(second).not.toBe(first);
    expect(second).toEqual(first);
  });

  it.each<[string, PrintModel | null, PrintModel]>([
    ["b2c_intra", null, SAMPLE_B2C_INTRA_MODEL],
    ["b2b_inter", null, SAMPLE_B2B_INTER_MODEL],
    ["bill_of_supply", null, SAMPLE_BILL_OF_SUPPLY_MODEL],
    ["last_invoice", null, SAMPLE_B2B_INTER_MODEL],
    ["nonsense", null, SAMPLE_B2C_INTRA_MODEL],
  ])("looks up %s", (id, latest, expected) => {
    expect(getSamplePrintModel(id, latest)).toBe(expected);
  });

  it("shows the shop's latest invoice when it has one", () => {
    const latest = { ...SAMPLE_B2C_INTRA_MODEL, number: "INV-1" };
    expect(getSamplePrintModel("last_invoice", latest)).toBe(latest);
  });

  it("keeps the fixed samples frozen and their totals consistent", () => {
    expect(Object.isFrozen(SAMPLE_B2C_INTRA_MODEL.rows[0])).toBe(true);
    expect(SAMPLE_B2C_INTRA_MODEL.rows.map((r) => r.cgstAmt)).toEqual([5904.75, 2347.05]);
    expect(SAMPLE_B2B_INTER_MODEL.customerBlock.stateCode).toBe("29");
    expect(SAMPLE_BILL_OF_SUPPLY_MODEL.flags.hideTax).toBe(true);
  });
});
