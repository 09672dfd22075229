// Dates and times as the shop keeps them.
//
// A business date ("YYYY-MM-DD": document, payment, due and hold dates, "today") is the shop's
// local calendar day, never the UTC day: an evening sale in New York is dated that evening, not
// tomorrow. Timestamps (created, updated, issued, audit times) are ISO-8601 UTC with
// milliseconds. Financial years and number patterns follow local time too.

const BUSINESS_DATE = /^(\d{4})-(\d{2})-(\d{2})$/;

function pad(value: number, width = 2): string {
  return String(value).padStart(width, "0");
}

/** The local calendar day of `date` as "YYYY-MM-DD". */
export function businessDate(date: Date = new Date()): string {
  return `${pad(date.getFullYear(), 4)}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

/** Today's business date. */
export function today(): string {
  return businessDate(new Date());
}

/** An ISO-8601 UTC timestamp with milliseconds. */
export function timestamp(date: Date = new Date()): string {
  return date.toISOString();
}

/** The business date on which a stored timestamp fell, in the shop's local time. */
export function businessDateOf(isoTimestamp: string): string {
  return businessDate(new Date(isoTimestamp));
}

export function isBusinessDate(text: string): boolean {
  const match = BUSINESS_DATE.exec(text);
  if (!match) return false;
  const date = parseBusinessDate(text);
  return businessDate(date) === text;
}

/** Local midnight at the start of a business date. */
export function parseBusinessDate(text: string): Date {
  const match = BUSINESS_DATE.exec(text);
  if (!match) throw new Error(`Not a calendar date (YYYY-MM-DD): "${text}"`);
  return new Date(Number(match[1]), Number(match[2]) - 1, Number(match[3]));
}

/** The business date `days` calendar days after (or before) `text`; safe across clock changes. */
export function addDays(text: string, days: number): string {
  const date = parseBusinessDate(text);
  date.setDate(date.getDate() + days);
  return businessDate(date);
}

/**
 * The UTC timestamps that bound a local business day, for comparing stored timestamps with a
 * date: `start` is the day's first millisecond, `end` its last.
 */
export function businessDayBounds(text: string): { start: string; end: string } {
  const start = parseBusinessDate(text);
  const next = parseBusinessDate(addDays(text, 1));
  return { start: start.toISOString(), end: new Date(next.getTime() - 1).toISOString() };
}

/** The start year of the April-to-March financial year holding `date` (local time). */
export function financialYearStart(date: Date = new Date()): number {
  const year = date.getFullYear();
  return date.getMonth() < 3 ? year - 1 : year;
}

/** The label of the financial year holding `date`, such as "2025-26". */
export function formatFinancialYear(date: Date = new Date()): string {
  const start = financialYearStart(date);
  return `${start}-${pad((start + 1) % 100)}`;
}

/** The years a date of a person's life (birthday, anniversary) may fall in. */
export const LIFE_DATE_YEARS = { from: 1900, to: 2100 } as const;

/**
 * Why a typed date cannot be kept, or null: empty is allowed; otherwise it must be a real
 * calendar date (YYYY-MM-DD) within the years given. A date control left with a two-digit year
 * otherwise hands over such dates as 0025-12-12.
 */
export function calendarDateProblem(
  label: string,
  text: string,
  years: { from: number; to: number } = LIFE_DATE_YEARS,
): string | null {
  if (text === "") return null;
  const year = Number(text.slice(0, 4));
  if (isBusinessDate(text) && year >= years.from && year <= years.to) return null;
  return `${label} must be a real date between ${years.from}-01-01 and ${years.to}-12-31.`;
}
