// Checks a repaired template against every rule a printable template must meet and lists each
// broken rule in a fixed message, so the owner sees all that is wrong with a file at once.

import {
  BLOCK_TYPES,
  COLUMN_IDS,
  FRAME_STYLES,
  INDIA_REQUIRED_BLOCKS,
  PAGE_SIZES,
  TABLE_GRIDS,
  TABLE_HEADER_STYLES,
  isTemplateFontId,
} from "../model/template-definition";
import { isHexColor, isPlainObject, isTruthy, valueText } from "./template-values";

export type ValidationResult = { ok: true } | { ok: false; errors: string[] };

type Fields = Record<string, unknown>;

const COLOR_KEYS = [
  "primary",
  "secondary",
  "text",
  "mutedText",
  "border",
  "tableHeaderBg",
  "tableHeaderText",
  "accentTint",
  "pageBg",
] as const;

function isNonEmptyText(value: unknown): boolean {
  return typeof value === "string" && value !== "";
}

function includes(list: readonly unknown[], value: unknown): boolean {
  return list.includes(value);
}

function isNumberBetween(value: unknown, min: number, max: number): boolean {
  return typeof value === "number" && value >= min && value <= max;
}

function checkPage(page: unknown, errors: string[]): void {
  if (!isPlainObject(page)) {
    errors.push("page configuration is required");
    return;
  }
  if (!includes(PAGE_SIZES, page.size)) errors.push(`Invalid page size: ${valueText(page.size)}`);
  if (page.orientation !== "portrait" && page.orientation !== "landscape") {
    errors.push(`Invalid page orientation: ${valueText(page.orientation)}`);
  }
  const margins = isPlainObject(page.marginMm) ? page.marginMm : {};
  const sound = (["top", "right", "bottom", "left"] as const).every(
    (side) => typeof margins[side] === "number" && (margins[side] as number) >= 0,
  );
  if (!sound) errors.push("page.marginMm must contain non-negative top, right, bottom, left numbers");
}

function checkFonts(fonts: unknown, errors: string[]): void {
  if (!isPlainObject(fonts)) {
    errors.push("theme.fonts is required");
    return;
  }
  for (const role of ["heading", "body", "numbers"] as const) {
    if (!isTemplateFontId(fonts[role])) errors.push(`Unknown ${role} font: ${valueText(fonts[role])}`);
  }
}

function checkColors(colors: unknown, errors: string[]): void {
  if (!isPlainObject(colors)) {
    errors.push("theme.colors is required");
    return;
  }
  for (const key of COLOR_KEYS) {
    if (!isHexColor(colors[key])) {
      errors.push(
        `theme.colors.${key} must be a valid #RRGGBB hex string, received: ${valueText(colors[key])}`,
      );
    }
  }
  if (colors.zebraBg !== null && !isHexColor(colors.zebraBg)) {
    errors.push(
      `theme.colors.zebraBg must be null or valid #RRGGBB hex, received: ${valueText(colors.zebraBg)}`,
    );
  }
}

function checkFrame(frame: unknown, errors: string[]): void {
  if (!isPlainObject(frame)) {
    errors.push("theme.frame is required");
    return;
  }
  if (!includes(FRAME_STYLES, frame.style)) errors.push(`Invalid frame style: ${valueText(frame.style)}`);
  if (!isHexColor(frame.color))
    errors.push(`theme.frame.color must be valid hex, received: ${valueText(frame.color)}`);
}

function checkTable(table: unknown, errors: string[]): void {
  if (!isPlainObject(table)) {
    errors.push("theme.table is required");
    return;
  }
  if (!includes(TABLE_GRIDS, table.grid)) errors.push(`Invalid table grid: ${valueText(table.grid)}`);
  if (!includes(TABLE_HEADER_STYLES, table.header)) {
    errors.push(`Invalid table header style: ${valueText(table.header)}`);
  }
  if (!(typeof table.rowHeightPx === "number" && table.rowHeightPx >= 10)) {
    errors.push(`theme.table.rowHeightPx must be >= 10, received: ${valueText(table.rowHeightPx)}`);
  }
}

function checkTheme(theme: unknown, errors: string[]): void {
  if (!isPlainObject(theme)) {
    errors.push("theme configuration is required");
    return;
  }
  checkFonts(theme.fonts, errors);
  if (!isNumberBetween(theme.baseFontPt, 7, 12)) {
    errors.push(`theme.baseFontPt must be between 7 and 12, received: ${valueText(theme.baseFontPt)}`);
  }
  if (!isNumberBetween(theme.lineHeight, 1.1, 1.6)) {
    errors.push(`theme.lineHeight must be between 1.1 and 1.6, received: ${valueText(theme.lineHeight)}`);
  }
  checkColors(theme.colors, errors);
  checkFrame(theme.frame, errors);
  checkTable(theme.table, errors);
  if (theme.language !== "en" && theme.language !== "en_hi") {
    errors.push(`Invalid language: ${valueText(theme.language)}`);
  }
}

/** A template that may print a GST tax invoice; judged on the raw members, which may be malformed. */
function servesIndiaInvoices(template: Fields): boolean {
  const packs = template.packs;
  const india = packs === "*" || (Array.isArray(packs) && packs.includes("IN"));
  return india && Array.isArray(template.docTypes) && template.docTypes.includes("invoice");
}

function checkBlock(block: Fields, indiaInvoice: boolean, seenIds: Set<unknown>, errors: string[]): void {
  const id = block.id;
  const type = valueText(block.type);
  if (!isNonEmptyText(id)) errors.push(`Block id must be a string, found block type: ${type}`);
  else if (seenIds.has(id)) errors.push(`Duplicate block id: ${id as string}`);
  seenIds.add(id);
  if (!includes(BLOCK_TYPES, block.type)) errors.push(`Unknown block type: ${type}`);
  const style = isPlainObject(block.style) ? block.style : undefined;
  if (style) {
    if (style.fontScale !== undefined && !isNumberBetween(style.fontScale, 0.8, 1.4)) {
      errors.push(`Block ${valueText(id)} fontScale must be between 0.8 and 1.4`);
    }
    if (isTruthy(style.bg) && !isHexColor(style.bg)) {
      errors.push(`Block ${valueText(id)} bg must be valid hex: ${valueText(style.bg)}`);
    }
    if (isTruthy(style.borderColor) && !isHexColor(style.borderColor)) {
      errors.push(`Block ${valueText(id)} borderColor must be valid hex: ${valueText(style.borderColor)}`);
    }
  }
  if (indiaInvoice && includes(INDIA_REQUIRED_BLOCKS, block.type) && block.visible === false) {
    errors.push(`Block ${type} (${valueText(id)}) is mandatory for India tax invoice and cannot be hidden`);
  }
}

function checkBlocks(template: Fields, errors: string[]): void {
  if (!Array.isArray(template.blocks)) {
    errors.push("blocks must be an array of BlockDef");
    return;
  }
  const indiaInvoice = servesIndiaInvoices(template);
  const seenIds = new Set<unknown>();
  for (const block of template.blocks)
    checkBlock(isPlainObject(block) ? block : {}, indiaInvoice, seenIds, errors);
}

function checkColumns(columnsValue: unknown, errors: string[]): void {
  if (!Array.isArray(columnsValue)) {
    errors.push("columns must be an array of ColumnDef");
    return;
  }
  const columns = columnsValue.map((column) => (isPlainObject(column) ? column : {}));
  for (const column of columns) {
    if (!includes(COLUMN_IDS, column.id)) errors.push(`Unknown column id: ${valueText(column.id)}`);
    if (column.id === "description" && column.visible === false) {
      errors.push("description column is mandatory and cannot be hidden");
    }
  }
  if (!columns.some((column) => column.id === "description"))
    errors.push("columns must contain description column");
  const sum = columns
    .filter((column) => isTruthy(column.visible))
    .reduce((total, column) => total + Number(column.widthPct), 0);
  if (!(Math.abs(sum - 100) <= 0.5)) {
    errors.push(`Visible column widths must sum to 100% (+/- 0.5%), current sum: ${sum.toFixed(2)}%`);
  }
}

export function validateTemplateSchema(value: unknown): ValidationResult {
  if (!isPlainObject(value)) return { ok: false, errors: ["Template definition must be an object"] };
  const errors: string[] = [];
  if (value.schemaVersion !== 1)
    errors.push(`schemaVersion must be 1, received: ${valueText(value.schemaVersion)}`);
  if (!isNonEmptyText(value.id)) errors.push("id is required and must be a non-empty string");
  if (!isNonEmptyText(value.name)) errors.push("name is required and must be a non-empty string");
  if (typeof value.description !== "string") errors.push("description must be a string");
  if (value.packs !== "*" && !Array.isArray(value.packs)) {
    errors.push(`packs must be "*" or an array of string pack codes`);
  }
  checkPage(value.page, errors);
  checkTheme(value.theme, errors);
  checkBlocks(value, errors);
  checkColumns(value.columns, errors);
  return errors.length === 0 ? { ok: true } : { ok: false, errors };
}
