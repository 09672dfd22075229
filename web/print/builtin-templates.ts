// The twelve bill templates that ship with the program: the gallery's starting points, the factory
// default of every document kind and the fallback whenever a template id cannot be found. They are
// frozen: the designer edits a copy and the renderer adapts a copy, so a built-in never drifts.

import type {
  BlockDef,
  BlockProps,
  BlockStyle,
  BlockType,
  ColumnDef,
  ColumnId,
  TemplateColors,
  TemplateDefinition,
  TemplateDocType,
  TemplateFontId,
  TemplateOptions,
  TemplateTheme,
} from "../model/template-definition";

// ---------------------------------------------------------------------------------------------
// Builders. They keep each definition below close to a table of values.

interface BlockSpec {
  locked?: boolean;
  style?: BlockStyle;
  props?: BlockProps;
  rowGroup?: string;
  rowWidths?: number[];
}

function block(type: BlockType, id: string, spec: BlockSpec = {}): BlockDef {
  // Members in the order a template file writes them, so an exported built-in reads back unchanged.
  const def: BlockDef = {
    id,
    type,
    visible: true,
    locked: spec.locked ?? false,
    keepTogether: false,
  } as BlockDef;
  if (spec.rowGroup !== undefined) def.rowGroup = spec.rowGroup;
  if (spec.rowWidths !== undefined) def.rowWidths = [...spec.rowWidths];
  def.style = { ...spec.style };
  def.props = { ...spec.props };
  return def;
}

/** Gives each block, in print order, its space above; the two lists must match in length. */
function withSpaceAbove(templateId: string, marginsTopMm: number[], blocks: BlockDef[]): BlockDef[] {
  if (marginsTopMm.length !== blocks.length) {
    throw new Error(
      `Built-in template ${templateId} lists ${marginsTopMm.length} block margins for ${blocks.length} blocks`,
    );
  }
  return blocks.map((b, i) => ({ ...b, style: { marginTopMm: marginsTopMm[i], ...b.style } }));
}

const CENTRED_COLUMNS: readonly ColumnId[] = ["sno", "hsn", "huid", "purity"];

function column(id: ColumnId, widthPct: number, labelEn: string, labelHi?: string): ColumnDef {
  const align = CENTRED_COLUMNS.includes(id) ? "center" : id === "description" ? "left" : "right";
  const def: ColumnDef = { id, visible: true, widthPct, align, labelEn };
  if (labelHi !== undefined) def.labelHi = labelHi;
  return def;
}

function hiddenColumn(id: ColumnId, labelEn: string): ColumnDef {
  return { ...column(id, 0, labelEn), visible: false };
}

type Fonts = [heading: TemplateFontId, body: TemplateFontId, numbers: TemplateFontId];
type Frame = [style: TemplateTheme["frame"]["style"], widthPt: number, color: string, insetMm: number];
type Table = [
  grid: TemplateTheme["table"]["grid"],
  header: TemplateTheme["table"]["header"],
  rowHeightPx: number,
  cellPaddingPx: number,
  zebra: boolean,
];
type Colors = [
  primary: string,
  secondary: string,
  text: string,
  mutedText: string,
  border: string,
  tableHeaderBg: string,
  tableHeaderText: string,
  zebraBg: string | null,
  accentTint: string,
  pageBg: string,
];

interface ThemeSpec {
  fonts: Fonts;
  baseFontPt: number;
  lineHeight: number;
  frame: Frame;
  radiusPx: number;
  table: Table;
  language?: TemplateTheme["language"];
  colors: Colors;
}

function theme(spec: ThemeSpec): TemplateTheme {
  const [heading, body, numbers] = spec.fonts;
  const [frameStyle, widthPt, color, insetMm] = spec.frame;
  const [grid, header, rowHeightPx, cellPaddingPx, zebra] = spec.table;
  const [
    primary,
    secondary,
    text,
    mutedText,
    border,
    tableHeaderBg,
    tableHeaderText,
    zebraBg,
    accentTint,
    pageBg,
  ] = spec.colors;
  const colors: TemplateColors = {
    primary,
    secondary,
    text,
    mutedText,
    border,
    tableHeaderBg,
    tableHeaderText,
    zebraBg,
    accentTint,
    pageBg,
  };
  return {
    fonts: { heading, body, numbers },
    baseFontPt: spec.baseFontPt,
    lineHeight: spec.lineHeight,
    colors,
    frame: { style: frameStyle, widthPt, color, insetMm },
    radiusPx: spec.radiusPx,
    table: { grid, header, rowHeightPx, cellPaddingPx, zebra },
    language: spec.language ?? "en",
  };
}

function options(
  copyLabels: boolean,
  showPageNumbers: boolean,
  footerJurisdiction: boolean,
  eAndOE: boolean,
  computerGeneratedNote: boolean,
): TemplateOptions {
  return { copyLabels, showPageNumbers, footerJurisdiction, eAndOE, computerGeneratedNote };
}

const ALL_OPTIONS_ON = options(true, true, true, true, true);

function margins(top: number, right: number, bottom: number, left: number) {
  return { top, right, bottom, left };
}

// Block props, one helper per kind, in the words of the block catalogue.

interface HeaderSpec {
  layout: "left" | "center" | "split";
  showLogo: boolean;
  logoMaxHeightMm?: number;
  nameSizePt: number;
  showTagline: boolean;
  showPan: boolean;
}

function headerProps(spec: HeaderSpec): BlockProps {
  const props: BlockProps = { layout: spec.layout, showLogo: spec.showLogo };
  if (spec.logoMaxHeightMm !== undefined) props.logoMaxHeightMm = spec.logoMaxHeightMm;
  return {
    ...props,
    nameSizePt: spec.nameSizePt,
    showTagline: spec.showTagline,
    showAddress: true,
    showContact: true,
    showGstin: true,
    showPan: spec.showPan,
  };
}

const FULL_HEADER = { showLogo: true, logoMaxHeightMm: 18, showTagline: true, showPan: true } as const;

function titleProps(variant: string, textSource: string, showCopyLabel: boolean): BlockProps {
  return { variant, textSource, showCopyLabel };
}

const META_NINE_FACTS = [
  "invoiceNo",
  "invoiceDate",
  "placeOfSupply",
  "supplyType",
  "reverseCharge",
  "invoiceKind",
  "vehicleNo",
  "ewayBillNo",
  "poNo",
];
const META_SIX_FACTS = META_NINE_FACTS.slice(0, 6);

function metaProps(layout: "grid3" | "grid2" | "list", fields: string[]): BlockProps {
  return { layout, fields: [...fields] };
}

function partiesProps(layout: string, show: string[], buyerTitle = "Bill to"): BlockProps {
  return { layout, show: [...show], buyerTitle };
}

const ITEMS_PROPS: BlockProps = { showSubtotalRow: false };

function totalsProps(layout: string, emphasis: string, showTaxRows = true): BlockProps {
  return {
    layout,
    emphasis,
    showSubtotal: true,
    showDiscount: true,
    showTaxRows,
    showRoundOff: true,
    showTradeIn: true,
  };
}

function signatureProps(showReceiverBox = true): BlockProps {
  return { companyLabel: "For {{business.name}}", showReceiverBox };
}

function footerProps(
  thanks: string | undefined,
  showJurisdiction: boolean,
  showEAndOE: boolean,
  showComputerGenerated: boolean,
): BlockProps {
  const props: BlockProps = {};
  if (thanks !== undefined) props.thanks = thanks;
  return { ...props, showJurisdiction, showEAndOE, showComputerGenerated };
}

function wordsProps(variant: "caps" | "normal"): BlockProps {
  return { variant };
}

const locked = true;
const ADDRESS_BOX = (borderColor: string): BlockStyle => ({ borderStyle: "box", borderColor, paddingMm: 2 });

// ---------------------------------------------------------------------------------------------
// The twelve definitions.

export const classicGstTemplate: TemplateDefinition = {
  schemaVersion: 1,
  id: "classic-gst",
  name: "Classic Tax Invoice",
  description: "Clean, traditional structured GST tax invoice with full borders and compliance tables.",
  styleTags: ["classic", "detailed"],
  docTypes: ["invoice", "credit_note"],
  packs: ["IN"],
  page: { size: "A4", orientation: "portrait", marginMm: margins(8, 8, 8, 8) },
  theme: theme({
    fonts: ["inter", "inter", "inter"],
    baseFontPt: 9,
    lineHeight: 1.3,
    frame: ["thin", 0.75, "#222222", 0],
    radiusPx: 0,
    table: ["full", "filled", 30, 4, false],
    colors: [
      "#111111",
      "#444444",
      "#111111",
      "#555555",
      "#222222",
      "#EDEDED",
      "#111111",
      null,
      "#F5F5F5",
      "#FFFFFF",
    ],
  }),
  blocks: withSpaceAbove(
    "classic-gst",
    [0, 2, 2, 2, 2, 2, 2, 1, 0.5, 2, 1, 1, 2, 2],
    [
      block("header", "hdr", {
        locked,
        style: { align: "center", paddingMm: 2 },
        props: headerProps({ layout: "center", nameSizePt: 16, ...FULL_HEADER }),
      }),
      block("title", "ttl", { locked, props: titleProps("boxed", "auto", true) }),
      block("meta", "meta", {
        locked,
        style: ADDRESS_BOX("#222222"),
        props: metaProps("grid3", META_NINE_FACTS),
      }),
      block("parties", "parties", {
        locked,
        style: ADDRESS_BOX("#222222"),
        props: partiesProps("side_by_side", ["buyer", "shipTo"]),
      }),
      block("items", "items", { locked, props: ITEMS_PROPS }),
      block("hsnSummary", "hsn"),
      block("totals", "totals", { locked, props: totalsProps("box_right", "boxed") }),
      block("amountInWords", "words", { props: wordsProps("caps") }),
      block("taxInWords", "taxWords", { props: wordsProps("caps") }),
      block("bankUpi", "bank"),
      block("declaration", "decl"),
      block("terms", "terms"),
      block("signature", "sig", { locked, props: signatureProps() }),
      block("footer", "ftr", { props: footerProps(undefined, true, true, true) }),
    ],
  ),
  columns: [
    column("sno", 3.5, "S.No."),
    column("description", 19, "Description of Goods"),
    column("hsn", 5.5, "HSN / SAC"),
    column("qty", 4.5, "Qty"),
    column("netWt", 6.5, "Net Wt"),
    column("ratePerGram", 7.5, "Rate/g"),
    column("making", 6.5, "Making"),
    column("wastage", 6, "Wastage"),
    column("taxable", 9.5, "Taxable Val"),
    column("cgstRate", 4, "CGST %"),
    column("cgstAmt", 7.5, "CGST Amt"),
    column("sgstRate", 4, "SGST %"),
    column("sgstAmt", 7.5, "SGST Amt"),
    hiddenColumn("igstRate", "IGST %"),
    column("lineTotal", 8.5, "Total"),
  ],
  options: ALL_OPTIONS_ON,
};

export const modernMinimalTemplate: TemplateDefinition = {
  schemaVersion: 1,
  id: "modern-minimal",
  name: "Modern Minimal",
  description:
    "Editorial boutique invoice layout with warm accent tones, spacious rows and quiet luxury aesthetics.",
  styleTags: ["modern"],
  docTypes: ["invoice", "quote", "credit_note", "receipt"],
  packs: "*",
  page: { size: "A4", orientation: "portrait", marginMm: margins(14, 14, 14, 14) },
  theme: theme({
    fonts: ["plus-jakarta-sans", "plus-jakarta-sans", "plus-jakarta-sans"],
    baseFontPt: 9.5,
    lineHeight: 1.45,
    frame: ["none", 0, "#E8E4DA", 0],
    radiusPx: 4,
    table: ["horizontal", "underlined", 44, 8, false],
    colors: [
      "#C4A66A",
      "#252923",
      "#252923",
      "#77786F",
      "#E8E4DA",
      "#FFFFFF",
      "#77786F",
      null,
      "#F9F5EC",
      "#FFFFFF",
    ],
  }),
  blocks: withSpaceAbove(
    "modern-minimal",
    [0, 3, 3, 3, 4, 3, 1, 3, 2, 2, 3, 3],
    [
      block("header", "hdr", {
        locked,
        style: { align: "left", paddingMm: 0 },
        props: headerProps({ layout: "split", nameSizePt: 20, ...FULL_HEADER }),
      }),
      block("title", "ttl", { locked, props: titleProps("underlined", "auto", true) }),
      block("meta", "meta", {
        locked,
        props: metaProps("grid2", ["invoiceNo", "invoiceDate", "dueDate", "placeOfSupply", "paymentMethod"]),
      }),
      block("parties", "parties", {
        locked,
        props: partiesProps("three_col", ["seller", "buyer", "shipTo"]),
      }),
      block("items", "items", { locked, props: ITEMS_PROPS }),
      block("totals", "totals", {
        locked,
        style: { bg: "#F9F5EC", paddingMm: 3 },
        props: totalsProps("box_right", "bold"),
      }),
      block("amountInWords", "words", { props: wordsProps("normal") }),
      block("bankUpi", "bank"),
      block("notes", "notes"),
      block("terms", "terms"),
      block("signature", "sig", { locked, props: signatureProps() }),
      block("footer", "ftr", { props: footerProps("Thank you for your patronage", false, false, false) }),
    ],
  ),
  columns: [
    column("sno", 4, "S.No."),
    column("description", 24, "Item Description"),
    column("hsn", 7, "HSN"),
    column("qty", 5, "Qty"),
    column("netWt", 8, "Net Wt"),
    column("ratePerGram", 8, "Rate/g"),
    column("making", 8, "Making"),
    column("wastage", 8, "Wastage"),
    column("taxable", 10, "Taxable"),
    column("taxRate", 6, "Tax %"),
    column("lineTotal", 12, "Amount"),
  ],
  options: options(true, true, false, false, false),
};

const LUXURY_PAD: BlockStyle = { paddingMm: 4 };

export const luxuryGoldBlackTemplate: TemplateDefinition = {
  schemaVersion: 1,
  id: "luxury-gold-black",
  name: "Luxury Gold and Black",
  description:
    "High-ticket luxury dark and gold aesthetic featuring Playfair Display, Lora and double-framed border.",
  styleTags: ["luxury"],
  docTypes: ["invoice", "quote", "credit_note"],
  packs: "*",
  page: { size: "A4", orientation: "portrait", marginMm: margins(0, 0, 0, 0) },
  theme: theme({
    fonts: ["playfair-display", "lora", "jetbrains-mono"],
    baseFontPt: 9.5,
    lineHeight: 1.35,
    frame: ["double", 0.5, "#C9A75B", 6],
    radiusPx: 0,
    table: ["full", "filled", 40, 6, true],
    colors: [
      "#1A1A1A",
      "#C9A75B",
      "#222222",
      "#6B6B6B",
      "#C9A75B",
      "#1A1A1A",
      "#C9A75B",
      "#FBF8F1",
      "#FBF8F1",
      "#FFFFFF",
    ],
  }),
  blocks: withSpaceAbove(
    "luxury-gold-black",
    [0, 0, 3, 2, 2, 4, 3, 3, 1, 3, 2, 3, 4],
    [
      block("header", "hdr", {
        locked,
        style: { bg: "#1A1A1A", paddingMm: 8, heightMm: 34, borderColor: "#C9A75B" },
        props: headerProps({ layout: "split", nameSizePt: 20, ...FULL_HEADER }),
      }),
      block("divider", "divider-gold", { style: { borderColor: "#C9A75B", paddingMm: 0 } }),
      block("title", "ttl", { locked, style: LUXURY_PAD, props: titleProps("letterSpaced", "auto", true) }),
      block("meta", "meta", {
        locked,
        style: LUXURY_PAD,
        props: metaProps("grid2", ["invoiceNo", "invoiceDate", "dueDate", "placeOfSupply"]),
      }),
      block("parties", "parties", {
        locked,
        style: LUXURY_PAD,
        props: partiesProps("side_by_side", ["seller", "buyer"]),
      }),
      block("items", "items", { locked, style: LUXURY_PAD, props: ITEMS_PROPS }),
      block("hsnSummary", "hsn", { style: LUXURY_PAD }),
      block("totals", "totals", { locked, style: LUXURY_PAD, props: totalsProps("box_right", "band") }),
      block("amountInWords", "words", { style: LUXURY_PAD, props: wordsProps("normal") }),
      block("bankUpi", "bank", { style: LUXURY_PAD }),
      block("terms", "terms", { style: LUXURY_PAD }),
      block("signature", "sig", { locked, style: LUXURY_PAD, props: signatureProps() }),
      block("footer", "ftr", {
        style: { bg: "#1A1A1A", paddingMm: 4, heightMm: 10 },
        props: footerProps("Crafted with timeless elegance", true, true, true),
      }),
    ],
  ),
  columns: [
    column("sno", 4, "#"),
    column("description", 24, "Piece Description"),
    column("hsn", 7, "HSN"),
    column("qty", 5, "Qty"),
    column("netWt", 8, "Net Wt"),
    column("ratePerGram", 8, "Rate/g"),
    column("making", 8, "Making"),
    column("wastage", 8, "Wastage"),
    column("taxable", 10, "Taxable"),
    column("taxRate", 6, "Tax %"),
    column("lineTotal", 12, "Total"),
  ],
  options: ALL_OPTIONS_ON,
};

export const heritageTraditionalTemplate: TemplateDefinition = {
  schemaVersion: 1,
  id: "heritage-traditional",
  name: "Heritage Traditional",
  description:
    "Rich royal Indian traditional jewel bill with maroon & gold palette, ornate SVG frame, and invocation.",
  styleTags: ["traditional", "detailed"],
  docTypes: ["invoice"],
  packs: ["IN"],
  page: { size: "A4", orientation: "portrait", marginMm: margins(10, 10, 10, 10) },
  theme: theme({
    fonts: ["playfair-display", "noto-serif", "jetbrains-mono"],
    baseFontPt: 9.5,
    lineHeight: 1.3,
    frame: ["ornate", 1.2, "#7A1F2B", 4],
    radiusPx: 0,
    table: ["full", "filled", 38, 5, true],
    colors: [
      "#7A1F2B",
      "#B8860B",
      "#2B1B17",
      "#6B5A55",
      "#B8860B",
      "#7A1F2B",
      "#FFFFFF",
      "#FFF8F0",
      "#FFF8F0",
      "#FFFDF9",
    ],
  }),
  blocks: withSpaceAbove(
    "heritage-traditional",
    [1, 2, 2, 2, 2, 3, 2, 2, 1, 2, 1, 1, 2, 2],
    [
      block("invocation", "invoc", { style: { align: "center" }, props: { text: "|| श्री गणेशाय नमः ||" } }),
      block("header", "hdr", {
        locked,
        style: { align: "center" },
        props: headerProps({ layout: "center", nameSizePt: 24, ...FULL_HEADER }),
      }),
      block("title", "ttl", { locked, props: titleProps("banded", "auto", true) }),
      block("meta", "meta", {
        locked,
        style: ADDRESS_BOX("#B8860B"),
        props: metaProps("grid2", META_SIX_FACTS),
      }),
      block("parties", "parties", {
        locked,
        style: ADDRESS_BOX("#B8860B"),
        props: partiesProps("side_by_side", ["buyer", "shipTo"]),
      }),
      block("items", "items", { locked, props: ITEMS_PROPS }),
      block("hsnSummary", "hsn"),
      block("totals", "totals", { locked, props: totalsProps("box_right", "boxed") }),
      block("amountInWords", "words", { props: wordsProps("caps") }),
      block("bankUpi", "bank"),
      block("declaration", "decl"),
      block("terms", "terms"),
      block("signature", "sig", { locked, props: signatureProps() }),
      block("footer", "ftr", { props: footerProps(undefined, true, true, true) }),
    ],
  ),
  // The Hindi headings stand in labelEn on purpose: the theme stays "en", so they print alone.
  columns: [
    column("sno", 4, "क्र.सं."),
    column("description", 22, "विवरण"),
    column("hsn", 7, "HSN"),
    column("qty", 5, "मात्रा"),
    column("netWt", 7, "शुद्ध वज़न"),
    column("ratePerGram", 8, "दर/ग्रा."),
    column("making", 7, "बनावट"),
    column("wastage", 7, "छीज"),
    column("taxable", 9, "कर योग्य"),
    column("cgstRate", 4, "CGST %"),
    column("cgstAmt", 5, "CGST"),
    column("sgstRate", 4, "SGST %"),
    column("sgstAmt", 5, "SGST"),
    column("lineTotal", 6, "कुल"),
  ],
  options: ALL_OPTIONS_ON,
};

export const compactA5TearpadTemplate: TemplateDefinition = {
  schemaVersion: 1,
  id: "compact-a5-tearpad",
  name: "Compact A5 Tear-pad",
  description:
    "Fast, horizontal A5 landscape receipt designed for dot-matrix and laser counter slip printing.",
  styleTags: ["compact"],
  docTypes: ["invoice"],
  packs: "*",
  page: { size: "A5", orientation: "landscape", marginMm: margins(6, 6, 6, 6) },
  theme: theme({
    fonts: ["inter", "inter", "inter"],
    baseFontPt: 8,
    lineHeight: 1.2,
    frame: ["thin", 0.5, "#333333", 0],
    radiusPx: 0,
    // 22 px rows are below what the designer allows; an exported and re-imported copy gets 24.
    table: ["full", "filled", 22, 3, false],
    colors: [
      "#1F2937",
      "#4B5563",
      "#111827",
      "#6B7280",
      "#9CA3AF",
      "#E5E7EB",
      "#111827",
      null,
      "#F3F4F6",
      "#FFFFFF",
    ],
  }),
  blocks: withSpaceAbove(
    "compact-a5-tearpad",
    [0, 1, 1, 1, 1, 1, 1, 1],
    [
      block("header", "hdr", {
        locked,
        style: { align: "left", paddingMm: 1 },
        props: headerProps({
          layout: "left",
          showLogo: false,
          nameSizePt: 12,
          showTagline: false,
          showPan: false,
        }),
      }),
      block("title", "ttl", { locked, props: titleProps("plain", "auto", true) }),
      block("meta", "meta", {
        locked,
        props: metaProps("grid3", ["invoiceNo", "invoiceDate", "placeOfSupply"]),
      }),
      block("parties", "parties", { locked, props: partiesProps("side_by_side", ["buyer", "shipTo"]) }),
      block("items", "items", { locked, props: ITEMS_PROPS }),
      block("totals", "totals", { locked, props: totalsProps("two_col", "bold") }),
      block("signature", "sig", { locked, props: signatureProps() }),
      block("footer", "ftr", { props: footerProps("Thank you", false, true, true) }),
    ],
  ),
  columns: [
    column("sno", 4, "#"),
    column("description", 24, "Item Description"),
    column("hsn", 7, "HSN"),
    column("qty", 5, "Qty"),
    column("netWt", 8, "Net Wt"),
    column("ratePerGram", 9, "Rate/g"),
    column("making", 9, "Making"),
    column("wastage", 9, "Wastage"),
    column("taxable", 11, "Taxable"),
    column("lineTotal", 14, "Total"),
  ],
  options: options(true, true, false, true, true),
};

export const thermalReceiptTemplate: TemplateDefinition = {
  schemaVersion: 1,
  id: "thermal-receipt",
  name: "Thermal Receipt (58/80 mm)",
  description: "Ultra-fast POS receipt for 80mm and 58mm thermal rolls with centered UPI QR code.",
  styleTags: ["thermal", "compact"],
  docTypes: ["invoice", "receipt"],
  packs: "*",
  page: { size: "ROLL80", orientation: "portrait", marginMm: margins(2, 2, 2, 2) },
  theme: theme({
    fonts: ["inter", "inter", "jetbrains-mono"],
    baseFontPt: 8,
    lineHeight: 1.25,
    frame: ["none", 0, "#000000", 0],
    radiusPx: 0,
    table: ["none", "plain", 24, 2, false],
    colors: [
      "#000000",
      "#000000",
      "#000000",
      "#444444",
      "#000000",
      "#FFFFFF",
      "#000000",
      null,
      "#FFFFFF",
      "#FFFFFF",
    ],
  }),
  blocks: withSpaceAbove(
    "thermal-receipt",
    [0, 1, 1, 2, 1, 1, 1, 1, 2, 2, 2],
    [
      block("header", "hdr", {
        locked,
        style: { align: "center", paddingMm: 1 },
        props: headerProps({
          layout: "center",
          showLogo: false,
          nameSizePt: 11,
          showTagline: false,
          showPan: false,
        }),
      }),
      block("title", "ttl", { locked, props: titleProps("plain", "TAX INVOICE", false) }),
      block("meta", "meta", { locked, props: metaProps("list", ["invoiceNo", "invoiceDate"]) }),
      block("items", "items", { locked, props: ITEMS_PROPS }),
      block("divider", "div"),
      block("totals", "totals", { locked, props: totalsProps("full_width", "bold") }),
      block("taxSummary", "taxSummary"),
      block("payment", "payment"),
      block("bankUpi", "bank"),
      block("signature", "sig", { props: signatureProps(false) }),
      block("footer", "ftr", { props: footerProps("Thank you for shopping with us!", false, false, true) }),
    ],
  ),
  columns: [
    column("description", 34, "Item"),
    column("qty", 8, "Qty"),
    column("netWt", 14, "Net Wt"),
    column("making", 12, "Making"),
    column("wastage", 12, "Wastage"),
    column("lineTotal", 20, "Total"),
  ],
  options: options(false, false, false, false, true),
};

export const bilingualEnHiTemplate: TemplateDefinition = {
  schemaVersion: 1,
  id: "bilingual-en-hi",
  name: "Bilingual English + Hindi",
  description: "Dual language English and Devanagari Hindi tax invoice in deep corporate navy styling.",
  styleTags: ["bilingual", "classic"],
  docTypes: ["invoice"],
  packs: ["IN"],
  page: { size: "A4", orientation: "portrait", marginMm: margins(8, 8, 8, 8) },
  theme: theme({
    fonts: ["inter", "inter", "jetbrains-mono"],
    baseFontPt: 9,
    lineHeight: 1.3,
    frame: ["thin", 0.75, "#1F3A5F", 0],
    radiusPx: 0,
    table: ["full", "filled", 34, 4, false],
    language: "en_hi",
    colors: [
      "#1F3A5F",
      "#3B5B8C",
      "#14213D",
      "#5B6B82",
      "#1F3A5F",
      "#E8EEF7",
      "#1F3A5F",
      null,
      "#F4F7FB",
      "#FFFFFF",
    ],
  }),
  blocks: withSpaceAbove(
    "bilingual-en-hi",
    [0, 2, 2, 2, 2, 2, 2, 1, 0.5, 2, 1, 1, 2, 2],
    [
      block("header", "hdr", {
        locked,
        style: { align: "center", paddingMm: 2 },
        props: headerProps({ layout: "center", nameSizePt: 16, ...FULL_HEADER }),
      }),
      block("title", "ttl", { locked, props: titleProps("boxed", "TAX INVOICE", true) }),
      block("meta", "meta", {
        locked,
        style: ADDRESS_BOX("#1F3A5F"),
        props: metaProps("grid3", META_SIX_FACTS),
      }),
      block("parties", "parties", {
        locked,
        style: ADDRESS_BOX("#1F3A5F"),
        props: partiesProps("side_by_side", ["buyer", "shipTo"]),
      }),
      block("items", "items", { locked, props: ITEMS_PROPS }),
      block("hsnSummary", "hsn"),
      block("totals", "totals", { locked, props: totalsProps("box_right", "boxed") }),
      block("amountInWords", "words", { props: wordsProps("caps") }),
      block("taxInWords", "taxWords", { props: wordsProps("caps") }),
      block("bankUpi", "bank"),
      block("declaration", "decl"),
      block("terms", "terms"),
      block("signature", "sig", { locked, props: signatureProps() }),
      block("footer", "ftr", { props: footerProps(undefined, true, true, true) }),
    ],
  ),
  columns: [
    column("sno", 3.5, "S.No.", "क्र.सं."),
    column("description", 19, "Description", "विवरण"),
    column("hsn", 5.5, "HSN", "एचएसएन"),
    column("qty", 4.5, "Qty", "मात्रा"),
    column("netWt", 6.5, "Net Wt", "शुद्ध वज़न"),
    column("ratePerGram", 7.5, "Rate/g", "दर/ग्रा."),
    column("making", 6.5, "Making", "बनावट"),
    column("wastage", 6, "Wastage", "छीज"),
    column("taxable", 9.5, "Taxable", "कर योग्य"),
    column("cgstRate", 4, "CGST %", "दर"),
    column("cgstAmt", 7.5, "CGST", "राशि"),
    column("sgstRate", 4, "SGST %", "दर"),
    column("sgstAmt", 7.5, "SGST", "राशि"),
    column("lineTotal", 8.5, "Total", "कुल"),
  ],
  options: ALL_OPTIONS_ON,
};

export const jewelleryDetailedTemplate: TemplateDefinition = {
  schemaVersion: 1,
  id: "jewellery-detailed",
  name: "Jewellery Detailed (A4 landscape)",
  description: "Wide horizontal layout featuring complete purity, weight, rate and making charge breakdowns.",
  styleTags: ["detailed"],
  docTypes: ["invoice"],
  packs: ["IN"],
  page: { size: "A4", orientation: "landscape", marginMm: margins(8, 8, 8, 8) },
  theme: theme({
    fonts: ["inter", "inter", "jetbrains-mono"],
    baseFontPt: 8.5,
    lineHeight: 1.25,
    frame: ["thin", 0.6, "#3A3A3A", 0],
    radiusPx: 0,
    table: ["full", "filled", 34, 3, true],
    colors: [
      "#2F2F2F",
      "#C4A66A",
      "#1F1F1F",
      "#666666",
      "#3A3A3A",
      "#2F2F2F",
      "#FFFFFF",
      "#F6F3EA",
      "#F6F3EA",
      "#FFFFFF",
    ],
  }),
  blocks: withSpaceAbove(
    "jewellery-detailed",
    [0, 1, 1, 1, 2, 1, 1, 1, 1, 1, 1, 1],
    [
      block("header", "hdr", {
        locked,
        style: { align: "left", paddingMm: 1 },
        props: headerProps({ layout: "split", nameSizePt: 16, ...FULL_HEADER }),
      }),
      block("title", "ttl", { locked, props: titleProps("boxed", "auto", true) }),
      block("meta", "meta", { locked, props: metaProps("grid3", META_SIX_FACTS) }),
      block("parties", "parties", {
        locked,
        props: partiesProps("three_col", ["seller", "buyer", "shipTo"]),
      }),
      block("items", "items", { locked, props: ITEMS_PROPS }),
      block("hsnSummary", "hsn", { rowGroup: "post-items", rowWidths: [50, 50] }),
      block("totals", "totals", { locked, rowGroup: "post-items", props: totalsProps("box_right", "band") }),
      block("oldGold", "oldGold"),
      block("amountInWords", "words", { props: wordsProps("caps") }),
      block("bankUpi", "bank"),
      block("signature", "sig", { locked, props: signatureProps() }),
      block("footer", "ftr", { props: footerProps(undefined, true, true, true) }),
    ],
  ),
  columns: [
    column("sno", 3, "#"),
    column("description", 14, "Item Description"),
    column("huid", 6, "HUID"),
    column("purity", 5, "Purity"),
    column("qty", 3, "Qty"),
    column("grossWt", 6, "Gross Wt"),
    column("netWt", 6, "Net Wt"),
    column("ratePerGram", 6, "Rate/g"),
    column("metalValue", 6, "Metal Val"),
    column("making", 5, "Making"),
    column("wastage", 5, "Wastage"),
    column("stone", 5, "Stone"),
    column("taxable", 8, "Taxable"),
    column("cgstRate", 3, "CGST%"),
    column("cgstAmt", 5, "CGST"),
    column("sgstRate", 3, "SGST%"),
    column("sgstAmt", 5, "SGST"),
    column("lineTotal", 6, "Total"),
  ],
  options: ALL_OPTIONS_ON,
};

export const retailSimpleTemplate: TemplateDefinition = {
  schemaVersion: 1,
  id: "retail-simple",
  name: "Retail Simple (customer friendly)",
  description:
    "Clean consumer retail bill with large clear typography, single line prices and friendly footer.",
  styleTags: ["modern"],
  docTypes: ["invoice", "receipt"],
  packs: "*",
  page: { size: "A4", orientation: "portrait", marginMm: margins(15, 15, 15, 15) },
  theme: theme({
    fonts: ["plus-jakarta-sans", "plus-jakarta-sans", "plus-jakarta-sans"],
    baseFontPt: 11,
    lineHeight: 1.5,
    frame: ["none", 0, "#E8E4DA", 0],
    radiusPx: 4,
    table: ["horizontal", "filled", 52, 6, false],
    colors: [
      "#252923",
      "#C4A66A",
      "#252923",
      "#6B6B63",
      "#E8E4DA",
      "#F7F5F0",
      "#252923",
      null,
      "#FAF9F6",
      "#FFFFFF",
    ],
  }),
  blocks: withSpaceAbove(
    "retail-simple",
    [0, 3, 2, 3, 4, 3, 2, 3, 2, 3, 4],
    [
      block("header", "hdr", {
        locked,
        style: { align: "center", paddingMm: 0 },
        props: headerProps({
          layout: "center",
          showLogo: true,
          logoMaxHeightMm: 24,
          nameSizePt: 22,
          showTagline: true,
          showPan: false,
        }),
      }),
      block("title", "ttl", { locked, props: titleProps("plain", "Invoice", false) }),
      block("meta", "meta", {
        locked,
        props: metaProps("list", ["invoiceNo", "invoiceDate", "paymentMethod"]),
      }),
      block("parties", "parties", { locked, props: partiesProps("stacked", ["buyer"], "Customer") }),
      block("items", "items", { locked, props: ITEMS_PROPS }),
      block("totals", "totals", { locked, props: totalsProps("full_width", "bold") }),
      block("payment", "payment"),
      block("bankUpi", "bank"),
      block("notes", "notes"),
      block("signature", "sig", { locked, props: signatureProps() }),
      block("footer", "ftr", {
        props: footerProps(
          "Thank you for shopping with us! We look forward to seeing you again.",
          false,
          false,
          true,
        ),
      }),
    ],
  ),
  columns: [
    column("description", 30, "Item Description"),
    column("qty", 7, "Qty"),
    column("netWt", 11, "Net Weight"),
    column("ratePerGram", 11, "Rate/g"),
    column("making", 11, "Making"),
    column("wastage", 11, "Wastage"),
    column("lineTotal", 19, "Amount"),
  ],
  options: options(false, false, false, false, true),
};

const ROSE_CARD: BlockStyle = { bg: "#FFF5F6", paddingMm: 3, borderStyle: "box", borderColor: "#E8C9CF" };

export const elegantRoseTemplate: TemplateDefinition = {
  schemaVersion: 1,
  id: "elegant-rose",
  name: "Elegant Rose",
  description:
    "Soft rose-gold luxury theme with rounded card containers, refined serif headings and delicate borders.",
  styleTags: ["colourful", "modern", "luxury"],
  docTypes: ["invoice", "quote"],
  packs: "*",
  page: { size: "A4", orientation: "portrait", marginMm: margins(12, 12, 12, 12) },
  theme: theme({
    fonts: ["lora", "plus-jakarta-sans", "jetbrains-mono"],
    baseFontPt: 9.5,
    lineHeight: 1.35,
    frame: ["thin", 0.5, "#D9A5AE", 5],
    radiusPx: 6,
    table: ["horizontal", "filled", 42, 6, true],
    colors: [
      "#B76E79",
      "#8A4B55",
      "#3A2A2D",
      "#8C7378",
      "#E8C9CF",
      "#B76E79",
      "#FFFFFF",
      "#FFF5F6",
      "#FFF5F6",
      "#FFFFFF",
    ],
  }),
  blocks: withSpaceAbove(
    "elegant-rose",
    [0, 2, 2, 2, 3, 2, 2, 2, 2, 2, 2],
    [
      block("header", "hdr", {
        locked,
        style: { align: "center", paddingMm: 2 },
        props: headerProps({ layout: "center", nameSizePt: 20, ...FULL_HEADER, showPan: false }),
      }),
      block("title", "ttl", { locked, props: titleProps("letterSpaced", "auto", true) }),
      block("meta", "meta", {
        locked,
        style: ROSE_CARD,
        props: metaProps("grid2", ["invoiceNo", "invoiceDate", "dueDate", "placeOfSupply"]),
      }),
      block("parties", "parties", {
        locked,
        style: ROSE_CARD,
        props: partiesProps("side_by_side", ["seller", "buyer"]),
      }),
      block("items", "items", { locked, props: ITEMS_PROPS }),
      block("totals", "totals", { locked, props: totalsProps("box_right", "band") }),
      block("payment", "payment"),
      block("bankUpi", "bank"),
      block("terms", "terms"),
      block("signature", "sig", { locked, props: signatureProps() }),
      block("footer", "ftr", { props: footerProps("Thank you for choosing our boutique", true, true, true) }),
    ],
  ),
  columns: [
    column("sno", 4, "#"),
    column("description", 24, "Description"),
    column("qty", 6, "Qty"),
    column("netWt", 9, "Net Wt"),
    column("ratePerGram", 9, "Rate/g"),
    column("making", 9, "Making"),
    column("wastage", 9, "Wastage"),
    column("taxable", 14, "Taxable"),
    column("lineTotal", 16, "Amount"),
  ],
  options: ALL_OPTIONS_ON,
};

export const corporateBlueTemplate: TemplateDefinition = {
  schemaVersion: 1,
  id: "corporate-blue",
  name: "Corporate Blue (B2B and e-invoice)",
  description:
    "Executive B2B layout with left vertical accent strip, integrated E-invoice QR block and comprehensive tax grid.",
  styleTags: ["corporate", "detailed"],
  docTypes: ["invoice", "credit_note"],
  packs: ["IN"],
  page: { size: "A4", orientation: "portrait", marginMm: margins(10, 10, 10, 16) },
  theme: theme({
    fonts: ["inter", "inter", "inter"],
    baseFontPt: 9,
    lineHeight: 1.3,
    frame: ["none", 0, "#0F4C81", 0],
    radiusPx: 0,
    table: ["full", "filled", 34, 4, true],
    colors: [
      "#0F4C81",
      "#3B82C4",
      "#0B1F33",
      "#5B7083",
      "#C9D6E2",
      "#0F4C81",
      "#FFFFFF",
      "#F2F6FA",
      "#EAF2FA",
      "#FFFFFF",
    ],
  }),
  blocks: withSpaceAbove(
    "corporate-blue",
    [0, 2, 2, 2, 2, 3, 2, 2, 1, 0.5, 2, 1, 1, 2, 2],
    [
      block("header", "hdr", {
        locked,
        style: { align: "left", paddingMm: 1 },
        props: headerProps({ layout: "split", nameSizePt: 18, ...FULL_HEADER }),
      }),
      block("title", "ttl", {
        locked,
        rowGroup: "title-einvoice",
        rowWidths: [60, 40],
        props: titleProps("underlined", "auto", true),
      }),
      block("einvoice", "einv", { rowGroup: "title-einvoice" }),
      block("meta", "meta", { locked, props: metaProps("grid3", META_NINE_FACTS) }),
      block("parties", "parties", {
        locked,
        style: { borderStyle: "top", borderColor: "#0F4C81", paddingMm: 2 },
        props: partiesProps("side_by_side", ["buyer", "shipTo"]),
      }),
      block("items", "items", { locked, props: ITEMS_PROPS }),
      block("hsnSummary", "hsn"),
      block("totals", "totals", { locked, props: totalsProps("box_right", "band") }),
      block("amountInWords", "words", { props: wordsProps("caps") }),
      block("taxInWords", "taxWords", { props: wordsProps("caps") }),
      block("bankUpi", "bank"),
      block("terms", "terms"),
      block("declaration", "decl"),
      block("signature", "sig", { locked, props: signatureProps() }),
      block("footer", "ftr", { props: footerProps(undefined, true, true, true) }),
    ],
  ),
  columns: [
    column("sno", 3.5, "S.No."),
    column("description", 19, "Item Description"),
    column("hsn", 5.5, "HSN / SAC"),
    column("qty", 4.5, "Qty"),
    column("netWt", 6.5, "Net Wt"),
    column("ratePerGram", 7.5, "Rate/g"),
    column("making", 6.5, "Making"),
    column("wastage", 6, "Wastage"),
    column("taxable", 9.5, "Taxable Val"),
    column("cgstRate", 4, "CGST%"),
    column("cgstAmt", 7.5, "CGST"),
    column("sgstRate", 4, "SGST%"),
    column("sgstAmt", 7.5, "SGST"),
    column("lineTotal", 8.5, "Total"),
  ],
  options: ALL_OPTIONS_ON,
};

export const billOfSupplyTemplate: TemplateDefinition = {
  schemaVersion: 1,
  id: "bill-of-supply",
  name: "Bill of Supply",
  description:
    "Specialised format for composition dealers and exempt supplies with all tax fields suppressed.",
  styleTags: ["classic", "detailed"],
  docTypes: ["bill_of_supply"],
  packs: ["IN"],
  page: { size: "A4", orientation: "portrait", marginMm: margins(8, 8, 8, 8) },
  theme: theme({
    fonts: ["inter", "inter", "inter"],
    baseFontPt: 9,
    lineHeight: 1.3,
    frame: ["thin", 0.75, "#222222", 0],
    radiusPx: 0,
    table: ["full", "filled", 30, 4, false],
    colors: [
      "#111111",
      "#444444",
      "#111111",
      "#555555",
      "#222222",
      "#EDEDED",
      "#111111",
      null,
      "#F5F5F5",
      "#FFFFFF",
    ],
  }),
  blocks: withSpaceAbove(
    "bill-of-supply",
    [0, 2, 2, 2, 2, 2, 1, 2, 1, 1, 2, 2],
    [
      block("header", "hdr", {
        locked,
        style: { align: "center", paddingMm: 2 },
        props: headerProps({ layout: "center", nameSizePt: 16, ...FULL_HEADER }),
      }),
      block("title", "ttl", { locked, props: titleProps("boxed", "BILL OF SUPPLY", true) }),
      block("meta", "meta", {
        locked,
        style: ADDRESS_BOX("#222222"),
        props: metaProps("grid3", ["invoiceNo", "invoiceDate", "placeOfSupply"]),
      }),
      block("parties", "parties", {
        locked,
        style: ADDRESS_BOX("#222222"),
        props: partiesProps("side_by_side", ["buyer", "shipTo"]),
      }),
      block("items", "items", { locked, props: ITEMS_PROPS }),
      block("totals", "totals", { locked, props: totalsProps("box_right", "boxed", false) }),
      block("amountInWords", "words", { props: wordsProps("caps") }),
      block("bankUpi", "bank"),
      block("declaration", "decl", {
        props: { text: "Composition taxable person, not eligible to collect tax on supplies." },
      }),
      block("terms", "terms"),
      block("signature", "sig", { locked, props: signatureProps() }),
      block("footer", "ftr", { props: footerProps(undefined, true, true, true) }),
    ],
  ),
  columns: [
    column("sno", 4, "S.No."),
    column("description", 28, "Description of Goods"),
    column("hsn", 8, "HSN"),
    column("qty", 6, "Qty"),
    column("netWt", 9, "Net Wt"),
    column("ratePerGram", 9, "Rate/g"),
    column("making", 9, "Making"),
    column("wastage", 9, "Wastage"),
    column("lineTotal", 18, "Total Value"),
  ],
  options: ALL_OPTIONS_ON,
};

// ---------------------------------------------------------------------------------------------
// Registry.

function deepFreeze<T>(value: T): T {
  if (value !== null && typeof value === "object" && !Object.isFrozen(value)) {
    Object.freeze(value);
    for (const inner of Object.values(value)) deepFreeze(inner);
  }
  return value;
}

/** The twelve built-ins in gallery order; the designer's blank template copies the first. */
export const BUILTIN_TEMPLATES: readonly TemplateDefinition[] = deepFreeze([
  classicGstTemplate,
  modernMinimalTemplate,
  luxuryGoldBlackTemplate,
  heritageTraditionalTemplate,
  compactA5TearpadTemplate,
  thermalReceiptTemplate,
  bilingualEnHiTemplate,
  jewelleryDetailedTemplate,
  retailSimpleTemplate,
  elegantRoseTemplate,
  corporateBlueTemplate,
  billOfSupplyTemplate,
]);

// Keyed lookups use prototype-free records, so an id such as "constructor" finds nothing.
function lookupTable<V>(entries: [string, V][]): Readonly<Record<string, V>> {
  return Object.freeze(Object.assign(Object.create(null) as Record<string, V>, Object.fromEntries(entries)));
}

export const BUILTIN_TEMPLATES_BY_ID: Readonly<Record<string, TemplateDefinition>> = lookupTable(
  BUILTIN_TEMPLATES.map((def) => [def.id, def]),
);

/** Template ids of the earlier version and the built-in each now means. */
export const LEGACY_TEMPLATE_ID_MAP: Readonly<Record<string, string>> = lookupTable([
  ["boutique", "modern-minimal"],
  ["classic", "classic-gst"],
  ["compact", "compact-a5-tearpad"],
  ["receipt", "thermal-receipt"],
  ["receipt80", "thermal-receipt"],
]);

/** The template every unknown or missing id falls back to. */
export const FALLBACK_TEMPLATE_ID = "modern-minimal";

/** Which template each kind of document prints with until the owner chooses otherwise. */
export const DEFAULT_TEMPLATE_IDS: Readonly<Record<TemplateDocType, string>> = Object.freeze({
  invoice: "classic-gst",
  bill_of_supply: "bill-of-supply",
  credit_note: "classic-gst",
  quote: "modern-minimal",
  receipt: "thermal-receipt",
});

export function isBuiltinTemplateId(id: string): boolean {
  return Object.hasOwn(BUILTIN_TEMPLATES_BY_ID, id);
}

/** Maps an id of the earlier version to today's built-in; an empty id means the fallback. */
export function migrateTemplateId(id: string | null | undefined): string {
  if (!id) return FALLBACK_TEMPLATE_ID;
  return Object.hasOwn(LEGACY_TEMPLATE_ID_MAP, id) ? LEGACY_TEMPLATE_ID_MAP[id] : id;
}

/**
 * The built-in a template id names, never nothing: a user template's id or a mistyped id gives
 * "modern-minimal". A caller that must know whether the id is a built-in asks `isBuiltinTemplateId`.
 */
export function getBuiltinTemplate(id: string | null | undefined): TemplateDefinition {
  const migrated = migrateTemplateId(id);
  return isBuiltinTemplateId(migrated)
    ? BUILTIN_TEMPLATES_BY_ID[migrated]
    : BUILTIN_TEMPLATES_BY_ID[FALLBACK_TEMPLATE_ID];
}
