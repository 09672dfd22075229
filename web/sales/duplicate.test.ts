import { describe, expect, it } from "vitest";
import { duplicateAsDraft } from "./duplicate";
import { fixedLine, pricedDraft } from "./test-documents";

describe("duplicateAsDraft", () => {
  it("copies lines and parties into a fresh invoice draft, taxed alike, with nothing of the original's life", () => {
    const source = pricedDraft({
      docType: "quote",
      invoiceDiscount: 50,
      customerId: "c1",
      lines: [fixedLine("l1", 1000, { stockItemId: "TAG-1" }), fixedLine("l2", 500)],
      tradeIns: [{ description: "Old ring", netGrams: 1, ratePerGram: 100 }],
      extra: { status: "void", number: "QT-0001", voidReason: "x", notes: "n", quoteStatus: "sent" },
    });
    const copy = duplicateAsDraft(source, { now: "2026-05-05T10:00:00.000Z" });
    expect(copy).toMatchObject({
      docType: "invoice",
      status: "draft",
      number: null,
      seriesId: "INVOICE",
      customerId: "c1",
      invoiceDiscount: 0,
      tradeIns: [],
      reprintedCount: 0,
      issueDate: "2026-05-05",
    });
    for (const key of ["voidReason", "notes", "quoteStatus", "gstMeta", "relatedId"])
      expect(copy).not.toHaveProperty(key);
    expect(copy.lines.map((line) => line.stockItemId)).toEqual(["TAG-1", undefined]);
    expect(copy.lines.every((line) => /^line_\d+_[0-9a-z]{6}$/.test(line.id))).toBe(true);
    // 1,500.00 with no discount and 3 % GST split CGST and SGST.
    expect(copy.engineResult.grandTotal).toBe(1545);
    expect(copy.engineResult.taxSummary.map((row) => row.componentName)).toEqual(["CGST", "SGST"]);
  });
});
