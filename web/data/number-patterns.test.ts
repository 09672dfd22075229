import { describe, expect, it } from "vitest";
import { formatFinancialYear, financialYearStart } from "../engine/dates";
import {
  carriesPeriodToken,
  formatPattern,
  previewNumberPattern,
  validateInvoiceNumber,
} from "./number-patterns";

const local = (year: number, month: number, day: number) => new Date(year, month - 1, day, 12);

describe("formatPattern", () => {
  it.each([
    ["{PREFIX}/{FY}/{NUMBER}", "INV", 7, 4, local(2026, 5, 5), "INV/2026-27/0007"],
    ["{PREFIX}-{NUMBER:4}", "AP", 12345, 4, local(2026, 5, 5), "AP-12345"],
    ["{PREFIX}{NUMBER:5}", "TAG-", 42, 5, local(2026, 5, 5), "TAG-00042"],
    ["{PREFIX}-{YEAR}-{NUMBER:4}", "ZR", 1, 4, local(2027, 1, 2), "ZR-2027-0001"],
    ["{YYYY}|{YY}|{MM}|{MONTH}|{FY}", "", 1, 4, local(2027, 3, 9), "2027|27|03|03|2026-27"],
    ["{PREFIX}/{NUMBER}/{NUMBER}", "X", 3, 0, local(2026, 5, 5), "X/0003/0003"],
    ["{PREFIX}-{NUMBER}-{FOO}", "X", 3, 2, local(2026, 5, 5), "X-03-{FOO}"],
    // Tokens inside the prefix expand; a "$" in it is taken literally.
    ["{PREFIX}{NUMBER:3}", "S{YY}-", 9, 4, local(2026, 5, 5), "S26-009"],
    ["{PREFIX}{NUMBER:3}", "$&$1", 9, 4, local(2026, 5, 5), "$&$1009"],
  ])("%s with %s and %i gives the expected text", (pattern, prefix, number, padding, date, expected) => {
    expect(formatPattern(pattern, { prefix, number, defaultPadding: padding, date })).toBe(expected);
  });
});

describe("the financial year (April to March, local time)", () => {
  it.each([
    [local(2027, 3, 31), 2026, "2026-27"],
    [new Date(2027, 2, 31, 23, 59, 59), 2026, "2026-27"],
    [new Date(2027, 3, 1, 0, 0, 0), 2027, "2027-28"],
    [local(2100, 3, 15), 2099, "2099-00"],
  ])("%s belongs to %i (%s)", (date, start, label) => {
    expect(financialYearStart(date)).toBe(start);
    expect(formatFinancialYear(date)).toBe(label);
  });
});

describe("carriesPeriodToken", () => {
  it.each([
    ["{PREFIX}-{NUMBER:4}", "CN", "YEARLY", false],
    ["{PREFIX}/{YYYY}/{NUMBER:4}", "INV", "YEARLY", true],
    ["{PREFIX}/{FY}/{NUMBER}", "INV", "FINANCIAL_YEAR", true],
    ["{PREFIX}-{NUMBER}", "INV{YY}", "YEARLY", true],
    ["{PREFIX}/{YYYY}/{NUMBER}", "INV", "MONTHLY", false],
    ["{PREFIX}/{YY}{MM}/{NUMBER}", "INV", "MONTHLY", true],
    ["{PREFIX}/{YYYY}/{NUMBER}", "INV", "NEVER", false],
  ] as const)("%s with prefix %s and %s: %s", (pattern, prefix, frequency, expected) => {
    expect(carriesPeriodToken(pattern, prefix, frequency)).toBe(expected);
  });
});

describe("validateInvoiceNumber (GST Rule 46(b))", () => {
  it.each([
    ["INV/2026-27/0007", { valid: true }],
    ["ABCDEFGHIJ/12-45", { valid: true }],
    [
      "ABCDEFGHIJ/12-456",
      {
        valid: false,
        error:
          'GST Rule 46(b): Invoice number must be at most 16 characters (got 17 in "ABCDEFGHIJ/12-456").',
      },
    ],
    [
      " INV 0001 ",
      {
        valid: false,
        error:
          'GST Rule 46(b): Invoice number can only contain letters, digits, hyphens (-), and slashes (/) in "INV 0001".',
      },
    ],
    [
      "INV_0001",
      {
        valid: false,
        error:
          'GST Rule 46(b): Invoice number can only contain letters, digits, hyphens (-), and slashes (/) in "INV_0001".',
      },
    ],
    ["   ", { valid: false, error: "Invoice number cannot be empty." }],
    [undefined, { valid: false, error: "Invoice number cannot be empty." }],
  ])("%j", (number, verdict) => {
    expect(validateInvoiceNumber(number)).toEqual(verdict);
  });
});

describe("previewNumberPattern", () => {
  it("uses its defaults for what is absent or zero", () => {
    expect(previewNumberPattern({ padding: 0, sampleNumber: 0, date: local(2026, 5, 5) })).toEqual({
      valid: true,
      sampleNumber: "INV/2026-27/0001",
    });
  });

  it("trims the prefix and judges the sample", () => {
    expect(
      previewNumberPattern({
        pattern: "{PREFIX}/{YYYY}/{NUMBER}",
        prefix: "  BOUTIQUE ",
        padding: 6,
        date: local(2026, 5, 5),
      }),
    ).toEqual({
      valid: false,
      error:
        'GST Rule 46(b): Invoice number must be at most 16 characters (got 20 in "BOUTIQUE/2026/000001").',
      sampleNumber: "BOUTIQUE/2026/000001",
    });
  });
});
