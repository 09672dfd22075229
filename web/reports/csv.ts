// CSV cells and files as the shop's spreadsheets read them: UTF-8 with a byte-order mark, CR LF
// between lines and none after the last.
//
// A cell whose text starts like a formula is neutralised with a leading apostrophe: a customer
// name or a payment reference such as =HYPERLINK(...) must never run as a formula when the file
// is opened. Plain signed numbers (-12.50) stay as they are.

const NEEDS_QUOTES = /[",\r\n]/;
const FORMULA_START = /^[=+\-@\t\r]/;
const PLAIN_NUMBER = /^[-+]?\d+(\.\d+)?$/;
const BOM = "\uFEFF";

function guardFormula(text: string): string {
  return FORMULA_START.test(text) && !PLAIN_NUMBER.test(text) ? `'${text}` : text;
}

/** One value as its cell text. */
export function csvCell(value: unknown): string {
  if (value === null || value === undefined) return "";
  if (typeof value === "number") return Number.isFinite(value) ? String(value) : "";
  if (typeof value === "boolean") return value ? "TRUE" : "FALSE";
  if (value instanceof Date) return Number.isNaN(value.getTime()) ? "" : value.toISOString().slice(0, 10);
  const text = guardFormula(String(value));
  return NEEDS_QUOTES.test(text) ? `"${text.replaceAll('"', '""')}"` : text;
}

function csvLines(header: readonly unknown[], rows: readonly (readonly unknown[])[]): string[] {
  return [header, ...rows].map((cells) => cells.map(csvCell).join(","));
}

/** A report's CSV file: byte-order mark, header line, one line per row, CR LF between lines. */
export function buildCsv(header: readonly unknown[], rows: readonly (readonly unknown[])[]): string {
  return BOM + csvLines(header, rows).join("\r\n");
}

/** The activity log's plainer form: no byte-order mark, LF between lines. */
export function buildPlainCsv(header: readonly unknown[], rows: readonly (readonly unknown[])[]): string {
  return csvLines(header, rows).join("\n");
}

/** Money kept in hundredths, as a CSV amount with two decimals. */
export function csvMoney(minor: number): string {
  const sign = minor < 0 ? "-" : "";
  const whole = Math.abs(Math.trunc(minor));
  return `${sign}${Math.floor(whole / 100)}.${String(whole % 100).padStart(2, "0")}`;
}

/** Grams with three decimals. */
export function csvGrams(grams: number): string {
  return (Math.round(grams * 1000) / 1000).toFixed(3);
}

export const CSV_TYPE = "text/csv;charset=utf-8;";
