// The one CSV writer: every CSV file the program writes goes through `writeCsv`, in the form its
// reader expects (the reports' spreadsheet form, or the plainer forms of the activity log, the
// stock take and the scrap register).
//
// A cell whose text starts like a formula is neutralised with a leading apostrophe: a customer
// name, a piece imported in bulk or a scanned tag such as =HYPERLINK(...) must never run as a
// formula when the file is opened. Plain signed numbers (-12.50) stay as they are.

const NEEDS_QUOTES = /[",\r\n]/;
const FORMULA_START = /^[=+\-@\t\r]/;
const PLAIN_NUMBER = /^[-+]?\d+(\.\d+)?$/;
const BOM = "\uFEFF";

export const CSV_MIME = "text/csv;charset=utf-8;";

export interface CsvForm {
  /** A leading U+FEFF, so spreadsheets read the file as UTF-8. */
  byteOrderMark: boolean;
  /** Between lines; never after the last one. */
  lineEnd: "\r\n" | "\n";
  /** Every cell in double quotes, also the empty and plain ones. */
  quoteEveryCell: boolean;
}

/** The reports' and the accountant pack's form: byte-order mark, CR LF, quotes where needed. */
export const SPREADSHEET_CSV: CsvForm = { byteOrderMark: true, lineEnd: "\r\n", quoteEveryCell: false };
/** No byte-order mark, LF, quotes where needed. */
export const PLAIN_CSV: CsvForm = { byteOrderMark: false, lineEnd: "\n", quoteEveryCell: false };
/** No byte-order mark, LF, every cell quoted. */
export const QUOTED_CSV: CsvForm = { byteOrderMark: false, lineEnd: "\n", quoteEveryCell: true };

function guardFormula(text: string): string {
  return FORMULA_START.test(text) && !PLAIN_NUMBER.test(text) ? `'${text}` : text;
}

function cellText(value: unknown): string {
  if (value === null || value === undefined) return "";
  if (typeof value === "number") return Number.isFinite(value) ? String(value) : "";
  if (typeof value === "boolean") return value ? "TRUE" : "FALSE";
  if (value instanceof Date) return Number.isNaN(value.getTime()) ? "" : value.toISOString().slice(0, 10);
  return guardFormula(String(value));
}

/** One value as its cell text, quoted when it must be (or always, with `quote`). */
export function csvCell(value: unknown, quote = false): string {
  const text = cellText(value);
  return quote || NEEDS_QUOTES.test(text) ? `"${text.replaceAll('"', '""')}"` : text;
}

/** Lines of cells as a CSV file of the given form; an empty line is a line without cells. */
export function writeCsv(lines: readonly (readonly unknown[])[], form: CsvForm): string {
  const text = lines
    .map((cells) => cells.map((cell) => csvCell(cell, form.quoteEveryCell)).join(","))
    .join(form.lineEnd);
  return form.byteOrderMark ? BOM + text : text;
}

/** A report's CSV file: byte-order mark, header line, one line per row, CR LF between lines. */
export function buildCsv(header: readonly unknown[], rows: readonly (readonly unknown[])[]): string {
  return writeCsv([header, ...rows], SPREADSHEET_CSV);
}

/** The activity log's plainer form: no byte-order mark, LF between lines. */
export function buildPlainCsv(header: readonly unknown[], rows: readonly (readonly unknown[])[]): string {
  return writeCsv([header, ...rows], PLAIN_CSV);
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
