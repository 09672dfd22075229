import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { adaptTemplateForPaper } from "./adapt-template";
import { BUILTIN_TEMPLATES_BY_ID } from "./builtin-templates";
import { PX_PER_MM, pageGeometry } from "./geometry";
import { estimateBlockHeight, paginate, tableHeaderHeightPx, tableRowHeightPx } from "./paginate";
import type { PrintModel } from "./print-model";
import type { PrintRow } from "./print-rows";
import type { BlockDef, BlockType, PageSize, TemplateDefinition } from "../model/template-definition";

function row(index: number): PrintRow {
  return {
    index,
    name: `Piece ${index}`,
    qty: 1,
    amountText: "$1.00",
    originalItem: {},
    uqc: "PCS",
    cgstRate: 0,
    cgstAmt: 0,
    sgstRate: 0,
    sgstAmt: 0,
    igstRate: 0,
    igstAmt: 0,
    taxRate: 0,
    taxAmt: 0,
  };
}

const rows = (count: number) => Array.from({ length: count }, (_, i) => row(i + 1));

function model(overrides: Partial<PrintModel> = {}): PrintModel {
  return {
    title: "INVOICE",
    number: "INV-1",
    dates: { issueDate: "2026-01-02" },
    businessBlock: {
      name: "Shop",
      addressLines: [],
      extraRegistrations: [],
      logoUrl: "",
      printSignatureOnBills: true,
    },
    customerBlock: { name: "Walk-in Client", addressLines: [], stateName: "", stateCode: "" },
    rows: [],
    totalsRows: [],
    taxRows: [],
    paymentInfo: { statusText: "UNPAID", paidText: "$0.00", balanceText: "$0.00", payments: [] },
    upiBlock: { uri: null },
    flags: {
      isVoid: false,
      isCopy: false,
      isDraft: false,
      hideTax: false,
      showAmountInWords: true,
      isComposition: false,
    },
    currency: "USD",
    paperSize: "a4",
    accentColor: "#B39252",
    qrData: "",
    isIndiaRegion: false,
    qrReferenceText: "Reference",
    ...overrides,
  };
}

let blockSerial = 0;
function block(type: BlockType, props: Record<string, unknown> = {}, visible = true): BlockDef {
  blockSerial += 1;
  return {
    id: `${type}_${blockSerial}`,
    type,
    visible,
    locked: false,
    keepTogether: false,
    style: {},
    props,
  };
}

function template(
  blocks: BlockDef[],
  page: {
    size?: PageSize;
    orientation?: "portrait" | "landscape";
    margin?: number;
    rowHeightPx?: number;
  } = {},
): TemplateDefinition {
  const base = BUILTIN_TEMPLATES_BY_ID["classic-gst"];
  const margin = page.margin ?? 8;
  return {
    ...base,
    page: {
      size: page.size ?? "A4",
      orientation: page.orientation ?? "portrait",
      marginMm: { top: margin, right: margin, bottom: margin, left: margin },
    },
    theme: { ...base.theme, table: { ...base.theme.table, rowHeightPx: page.rowHeightPx ?? 30 } },
    blocks,
  };
}

const items = () => block("items");
const repeat = (count: number, make: () => BlockDef) => Array.from({ length: count }, make);

// 287 px above the table and 430 px below it, as in the worked example of the A4 bill.
const before287 = () => [
  block("header", { layout: "center" }),
  block("title"),
  block("meta"),
  block("parties"),
  block("divider"),
  block("divider"),
];
const after430 = () => [
  block("totals"),
  block("footer"),
  block("declaration"),
  block("payment"),
  ...repeat(6, () => block("customText")),
  block("divider"),
  block("divider"),
];
const withLogo = model({
  businessBlock: { ...model().businessBlock, logoUrl: "/logo.png" },
});
const sum = (blocks: BlockDef[], m: PrintModel) => blocks.reduce((s, b) => s + estimateBlockHeight(b, m), 0);
const rowCounts = (def: TemplateDefinition, m: PrintModel) =>
  paginate(def, m).pages.map((p) => p.rows.length);

describe("estimateBlockHeight", () => {
  const hsn = (count: number) => ({
    rows: Array.from({ length: count }, () => ({
      hsn: "7113",
      description: "Ring",
      uqc: "PCS",
      totalQty: 1,
      taxableValue: 1,
      cgstRate: 1.5,
      cgstAmount: 0,
      sgstRate: 1.5,
      sgstAmount: 0,
      igstRate: 0,
      igstAmount: 0,
      totalTax: 0,
    })),
    totals: { totalQty: 0, taxableValue: 0, cgstAmount: 0, sgstAmount: 0, igstAmount: 0, totalTax: 0 },
  });
  const gst = (extra: Partial<NonNullable<PrintModel["gst"]>> = {}): NonNullable<PrintModel["gst"]> => ({
    invoiceKind: "B2C",
    supplyTypeText: "Intra-State",
    placeOfSupplyText: "",
    reverseChargeText: "No",
    customFields: [],
    hsnSummary: hsn(0),
    taxInWords: "",
    copyLabel: "Original for Recipient",
    ...extra,
  });
  const totalsRow = { label: "Total", amountText: "$1.00" };
  const payment = { date: "2026-01-02", method: "CASH", amountText: "$1.00" };

  it.each<[string, BlockDef, PrintModel, number]>([
    ["hidden block", block("header", {}, false), withLogo, 0],
    ["invocation", block("invocation"), model(), 22],
    ["centred header with logo", block("header", { layout: "center" }), withLogo, 120],
    ["centred header without logo", block("header", { layout: "center" }), model(), 85],
    ["left header with logo", block("header"), withLogo, 95],
    ["split header, logo switched off", block("header", { layout: "split", showLogo: false }), withLogo, 75],
    ["title", block("title"), model(), 36],
    ["meta list", block("meta", { layout: "list" }), model(), 90],
    ["meta grid2", block("meta", { layout: "grid2" }), model(), 60],
    ["meta default", block("meta"), model(), 45],
    ["stacked parties", block("parties", { layout: "stacked" }), model(), 120],
    ["side-by-side parties", block("parties"), model(), 70],
    ["HSN summary without rows", block("hsnSummary"), model({ gst: gst() }), 0],
    [
      "HSN summary with 2 rows",
      block("hsnSummary"),
      model({ gst: gst({ hsnSummary: hsn(2) }) }),
      35 + 3 * 24,
    ],
    ["tax summary without rows", block("taxSummary"), model(), 0],
    ["tax summary with 2 rows", block("taxSummary"), model({ taxRows: [totalsRow, totalsRow] }), 30 + 2 * 20],
    ["totals without rows counts 4", block("totals"), model(), 4 * 26 + 15],
    ["totals with 6 rows", block("totals"), model({ totalsRows: Array(6).fill(totalsRow) }), 6 * 26 + 15],
    ["old gold without trade-ins", block("oldGold"), model(), 0],
    [
      "old gold with 2 trade-ins",
      block("oldGold"),
      model({
        tradeIns: Array(2).fill({ description: "x", netWeightText: "", purityText: "", amountText: "" }),
      }),
      35 + 2 * 24,
    ],
    [
      "words from the flags",
      block("amountInWords"),
      model({ flags: { ...model().flags, wordsText: "One" } }),
      24,
    ],
    ["no words", block("amountInWords"), model(), 0],
    ["tax in words", block("taxInWords"), model({ gst: gst({ taxInWords: "Three Only" }) }), 24],
    ["no e-invoice reference", block("einvoice"), model({ gst: gst({ einvoice: {} }) }), 0],
    [
      "e-invoice with IRN",
      block("einvoice"),
      model({ gst: gst({ einvoice: { irn: "abc" } }) }),
      40 * PX_PER_MM,
    ],
    ["payment without payments", block("payment"), model(), 35],
    [
      "payment with a payment",
      block("payment"),
      model({ paymentInfo: { ...model().paymentInfo, payments: [payment] } }),
      55,
    ],
    ["bank block without bank or UPI", block("bankUpi"), model(), 0],
    [
      "bank block with a UPI link",
      block("bankUpi"),
      model({ upiBlock: { uri: "upi://pay?pa=a@b" } }),
      30 * PX_PER_MM,
    ],
    ["terms, blank", block("terms"), model({ terms: "  \n " }), 0],
    ["terms, 3 lines", block("terms"), model({ terms: "a\n\nb\n c" }), 25 + 3 * 14],
    ["terms, own text over the model's", block("terms", { text: "one" }), model({ terms: "a\nb" }), 25 + 14],
    ["terms, at most 8 lines", block("terms"), model({ terms: "x\n".repeat(12) }), 25 + 8 * 14],
    ["declaration", block("declaration"), model(), 35],
    ["signature", block("signature"), model(), 26 * PX_PER_MM],
    ["notes, none", block("notes"), model(), 0],
    ["notes, from the model", block("notes"), model({ notes: "Gift wrap" }), 35],
    ["custom text", block("customText"), model(), 30],
    ["custom fields, none", block("customFields"), model({ gst: gst() }), 0],
    [
      "custom fields",
      block("customFields"),
      model({ gst: gst({ customFields: [{ label: "A", value: "" }] }) }),
      30,
    ],
    ["divider", block("divider"), model(), 8],
    ["spacer, default", block("spacer"), model(), 4 * PX_PER_MM],
    ["spacer, own height", block("spacer", { heightMm: 10 }), model(), 10 * PX_PER_MM],
    [
      "spacer, style height when the prop is 0",
      { ...block("spacer", { heightMm: 0 }), style: { heightMm: 6 } },
      model(),
      6 * PX_PER_MM,
    ],
    ["footer", block("footer"), model(), 45],
  ])("%s", (_name, b, m, expected) => {
    expect(estimateBlockHeight(b, m)).toBeCloseTo(expected, 9);
  });
});

describe("row heights", () => {
  it.each([
    [30, 30],
    [0, 32],
    [-4, 32],
    [Number.NaN, 32],
    [Number.POSITIVE_INFINITY, 32],
    [undefined, 32],
  ])("a row height of %s counts as %s", (given, expected) => {
    expect(tableRowHeightPx({ rowHeightPx: given as number })).toBe(expected);
  });

  it("gives the table header 1.2 rows, rounded", () => {
    expect(tableHeaderHeightPx(30)).toBe(36);
    expect(tableHeaderHeightPx(22)).toBe(26);
    expect(tableHeaderHeightPx(24)).toBe(29);
  });

  it("paginates a template whose row height is broken as if it were 32", () => {
    const broken = template([items()], { rowHeightPx: Number.NaN });
    const sound = template([items()], { rowHeightPx: 32 });
    const m = model({ rows: rows(90) });
    expect(rowCounts(broken, m)).toEqual(rowCounts(sound, m));
    expect(rowCounts(broken, m).length).toBeGreaterThan(1);
  });
});

describe("paginate on sheets", () => {
  it("matches the worked example: 40 rows over two pages as 24 + 16", () => {
    const def = template([...before287(), items(), ...after430()]);
    expect(sum(before287(), withLogo)).toBe(287);
    expect(sum(after430(), withLogo)).toBe(430);
    const result = paginate(def, model({ ...withLogo, rows: rows(40) }));
    expect(result.totalPages).toBe(2);
    expect(result.rollHeightMm).toBeUndefined();
    const [first, second] = result.pages;
    expect(first).toMatchObject({ pageNumber: 1, totalPages: 2, isFirstPage: true, isLastPage: false });
    expect(first.rows.map((r) => r.index)).toEqual(rows(24).map((r) => r.index));
    expect(first.beforeBlocks).toHaveLength(6);
    expect(first.afterBlocks).toEqual([]);
    expect(second).toMatchObject({ pageNumber: 2, totalPages: 2, isFirstPage: false, isLastPage: true });
    expect(second.rows[0].index).toBe(25);
    expect(second.rows).toHaveLength(16);
    expect(second.beforeBlocks).toEqual([]);
    expect(second.afterBlocks).toHaveLength(12);
  });

  it("puts a bill without rows on one page with both block groups", () => {
    const result = paginate(template([...before287(), items(), ...after430()]), model());
    expect(result.totalPages).toBe(1);
    expect(result.pages[0]).toMatchObject({ rows: [], isFirstPage: true, isLastPage: true });
    expect(result.pages[0].beforeBlocks).toHaveLength(6);
    expect(result.pages[0].afterBlocks).toHaveLength(12);
  });

  it("keeps rows that fit beside both groups on one page; one more row makes two, holding back three", () => {
    const def = template([...before287(), items(), ...after430()]);
    // H = 281 mm; (H - 287 - 36 - 430) / 30 leaves room for 10 rows.
    expect(rowCounts(def, model({ ...withLogo, rows: rows(10) }))).toEqual([10]);
    expect(rowCounts(def, model({ ...withLogo, rows: rows(11) }))).toEqual([8, 3]);
  });

  it("holds every row back for the last page when there are fewer than three", () => {
    // A page that holds one row beside the blocks: two rows need two pages, and both go last.
    const def = template([...repeat(32, () => block("customText")), items(), block("customText")]);
    expect(rowCounts(def, model({ rows: rows(1) }))).toEqual([1]);
    expect(rowCounts(def, model({ rows: rows(2) }))).toEqual([0, 2]);
  });

  it("gives the after-blocks a page of their own when they leave the last page room for fewer than three rows", () => {
    // After-blocks of 900 px leave the last page room for 3 rows; 930 px for only 2.
    const roomy = template([items(), ...repeat(30, () => block("customText"))]);
    const tight = template([items(), ...repeat(31, () => block("customText"))]);
    expect(rowCounts(roomy, model({ rows: rows(37) }))).toEqual([34, 3]);
    const result = paginate(tight, model({ rows: rows(36) }));
    expect(result.pages.map((p) => p.rows.length)).toEqual([33, 3, 0]);
    expect(result.pages.map((p) => p.afterBlocks.length)).toEqual([0, 0, 31]);
  });

  it("prints no continuation page without rows when the reserve runs the rows out early", () => {
    // The count reckons with 2 rows beside the after-blocks; once they move out, the third
    // page would have held nothing.
    const tight = template([items(), ...repeat(31, () => block("customText"))]);
    const result = paginate(tight, model({ rows: rows(37) }));
    expect(result.pages.map((p) => p.rows.length)).toEqual([34, 3, 0]);
    expect(result.pages.map((p) => p.totalPages)).toEqual([3, 3, 3]);
    expect(result.pages.map((p) => p.pageNumber)).toEqual([1, 2, 3]);
  });

  it("treats after-blocks taller than the page as a last page without room", () => {
    const def = template([items(), ...repeat(40, () => block("customText"))]);
    const result = paginate(def, model({ rows: rows(20) }));
    expect(result.pages.map((p) => p.rows.length)).toEqual([17, 3, 0]);
    expect(result.pages[2].afterBlocks).toHaveLength(40);
  });

  it("gives every first and middle page room for a row, however small the page", () => {
    const def = template([block("header"), items(), block("footer")], { size: "A5", margin: 100 });
    const result = paginate(def, model({ rows: rows(5) }));
    expect(result.pages.every((p) => p.rows.length <= 3)).toBe(true);
    expect(result.pages.flatMap((p) => p.rows)).toHaveLength(5);
  });

  it("stops looking for pages at 101; the rows that do not fit go to the last page that takes rows", () => {
    const def = template([items()]);
    const result = paginate(def, model({ rows: rows(5000) }));
    expect(result.totalPages).toBe(101);
    const counts = result.pages.map((p) => p.rows.length);
    expect(counts[0]).toBe(34);
    expect(counts.slice(1, 100).every((n) => n === 33)).toBe(true);
    expect(counts[100]).toBe(5000 - 34 - 99 * 33);
  });

  it("ends the capped run with a page of after-blocks when the last page has no room", () => {
    const def = template([items(), ...repeat(40, () => block("customText"))]);
    const result = paginate(def, model({ rows: rows(5000) }));
    expect(result.totalPages).toBe(102);
    expect(result.pages[101].rows).toEqual([]);
    expect(result.pages.flatMap((p) => p.rows)).toHaveLength(5000);
  });

  it("lays out an A4 template at Letter size once the paper is adapted", () => {
    const def = template([...before287(), items(), ...after430()]);
    const m = model({ ...withLogo, rows: rows(40) });
    // Letter is 17.6 mm shorter: 22 rows on the first page, 16 on the last, so three pages.
    expect(rowCounts(adaptTemplateForPaper(def, "letter"), m)).toEqual([22, 15, 3]);
  });
});

describe("paginate without a visible items table", () => {
  it.each([
    ["no items block", [block("header"), block("totals")]],
    ["a hidden items block", [block("header"), block("items", {}, false), block("totals")]],
  ])("with %s there are no rows to place and no continuation pages", (_name, blocks) => {
    const result = paginate(template(blocks), model({ rows: rows(200) }));
    expect(result.totalPages).toBe(1);
    expect(result.pages[0].rows).toEqual([]);
  });

  it("prints every visible block as an after-block when there is no items block", () => {
    const result = paginate(
      template([block("header"), block("totals", {}, false), block("footer")]),
      model(),
    );
    expect(result.pages[0].beforeBlocks).toEqual([]);
    expect(result.pages[0].afterBlocks.map((b) => b.type)).toEqual(["header", "footer"]);
  });

  it("keeps the split at a hidden items block", () => {
    const result = paginate(template([block("header"), block("items", {}, false), block("footer")]), model());
    expect(result.pages[0].beforeBlocks.map((b) => b.type)).toEqual(["header"]);
    expect(result.pages[0].afterBlocks.map((b) => b.type)).toEqual(["footer"]);
  });
});

describe("paginate on rolls", () => {
  const roll = (blocks: BlockDef[]) =>
    template(blocks, { size: "ROLL80", orientation: "landscape", margin: 2, rowHeightPx: 24 });

  it("prints one page as long as its content", () => {
    const def = roll([
      block("header", { layout: "center" }),
      block("title"),
      block("meta", { layout: "list" }),
      items(),
      block("divider"),
      block("totals"),
    ]);
    const result = paginate(def, model({ rows: rows(10) }));
    // (85 + 36 + 90) + 29 + 10 x 24 + (8 + 119) + 16 = 623 px, 164.8 mm, so 165 + 2 + 2.
    expect(result.rollHeightMm).toBe(169);
    expect(result.totalPages).toBe(1);
    expect(result.pages[0].rows).toHaveLength(10);
    expect(result.pages[0].beforeBlocks).toHaveLength(3);
    expect(result.pages[0].afterBlocks).toHaveLength(2);
  });

  it("is never shorter than 60 mm and never splits", () => {
    expect(paginate(roll([items()]), model()).rollHeightMm).toBe(60);
    const long = paginate(roll([items()]), model({ rows: rows(500) }));
    expect(long.totalPages).toBe(1);
    expect(long.pages[0].rows).toHaveLength(500);
    expect(long.rollHeightMm).toBe(Math.ceil((29 + 500 * 24 + 16) / PX_PER_MM) + 4);
  });

  it("prints the thermal receipt as a roll", () => {
    const result = paginate(BUILTIN_TEMPLATES_BY_ID["thermal-receipt"], model({ rows: rows(3) }));
    expect(result.totalPages).toBe(1);
    expect(result.rollHeightMm).toBeGreaterThan(60);
  });
});

describe("paginate, properties", () => {
  const blockTypes: BlockType[] = [
    "header",
    "title",
    "meta",
    "parties",
    "totals",
    "signature",
    "footer",
    "customText",
  ];
  const arbitraryBlocks = fc.array(fc.constantFrom(...blockTypes), { maxLength: 12 });

  it("places every row exactly once, in order, and overfills no page", () => {
    fc.assert(
      fc.property(
        arbitraryBlocks,
        arbitraryBlocks,
        fc.constantFrom<PageSize>("A4", "A5", "Letter"),
        fc.constantFrom<"portrait" | "landscape">("portrait", "landscape"),
        fc.integer({ min: 0, max: 40 }),
        fc.integer({ min: 10, max: 80 }),
        fc.integer({ min: 0, max: 600 }),
        (beforeTypes, afterTypes, size, orientation, margin, rowHeightPx, rowCount) => {
          const before = beforeTypes.map((t) => block(t));
          const after = afterTypes.map((t) => block(t));
          const def = template([...before, items(), ...after], { size, orientation, margin, rowHeightPx });
          const m = model({ rows: rows(rowCount) });
          const result = paginate(def, m);
          const { pages } = result;

          expect(pages.flatMap((p) => p.rows.map((r) => r.index))).toEqual(m.rows.map((r) => r.index));
          expect(pages).toHaveLength(result.totalPages);
          pages.forEach((p, i) => {
            expect(p).toMatchObject({ pageNumber: i + 1, totalPages: pages.length });
            expect(p.isFirstPage).toBe(i === 0);
            expect(p.isLastPage).toBe(i === pages.length - 1);
            expect(p.beforeBlocks).toHaveLength(i === 0 ? before.length : 0);
            expect(p.afterBlocks).toHaveLength(i === pages.length - 1 ? after.length : 0);
          });
          if (result.totalPages > 100) return; // past the search cap the last row page may overflow

          const H = pageGeometry(size, orientation, def.page.marginMm).printableHeightPx;
          const header = tableHeaderHeightPx(rowHeightPx);
          // On a page too small for the three reserved rows no estimate can keep within it.
          if (Math.floor((H - 36 - header) / rowHeightPx) < 3) return;
          const beforeH = sum(before, m);
          const afterH = sum(after, m);
          pages.forEach((p, i) => {
            const top = i === 0 ? beforeH + header : 36 + header;
            const bottom = p.isLastPage ? afterH : 0;
            const capacity = Math.floor((H - top - bottom) / rowHeightPx);
            // First and middle pages always take at least one row, however tight the page.
            const allowed = p.isLastPage ? Math.max(0, capacity) : Math.max(1, capacity);
            expect(p.rows.length).toBeLessThanOrEqual(allowed);
          });
        },
      ),
      { numRuns: 300 },
    );
  });
});
