import { describe, expect, it } from "vitest";
import { groupBlockRows, rowWidths } from "./block-rows";
import { columnWidthsPct, subtotalCellText, tableMetrics } from "./blocks/item-cells";
import { BUILTIN_TEMPLATES_BY_ID, classicGstTemplate } from "./builtin-templates";
import { BILINGUAL_LABELS, COPY_LABELS, lookupLabel } from "./labels";
import { type MeasuredHeights, paginateMeasured } from "./measured-pagination";
import { pageSizeCss, printPageRule } from "./page-size";
import { PLACEHOLDER_VALUE_LIMIT, placeholderSegments, resolvePlaceholderText } from "./placeholders";
import { sampleBill } from "./sample-bills";
import type { BlockDef, TemplateDefinition } from "../model/template-definition";
import { applyTemplateOverrides } from "./template-overrides";

describe("bilingual labels", () => {
  it("holds 59 labels, each with English and Hindi", () => {
    expect(Object.keys(BILINGUAL_LABELS)).toHaveLength(59);
    for (const label of Object.values(BILINGUAL_LABELS)) expect(label.hi.length).toBeGreaterThan(0);
  });

  it.each([
    ["taxInvoice", "Tax Invoice", "कर चालान"],
    ["  TAX INVOICE ", "Tax Invoice", "कर चालान"],
    ["grand total", "Grand total", "कुल देय राशि"],
    ["CUSTOM ORDER", "CUSTOM ORDER", undefined],
    ["toString", "toString", undefined],
  ])("lookupLabel(%j)", (given, en, hi) => {
    expect(lookupLabel(given)).toEqual(hi ? { en, hi } : { en });
  });

  it("names the three statutory copies", () => {
    expect(COPY_LABELS).toEqual({
      original: "Original for Recipient",
      duplicate: "Duplicate for Transporter",
      triplicate: "Triplicate for Supplier",
    });
  });
});

describe("placeholders", () => {
  const model = sampleBill();
  model.gst!.customFields = [{ label: "Vehicle No", value: "MH 01" }];

  it.each([
    ["For {{business.name}}", "For Lakshmi Jewellers"],
    ["For {{ business.name }}", "For Lakshmi Jewellers"],
    ["{{business.gstin}} / {{business.pan}}", "27AAAAA0000A1Z5 / AAAAA0000A"],
    ["{{business.city}}", "Mumbai, Maharashtra"],
    ["{{invoice.number}} of {{invoice.date}}", "INV/2026-27/0042 of 15/04/2026"],
    ["{{invoice.total}}", "₹2,17,851.20"],
    ["{{customer.name}}", "Asha Rao"],
    ["{{bank.upi}}", "shop@okaxis"],
    ["{{gst.placeOfSupply}}", "Maharashtra (27)"],
    ["{{custom.vehicle no}}", "MH 01"],
    ["[{{customer.gstin}}]", "[]"],
    ["[{{nothing.here}}]", "[]"],
    ["{{ not closed", "{{ not closed"],
    ["", ""],
  ])("%j prints %j", (text, printed) => {
    expect(resolvePlaceholderText(text, model)).toBe(printed);
  });

  it("keeps markup characters and cuts a long value to 300 characters", () => {
    const m = sampleBill();
    m.businessBlock.name = `<b>&${"x".repeat(400)}`;
    const printed = resolvePlaceholderText("{{business.name}}", m);
    expect(printed).toHaveLength(PLACEHOLDER_VALUE_LIMIT);
    expect(printed.startsWith("<b>&")).toBe(true);
  });

  it("tells a missing value from an empty one", () => {
    const m = sampleBill();
    m.totalsRows = [];
    expect(placeholderSegments("{{invoice.total}}{{business.email}}", m)).toEqual([
      { kind: "text", text: "" },
      { kind: "missing", key: "business.email" },
    ]);
  });

  it("bank.upi falls back to UPI only when the model carries a payment link", () => {
    const m = sampleBill();
    m.bankBlock = undefined;
    expect(resolvePlaceholderText("{{bank.upi}}", m)).toBe("UPI");
    m.upiBlock = { uri: null };
    expect(resolvePlaceholderText("{{bank.upi}}", m)).toBe("");
  });
});

describe("template overrides", () => {
  const withHeader = classicGstTemplate;
  const visible = (def: TemplateDefinition, id: string) => def.columns.find((c) => c.id === id)?.visible;

  it("returns the template itself without overrides and never changes the given one", () => {
    expect(applyTemplateOverrides(withHeader)).toBe(withHeader);
    const changed = applyTemplateOverrides(withHeader, { accentColor: "#123456", logoPosition: "split" });
    expect(changed.theme.colors.primary).toBe("#123456");
    expect(changed.blocks.find((b) => b.type === "header")?.props.layout).toBe("split");
    expect(changed.blocks.find((b) => b.type === "header")?.props.showLogo).toBe(true);
    expect(withHeader.theme.colors.primary).toBe("#111111");
  });

  it.each([
    ["description never changes", { columnToggles: { description: false } }, "description", true],
    ["a toggle shows a hidden column", { columnToggles: { igstRate: true } }, "igstRate", true],
    [
      "making breakdown off wins over a toggle",
      { columnToggles: { making: true }, showMakingBreakdown: false },
      "making",
      false,
    ],
    ["making breakdown on changes nothing", { showMakingBreakdown: true }, "wastage", true],
  ] as const)("%s", (_name, overrides, column, expected) => {
    expect(visible(applyTemplateOverrides(withHeader, overrides), column)).toBe(expected);
  });

  it("ignores the logo position on a template without a header", () => {
    const headless = { ...withHeader, blocks: withHeader.blocks.filter((b) => b.type !== "header") };
    expect(applyTemplateOverrides(headless, { logoPosition: "center" }).blocks).toEqual(headless.blocks);
  });

  it("sets the fonts", () => {
    const def = applyTemplateOverrides(withHeader, {
      headingFont: "lora",
      bodyFont: "noto-serif",
      numbersFont: "jetbrains-mono",
    });
    expect(def.theme.fonts).toEqual({ heading: "lora", body: "noto-serif", numbers: "jetbrains-mono" });
  });
});

describe("rows of blocks", () => {
  const b = (id: string, rowGroup?: string, extra: Partial<BlockDef> = {}): BlockDef => ({
    id,
    type: "customText",
    visible: true,
    locked: false,
    keepTogether: false,
    style: {},
    props: {},
    ...(rowGroup ? { rowGroup } : {}),
    ...extra,
  });

  it("groups consecutive visible blocks of one group, skipping hidden ones", () => {
    const rows = groupBlockRows([
      b("a"),
      b("b", "g"),
      b("x", "g", { visible: false }),
      b("c", "g"),
      b("d", "h"),
      b("e"),
    ]);
    expect(rows.map((r) => [r.blocks.map((x) => x.id).join(""), r.widthsPct])).toEqual([
      ["a", null],
      ["bc", [50, 50]],
      ["d", [100]],
      ["e", null],
    ]);
  });

  it.each([
    [undefined, 2, [50, 50]],
    [undefined, 3, [33, 33, 33]],
    [[70, 30], 2, [70, 30]],
    [[60], 3, [60, 50, 50]],
  ])("rowWidths(%j, %i)", (given, count, widths) => {
    expect(rowWidths(given, count)).toEqual(widths);
  });
});

describe("item table metrics", () => {
  const theme = { baseFontPt: 9, table: { rowHeightPx: 28, cellPaddingPx: 4 } };

  it.each([
    [10, { dense: false, fontPt: 9, rowHeightPx: 28, headerHeightPx: 35 }],
    [11, { dense: true, fontPt: 7.8, rowHeightPx: 26, headerHeightPx: 33 }],
  ])("%i visible columns", (count, expected) => {
    expect(tableMetrics(count, theme)).toMatchObject(expected);
  });

  it("re-bases visible widths to 100", () => {
    expect(columnWidthsPct([{ widthPct: 10 }, { widthPct: 20 }, { widthPct: 20 }] as never)).toEqual([
      20, 40, 40,
    ]);
    expect(columnWidthsPct([{ widthPct: 0 }, { widthPct: 30 }] as never)).toEqual([25, 75]);
  });

  it("sums the page's rows only in the subtotal row", () => {
    const model = sampleBill({ lineCount: 4 });
    const page = model.rows.slice(0, 2);
    expect(subtotalCellText("qty", model, page)).toBe("2");
    expect(subtotalCellText("taxable", model, page)).toBe("₹1,35,003.00");
    expect(subtotalCellText("lineTotal", model, page)).toBe("₹1,39,053.10");
    expect(subtotalCellText("igstAmt", model, page)).toBe("-");
    expect(subtotalCellText("hsn", model, page)).toBe("");
  });
});

describe("page size for printing", () => {
  it.each([
    [{ size: "A4", orientation: "portrait" }, undefined, "A4 portrait"],
    [{ size: "A4", orientation: "landscape" }, undefined, "A4 landscape"],
    [{ size: "A5", orientation: "landscape" }, undefined, "A5 landscape"],
    [{ size: "Letter", orientation: "portrait" }, undefined, "Letter portrait"],
    [{ size: "ROLL80", orientation: "landscape" }, 411.2, "80mm 412mm"],
    [{ size: "ROLL58", orientation: "portrait" }, 150, "58mm 150mm"],
  ] as const)("%j", (page, roll, css) => {
    expect(pageSizeCss(page, roll)).toBe(css);
  });

  it("writes the print rule with no margin", () => {
    expect(printPageRule("A4 portrait")).toBe("@media print { @page { size: A4 portrait; margin: 0; } }");
  });
});

describe("pagination from measured heights", () => {
  const model = sampleBill({ lineCount: 10 });
  const base: MeasuredHeights = {
    pageContentPx: 1000,
    beforePx: 300,
    continuationPx: 40,
    tableHeaderPx: 40,
    tableExtraPx: 0,
    pageFooterPx: 0,
    afterPx: 200,
    rowHeightsPx: new Array(10).fill(100),
  };
  const counts = (heights: MeasuredHeights) => {
    const result = paginateMeasured(model.rows, [], [], heights);
    return result.ok ? result.result.pages.map((p) => p.rows.length) : result.error;
  };

  it.each<[string, Partial<MeasuredHeights>, number[] | string]>([
    ["rows that fit one page with the blocks", { rowHeightsPx: new Array(4).fill(100), afterPx: 200 }, [4]],
    ["rows spill onto a second page", {}, [6, 4]],
    [
      "a bill that fills one page exactly needs no room for a page number",
      { rowHeightsPx: new Array(4).fill(100), afterPx: 250, pageFooterPx: 14 },
      [4],
    ],
    [
      "the totals take rows along to a page of their own",
      { afterPx: 500, rowHeightsPx: new Array(6).fill(100) },
      [3, 3],
    ],
    [
      "a tall measured row moves its page break",
      { afterPx: 100, rowHeightsPx: [100, 100, 100, 100, 100, 400, 100, 100, 100, 100] },
      [5, 5],
    ],
    [
      "a row taller than a page is refused",
      { rowHeightsPx: [100, 2000] },
      "Item row 2 is taller than a page",
    ],
  ])("%s", (_name, change, expected) => {
    const heights = { ...base, ...change };
    const rows = heights.rowHeightsPx.length;
    const result = paginateMeasured(model.rows.slice(0, rows), [], [], heights);
    expect(result.ok ? result.result.pages.map((p) => p.rows.length) : result.error).toEqual(expected);
  });

  it("refuses a bill past the page cap", () => {
    const many = sampleBill({ lineCount: 300 });
    const result = paginateMeasured(many.rows, [], [], { ...base, rowHeightsPx: new Array(300).fill(400) });
    expect(result).toEqual({ ok: false, error: "The bill needs 151 pages; at most 100 can print" });
    expect(counts(base)).toEqual([6, 4]);
  });

  it("every built-in names a known page size", () => {
    for (const def of Object.values(BUILTIN_TEMPLATES_BY_ID))
      expect(pageSizeCss(def.page)).toMatch(/^(A4|A5|Letter|\d+mm)/);
  });
});
