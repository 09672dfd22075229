import { describe, expect, it } from "vitest";
import {
  BUILTIN_TEMPLATES,
  BUILTIN_TEMPLATES_BY_ID,
  LEGACY_TEMPLATE_ID_MAP,
  getBuiltinTemplate,
  isBuiltinTemplateId,
  migrateTemplateId,
} from "./builtin-templates";
import {
  BLOCK_TYPES,
  COLUMN_IDS,
  FRAME_STYLES,
  INDIA_REQUIRED_BLOCKS,
  PAGE_ORIENTATIONS,
  PAGE_SIZES,
  TABLE_GRIDS,
  TABLE_HEADER_STYLES,
  TEMPLATE_LANGUAGES,
  type TemplateDefinition,
  isIndiaInvoiceTemplate,
  isTemplateFontId,
} from "../model/template-definition";

const HEX = /^#[0-9A-Fa-f]{6}$/;

/** Every structural fault of a definition, as short texts; an empty list means it is sound. */
function structuralFaults(def: TemplateDefinition): string[] {
  const faults: string[] = [];
  const check = (ok: boolean, fault: string) => {
    if (!ok) faults.push(fault);
  };
  check(def.schemaVersion === 1, "schemaVersion");
  check(def.id.trim() !== "" && def.name.trim() !== "", "id or name empty");
  check(typeof def.description === "string", "description");
  check(def.packs === "*" || Array.isArray(def.packs), "packs");
  check((PAGE_SIZES as readonly string[]).includes(def.page.size), "page size");
  check((PAGE_ORIENTATIONS as readonly string[]).includes(def.page.orientation), "orientation");
  check(
    Object.values(def.page.marginMm).every((m) => m >= 0),
    "negative margin",
  );
  const { theme } = def;
  check(Object.values(theme.fonts).every(isTemplateFontId), "font");
  check(theme.baseFontPt >= 7 && theme.baseFontPt <= 12, "baseFontPt");
  check(theme.lineHeight >= 1.1 && theme.lineHeight <= 1.6, "lineHeight");
  for (const [key, colour] of Object.entries(theme.colors)) {
    check(key === "zebraBg" && colour === null ? true : HEX.test(String(colour)), `colour ${key}`);
  }
  check(FRAME_STYLES.includes(theme.frame.style) && HEX.test(theme.frame.color), "frame");
  check(TABLE_GRIDS.includes(theme.table.grid) && TABLE_HEADER_STYLES.includes(theme.table.header), "table");
  check(theme.table.rowHeightPx >= 10, "rowHeightPx");
  check(TEMPLATE_LANGUAGES.includes(theme.language), "language");
  const blockIds = def.blocks.map((b) => b.id);
  check(new Set(blockIds).size === blockIds.length, "duplicate block id");
  for (const b of def.blocks) {
    check((BLOCK_TYPES as readonly string[]).includes(b.type), `block type ${b.type}`);
    check(
      b.style.fontScale === undefined || (b.style.fontScale >= 0.8 && b.style.fontScale <= 1.4),
      "fontScale",
    );
    check(b.style.bg == null || HEX.test(b.style.bg), `block ${b.id} bg`);
    check(b.style.borderColor === undefined || HEX.test(b.style.borderColor), `block ${b.id} borderColor`);
  }
  if (isIndiaInvoiceTemplate(def)) {
    for (const type of INDIA_REQUIRED_BLOCKS) {
      const blocks = def.blocks.filter((b) => b.type === type);
      check(
        blocks.every((b) => b.visible),
        `required ${type} hidden`,
      );
      // The thermal roll serves every region and has no room for party boxes; it is the one
      // India invoice template that leaves a required kind out rather than hiding it.
      const exempt = def.id === "thermal-receipt" && type === "parties";
      check(exempt || blocks.length > 0, `required ${type} missing`);
    }
  }
  const columnIds = def.columns.map((c) => c.id);
  check(new Set(columnIds).size === columnIds.length, "duplicate column id");
  check(
    columnIds.every((id) => (COLUMN_IDS as readonly string[]).includes(id)),
    "unknown column",
  );
  check(
    def.columns.some((c) => c.id === "description" && c.visible),
    "description hidden",
  );
  const visibleWidth = def.columns.filter((c) => c.visible).reduce((sum, c) => sum + c.widthPct, 0);
  check(Math.abs(visibleWidth - 100) <= 0.5, `visible widths add up to ${visibleWidth}`);
  return faults;
}

const visibleColumns = (def: TemplateDefinition) =>
  def.columns.filter((c) => c.visible).map((c) => `${c.id} ${c.widthPct}`);
const blockList = (def: TemplateDefinition) =>
  def.blocks.map((b) => `${b.type}:${b.id}${b.locked ? "*" : ""}`);

describe("the built-in templates", () => {
  it("are the twelve, in gallery order, each reachable by id", () => {
    expect(BUILTIN_TEMPLATES.map((t) => t.id)).toEqual([
      "classic-gst",
      "modern-minimal",
      "luxury-gold-black",
      "heritage-traditional",
      "compact-a5-tearpad",
      "thermal-receipt",
      "bilingual-en-hi",
      "jewellery-detailed",
      "retail-simple",
      "elegant-rose",
      "corporate-blue",
      "bill-of-supply",
    ]);
    for (const def of BUILTIN_TEMPLATES) expect(BUILTIN_TEMPLATES_BY_ID[def.id]).toBe(def);
    expect(Object.keys(BUILTIN_TEMPLATES_BY_ID)).toHaveLength(12);
  });

  it.each(BUILTIN_TEMPLATES.map((def) => [def.id, def] as const))("%s is structurally sound", (_id, def) => {
    expect(structuralFaults(def)).toEqual([]);
  });

  it("cannot be changed in place", () => {
    const def = getBuiltinTemplate("classic-gst");
    expect(() => {
      (def.theme.colors as { primary: string }).primary = "#000000";
    }).toThrow(TypeError);
    expect(() => def.blocks.push(def.blocks[0])).toThrow(TypeError);
    expect(def.theme.colors.primary).toBe("#111111");
  });

  // The key values of each template: paper, fonts, frame, table, colours and options.
  const keyValues: [
    id: string,
    page: string,
    fonts: string,
    frame: string,
    table: string,
    colours: string,
    options: string,
  ][] = [
    [
      "classic-gst",
      "A4 portrait 8/8/8/8",
      "inter inter inter 9 1.3 en",
      "thin 0.75 #222222 0 r0",
      "full filled 30 4 false",
      "#111111 #444444 null #F5F5F5",
      "11111",
    ],
    [
      "modern-minimal",
      "A4 portrait 14/14/14/14",
      "plus-jakarta-sans plus-jakarta-sans plus-jakarta-sans 9.5 1.45 en",
      "none 0 #E8E4DA 0 r4",
      "horizontal underlined 44 8 false",
      "#C4A66A #252923 null #F9F5EC",
      "11000",
    ],
    [
      "luxury-gold-black",
      "A4 portrait 0/0/0/0",
      "playfair-display lora jetbrains-mono 9.5 1.35 en",
      "double 0.5 #C9A75B 6 r0",
      "full filled 40 6 true",
      "#1A1A1A #C9A75B #FBF8F1 #FBF8F1",
      "11111",
    ],
    [
      "heritage-traditional",
      "A4 portrait 10/10/10/10",
      "playfair-display noto-serif jetbrains-mono 9.5 1.3 en",
      "ornate 1.2 #7A1F2B 4 r0",
      "full filled 38 5 true",
      "#7A1F2B #B8860B #FFF8F0 #FFF8F0",
      "11111",
    ],
    [
      "compact-a5-tearpad",
      "A5 landscape 6/6/6/6",
      "inter inter inter 8 1.2 en",
      "thin 0.5 #333333 0 r0",
      "full filled 22 3 false",
      "#1F2937 #4B5563 null #F3F4F6",
      "11011",
    ],
    [
      "thermal-receipt",
      "ROLL80 portrait 2/2/2/2",
      "inter inter jetbrains-mono 8 1.25 en",
      "none 0 #000000 0 r0",
      "none plain 24 2 false",
      "#000000 #000000 null #FFFFFF",
      "00001",
    ],
    [
      "bilingual-en-hi",
      "A4 portrait 8/8/8/8",
      "inter inter jetbrains-mono 9 1.3 en_hi",
      "thin 0.75 #1F3A5F 0 r0",
      "full filled 34 4 false",
      "#1F3A5F #3B5B8C null #F4F7FB",
      "11111",
    ],
    [
      "jewellery-detailed",
      "A4 landscape 8/8/8/8",
      "inter inter jetbrains-mono 8.5 1.25 en",
      "thin 0.6 #3A3A3A 0 r0",
      "full filled 34 3 true",
      "#2F2F2F #C4A66A #F6F3EA #F6F3EA",
      "11111",
    ],
    [
      "retail-simple",
      "A4 portrait 15/15/15/15",
      "plus-jakarta-sans plus-jakarta-sans plus-jakarta-sans 11 1.5 en",
      "none 0 #E8E4DA 0 r4",
      "horizontal filled 52 6 false",
      "#252923 #C4A66A null #FAF9F6",
      "00001",
    ],
    [
      "elegant-rose",
      "A4 portrait 12/12/12/12",
      "lora plus-jakarta-sans jetbrains-mono 9.5 1.35 en",
      "thin 0.5 #D9A5AE 5 r6",
      "horizontal filled 42 6 true",
      "#B76E79 #8A4B55 #FFF5F6 #FFF5F6",
      "11111",
    ],
    [
      "corporate-blue",
      "A4 portrait 10/10/10/16",
      "inter inter inter 9 1.3 en",
      "none 0 #0F4C81 0 r0",
      "full filled 34 4 true",
      "#0F4C81 #3B82C4 #F2F6FA #EAF2FA",
      "11111",
    ],
    [
      "bill-of-supply",
      "A4 portrait 8/8/8/8",
      "inter inter inter 9 1.3 en",
      "thin 0.75 #222222 0 r0",
      "full filled 30 4 false",
      "#111111 #444444 null #F5F5F5",
      "11111",
    ],
  ];

  it.each(keyValues)("%s has its page, theme and options", (id, page, fonts, frame, table, colours, opts) => {
    const def = BUILTIN_TEMPLATES_BY_ID[id];
    const { marginMm: m } = def.page;
    const { theme: t } = def;
    expect(`${def.page.size} ${def.page.orientation} ${m.top}/${m.right}/${m.bottom}/${m.left}`).toBe(page);
    expect(
      `${t.fonts.heading} ${t.fonts.body} ${t.fonts.numbers} ${t.baseFontPt} ${t.lineHeight} ${t.language}`,
    ).toBe(fonts);
    expect(`${t.frame.style} ${t.frame.widthPt} ${t.frame.color} ${t.frame.insetMm} r${t.radiusPx}`).toBe(
      frame,
    );
    const tb = t.table;
    expect(`${tb.grid} ${tb.header} ${tb.rowHeightPx} ${tb.cellPaddingPx} ${tb.zebra}`).toBe(table);
    const c = t.colors;
    expect(`${c.primary} ${c.secondary} ${c.zebraBg} ${c.accentTint}`).toBe(colours);
    const o = def.options;
    const bits = [o.copyLabels, o.showPageNumbers, o.footerJurisdiction, o.eAndOE, o.computerGeneratedNote];
    expect(bits.map((b) => (b ? "1" : "0")).join("")).toBe(opts);
  });

  it.each([
    [
      "classic-gst",
      "sno 3.5,description 19,hsn 5.5,qty 4.5,netWt 6.5,ratePerGram 7.5,making 6.5,wastage 6,taxable 9.5,cgstRate 4,cgstAmt 7.5,sgstRate 4,sgstAmt 7.5,lineTotal 8.5",
    ],
    [
      "modern-minimal",
      "sno 4,description 24,hsn 7,qty 5,netWt 8,ratePerGram 8,making 8,wastage 8,taxable 10,taxRate 6,lineTotal 12",
    ],
    [
      "luxury-gold-black",
      "sno 4,description 24,hsn 7,qty 5,netWt 8,ratePerGram 8,making 8,wastage 8,taxable 10,taxRate 6,lineTotal 12",
    ],
    [
      "heritage-traditional",
      "sno 4,description 22,hsn 7,qty 5,netWt 7,ratePerGram 8,making 7,wastage 7,taxable 9,cgstRate 4,cgstAmt 5,sgstRate 4,sgstAmt 5,lineTotal 6",
    ],
    [
      "compact-a5-tearpad",
      "sno 4,description 24,hsn 7,qty 5,netWt 8,ratePerGram 9,making 9,wastage 9,taxable 11,lineTotal 14",
    ],
    ["thermal-receipt", "description 34,qty 8,netWt 14,making 12,wastage 12,lineTotal 20"],
    [
      "bilingual-en-hi",
      "sno 3.5,description 19,hsn 5.5,qty 4.5,netWt 6.5,ratePerGram 7.5,making 6.5,wastage 6,taxable 9.5,cgstRate 4,cgstAmt 7.5,sgstRate 4,sgstAmt 7.5,lineTotal 8.5",
    ],
    [
      "jewellery-detailed",
      "sno 3,description 14,huid 6,purity 5,qty 3,grossWt 6,netWt 6,ratePerGram 6,metalValue 6,making 5,wastage 5,stone 5,taxable 8,cgstRate 3,cgstAmt 5,sgstRate 3,sgstAmt 5,lineTotal 6",
    ],
    ["retail-simple", "description 30,qty 7,netWt 11,ratePerGram 11,making 11,wastage 11,lineTotal 19"],
    [
      "elegant-rose",
      "sno 4,description 24,qty 6,netWt 9,ratePerGram 9,making 9,wastage 9,taxable 14,lineTotal 16",
    ],
    [
      "corporate-blue",
      "sno 3.5,description 19,hsn 5.5,qty 4.5,netWt 6.5,ratePerGram 7.5,making 6.5,wastage 6,taxable 9.5,cgstRate 4,cgstAmt 7.5,sgstRate 4,sgstAmt 7.5,lineTotal 8.5",
    ],
    [
      "bill-of-supply",
      "sno 4,description 28,hsn 8,qty 6,netWt 9,ratePerGram 9,making 9,wastage 9,lineTotal 18",
    ],
  ])("%s shows its columns at their widths", (id, columns) => {
    expect(visibleColumns(BUILTIN_TEMPLATES_BY_ID[id]).join(",")).toBe(columns);
  });

  it.each([
    [
      "classic-gst",
      "header:hdr* title:ttl* meta:meta* parties:parties* items:items* hsnSummary:hsn totals:totals* amountInWords:words taxInWords:taxWords bankUpi:bank declaration:decl terms:terms signature:sig* footer:ftr",
    ],
    [
      "modern-minimal",
      "header:hdr* title:ttl* meta:meta* parties:parties* items:items* totals:totals* amountInWords:words bankUpi:bank notes:notes terms:terms signature:sig* footer:ftr",
    ],
    [
      "luxury-gold-black",
      "header:hdr* divider:divider-gold title:ttl* meta:meta* parties:parties* items:items* hsnSummary:hsn totals:totals* amountInWords:words bankUpi:bank terms:terms signature:sig* footer:ftr",
    ],
    [
      "heritage-traditional",
      "invocation:invoc header:hdr* title:ttl* meta:meta* parties:parties* items:items* hsnSummary:hsn totals:totals* amountInWords:words bankUpi:bank declaration:decl terms:terms signature:sig* footer:ftr",
    ],
    [
      "compact-a5-tearpad",
      "header:hdr* title:ttl* meta:meta* parties:parties* items:items* totals:totals* signature:sig* footer:ftr",
    ],
    [
      "thermal-receipt",
      "header:hdr* title:ttl* meta:meta* items:items* divider:div totals:totals* taxSummary:taxSummary payment:payment bankUpi:bank signature:sig footer:ftr",
    ],
    [
      "bilingual-en-hi",
      "header:hdr* title:ttl* meta:meta* parties:parties* items:items* hsnSummary:hsn totals:totals* amountInWords:words taxInWords:taxWords bankUpi:bank declaration:decl terms:terms signature:sig* footer:ftr",
    ],
    [
      "jewellery-detailed",
      "header:hdr* title:ttl* meta:meta* parties:parties* items:items* hsnSummary:hsn totals:totals* oldGold:oldGold amountInWords:words bankUpi:bank signature:sig* footer:ftr",
    ],
    [
      "retail-simple",
      "header:hdr* title:ttl* meta:meta* parties:parties* items:items* totals:totals* payment:payment bankUpi:bank notes:notes signature:sig* footer:ftr",
    ],
    [
      "elegant-rose",
      "header:hdr* title:ttl* meta:meta* parties:parties* items:items* totals:totals* payment:payment bankUpi:bank terms:terms signature:sig* footer:ftr",
    ],
    [
      "corporate-blue",
      "header:hdr* title:ttl* einvoice:einv meta:meta* parties:parties* items:items* hsnSummary:hsn totals:totals* amountInWords:words taxInWords:taxWords bankUpi:bank terms:terms declaration:decl signature:sig* footer:ftr",
    ],
    [
      "bill-of-supply",
      "header:hdr* title:ttl* meta:meta* parties:parties* items:items* totals:totals* amountInWords:words bankUpi:bank declaration:decl terms:terms signature:sig* footer:ftr",
    ],
  ])("%s prints its blocks in order (* locked)", (id, blocks) => {
    expect(blockList(BUILTIN_TEMPLATES_BY_ID[id]).join(" ")).toBe(blocks);
    expect(BUILTIN_TEMPLATES_BY_ID[id].blocks.every((b) => b.visible && !b.keepTogether)).toBe(true);
  });

  it.each([
    ["classic-gst", [0, 2, 2, 2, 2, 2, 2, 1, 0.5, 2, 1, 1, 2, 2]],
    ["luxury-gold-black", [0, 0, 3, 2, 2, 4, 3, 3, 1, 3, 2, 3, 4]],
    ["heritage-traditional", [1, 2, 2, 2, 2, 3, 2, 2, 1, 2, 1, 1, 2, 2]],
    ["corporate-blue", [0, 2, 2, 2, 2, 3, 2, 2, 1, 0.5, 2, 1, 1, 2, 2]],
  ])("%s spaces its blocks", (id, margins) => {
    expect(BUILTIN_TEMPLATES_BY_ID[id].blocks.map((b) => b.style.marginTopMm)).toEqual(margins);
  });

  it("carries the distinguishing props and styles", () => {
    const props = (id: string, blockId: string) =>
      BUILTIN_TEMPLATES_BY_ID[id].blocks.find((b) => b.id === blockId)!;
    expect(props("heritage-traditional", "invoc").props.text).toBe("|| श्री गणेशाय नमः ||");
    expect(props("bill-of-supply", "decl").props.text).toBe(
      "Composition taxable person, not eligible to collect tax on supplies.",
    );
    expect(props("classic-gst", "decl").props).toEqual({});
    expect(props("bill-of-supply", "totals").props.showTaxRows).toBe(false);
    expect(props("thermal-receipt", "ttl").props).toEqual({
      variant: "plain",
      textSource: "TAX INVOICE",
      showCopyLabel: false,
    });
    expect(props("thermal-receipt", "sig").props.showReceiverBox).toBe(false);
    expect(props("thermal-receipt", "sig").locked).toBe(false);
    expect(props("retail-simple", "parties").props).toEqual({
      layout: "stacked",
      show: ["buyer"],
      buyerTitle: "Customer",
    });
    expect(props("compact-a5-tearpad", "hdr").props).toEqual({
      layout: "left",
      showLogo: false,
      nameSizePt: 12,
      showTagline: false,
      showAddress: true,
      showContact: true,
      showGstin: true,
      showPan: false,
    });
    expect(props("luxury-gold-black", "hdr").style).toEqual({
      marginTopMm: 0,
      bg: "#1A1A1A",
      paddingMm: 8,
      heightMm: 34,
      borderColor: "#C9A75B",
    });
    expect(props("luxury-gold-black", "ftr").props.thanks).toBe("Crafted with timeless elegance");
    expect(props("classic-gst", "ftr").props).not.toHaveProperty("thanks");
    expect(props("elegant-rose", "meta").style).toEqual({
      marginTopMm: 2,
      bg: "#FFF5F6",
      paddingMm: 3,
      borderStyle: "box",
      borderColor: "#E8C9CF",
    });
    const corporate = BUILTIN_TEMPLATES_BY_ID["corporate-blue"];
    expect(corporate.blocks[1]).toMatchObject({ rowGroup: "title-einvoice", rowWidths: [60, 40] });
    expect(corporate.blocks[2]).toMatchObject({ rowGroup: "title-einvoice" });
    expect(corporate.blocks[2].rowWidths).toBeUndefined();
    const detailed = BUILTIN_TEMPLATES_BY_ID["jewellery-detailed"];
    expect(detailed.blocks[5]).toMatchObject({ id: "hsn", rowGroup: "post-items", rowWidths: [50, 50] });
    expect(detailed.blocks[6]).toMatchObject({ id: "totals", rowGroup: "post-items", locked: true });
    const signatureLabels = BUILTIN_TEMPLATES.flatMap((t) => t.blocks.filter((b) => b.type === "signature"));
    expect(signatureLabels.every((b) => b.props.companyLabel === "For {{business.name}}")).toBe(true);
  });

  it("aligns columns by kind and carries the Hindi headings", () => {
    for (const def of BUILTIN_TEMPLATES) {
      for (const c of def.columns) {
        const expected = ["sno", "hsn", "huid", "purity"].includes(c.id)
          ? "center"
          : c.id === "description"
            ? "left"
            : "right";
        expect(c.align, `${def.id} ${c.id}`).toBe(expected);
      }
    }
    const bilingual = BUILTIN_TEMPLATES_BY_ID["bilingual-en-hi"].columns;
    expect(bilingual.every((c) => c.labelHi)).toBe(true);
    expect(bilingual.find((c) => c.id === "cgstAmt")).toMatchObject({ labelEn: "CGST", labelHi: "राशि" });
    const heritage = BUILTIN_TEMPLATES_BY_ID["heritage-traditional"].columns;
    expect(heritage.find((c) => c.id === "netWt")).toMatchObject({ labelEn: "शुद्ध वज़न" });
    expect(heritage.some((c) => c.labelHi)).toBe(false);
    const classicIgst = BUILTIN_TEMPLATES_BY_ID["classic-gst"].columns.find((c) => c.id === "igstRate");
    expect(classicIgst).toMatchObject({ visible: false, widthPct: 0, labelEn: "IGST %" });
  });
});

describe("template ids", () => {
  it.each([
    ["", "modern-minimal"],
    [undefined, "modern-minimal"],
    [null, "modern-minimal"],
    ["boutique", "modern-minimal"],
    ["classic", "classic-gst"],
    ["compact", "compact-a5-tearpad"],
    ["receipt", "thermal-receipt"],
    ["receipt80", "thermal-receipt"],
    ["tmpl_user_1700000000000_ab12c", "tmpl_user_1700000000000_ab12c"],
    ["elegant-rose", "elegant-rose"],
  ])("migrateTemplateId(%j) is %s", (id, expected) => {
    expect(migrateTemplateId(id)).toBe(expected);
  });

  it.each([
    ["receipt80", "thermal-receipt"],
    ["", "modern-minimal"],
    ["tmpl_user_1700000000000_ab12c", "modern-minimal"],
    ["classik-gst", "modern-minimal"],
    ["constructor", "modern-minimal"],
    ["corporate-blue", "corporate-blue"],
  ])("getBuiltinTemplate(%j) is %s", (id, expected) => {
    expect(getBuiltinTemplate(id).id).toBe(expected);
  });

  it("knows built-in ids only by their own entries", () => {
    expect(isBuiltinTemplateId("classic-gst")).toBe(true);
    expect(isBuiltinTemplateId("classic")).toBe(false);
    expect(isBuiltinTemplateId("toString")).toBe(false);
    expect(Object.keys(LEGACY_TEMPLATE_ID_MAP)).toEqual([
      "boutique",
      "classic",
      "compact",
      "receipt",
      "receipt80",
    ]);
  });
});
