import { describe, expect, it } from "vitest";
import {
  type ActionInput,
  datePresetRange,
  documentActions,
  ledgerPageCount,
  ledgerRowChip,
  nextSort,
  recordsText,
} from "./ledger-rules";

describe("ledgerRowChip", () => {
  it.each([
    [{ type: "QUOTE", status: "ISSUED", is_locked: 1, pipeline_status: null }, "Sent", "partial"],
    [{ type: "QUOTE", status: "DRAFT", is_locked: 0, pipeline_status: null }, "Draft", "draft"],
    [{ type: "QUOTE", status: "ISSUED", is_locked: 1, pipeline_status: "Accepted" }, "Accepted", "paid"],
    [{ type: "QUOTE", status: "CANCELLED", is_locked: 1, pipeline_status: "declined" }, "Declined", "void"],
    [{ type: "QUOTE", status: "ISSUED", is_locked: 1, pipeline_status: "odd" }, "Sent", "partial"],
    [{ type: "INVOICE", status: "ISSUED", is_locked: 0 }, "Draft", "draft"],
    [{ type: "INVOICE", status: "cancelled", is_locked: 1 }, "Void", "void"],
    [{ type: "INVOICE", status: "PAID", is_locked: 1 }, "Paid", "paid"],
    [{ type: "ORDER", status: "PARTIALLY_PAID", is_locked: 1 }, "Partial", "partial"],
    [{ type: "INVOICE", status: "ISSUED", is_locked: 1 }, "Unpaid", "unpaid"],
  ])("%j shows %s", (row, label, style) => {
    expect(ledgerRowChip(row)).toEqual({ label, style });
  });
});

describe("date presets", () => {
  // 10:30 on 15 March 2026 on this machine's clock.
  const now = new Date(2026, 2, 15, 10, 30);
  const utc = (y: number, m: number, d: number) => new Date(y, m, d).toISOString().slice(0, 10);
  it.each([
    ["all", undefined],
    ["today", { from: now.toISOString().slice(0, 10), to: now.toISOString().slice(0, 10) }],
    ["thisMonth", { from: utc(2026, 2, 1), to: now.toISOString().slice(0, 10) }],
    ["lastMonth", { from: utc(2026, 1, 1), to: utc(2026, 1, 28) }],
    ["thisYear", { from: utc(2026, 0, 1), to: now.toISOString().slice(0, 10) }],
  ] as const)("%s", (preset, range) => {
    expect(datePresetRange(preset, now)).toEqual(range);
  });

  it("takes either custom bound alone and none when both are empty", () => {
    expect(datePresetRange("custom", now, { from: "", to: "" })).toBeUndefined();
    expect(datePresetRange("custom", now, { from: "2026-01-01", to: "" })).toEqual({ from: "2026-01-01" });
  });
});

describe("paging and sorting", () => {
  it("counts pages of 25 and says records", () => {
    expect([0, 25, 26, 50, 51].map(ledgerPageCount)).toEqual([1, 1, 2, 2, 3]);
    expect([recordsText(1), recordsText(0), recordsText(26)]).toEqual([
      "1 record",
      "0 records",
      "26 records",
    ]);
  });

  it("reverses the current column and starts another descending", () => {
    const byTotal = nextSort({ column: "date", direction: "desc" }, "total");
    expect(byTotal).toEqual({ column: "total", direction: "desc" });
    expect(nextSort(byTotal, "total")).toEqual({ column: "total", direction: "asc" });
    expect(nextSort({ column: "total", direction: "asc" }, "date")).toEqual({
      column: "date",
      direction: "desc",
    });
  });
});

describe("documentActions", () => {
  const everyone = () => true;
  const cashier = (action: string) => action === "recordPayment";
  const issued = (type: string, allowed: ActionInput["allowed"] = everyone): ActionInput => ({
    type,
    status: "ISSUED",
    is_locked: 1,
    isQuotation: type === "QUOTE",
    quoteStatus: type === "QUOTE" ? "sent" : null,
    allowed,
  });

  it.each([
    ["INVOICE", everyone, ["recordPayment", "print", "reprintCurrent", "creditNote", "void", "duplicate"]],
    ["INVOICE", cashier, ["recordPayment", "print", "reprintCurrent", "duplicate"]],
    ["LAYAWAY", everyone, ["recordPayment", "print", "reprintCurrent", "void", "duplicate"]],
    ["CREDIT_NOTE", everyone, ["print", "reprintCurrent", "void", "duplicate"]],
    ["DAY_END", everyone, ["print", "reprintCurrent", "void", "duplicate"]],
    ["QUOTE", everyone, ["convertQuote", "markAccepted", "markDeclined", "print", "duplicate"]],
  ] as const)("an issued %s offers what may be done", (type, allowed, actions) => {
    expect(documentActions(issued(type, allowed))).toEqual(actions);
  });

  it("offers drafts, void documents and converted or declined quotations their own actions", () => {
    expect(documentActions({ ...issued("INVOICE"), status: "DRAFT", is_locked: 0 })).toEqual([
      "deleteDraft",
      "openInEditor",
    ]);
    expect(documentActions({ ...issued("INVOICE"), status: "VOID" })).toEqual([
      "printVoid",
      "duplicateToDraft",
    ]);
    expect(documentActions({ ...issued("QUOTE"), quoteStatus: "converted" })).toEqual(["print", "duplicate"]);
    expect(documentActions({ ...issued("QUOTE"), status: "CANCELLED", quoteStatus: "declined" })).toEqual([
      "convertQuote",
      "print",
      "duplicate",
    ]);
  });
});
