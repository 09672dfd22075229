import { describe, expect, it } from "vitest";
import {
  LifecycleError,
  dayEndDocumentId,
  isVoidRowStatus,
  makeDocumentId,
  readTradeIn,
  rowTypeForDocType,
  seriesIdForDocType,
} from "./sales-document";

describe("document types", () => {
  it.each([
    ["invoice", "INVOICE"],
    ["credit_note", "CREDIT_NOTE"],
    ["quote", "QUOTE"],
    ["order", "ORDER"],
    ["repair", "REPAIR"],
    ["layaway", "LAYAWAY"],
    ["day_end", "DAY_END"],
    ["appraisal", "INVOICE"],
    ["ESTIMATE", "INVOICE"],
    ["constructor", "INVOICE"],
    ["", "INVOICE"],
    [undefined, "INVOICE"],
  ])("%j is typed and numbered as %s", (docType, rowType) => {
    expect(rowTypeForDocType(docType)).toBe(rowType);
    expect(seriesIdForDocType(docType)).toBe(rowType);
  });

  it.each([
    ["VOID", true],
    ["void", true],
    ["Cancelled", true],
    ["PAID", false],
    ["ISSUED", false],
    [null, false],
  ])("row status %j is void: %s", (status, expected) => {
    expect(isVoidRowStatus(status)).toBe(expected);
  });
});

describe("document ids", () => {
  const sequence = (values: number[]) => {
    let i = 0;
    return () => values[i++ % values.length];
  };

  it.each([
    ["draft", "draft_1767225600000_0a1bz"],
    ["copy", "doc_1767225600000_0a1bz0"],
    ["copyLine", "line_1767225600000_0a1bz0"],
    ["creditNote", "cn_1767225600000_0a1bz"],
    ["creditNoteLine", "cn_line_1767225600000_0a1bz"],
    ["order", "doc_ord_1767225600000_0a1bz"],
    ["repair", "doc_rp_1767225600000_0a1bz"],
    ["layaway", "doc_ly_1767225600000_0a1bz"],
  ] as const)("a %s id reads %s", (form, expected) => {
    // 0, 10, 1, 11 and 35 thirty-sixths give "0", "a", "1", "b" and "z".
    const random = sequence([0, 10 / 36, 1 / 36, 11 / 36, 35 / 36]);
    expect(makeDocumentId(form, 1767225600000, random)).toBe(expected);
  });

  it("makes fresh ids of the right form by default", () => {
    expect(makeDocumentId("draft")).toMatch(/^draft_\d{13}_[0-9a-z]{5}$/);
  });

  it("names the Z report by its business date", () => {
    expect(dayEndDocumentId("2026-03-09")).toBe("dayend_20260309");
  });
});

describe("readTradeIn", () => {
  it("values a trade-in with only net weight and applied rate at their product", () => {
    expect(readTradeIn({ description: "Old chain", netWeight: 10, rateApplied: 60 })).toEqual({
      description: "Old chain",
      metalType: "gold",
      netGrams: 10,
      grossGrams: 10,
      ratePerGram: 60,
      valuation: 600,
      testMethod: "Stated by customer",
    });
  });

  it("prefers the first spelling and keeps a stated valuation of 0", () => {
    const values = readTradeIn({
      description: "Scrap",
      metalType: "silver",
      purity: "925_SILVER",
      netGrams: 5,
      netWeight: 9,
      grossGrams: 6,
      grossWeight: 9,
      ratePerGram: 1,
      rateApplied: 9,
      valuation: 0,
      totalValuation: 9,
      testMethod: "Acid test",
    });
    expect(values).toEqual({
      description: "Scrap",
      metalType: "silver",
      purity: "925_SILVER",
      netGrams: 5,
      grossGrams: 6,
      ratePerGram: 1,
      valuation: 0,
      testMethod: "Acid test",
    });
  });
});

describe("LifecycleError", () => {
  it("carries its code and name", () => {
    const error = new LifecycleError(
      "Only draft documents can be issued. Current status: issued",
      "NOT_A_DRAFT",
    );
    expect(error).toBeInstanceOf(Error);
    expect(error.name).toBe("LifecycleError");
    expect(error.code).toBe("NOT_A_DRAFT");
    expect(error.message).toBe("Only draft documents can be issued. Current status: issued");
  });
});
