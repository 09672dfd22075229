// Number patterns of the document series: formatting, restart periods and the GST rule on
// invoice numbers. Pure functions; years and months are those of the local calendar.

import { financialYearStart, formatFinancialYear } from "../engine/dates";

export type ResetFrequency = "NEVER" | "YEARLY" | "MONTHLY" | "FINANCIAL_YEAR";

export interface PatternValues {
  prefix: string;
  number: number;
  /** Digits for a bare {NUMBER}; 4 when 0 or absent. */
  defaultPadding?: number;
  date?: Date;
}

const DEFAULT_PADDING = 4;
const MAX_INVOICE_NUMBER_LENGTH = 16;

function padded(value: number, width: number): string {
  return String(value).padStart(width, "0");
}

/**
 * Expands a pattern: {PREFIX} first (so tokens inside a prefix expand too), then {FY}, {YYYY},
 * {YEAR}, {YY}, {MM}, {MONTH}, {NUMBER:n} and {NUMBER}. Any other text stays as written, and a
 * number longer than its width is written whole.
 */
export function formatPattern(pattern: string, values: PatternValues): string {
  const date = values.date ?? new Date();
  const year = padded(date.getFullYear(), 4);
  const month = padded(date.getMonth() + 1, 2);
  const width = values.defaultPadding && values.defaultPadding > 0 ? values.defaultPadding : DEFAULT_PADDING;
  // Replacement functions, so a "$" in a prefix is taken literally.
  return pattern
    .replaceAll("{PREFIX}", () => values.prefix)
    .replaceAll("{FY}", () => formatFinancialYear(date))
    .replaceAll("{YYYY}", () => year)
    .replaceAll("{YEAR}", () => year)
    .replaceAll("{YY}", () => year.slice(-2))
    .replaceAll("{MM}", () => month)
    .replaceAll("{MONTH}", () => month)
    .replace(/\{NUMBER:(\d+)\}/g, (_, digits: string) => padded(values.number, Number(digits)))
    .replaceAll("{NUMBER}", () => padded(values.number, width));
}

const PERIOD_TOKENS: Record<ResetFrequency, RegExp | null> = {
  NEVER: null,
  YEARLY: /\{(YYYY|YEAR|YY|FY)\}/,
  FINANCIAL_YEAR: /\{(YYYY|YEAR|YY|FY)\}/,
  MONTHLY: /\{(MM|MONTH)\}/,
};

/**
 * Whether the series' numbers name their reset period. A series restarts only then: restarting
 * "CN-{NUMBER:4}" in a new year would hand out CN-0001 a second time.
 */
export function carriesPeriodToken(pattern: string, prefix: string, frequency: ResetFrequency): boolean {
  const tokens = PERIOD_TOKENS[frequency];
  return tokens !== null && tokens.test(pattern.replaceAll("{PREFIX}", () => prefix));
}

/**
 * The period a date belongs to, as stored in `last_reset_year`: the calendar year, the
 * financial year's start year, or for a monthly series year * 100 + month (202605), which
 * keeps the stored row's shape and still orders periods. Null for a series that never resets.
 */
export function resetPeriod(frequency: ResetFrequency, date: Date): number | null {
  switch (frequency) {
    case "YEARLY":
      return date.getFullYear();
    case "FINANCIAL_YEAR":
      return financialYearStart(date);
    case "MONTHLY":
      return date.getFullYear() * 100 + date.getMonth() + 1;
    case "NEVER":
      return null;
  }
}

export interface InvoiceNumberVerdict {
  valid: boolean;
  error?: string;
}

/** GST Rule 46(b): at most 16 characters, only letters, digits, hyphens and slashes. */
export function validateInvoiceNumber(number: string | null | undefined): InvoiceNumberVerdict {
  const text = (number ?? "").trim();
  if (text === "") return { valid: false, error: "Invoice number cannot be empty." };
  const length = [...text].length;
  if (length > MAX_INVOICE_NUMBER_LENGTH) {
    return {
      valid: false,
      error: `GST Rule 46(b): Invoice number must be at most 16 characters (got ${length} in "${text}").`,
    };
  }
  if (!/^[A-Za-z0-9/-]+$/.test(text)) {
    return {
      valid: false,
      error: `GST Rule 46(b): Invoice number can only contain letters, digits, hyphens (-), and slashes (/) in "${text}".`,
    };
  }
  return { valid: true };
}

export interface PatternPreviewInput {
  pattern?: string;
  prefix?: string;
  padding?: number;
  sampleNumber?: number;
  date?: Date;
}

export interface PatternPreview extends InvoiceNumberVerdict {
  sampleNumber: string;
}

/** A sample number of a pattern with the GST verdict on it, for the settings screen. */
export function previewNumberPattern(input: PatternPreviewInput = {}): PatternPreview {
  const sampleNumber = formatPattern(input.pattern || "{PREFIX}/{FY}/{NUMBER}", {
    prefix: (input.prefix ?? "INV").trim(),
    number: input.sampleNumber || 1,
    defaultPadding: input.padding || DEFAULT_PADDING,
    date: input.date ?? new Date(),
  });
  return { ...validateInvoiceNumber(sampleNumber), sampleNumber };
}
