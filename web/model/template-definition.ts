// A bill template is plain data: how a sales document is laid out when it prints. The same JSON
// shape serves the built-ins, the user's stored templates, the designer's working copy, template
// files and the copy frozen into every issued document. Nothing in a definition is code, and no
// caller changes one in place: edits, overrides and pack adaptation each make a new definition.

/** The document kinds a template serves; also the keys of the setting `templateDefaults`. */
export const TEMPLATE_DOC_TYPES = ["invoice", "bill_of_supply", "credit_note", "quote", "receipt"] as const;
export type TemplateDocType = (typeof TEMPLATE_DOC_TYPES)[number];

/** Regional pack codes a template may name; "*" in `packs` serves them all. */
export const TEMPLATE_PACK_CODES = ["IN", "US", "CA", "GB", "AU", "AE", "EU", "XX"] as const;

export const PAGE_SIZES = ["A4", "A5", "Letter", "ROLL80", "ROLL58"] as const;
export type PageSize = (typeof PAGE_SIZES)[number];

/** The portrait page box of each size in millimetres; a roll's 297 mm is only nominal. */
export const PAGE_SIZE_MM: Readonly<
  Record<PageSize, { readonly widthMm: number; readonly heightMm: number }>
> = {
  A4: { widthMm: 210, heightMm: 297 },
  A5: { widthMm: 148, heightMm: 210 },
  Letter: { widthMm: 215.9, heightMm: 279.4 },
  ROLL80: { widthMm: 80, heightMm: 297 },
  ROLL58: { widthMm: 58, heightMm: 297 },
};

/** Thermal rolls print as one portrait page of their own length, whatever the orientation says. */
export const ROLL_PAGE_SIZES: readonly PageSize[] = ["ROLL80", "ROLL58"];

export function isRollPageSize(size: string): boolean {
  return size === "ROLL80" || size === "ROLL58";
}

export const PAGE_ORIENTATIONS = ["portrait", "landscape"] as const;
export type PageOrientation = (typeof PAGE_ORIENTATIONS)[number];

/** The only fonts a template may name; all eight ship with the page, so bills print the same offline. */
export const TEMPLATE_FONTS = [
  { id: "plus-jakarta-sans", family: "Plus Jakarta Sans" },
  { id: "inter", family: "Inter" },
  { id: "cormorant-garamond", family: "Cormorant Garamond" },
  { id: "playfair-display", family: "Playfair Display" },
  { id: "lora", family: "Lora" },
  { id: "noto-serif", family: "Noto Serif" },
  { id: "noto-sans-devanagari", family: "Noto Sans Devanagari" },
  { id: "jetbrains-mono", family: "JetBrains Mono" },
] as const;
export type TemplateFontId = (typeof TEMPLATE_FONTS)[number]["id"];

export function isTemplateFontId(value: unknown): value is TemplateFontId {
  return TEMPLATE_FONTS.some((font) => font.id === value);
}

/** The family a font id names, or undefined for an id outside the list. */
export function templateFontFamily(id: string): string | undefined {
  return TEMPLATE_FONTS.find((font) => font.id === id)?.family;
}

/** The 24 block kinds, in the designer's catalogue order. */
export const BLOCK_TYPES = [
  "invocation",
  "header",
  "title",
  "meta",
  "parties",
  "items",
  "hsnSummary",
  "taxSummary",
  "totals",
  "oldGold",
  "amountInWords",
  "taxInWords",
  "einvoice",
  "payment",
  "bankUpi",
  "terms",
  "declaration",
  "signature",
  "notes",
  "customText",
  "customFields",
  "divider",
  "spacer",
  "footer",
] as const;
export type BlockType = (typeof BLOCK_TYPES)[number];

export function isBlockType(value: unknown): value is BlockType {
  return (BLOCK_TYPES as readonly unknown[]).includes(value);
}

/** Blocks a GST tax invoice must print; an India invoice template may not hide them. */
export const INDIA_REQUIRED_BLOCKS: readonly BlockType[] = [
  "header",
  "title",
  "meta",
  "parties",
  "items",
  "totals",
  "signature",
];

/** The 26 item-table columns, in the designer's catalogue order. */
export const COLUMN_IDS = [
  "sno",
  "description",
  "hsn",
  "huid",
  "certificate",
  "tagNo",
  "purity",
  "qty",
  "grossWt",
  "netWt",
  "ratePerGram",
  "metalValue",
  "making",
  "wastage",
  "stone",
  "discount",
  "taxable",
  "cgstRate",
  "cgstAmt",
  "sgstRate",
  "sgstAmt",
  "igstRate",
  "igstAmt",
  "taxRate",
  "taxAmt",
  "lineTotal",
] as const;
export type ColumnId = (typeof COLUMN_IDS)[number];

export function isColumnId(value: unknown): value is ColumnId {
  return (COLUMN_IDS as readonly unknown[]).includes(value);
}

/** Columns printed in the numbers font and aligned right unless the column says otherwise. */
export const NUMERIC_COLUMN_IDS: readonly ColumnId[] = [
  "qty",
  "grossWt",
  "netWt",
  "ratePerGram",
  "metalValue",
  "making",
  "wastage",
  "stone",
  "discount",
  "taxable",
  "cgstRate",
  "cgstAmt",
  "sgstRate",
  "sgstAmt",
  "igstRate",
  "igstAmt",
  "taxRate",
  "taxAmt",
  "lineTotal",
];

/** HSN and the split GST columns mean nothing outside India; a bill printed elsewhere loses them. */
export const INDIA_ONLY_COLUMN_IDS: readonly ColumnId[] = [
  "hsn",
  "cgstRate",
  "cgstAmt",
  "sgstRate",
  "sgstAmt",
  "igstRate",
  "igstAmt",
];

export interface TemplateMargins {
  top: number;
  right: number;
  bottom: number;
  left: number;
}

export interface TemplatePage {
  size: PageSize;
  orientation: PageOrientation;
  marginMm: TemplateMargins;
}

export interface TemplateFonts {
  heading: TemplateFontId;
  body: TemplateFontId;
  numbers: TemplateFontId;
}

/** Colours are "#RRGGBB"; a null `zebraBg` means no striping even when `table.zebra` is on. */
export interface TemplateColors {
  primary: string;
  secondary: string;
  text: string;
  mutedText: string;
  border: string;
  tableHeaderBg: string;
  tableHeaderText: string;
  zebraBg: string | null;
  accentTint: string;
  pageBg: string;
}

/** The colours a template falls back to wherever its own cannot be read; no zebra striping. */
export const DEFAULT_TEMPLATE_COLORS: Readonly<TemplateColors> = Object.freeze({
  primary: "#111111",
  secondary: "#444444",
  text: "#111111",
  mutedText: "#6B7280",
  border: "#E5E7EB",
  tableHeaderBg: "#111111",
  tableHeaderText: "#FFFFFF",
  zebraBg: null,
  accentTint: "#F9FAFB",
  pageBg: "#FFFFFF",
});

export type FrameStyle = "none" | "thin" | "double" | "ornate";
export const FRAME_STYLES: readonly FrameStyle[] = ["none", "thin", "double", "ornate"];

export interface TemplateFrame {
  style: FrameStyle;
  widthPt: number;
  color: string;
  insetMm: number;
}

export type TableGrid = "full" | "horizontal" | "none";
export const TABLE_GRIDS: readonly TableGrid[] = ["full", "horizontal", "none"];
export type TableHeaderStyle = "filled" | "underlined" | "plain";
export const TABLE_HEADER_STYLES: readonly TableHeaderStyle[] = ["filled", "underlined", "plain"];

export interface TemplateTableStyle {
  grid: TableGrid;
  header: TableHeaderStyle;
  /** Height of one item row in CSS pixels; pagination counts with it. */
  rowHeightPx: number;
  cellPaddingPx: number;
  zebra: boolean;
}

export type TemplateLanguage = "en" | "en_hi";
export const TEMPLATE_LANGUAGES: readonly TemplateLanguage[] = ["en", "en_hi"];

export interface TemplateTheme {
  fonts: TemplateFonts;
  /** Text size of the item table in points. */
  baseFontPt: number;
  /** Carried and edited, not read when printing. */
  lineHeight: number;
  colors: TemplateColors;
  frame: TemplateFrame;
  /** Carried and edited, not read when printing. */
  radiusPx: number;
  table: TemplateTableStyle;
  language: TemplateLanguage;
}

export type BlockAlign = "left" | "center" | "right";
export type BlockBorderStyle = "box" | "top" | "bottom" | "topbottom";

/** Every entry optional; an absent or zero value has no effect. */
export interface BlockStyle {
  align?: BlockAlign;
  paddingMm?: number;
  marginTopMm?: number;
  borderStyle?: BlockBorderStyle;
  borderColor?: string;
  bg?: string | null;
  heightMm?: number | null;
  fontScale?: number;
}

/** The props of a block kind; each kind reads its own keys with its own defaults. */
export type BlockProps = Record<string, unknown>;

export interface BlockDef {
  /** Unique within its template: the designer and the renderer find blocks by it. */
  id: string;
  type: BlockType;
  visible: boolean;
  /** A block a GST invoice requires; the designer refuses to hide or delete it. */
  locked: boolean;
  /** Carried with the definition; layout does not read it. */
  keepTogether: boolean;
  /** Consecutive visible blocks sharing a group print side by side in one row. */
  rowGroup?: string;
  /** On the first block of a row group: each block's share of the row in percent. */
  rowWidths?: number[];
  style: BlockStyle;
  props: BlockProps;
}

export interface ColumnDef {
  id: ColumnId;
  visible: boolean;
  /** Share of the table width in percent; visible widths add up to 100 within 0.5. */
  widthPct: number;
  align?: BlockAlign;
  labelEn?: string;
  labelHi?: string;
  minWidthMm?: number;
}

export interface TemplateOptions {
  copyLabels: boolean;
  showPageNumbers: boolean;
  footerJurisdiction: boolean;
  eAndOE: boolean;
  computerGeneratedNote: boolean;
}

export const TEMPLATE_SCHEMA_VERSION = 1;

export interface TemplateDefinition {
  schemaVersion: 1;
  id: string;
  name: string;
  description: string;
  styleTags: string[];
  docTypes: TemplateDocType[];
  /** "*" serves every region; otherwise the pack codes served. */
  packs: "*" | string[];
  page: TemplatePage;
  theme: TemplateTheme;
  blocks: BlockDef[];
  columns: ColumnDef[];
  options: TemplateOptions;
}

/** The template frozen into a document at issue; every later print of the document uses it. */
export interface TemplateSnapshot {
  templateId: string;
  def: TemplateDefinition;
  designerVersion: 1;
  /** ISO-8601 UTC time of issue. */
  snapshotAt: string;
}

/** "*" counts as serving India, so a "*" invoice template is held to the GST block rules too. */
export function servesIndia(def: Pick<TemplateDefinition, "packs">): boolean {
  return def.packs === "*" || def.packs.includes("IN");
}

/** A template that may print a GST tax invoice, and so may not hide a required block. */
export function isIndiaInvoiceTemplate(def: Pick<TemplateDefinition, "packs" | "docTypes">): boolean {
  return servesIndia(def) && def.docTypes.includes("invoice");
}
