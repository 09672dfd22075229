import { describe, expect, it } from "vitest";
import { summarisePayments } from "./payment-summary";

describe("summarisePayments", () => {
  it.each<[string, Parameters<typeof summarisePayments>, Record<string, unknown>]>([
    ["a zero total with no payments is paid", [0, []], { statusChip: "Paid", isPaid: true, balanceMinor: 0 }],
    [
      "a draft reads Draft whatever is paid",
      [100, [{ amount: 100 }], undefined, "2026-01-10", false, true],
      { statusChip: "Draft", isPaid: true },
    ],
    [
      "a refund larger than the payments leaves nothing paid",
      [100, [{ amountMinor: 3000 }, { kind: "refund", amountMinor: 5000 }]],
      { paidMinor: 0, balanceMinor: 10000, isUnpaid: true, statusChip: "Unpaid" },
    ],
    [
      "payments and applied deposits count, refunds subtract",
      [
        250.5,
        [
          { amount: 100.25 },
          { kind: "deposit_applied", amountMinor: 5000 },
          { kind: "refund", amount: 0.25 },
          { kind: "other", amount: 99 },
        ],
      ],
      { paidMinor: 15000, balanceMinor: 10050, totalMinor: 25050, isPartial: true, statusChip: "Partial" },
    ],
    [
      "a partly paid invoice past its due date is overdue",
      [100, [{ amount: 40 }], "2026-01-09", "2026-01-10"],
      { isOverdue: true, statusChip: "Overdue" },
    ],
    [
      "a past due date is checked against today by default",
      [100, [], "2000-01-01"],
      { statusChip: "Overdue" },
    ],
    [
      "due today is not overdue",
      [100, [], "2026-01-10", "2026-01-10"],
      { isOverdue: false, statusChip: "Unpaid" },
    ],
    ["a due date that is not a date is never overdue", [100, [], "soon", "2026-01-10"], { isOverdue: false }],
    ["void wins over paid", [100, [{ amount: 100 }], undefined, undefined, true], { statusChip: "Void" }],
    [
      "a fully credited invoice reads Credited",
      [100, [], "2026-01-01", "2026-01-10", false, false, 100],
      { isCredited: true, isOverdue: false, balanceMinor: 0, statusChip: "Credited" },
    ],
    [
      "a part credit lowers the balance",
      [100, [{ amount: 60 }], undefined, undefined, false, false, 40],
      { isPaid: true, isPartial: false, balanceMinor: 0, statusChip: "Paid" },
    ],
    [
      "amounts that are not numbers count as 0",
      [Number.NaN, [{ amount: Number.NaN }, { amountMinor: Number.NaN, amount: 5 }]],
      { totalMinor: 0, paidMinor: 500, statusChip: "Paid" },
    ],
  ])("%s", (_name, args, expected) => {
    expect(summarisePayments(...args)).toMatchObject(expected);
  });

  it("works in hundredths whatever the amounts' binary form", () => {
    const summary = summarisePayments(0.3, [{ amount: 0.1 }, { amount: 0.2 }]);
    expect(summary).toMatchObject({ paidMinor: 30, balanceMinor: 0, statusChip: "Paid" });
  });
});
