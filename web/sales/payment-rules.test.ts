import { describe, expect, it } from "vitest";
import {
  type TenderRow,
  cashAlertThreshold,
  paymentFigures,
  paymentRefusal,
  quickFillMinor,
  receiptMethodText,
  receiptNumberOf,
  refundRefusal,
  tendersOf,
} from "./payment-rules";

const row = (method: string, amount: string, extra: Partial<TenderRow> = {}): TenderRow => ({
  id: `${method}-${amount}`,
  method,
  amount,
  reference: "",
  notes: "",
  ...extra,
});

describe("cashAlertThreshold", () => {
  it.each([
    [{ cashAlertAmount: 5000, cashAlertText: "Ask for ID" }, 500_000, "Ask for ID"],
    [{ cashAlertAmount: 0 }, 0, null],
    [{ countryCode: "XX" }, 1_000_000, null],
  ])("%j gives %i minor units", (profile, thresholdMinor, text) => {
    const threshold = cashAlertThreshold(profile);
    expect(threshold.thresholdMinor).toBe(thresholdMinor);
    if (text) expect(threshold.text).toBe(text);
    expect(threshold.text.length).toBeGreaterThan(0);
  });
});

describe("quickFillMinor", () => {
  it.each([
    [5, 0.5, 3],
    [100_000, 1, 100_000],
    [100_001, 0.25, 25_000],
    [3, 0.5, 2],
  ])("%i x %f is %i", (balance, fraction, minor) => {
    expect(quickFillMinor(balance, fraction)).toBe(minor);
  });
});

describe("paymentFigures", () => {
  it("raises the cash alert when cumulative cash plus this cash reaches the threshold, never for card", () => {
    expect(paymentFigures([row("CASH", "2000")], 1_000_000, 800_000, 1_000_000).alertRaised).toBe(true);
    expect(paymentFigures([row("CARD", "2000")], 1_000_000, 800_000, 1_000_000).alertRaised).toBe(false);
    expect(paymentFigures([row("cash", "1999.99")], 1_000_000, 800_000, 1_000_000).alertRaised).toBe(false);
    expect(paymentFigures([row("CASH", "2000")], 1_000_000, 800_000, 0).alertRaised).toBe(false);
  });

  it("sums the rows, says what remains and by how much it is over", () => {
    expect(paymentFigures([row("CASH", "600"), row("CARD", "400.005")], 100_000, 0, 0)).toMatchObject({
      paymentMinor: 100_001,
      remainingMinor: 0,
      overMinor: 1,
      cashMinor: 60_000,
    });
  });

  it("makes tenders only of the rows with an amount, trimming what was typed", () => {
    expect(
      tendersOf([
        row("CASH", "600", { reference: "  " }),
        row("CARD", "0"),
        row("CARD", "400", { reference: " A1 " }),
      ]),
    ).toEqual([
      { amount_minor: 60_000, method: "CASH", kind: "payment" },
      { amount_minor: 40_000, method: "CARD", kind: "payment", reference: "A1" },
    ]);
  });
});

describe("refusals", () => {
  const payment = { balanceDueMinor: 100_000, alertRaised: false, idConfirmed: false, currency: "INR" };
  it.each([
    [{ ...payment, paymentMinor: 0 }, "Payment amount must be greater than zero."],
    [{ ...payment, paymentMinor: 100_050 }, "Payment exceeds the balance by ₹0.50."],
    [
      { ...payment, paymentMinor: 100_000, alertRaised: true },
      "Please confirm customer identification verification for high-value cash transaction.",
    ],
    [{ ...payment, paymentMinor: 100_000, alertRaised: true, idConfirmed: true }, null],
  ])("payment %j", (input, message) => {
    expect(paymentRefusal(input)).toBe(message);
  });

  it.each([
    [40_000, null],
    [40_001, "Refund amount cannot exceed the total amount paid (₹400.00)."],
    [0, "Refund amount must be greater than zero."],
  ])("refund of %i on 40,000 paid", (refundMinor, message) => {
    expect(refundRefusal({ refundMinor, paidMinor: 40_000, currency: "INR" })).toBe(message);
  });
});

describe("receipt texts", () => {
  it("numbers a receipt by its series, else by the whole payment id", () => {
    expect(receiptNumberOf({ id: "pay_1715000000000_ab12c", receipt_number: "RCT/2026/0007" })).toBe(
      "RCT/2026/0007",
    );
    expect(receiptNumberOf({ id: "pay_1715000000000_ab12c", receipt_number: null })).toBe(
      "RCT-pay_1715000000000_ab12c",
    );
    expect(
      ["CASH", "CARD", "BANK_TRANSFER", "CHEQUE", "DIGITAL_WALLET", "trade_in"].map(receiptMethodText),
    ).toEqual(["Cash Payment", "Card Tender", "Bank Wire / SWIFT", "Cheque", "Digital Wallet", "Old gold"]);
  });
});
