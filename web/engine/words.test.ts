import { describe, expect, it } from "vitest";
import { amountInWords, numberToWordsIndian, numberToWordsInternational } from "./words";

describe("amountInWords", () => {
  it.each([
    [12345.67, "INR", "indian", "Twelve Thousand Three Hundred Forty Five Rupees and Sixty Seven Paise Only"],
    [
      12345678,
      "INR",
      "indian",
      "One Crore Twenty Three Lakh Forty Five Thousand Six Hundred Seventy Eight Rupees Only",
    ],
    [
      12345678.05,
      "USD",
      "international",
      "Twelve Million Three Hundred Forty Five Thousand Six Hundred Seventy Eight Dollars and Five Cents Only",
    ],
    [0.5, "KWD", "international", "Five Hundred Fils Only"],
    [0, "INR", "indian", "Zero Rupees Only"],
    [-0.004, "INR", "indian", "Zero Rupees Only"],
    [-10, "INR", "indian", "Ten Rupees Only"],
    [1e9, "INR", "indian", "One Hundred Crore Rupees Only"],
    [1e9, "INR", "international", "One Billion Rupees Only"],
    [100000, "INR", "indian", "One Lakh Rupees Only"],
    [1e11, "INR", "indian", "Ten Thousand Crore Rupees Only"],
    [0.29, "INR", "indian", "Twenty Nine Paise Only"],
    [1234.5, "JPY", "international", "One Thousand Two Hundred Thirty Five Yen Only"],
    [7.25, "XYZ", "international", "Seven Units and Twenty Five Sub-units Only"],
    [105.1, "GBP", "international", "One Hundred Five Pounds and Ten Pence Only"],
    [789.999, "INR", "indian", "Seven Hundred Ninety Rupees Only"],
    [Number.NaN, "INR", "indian", "Zero Rupees Only"],
  ])("%d %s (%s) reads %s", (amount, currency, numbering, expected) => {
    expect(amountInWords(amount, currency, { numbering })).toBe(expected);
  });

  it("takes the numbering as a bare word too", () => {
    expect(amountInWords(100000, "INR", "indian")).toBe("One Lakh Rupees Only");
    expect(amountInWords(100000, "INR")).toBe("One Hundred Thousand Rupees Only");
  });
});

describe("spellers", () => {
  it.each([
    [0, "Zero", "Zero"],
    [19, "Nineteen", "Nineteen"],
    [40, "Forty", "Forty"],
    [105, "One Hundred Five", "One Hundred Five"],
    [1000, "One Thousand", "One Thousand"],
    [
      99_99_999,
      "Ninety Nine Lakh Ninety Nine Thousand Nine Hundred Ninety Nine",
      "Nine Million Nine Hundred Ninety Nine Thousand Nine Hundred Ninety Nine",
    ],
    [10_00_00_00_000, "One Thousand Crore", "Ten Billion"],
  ])("%i reads %s (Indian) and %s (international)", (value, indian, international) => {
    expect(numberToWordsIndian(value)).toBe(indian);
    expect(numberToWordsInternational(value)).toBe(international);
  });

  it("spells billions of a thousand and more as a number of their own", () => {
    expect(numberToWordsInternational(1e12)).toBe("One Thousand Billion");
    expect(numberToWordsInternational(1_234_567_000_000_001)).toBe(
      "One Million Two Hundred Thirty Four Thousand Five Hundred Sixty Seven Billion One",
    );
    expect(numberToWordsInternational(10n ** 18n)).toBe("One Billion Billion");
  });

  it("spells crores of crores the Indian way", () => {
    expect(numberToWordsIndian(10n ** 14n)).toBe("One Crore Crore");
  });

  it("refuses a number that is not whole and at least 0", () => {
    expect(() => numberToWordsIndian(-1)).toThrow(/whole number of at least 0/);
    expect(() => numberToWordsInternational(1.5)).toThrow(/whole number of at least 0/);
  });
});
