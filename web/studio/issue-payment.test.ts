import { describe, expect, it } from "vitest";
import { getPack } from "../engine/packs";
import {
  type PaymentChoice,
  amountToCollect,
  cashThresholdOf,
  initialPaymentChoice,
  paymentAtIssueFor,
  piecesText,
  printWindowTitle,
  showsCashAlert,
} from "./issue-payment";
import { fieldNumber, wholeNumber } from "./studio-numbers";

const choice = (changes: Partial<PaymentChoice>): PaymentChoice => ({
  ...initialPaymentChoice(1000),
  ...changes,
});

describe("the payment taken at issue", () => {
  it.each<[string, Partial<PaymentChoice>, number, ReturnType<typeof paymentAtIssueFor>]>([
    [
      "full payment of the total",
      { method: "CARD", reference: " AUTH1 " },
      162899.66,
      { payment: { method: "CARD", amountMinor: 16289966, reference: "AUTH1" } },
    ],
    ["full payment of a bill paid by trade-in", {}, 0, { payment: { method: "CASH", amountMinor: 0 } }],
    [
      "a part payment",
      { mode: "part", partAmount: "400.50" },
      1000,
      { payment: { method: "CASH", amountMinor: 40050 } },
    ],
    [
      "a part payment equal to the total",
      { mode: "part", partAmount: "1000" },
      1000,
      { payment: { method: "CASH", amountMinor: 100000 } },
    ],
    [
      "a part payment one cent over",
      { mode: "part", partAmount: "1000.01" },
      1000,
      { error: "Part payment cannot exceed total invoice amount." },
    ],
    [
      "an empty part payment",
      { mode: "part", partAmount: "" },
      1000,
      { error: "Part payment amount must be greater than zero." },
    ],
    [
      "a part payment that is not a number",
      { mode: "part", partAmount: "abc" },
      1000,
      { error: "Part payment amount must be greater than zero." },
    ],
    [
      "a negative part payment",
      { mode: "part", partAmount: "-5" },
      1000,
      { error: "Part payment amount must be greater than zero." },
    ],
    ["on credit", { mode: "credit" }, 1000, {}],
  ])("%s", (_name, changes, total, expected) => {
    expect(paymentAtIssueFor(choice(changes), total)).toEqual(expected);
  });

  it("starts at full payment in cash with half the amount offered as a part", () => {
    expect(initialPaymentChoice(1001)).toEqual({
      mode: "full",
      method: "CASH",
      partAmount: "501",
      reference: "",
    });
  });

  it("collects only what the deposits left", () => {
    expect(amountToCollect(1000, 25_000)).toBe(750);
    expect(amountToCollect(1000, 200_000)).toBe(0);
  });
});

describe("the cash alert", () => {
  const IN = { isQuote: false, threshold: 200000 };
  it.each<[string, Partial<PaymentChoice>, number, string | undefined, boolean]>([
    ["cash of 200,000.00 without a tax id", {}, 200000, undefined, true],
    ["cash of 199,999.99", {}, 199999.99, undefined, false],
    ["a buyer with a tax id", {}, 250000, "27ABCDE1234F1Z5", false],
    ["a card payment", { method: "CARD" }, 250000, undefined, false],
    ["on credit", { mode: "credit" }, 250000, undefined, false],
    ["a cash part of 200,000", { mode: "part", partAmount: "200000" }, 300000, undefined, true],
  ])("%s", (_name, changes, total, taxId, shows) => {
    expect(showsCashAlert(choice(changes), { ...IN, total, customerTaxId: taxId })).toBe(shows);
  });

  it("never shows on a quotation", () => {
    expect(showsCashAlert(choice({}), { isQuote: true, total: 1e6, threshold: 1 })).toBe(false);
  });

  it.each<[string, { cashAlertAmount?: number }, string, string, number]>([
    ["the shop's own amount", { cashAlertAmount: 50000 }, "IN", "INR", 50000],
    ["the Indian pack's amount", {}, "IN", "INR", 200000],
    ["the UAE pack's amount, not the fallback", {}, "AE", "AED", 55000],
    ["the fallback for another currency", {}, "XX", "EUR", 10000],
  ])("starts at %s", (_name, profile, packCode, currency, expected) => {
    expect(cashThresholdOf(profile, getPack(packCode), currency)).toBe(expected);
  });
});

describe("the words of the dialog and the print", () => {
  it.each([
    [1, "1 piece"],
    [2, "2 pieces"],
    [0, "0 pieces"],
  ])("counts %i as %j", (count, text) => expect(piecesText(count)).toBe(text));

  it.each([
    ["INV/2026/0007", "Anaïs O'Neil", "Orvelline_INV/2026/0007_Ana_s_O_Neil"],
    ["INV/2026/0008", undefined, "Orvelline_INV/2026/0008_Customer"],
  ])("titles the print of %s for %s", (number, name, title) => {
    expect(printWindowTitle(number, name)).toBe(title);
  });
});

describe("typed numbers", () => {
  it.each<[string | number, number, number]>([
    ["", 0, 0],
    ["abc", 0, 0],
    ["1e999", 0, 0],
    [" 12.5 ", 0, 12.5],
    [Number.NaN, 7, 7],
  ])("reads %j as %d", (text, fallback, expected) => expect(fieldNumber(text, fallback)).toBe(expected));

  it.each<[string, number]>([
    ["", 1],
    ["0", 1],
    ["3.9", 3],
    ["x", 1],
  ])("reads the quantity %j as %d", (text, expected) => expect(wholeNumber(text)).toBe(expected));
});
