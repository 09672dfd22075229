import fc from "fast-check";
import { describe, expect, it } from "vitest";
import { CURRENCIES, CURRENCY_CODES, currencyDecimals, currencyOptionLabel } from "./currencies";
import { formatMoney, fromMinor, roundMoney, roundTo, sumMoney, toMinor } from "./money";

describe("currency table", () => {
  it("holds the 20 currencies in wizard order with their decimals", () => {
    expect(CURRENCY_CODES).toEqual(
      "USD CAD AUD NZD GBP EUR CHF AED SAR QAR KWD BHD OMR INR SGD HKD JPY ZAR MYR THB".split(" "),
    );
    const decimals = Object.fromEntries(CURRENCY_CODES.map((code) => [code, CURRENCIES[code].decimals]));
    expect(decimals).toMatchObject({ JPY: 0, KWD: 3, BHD: 3, OMR: 3, INR: 2, USD: 2 });
    expect(currencyOptionLabel(CURRENCIES.INR)).toBe("INR (₹) - Rupees");
  });

  it.each([
    ["JPY", 0],
    ["kwd", 3],
    ["XYZ", 2],
    [undefined, 2],
    ["constructor", 2],
  ])("%s has %i decimals", (code, decimals) => {
    expect(currencyDecimals(code)).toBe(decimals);
  });
});

describe("roundTo", () => {
  it.each([
    [1.005, 2, 1.01],
    [-1.005, 2, -1.01],
    [2.345, 2, 2.35],
    [0.125, 2, 0.13],
    [-2.5, 0, -3],
    [2.5, 0, 3],
    [-0.004, 2, 0],
    [2.8e-17, 2, 0],
    [1e21, 2, 1e21],
    [1.23456789e-7, 4, 0],
    [10.00005, 4, 10.0001],
    [10.00004, 4, 10],
    [1234567890.125, 2, 1234567890.13],
    [0.1 + 0.2, 2, 0.3],
  ])("roundTo(%d, %i) is %d", (value, places, expected) => {
    expect(roundTo(value, places)).toBe(expected);
  });

  it("never answers negative zero", () => {
    expect(Object.is(roundTo(-0.001, 2), 0)).toBe(true);
    expect(Object.is(roundTo(-0, 2), 0)).toBe(true);
    fc.assert(
      fc.property(
        fc.double({ min: -1, max: 1, noNaN: true }),
        fc.integer({ min: 0, max: 4 }),
        (value, places) => {
          expect(Object.is(roundTo(value, places), -0)).toBe(false);
        },
      ),
    );
  });

  it("is symmetric about zero and idempotent", () => {
    fc.assert(
      fc.property(
        fc.double({ min: -1e12, max: 1e12, noNaN: true }),
        fc.integer({ min: 0, max: 4 }),
        (value, places) => {
          const rounded = roundTo(value, places);
          expect(roundTo(-value, places)).toBe(rounded === 0 ? 0 : -rounded);
          expect(roundTo(rounded, places)).toBe(rounded);
        },
      ),
    );
  });

  it("gives a non-number back for a non-number", () => {
    expect(roundTo(Number.NaN, 2)).toBeNaN();
    expect(roundTo(Number.POSITIVE_INFINITY, 2)).toBe(Number.POSITIVE_INFINITY);
  });
});

describe("roundMoney", () => {
  it.each([
    [12.3456, "KWD", 12.346],
    [12.3456, "XYZ", 12.35],
    [12.3456, undefined, 12.35],
    [1234.5, "JPY", 1235],
    [-2.5, "JPY", -3],
  ])("roundMoney(%d, %s) is %d", (amount, currency, expected) => {
    expect(roundMoney(amount, currency)).toBe(expected);
  });
});

describe("toMinor and fromMinor", () => {
  it.each([
    [0.1 + 0.2, undefined, 30],
    [-2.5, "JPY", -2],
    [-0.025, undefined, -2],
    [12.345, "KWD", 12345],
    [12.345, undefined, 1235],
    [1234, "JPY", 1234],
    [1.005, "INR", 101],
    [-0.004, undefined, 0],
  ])("toMinor(%d, %s) is %i", (amount, currency, expected) => {
    expect(toMinor(amount, currency)).toBe(expected);
  });

  it("returns 0 rather than negative zero", () => {
    expect(Object.is(toMinor(-0.004), 0)).toBe(true);
  });

  it.each([
    [1235, undefined, 12.35],
    [1235, "JPY", 1235],
    [12346, "KWD", 12.346],
    [123400, undefined, 1234],
    [-5, undefined, -0.05],
  ])("fromMinor(%i, %s) is %d", (minor, currency, expected) => {
    expect(fromMinor(minor, currency)).toBe(expected);
  });

  it("stores every currency in hundredths: 1,234 yen as 123400, 12.345 KWD as 1235", () => {
    expect(toMinor(1234)).toBe(123400);
    expect(fromMinor(toMinor(12.345))).toBe(12.35);
  });

  it("round-trips any amount of whole minor units exactly", () => {
    fc.assert(
      fc.property(
        fc.integer({ min: -1e15, max: 1e15 }),
        fc.constantFrom("USD", "JPY", "KWD"),
        (minor, currency) => {
          expect(toMinor(fromMinor(minor, currency), currency)).toBe(minor);
        },
      ),
    );
  });
});

describe("sumMoney", () => {
  it("adds exactly in minor units", () => {
    expect(sumMoney([0.1, 0.2])).toBe(0.3);
    expect(sumMoney([])).toBe(0);
    expect(sumMoney([1.1, 2.2, 3.3], "INR")).toBe(6.6);
    expect(sumMoney([0.001, 0.002], "KWD")).toBe(0.003);
  });

  it("equals the minor-unit sum for any list", () => {
    fc.assert(
      fc.property(fc.array(fc.integer({ min: -1e12, max: 1e12 }), { maxLength: 30 }), (minors) => {
        const total = minors.reduce((sum, minor) => sum + minor, 0);
        expect(sumMoney(minors.map((minor) => fromMinor(minor)))).toBe(fromMinor(total));
      }),
    );
  });
});

describe("formatMoney", () => {
  it.each([
    [1234.5, "USD", {}, "$1,234.50"],
    [123456.5, "INR", { locale: "en-IN" }, "₹1,23,456.50"],
    [1234, "JPY", {}, "¥1,234"],
    [1.005, "USD", {}, "$1.01"],
    [-0.001, "USD", {}, "$0.00"],
    [12.3456, "KWD", { showCode: true }, "KWD\u00a012.346"],
    [1234.5, "XYZ", {}, "XYZ\u00a01,234.50"],
    [1234.5, "EUR", { locale: "en-IE" }, "€1,234.50"],
    [123456789.12, "INR", { locale: "en-IN" }, "₹12,34,56,789.12"],
  ])("formats %d %s with %o as %s", (amount, currency, options, expected) => {
    expect(formatMoney(amount, currency, options)).toBe(expected);
  });

  it("formats a JPY total stored as 123400 as ¥1,234", () => {
    expect(formatMoney(fromMinor(123400), "JPY")).toBe("¥1,234");
  });

  it("refuses a code that is not three letters", () => {
    expect(() => formatMoney(1, "RUPEES")).toThrow(/three-letter currency code/);
  });
});
