// Reading a shop's inventory spreadsheet (CSV) into stock pieces: parsing, the automatic column
// mapping, and the conversion of each row with the reasons a row cannot be imported.

import Papa from "papaparse";
import { toMinor } from "../engine/money";
import type { StockPieceInput } from "../data/stock-repository";
import { STOCK_PURITY_CODES, stockCategoryOf } from "./stock-vocabularies";

export const STOCK_CSV_FIELDS = [
  { key: "name", label: "Item Name *", required: true },
  { key: "tag", label: "Stock Tag / SKU", required: false },
  { key: "category", label: "Category", required: false },
  { key: "metal_type", label: "Metal (gold/silver/platinum)", required: false },
  { key: "purity", label: "Purity (18K/22K/925)", required: false },
  { key: "gross_grams", label: "Gross Weight (g)", required: false },
  { key: "stone_deduction_grams", label: "Stone Deduction (g)", required: false },
  { key: "net_grams", label: "Net Weight (g)", required: false },
  { key: "fixed_price", label: "Fixed Retail Price", required: false },
  { key: "cost", label: "Purchase Cost", required: false },
  { key: "location", label: "Vault / Showcase Location", required: false },
  { key: "notes", label: "Notes", required: false },
] as const;

export type StockCsvFieldKey = (typeof STOCK_CSV_FIELDS)[number]["key"];

/** Field key to the header that feeds it; a field without a header is not imported. */
export type StockCsvMapping = Partial<Record<StockCsvFieldKey, string>>;

export type StockCsvRow = Record<string, string | undefined>;

export const STOCK_CSV_TEMPLATE_FILE = "orvelline_stock_template.csv";

export const STOCK_CSV_TEMPLATE = [
  "tag,name,category,metal_type,purity,gross_grams,stone_deduction_grams,net_grams,fixed_price,cost,location,notes",
  "TAG-00101,Classic Solitaire Ring,Ring,gold,18K,4.500,0.500,4.000,2450.00,1200.00,Showcase A,1.0ct Diamond",
  "TAG-00102,Royal 22K Gold Bangle,Bangle,gold,22K,18.250,0.000,18.250,1650.00,1100.00,Vault 2,Traditional handmade",
].join("\n");

const PARSE_REASONS: Record<string, string> = {
  MissingQuotes: "unterminated quote",
  InvalidQuotes: "text after a closing quote",
  TooManyFields: "more cells than the header names",
  TooFewFields: "fewer cells than the header names",
};

/**
 * The file's row number (1 for the first row after the header, empty lines not counted) of a
 * parser error. A quote error counts every record of the file, the header and empty lines
 * included; a cell count error counts the rows as read.
 */
function faultRow(text: string, error: Papa.ParseError): number {
  const row = error.row ?? 0;
  if (error.type !== "Quotes") return row + 1;
  const records = Papa.parse<string[]>(text, { skipEmptyLines: false }).data;
  return records.slice(1, row + 1).filter((cells) => cells.length > 1 || cells[0] !== "").length;
}

/**
 * Header names in file order and every row as text; empty lines skipped, a byte-order mark
 * dropped. A quote left open or a row whose cells do not line up with the header refuses the
 * whole file with an error naming the first such row ("Row 14: unterminated quote"): the rows
 * after it cannot be trusted.
 */
export function parseStockCsv(text: string): { headers: string[]; rows: StockCsvRow[] } {
  const body = text.replace(/^\uFEFF/, "");
  const parsed = Papa.parse<StockCsvRow>(body, { header: true, skipEmptyLines: true });
  const faults = parsed.errors
    .filter((error) => error.code in PARSE_REASONS)
    .map((error) => ({ row: faultRow(body, error), reason: PARSE_REASONS[error.code] }))
    .sort((a, b) => a.row - b.row);
  if (faults.length > 0) {
    const [first] = faults;
    throw new Error(`${first.row === 0 ? "Header" : `Row ${first.row}`}: ${first.reason}`);
  }
  return { headers: parsed.meta.fields ?? [], rows: parsed.data };
}

const lettersOnly = (text: string) => text.toLowerCase().replace(/[^a-z]/g, "");

function headerMatches(header: string, key: string): boolean {
  return header.trim().toLowerCase() === key || lettersOnly(header) === lettersOnly(key);
}

/** For each field, the first header in file order that names it. */
export function autoMapCsvColumns(headers: readonly string[]): StockCsvMapping {
  const mapping: StockCsvMapping = {};
  for (const field of STOCK_CSV_FIELDS) {
    const header = headers.find((candidate) => headerMatches(candidate, field.key));
    if (header !== undefined) mapping[field.key] = header;
  }
  return mapping;
}

const DECIMAL = /^[+-]?(?:\d{1,3}(?:,\d{3})+(?:\.\d*)?|\d+(?:\.\d*)?|\.\d+)(?:\s*g)?$/i;

/**
 * A weight or amount as typed: the whole cell is one decimal number, with thousands groups
 * ("1,200.50" is 1200.5) and a trailing gram sign ("4.5g" is 4.5) allowed. Empty: 0. Anything
 * else (an exponent, NaN, text, a comma that is not a thousands separator) is unreadable: null.
 */
export function readCsvNumber(value: string | undefined): number | null {
  const text = (value ?? "").trim();
  if (text === "") return 0;
  if (!DECIMAL.test(text)) return null;
  const read = Number(text.replace(/,/g, "").replace(/\s*g$/i, ""));
  return Number.isFinite(read) ? read : null;
}

const purityKey = (text: string) => text.toUpperCase().replace(/[\s_-]/g, "");

/** The purity code a cell names, ignoring case and blanks; "925" is sterling silver. */
export function matchPurity(value: string): string | null {
  const key = purityKey(value);
  if (key === "925") return "925_SILVER";
  return STOCK_PURITY_CODES.find((code) => purityKey(code) === key) ?? null;
}

const CSV_METALS = ["gold", "silver", "platinum"];

export interface InvalidCsvRow {
  /** 1 for the first row after the header, empty lines not counted. */
  row: number;
  message: string;
}

export interface ConvertedStockCsv {
  valid: StockPieceInput[];
  invalid: InvalidCsvRow[];
}

class RowRefused extends Error {}

function labelOf(key: StockCsvFieldKey): string {
  return STOCK_CSV_FIELDS.find((field) => field.key === key)!.label;
}

function convertRow(row: StockCsvRow, mapping: StockCsvMapping, n: number): StockPieceInput {
  const value = (key: StockCsvFieldKey) => {
    const header = mapping[key];
    return header === undefined ? "" : (row[header] ?? "").trim();
  };
  const refuse = (message: string): never => {
    throw new RowRefused(`Row ${n}: ${message}`);
  };
  // Weights and amounts are never negative, and an amount must fit the stored hundredths.
  const number = (key: StockCsvFieldKey, amount = false) => {
    const read = readCsvNumber(value(key));
    if (read === null || read < 0 || (amount && !Number.isSafeInteger(toMinor(read)))) {
      refuse(`Invalid ${labelOf(key)} '${value(key)}'`);
    }
    return read as number;
  };

  const name = value("name");
  if (!name) refuse("Name is required");
  const metal = value("metal_type").toLowerCase() || "gold";
  if (!CSV_METALS.includes(metal)) refuse(`Unknown metal '${value("metal_type")}'`);
  const purity = value("purity") ? matchPurity(value("purity")) : "18K";
  if (!purity) refuse(`Unknown purity '${value("purity")}'`);
  const gross = number("gross_grams");
  const stone = number("stone_deduction_grams");
  const net = number("net_grams") || Math.max(0, gross - stone);
  const price = number("fixed_price", true);
  const cost = number("cost", true);
  const piece: StockPieceInput = {
    name,
    category: stockCategoryOf(value("category")),
    metal_type: metal,
    purity: purity as string,
    gross_grams: gross,
    stone_deduction_grams: stone,
    net_grams: net,
    pricing_mode: price > 0 ? "fixed" : "formula",
    fixed_price_minor: price > 0 ? toMinor(price) : null,
    cost_minor: cost > 0 ? toMinor(cost) : null,
    location: value("location") || null,
    notes: value("notes") || null,
    status: "in_stock",
  };
  if (value("tag")) piece.tag = value("tag");
  return piece;
}

/**
 * Every row converted with the mapping: the pieces to import in file order, and the rows that
 * cannot be imported with the reason. A tag used twice in the file, or one of `tagsInStock`
 * (both ignoring case), makes its row invalid.
 */
export function convertStockCsvRows(
  rows: readonly StockCsvRow[],
  mapping: StockCsvMapping,
  tagsInStock: readonly string[] = [],
): ConvertedStockCsv {
  const held = new Set(tagsInStock.map((tag) => tag.toUpperCase()));
  const firstRowOfTag = new Map<string, number>();
  const valid: StockPieceInput[] = [];
  const invalid: InvalidCsvRow[] = [];
  rows.forEach((row, index) => {
    const n = index + 1;
    try {
      const piece = convertRow(row, mapping, n);
      const tag = piece.tag?.toUpperCase();
      if (tag) {
        const earlier = firstRowOfTag.get(tag);
        if (earlier !== undefined)
          throw new RowRefused(`Row ${n}: Tag '${piece.tag}' is also used in row ${earlier}`);
        firstRowOfTag.set(tag, n);
        if (held.has(tag)) throw new RowRefused(`Row ${n}: Tag '${piece.tag}' is already in stock`);
      }
      valid.push(piece);
    } catch (error) {
      if (!(error instanceof RowRefused)) throw error;
      invalid.push({ row: n, message: error.message });
    }
  });
  return { valid, invalid };
}

/** The tags the mapped column holds, for the look-up of those already in stock. */
export function mappedTags(rows: readonly StockCsvRow[], mapping: StockCsvMapping): string[] {
  const header = mapping.tag;
  if (header === undefined) return [];
  return rows.map((row) => (row[header] ?? "").trim()).filter(Boolean);
}

/** The list of skipped rows as a text file, one message a line. */
export function invalidRowsReport(invalid: readonly InvalidCsvRow[]): string {
  return invalid.map((entry) => entry.message).join("\n");
}
