// Repairs an untrusted template into a well-formed definition: every number into its range, every
// colour valid, every text without markup, unknown members dropped. Each repair is reported as a
// warning. A definition that is already sound comes back unchanged and without warnings, so a
// template survives any number of export and import round trips byte for byte.

import {
  DEFAULT_TEMPLATE_COLORS,
  FRAME_STYLES,
  PAGE_ORIENTATIONS,
  PAGE_SIZES,
  TABLE_GRIDS,
  TABLE_HEADER_STYLES,
  TEMPLATE_DOC_TYPES,
  isBlockType,
  isTemplateFontId,
  type BlockDef,
  type BlockStyle,
  type ColumnDef,
  type TemplateColors,
  type TemplateDefinition,
  type TemplateFontId,
  type TemplateTheme,
} from "../model/template-definition";
import { BLOCK_PROP_TYPES, clampNumber, typedPropValue } from "./block-prop-types";
import {
  COLUMN_WIDTH_RANGE,
  MARGIN_RANGE,
  THEME_RANGES,
  clampToRange,
  type NumberRange,
} from "./template-ranges";
import { propSanitizedWarning, sanitizeTemplateProps, sanitizeTemplateText } from "./template-text";
import { isHexColor, isPlainObject, isTruthy, readNumber, round1, valueText } from "./template-values";

export interface NormalizeResult {
  def: TemplateDefinition;
  warnings: string[];
}

export const MAX_TEMPLATE_BLOCKS = 40;

const DEFAULT_COLORS = DEFAULT_TEMPLATE_COLORS;

function objectOrEmpty(value: unknown): Record<string, unknown> {
  return isPlainObject(value) ? value : {};
}

function listOrEmpty(value: unknown): unknown[] {
  return Array.isArray(value) ? value : [];
}

function oneOf<T extends string>(value: unknown, allowed: readonly T[], fallback: T): T {
  return (allowed as readonly unknown[]).includes(value) ? (value as T) : fallback;
}

/**
 * The number read from the value, clamped; the default stands in when it does not read as a
 * number, or reads as 0 where 0 is outside the range (a 0 the range allows is a real choice).
 */
function numberOr(value: unknown, fallback: number, { min, max }: NumberRange): number {
  const read = readNumber(value);
  const missing = Number.isNaN(read) || (read === 0 && min > 0);
  return clampNumber(missing ? fallback : read, min, max);
}

function memberOf(value: unknown, allowed: readonly string[]): string | undefined {
  return typeof value === "string" && allowed.includes(value) ? value : undefined;
}

function colorOr(value: unknown, fallback: string): string {
  return isHexColor(value) ? value : fallback;
}

function textElements(list: unknown[]): string[] {
  return list.filter((item): item is string => typeof item === "string");
}

function normalizePage(input: unknown, warnings: string[]): TemplateDefinition["page"] {
  const page = objectOrEmpty(input);
  if (!(PAGE_SIZES as readonly unknown[]).includes(page.size)) {
    warnings.push(`Unsupported page size "${valueText(page.size)}", default to A4.`);
  }
  const margins = objectOrEmpty(page.marginMm);
  const margin = (value: unknown) =>
    clampToRange(typeof value === "number" && !Number.isNaN(value) ? value : 8, MARGIN_RANGE);
  return {
    size: oneOf(page.size, PAGE_SIZES, "A4"),
    orientation: oneOf(page.orientation, PAGE_ORIENTATIONS, "portrait"),
    marginMm: {
      top: margin(margins.top),
      right: margin(margins.right),
      bottom: margin(margins.bottom),
      left: margin(margins.left),
    },
  };
}

function normalizeFont(value: unknown, fallback: TemplateFontId, warnings: string[]): TemplateFontId {
  if (isTemplateFontId(value)) return value;
  warnings.push(`Font "${valueText(value)}" not in allowed offline whitelist, defaulted to "${fallback}".`);
  return fallback;
}

function normalizeColors(input: unknown): TemplateColors {
  const colors = objectOrEmpty(input);
  const zebra = colors.zebraBg;
  return {
    primary: colorOr(colors.primary, DEFAULT_COLORS.primary),
    secondary: colorOr(colors.secondary, DEFAULT_COLORS.secondary),
    text: colorOr(colors.text, DEFAULT_COLORS.text),
    mutedText: colorOr(colors.mutedText, DEFAULT_COLORS.mutedText),
    border: colorOr(colors.border, DEFAULT_COLORS.border),
    tableHeaderBg: colorOr(colors.tableHeaderBg, DEFAULT_COLORS.tableHeaderBg),
    tableHeaderText: colorOr(colors.tableHeaderText, DEFAULT_COLORS.tableHeaderText),
    zebraBg: zebra === undefined || zebra === null || zebra === "" ? null : colorOr(zebra, "#F9FAFB"),
    accentTint: colorOr(colors.accentTint, DEFAULT_COLORS.accentTint),
    pageBg: colorOr(colors.pageBg, DEFAULT_COLORS.pageBg),
  };
}

function normalizeTheme(input: unknown, warnings: string[]): TemplateTheme {
  const theme = objectOrEmpty(input);
  const fonts = objectOrEmpty(theme.fonts);
  const frame = objectOrEmpty(theme.frame);
  const table = objectOrEmpty(theme.table);
  return {
    fonts: {
      heading: normalizeFont(fonts.heading, "inter", warnings),
      body: normalizeFont(fonts.body, "inter", warnings),
      numbers: normalizeFont(fonts.numbers, "jetbrains-mono", warnings),
    },
    baseFontPt: numberOr(theme.baseFontPt, 9, THEME_RANGES.baseFontPt),
    lineHeight: numberOr(theme.lineHeight, 1.3, THEME_RANGES.lineHeight),
    colors: normalizeColors(theme.colors),
    frame: {
      style: oneOf(frame.style, FRAME_STYLES, "none"),
      widthPt: numberOr(frame.widthPt, 0.5, THEME_RANGES.frameWidthPt),
      color: colorOr(frame.color, "#E5E7EB"),
      insetMm: numberOr(frame.insetMm, 0, THEME_RANGES.frameInsetMm),
    },
    radiusPx: numberOr(theme.radiusPx, 4, THEME_RANGES.radiusPx),
    table: {
      grid: oneOf(table.grid, TABLE_GRIDS, "horizontal"),
      header: oneOf(table.header, TABLE_HEADER_STYLES, "filled"),
      rowHeightPx: numberOr(table.rowHeightPx, 32, THEME_RANGES.rowHeightPx),
      cellPaddingPx: numberOr(table.cellPaddingPx, 6, THEME_RANGES.cellPaddingPx),
      zebra: isTruthy(table.zebra),
    },
    language: theme.language === "en_hi" ? "en_hi" : "en",
  };
}

/**
 * A spacing or scale member: a truthy value is clamped into range; 0 is kept where the range holds
 * it (it means "none") and dropped where it does not; a value that is not a number goes.
 */
function scaleMember(value: unknown, min: number, max: number): number | undefined {
  const read = readNumber(value);
  if (Number.isNaN(read)) return undefined;
  if (!isTruthy(value) || read === 0) return min <= 0 ? 0 : undefined;
  return clampNumber(read, min, max);
}

const BLOCK_STYLE_READERS: Readonly<Record<keyof BlockStyle, (value: unknown) => unknown>> = {
  align: (value) => memberOf(value, ["left", "center", "right"]),
  borderStyle: (value) => memberOf(value, ["box", "top", "bottom", "topbottom"]),
  fontScale: (value) => scaleMember(value, 0.8, 1.4),
  paddingMm: (value) => scaleMember(value, 0, 12),
  marginTopMm: (value) => scaleMember(value, 0, 20),
  heightMm: (value) =>
    typeof value === "number" && Number.isFinite(value) ? clampNumber(value, 5, 100) : null,
  bg: (value) => (value === null || value === "" ? null : colorOr(value, "#FFFFFF")),
  borderColor: (value) => (value === null || value === "" ? undefined : colorOr(value, "#E5E7EB")),
};

/** Keeps only the style members a block has, each repaired, in the order the input gives them. */
function normalizeBlockStyle(input: unknown): BlockStyle {
  const style: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(objectOrEmpty(input))) {
    if (!Object.hasOwn(BLOCK_STYLE_READERS, key)) continue;
    const repaired = BLOCK_STYLE_READERS[key as keyof BlockStyle](value);
    if (repaired !== undefined) style[key] = repaired;
  }
  return style as BlockStyle;
}

/** Props of the block's kind with the wrong type go (the block then uses its default). */
function normalizeBlockProps(type: string, input: unknown, warnings: string[]): Record<string, unknown> {
  const types = isBlockType(type) ? BLOCK_PROP_TYPES[type] : undefined;
  const typed: Record<string, unknown> = {};
  for (const [key, value] of Object.entries(objectOrEmpty(input))) {
    const expected = types && Object.hasOwn(types, key) ? types[key] : undefined;
    const repaired = expected ? typedPropValue(expected, value) : value;
    if (repaired === undefined || key === "__proto__") {
      warnings.push(propSanitizedWarning(key));
      continue;
    }
    if (JSON.stringify(repaired) !== JSON.stringify(value)) warnings.push(propSanitizedWarning(key));
    typed[key] = repaired;
  }
  return sanitizeTemplateProps(typed, warnings);
}

function normalizeBlock(input: unknown, index: number, warnings: string[]): BlockDef {
  if (!isPlainObject(input)) throw new Error(`Block ${index + 1} of the template is not an object`);
  const type = typeof input.type === "string" ? input.type : "customText";
  const block: Record<string, unknown> = {
    id: typeof input.id === "string" ? sanitizeTemplateText(input.id, 50).text : `block_${index}`,
    type,
    visible: input.visible !== false,
    locked: isTruthy(input.locked),
    keepTogether: isTruthy(input.keepTogether),
  };
  if (typeof input.rowGroup === "string") block.rowGroup = sanitizeTemplateText(input.rowGroup, 40).text;
  if (Array.isArray(input.rowWidths)) {
    block.rowWidths = input.rowWidths.filter(
      (width): width is number =>
        typeof width === "number" && Number.isFinite(width) && width >= 0 && width <= 100,
    );
  }
  block.style = normalizeBlockStyle(input.style);
  block.props = normalizeBlockProps(type, input.props, warnings);
  return block as unknown as BlockDef;
}

function normalizeBlocks(input: unknown, warnings: string[]): BlockDef[] {
  const list = listOrEmpty(input);
  if (list.length > MAX_TEMPLATE_BLOCKS) {
    warnings.push(
      `Template had ${list.length} blocks, clamped to maximum allowed ${MAX_TEMPLATE_BLOCKS} blocks.`,
    );
  }
  return list.slice(0, MAX_TEMPLATE_BLOCKS).map((block, index) => normalizeBlock(block, index, warnings));
}

function columnLabel(value: unknown): string | undefined {
  return typeof value === "string" && value !== "" ? sanitizeTemplateText(value, 40).text : undefined;
}

/**
 * Visible widths that already share the row (100 within half a percent) are kept as given, so a
 * repaired template repairs to itself; otherwise each width is clamped and the row refitted.
 */
function visibleWidthsFit(columns: unknown[]): boolean {
  const widths = columns
    .filter((column) => isPlainObject(column) && isTruthy(column.visible))
    .map((column) => readNumber((column as Record<string, unknown>).widthPct));
  const sum = widths.reduce((total, width) => total + width, 0);
  return (
    widths.length > 0 && widths.every((width) => width >= 2 && width <= 100) && Math.abs(sum - 100) <= 0.5
  );
}

function columnWidth(input: Record<string, unknown>, visible: boolean, rowFits: boolean): number {
  // A hidden column written with no share keeps it: the share only counts once it is shown.
  if (!visible && input.widthPct === 0) return 0;
  if (visible && rowFits) return readNumber(input.widthPct);
  return numberOr(input.widthPct, 10, COLUMN_WIDTH_RANGE);
}

function normalizeColumn(input: unknown, index: number, rowFits: boolean): ColumnDef {
  if (!isPlainObject(input)) throw new Error(`Column ${index + 1} of the template is not an object`);
  const visible = isTruthy(input.visible);
  const column: Record<string, unknown> = {
    id: input.id,
    visible,
    widthPct: columnWidth(input, visible, rowFits),
    align: oneOf(input.align, ["left", "center", "right"] as const, "left"),
  };
  const labelEn = columnLabel(input.labelEn);
  if (labelEn !== undefined) column.labelEn = labelEn;
  const labelHi = columnLabel(input.labelHi);
  if (labelHi !== undefined) column.labelHi = labelHi;
  if (typeof input.minWidthMm === "number" && Number.isFinite(input.minWidthMm)) {
    column.minWidthMm = input.minWidthMm;
  }
  return column as unknown as ColumnDef;
}

function ensureDescriptionColumn(columns: ColumnDef[], warnings: string[]): ColumnDef[] {
  const description = columns.find((column) => column.id === "description");
  if (description && !description.visible) {
    warnings.push(`Enabled mandatory "description" column.`);
    return columns.map((column) => (column === description ? { ...column, visible: true } : column));
  }
  if (description) return columns;
  warnings.push(`Added mandatory "description" column.`);
  const added: ColumnDef = {
    id: "description",
    visible: true,
    widthPct: 25,
    align: "left",
    labelEn: "Item Description",
  };
  return [added, ...columns];
}

/** Rescales the visible widths to 100 when they are more than half a percent off. */
export function fitColumnWidths(columns: ColumnDef[], warnings: string[]): ColumnDef[] {
  const visible = columns.filter((column) => column.visible);
  const sum = visible.reduce((total, column) => total + column.widthPct, 0);
  if (visible.length === 0 || Math.abs(sum - 100) <= 0.5) return columns;
  const scaled = columns.map((column) =>
    column.visible ? { ...column, widthPct: round1((column.widthPct * 100) / sum) } : column,
  );
  const newSum = scaled
    .filter((column) => column.visible)
    .reduce((total, column) => total + column.widthPct, 0);
  const remainder = round1(100 - newSum);
  const target =
    scaled.find((column) => column.visible && column.id === "description") ??
    scaled.find((column) => column.visible)!;
  target.widthPct = round1(target.widthPct + remainder);
  warnings.push(`Auto-normalized column widths from ${sum.toFixed(1)}% to 100%.`);
  return scaled;
}

function normalizeColumns(input: unknown, warnings: string[]): ColumnDef[] {
  const list = listOrEmpty(input);
  const rowFits = visibleWidthsFit(list);
  const columns = list.map((column, index) => normalizeColumn(column, index, rowFits));
  return fitColumnWidths(ensureDescriptionColumn(columns, warnings), warnings);
}

function normalizeIdentity(input: Record<string, unknown>, warnings: string[]) {
  const name = sanitizeTemplateText(typeof input.name === "string" ? input.name : "Imported Template", 60);
  if (name.modified) warnings.push("Template name was sanitized.");
  return {
    id: typeof input.id === "string" ? sanitizeTemplateText(input.id, 50).text : `tmpl_user_${Date.now()}`,
    name: name.text,
    description: sanitizeTemplateText(typeof input.description === "string" ? input.description : "", 300)
      .text,
  };
}

function normalizePacks(value: unknown): "*" | string[] {
  if (value === "*") return "*";
  return Array.isArray(value) ? textElements(value) : ["IN"];
}

export function normalizeImportedTemplate(input: unknown): NormalizeResult {
  if (!isPlainObject(input)) throw new Error("Template definition must be an object");
  const warnings: string[] = [];
  const identity = normalizeIdentity(input, warnings);
  const options = objectOrEmpty(input.options);
  const def: TemplateDefinition = {
    schemaVersion: 1,
    ...identity,
    styleTags: Array.isArray(input.styleTags) ? textElements(input.styleTags) : ["modern"],
    docTypes: Array.isArray(input.docTypes)
      ? (input.docTypes.filter((kind) =>
          (TEMPLATE_DOC_TYPES as readonly unknown[]).includes(kind),
        ) as TemplateDefinition["docTypes"])
      : ["invoice"],
    packs: normalizePacks(input.packs),
    page: normalizePage(input.page, warnings),
    theme: normalizeTheme(input.theme, warnings),
    blocks: normalizeBlocks(input.blocks, warnings),
    columns: normalizeColumns(input.columns, warnings),
    options: {
      copyLabels: isTruthy(options.copyLabels),
      showPageNumbers: options.showPageNumbers !== false,
      footerJurisdiction: isTruthy(options.footerJurisdiction),
      eAndOE: isTruthy(options.eAndOE),
      computerGeneratedNote: isTruthy(options.computerGeneratedNote),
    },
  };
  return { def, warnings };
}
