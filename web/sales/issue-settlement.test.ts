import { describe, expect, it } from "vitest";
import { settleAtIssue } from "./issue-settlement";
import { fixedLine, pricedDraft } from "./test-documents";

describe("settleAtIssue", () => {
  const bill = pricedDraft({ lines: [fixedLine("l1", 1000)] }); // 1,030.00
  const cash = (amountMinor: number) => ({ amountMinor, method: "CASH" });

  it.each([
    {
      case: "no payment",
      prior: 0,
      payment: undefined,
      cash: null,
      paid: 0,
      balance: 103_000,
      status: "ISSUED",
    },
    {
      case: "a payment of 0",
      prior: 0,
      payment: cash(0),
      cash: null,
      paid: 0,
      balance: 103_000,
      status: "ISSUED",
    },
    {
      case: "more than due",
      prior: 0,
      payment: cash(200_000),
      cash: 103_000,
      paid: 103_000,
      balance: 0,
      status: "PAID",
    },
    {
      case: "a deposit and the rest",
      prior: 3_000,
      payment: cash(200_000),
      cash: 100_000,
      paid: 103_000,
      balance: 0,
      status: "PAID",
    },
    {
      case: "a deposit only",
      prior: 3_000,
      payment: undefined,
      cash: null,
      paid: 3_000,
      balance: 100_000,
      status: "PARTIALLY_PAID",
    },
  ])("$case", ({ prior, payment, ...expected }) => {
    expect(settleAtIssue(bill, prior, payment)).toMatchObject({
      cashMinor: expected.cash,
      paidMinor: expected.paid,
      balanceMinor: expected.balance,
      status: expected.status,
    });
  });

  it("records a payment row of 0 on a bill of 0 and calls it paid", () => {
    const free = pricedDraft({ lines: [fixedLine("l1", 0)] });
    expect(settleAtIssue(free, 0, cash(500))).toMatchObject({ cashMinor: 0, paidMinor: 0, status: "PAID" });
  });

  it("counts the old gold of a record without trade-in totals at its valuation", () => {
    const old = pricedDraft({
      lines: [fixedLine("l1", 1000)],
      tradeIns: [{ description: "Chain", valuation: 300 }],
    });
    const { amountPayable: _gone, ...totals } = old.engineResult;
    expect(
      settleAtIssue({ ...old, engineResult: totals as typeof old.engineResult }, 0, undefined),
    ).toMatchObject({
      tradeInMinor: 30_000,
      balanceMinor: 73_000,
      status: "PARTIALLY_PAID",
    });
  });

  it("takes nothing on a quotation", () => {
    const quote = pricedDraft({
      docType: "quote",
      lines: [fixedLine("l1", 1000)],
      tradeIns: [{ description: "Chain", valuation: 300 }],
    });
    expect(settleAtIssue(quote, 0, cash(500))).toMatchObject({
      cashMinor: null,
      tradeInMinor: 0,
      status: "ISSUED",
    });
  });
});
