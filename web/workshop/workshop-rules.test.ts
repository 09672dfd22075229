import { describe, expect, it } from "vitest";
import { addScheduleInterval, allocateInstalmentPayments, buildInstalmentSchedule } from "./instalments";
import {
  computeCancellationRefund,
  instalmentCountRefusal,
  jobMoney,
  percentRefusal,
  requiredDeposit,
} from "./job-money";
import { pipelineMoveRefusal } from "./move-rules";
import { buildMailtoLink, buildWhatsAppLink, repairReadyMessage, storageNoticeText } from "./notices";
import { buildPipelineCards, initialsOf, promisedDateTone, type PipelineRow } from "./pipeline-cards";
import { columnsForFilter, groupOfStatus, statusForColumn, statusLabel } from "./pipeline-statuses";

describe("computeCancellationRefund", () => {
  it.each([
    // paid, total, percent -> fee, refund
    [30_000, 100_000, 10, 10_000, 20_000],
    [5_000, 100_000, 10, 5_000, 0],
    [0, 100_000, 10, 0, 0],
    [200_000, 99_999, 12.5, 12_500, 187_500],
    [50_000, 200_000, 10, 20_000, 30_000],
    [50_000, 200_000, 150, 50_000, 0],
    [10_000, 100_000, 0, 0, 10_000],
  ])("paid %i of %i at %s%%: fee %i, refund %i", (paid, total, percent, fee, refund) => {
    expect(computeCancellationRefund(paid, total, percent)).toEqual({
      paidMinor: paid,
      totalPriceMinor: total,
      cancellationFeePercent: percent,
      feeMinor: fee,
      refundMinor: refund,
    });
  });
});

describe("the dialogs' ranges", () => {
  it.each([
    [0, null],
    [100, null],
    [12.5, null],
    [-1, "Enter a percentage between 0 and 100."],
    [100.01, "Enter a percentage between 0 and 100."],
    [Number.NaN, "Enter a percentage between 0 and 100."],
  ])("percentage %s: %s", (percent, refusal) => {
    expect(percentRefusal(percent)).toBe(refusal);
  });

  it.each([
    [null, null],
    [0, null],
    [1, null],
    [24, null],
    [25, "Enter between 1 and 24 instalments."],
    [-2, "Enter between 1 and 24 instalments."],
  ])("instalment count %s: %s", (count, refusal) => {
    expect(instalmentCountRefusal(count)).toBe(refusal);
  });

  it("asks a deposit of the quoted price to the cent", () => {
    expect(requiredDeposit(999.99, 50)).toBe(500);
    expect(requiredDeposit(1000, 33.333)).toBe(333.33);
  });
});

describe("jobMoney", () => {
  it("counts refunds against payments and never owes below 0", () => {
    const record = { engineResult: { grandTotal: 1000 } } as never;
    expect(
      jobMoney(record, [
        { kind: "payment", amount_minor: 50_000 },
        { kind: null, amount_minor: 10_000 },
        { kind: "refund", amount_minor: 20_000 },
      ]),
    ).toEqual({ totalMinor: 100_000, paidMinor: 40_000, balanceMinor: 60_000 });
    expect(jobMoney(null, [{ kind: "payment", amount_minor: 5 }])).toEqual({
      totalMinor: 0,
      paidMinor: 5,
      balanceMinor: 0,
    });
  });
});

describe("the instalment plan", () => {
  it.each([
    ["2026-01-31", "monthly", 1, "2026-03-03"],
    ["2028-01-31", "monthly", 1, "2028-03-02"],
    ["2026-01-31", "monthly", 2, "2026-03-31"],
    ["2026-12-15", "monthly", 1, "2027-01-15"],
    ["2026-03-28", "weekly", 1, "2026-04-04"],
    ["2026-10-20", "fortnightly", 2, "2026-11-17"],
    ["2026-01-31", "yearly?", 1, "2026-03-03"],
  ])("%s + %s × %i = %s", (date, frequency, steps, expected) => {
    expect(addScheduleInterval(date, frequency, steps)).toBe(expected);
  });

  it("splits 1,000.00 into three monthly instalments from the last day of January", () => {
    expect(buildInstalmentSchedule(1000, 3, "monthly", "2026-01-31")).toEqual([
      { index: 1, dueDate: "2026-01-31", amountMinor: 33_333, paidMinor: 0, status: "due" },
      { index: 2, dueDate: "2026-03-03", amountMinor: 33_333, paidMinor: 0, status: "due" },
      { index: 3, dueDate: "2026-03-31", amountMinor: 33_334, paidMinor: 0, status: "due" },
    ]);
  });

  it.each([
    // total, count -> instalments, first amount, last amount
    [10, 24, 24, 41, 57],
    [10, 30, 24, 41, 57],
    [10, 2.5, 3, 333, 334],
    [10, null, 1, 1000, 1000],
    [0.02, 3, 3, 0, 2],
  ])("%s in %s instalments: %i rows, %i first, %i last", (total, count, rows, first, last) => {
    const schedule = buildInstalmentSchedule(total, count, "weekly", "2026-01-01");
    expect(schedule).toHaveLength(rows);
    expect(schedule[0].amountMinor).toBe(first);
    expect(schedule[rows - 1].amountMinor).toBe(last);
    expect(schedule.reduce((sum, row) => sum + row.amountMinor, 0)).toBe(Math.round(total * 100));
  });

  it("covers instalments in order and dates the unpaid ones by the shop's day", () => {
    const schedule = [
      ...buildInstalmentSchedule(1000, 3, "monthly", "2026-01-31"),
      { index: 4, dueDate: "2026-04-30", amountMinor: 40_000, paidMinor: 0, status: "due" as const },
    ];
    const rows = allocateInstalmentPayments(schedule, 40_000, "2026-03-03");
    expect(rows.map((row) => [row.paidMinor, row.status])).toEqual([
      [33_333, "paid"],
      [6_667, "due"],
      [0, "due"],
      [0, "due"],
    ]);
    expect(allocateInstalmentPayments(schedule, 40_000, "2026-03-04")[1].status).toBe("overdue");
    const empty = allocateInstalmentPayments(
      buildInstalmentSchedule(0.02, 3, "weekly", "2026-01-01"),
      0,
      "2027-01-01",
    );
    expect(empty.map((row) => row.status)).toEqual(["paid", "paid", "overdue"]);
  });
});

describe("pipelineMoveRefusal", () => {
  it.each([
    [
      { docType: "layaway", number: "LY-0001", paidMinor: 0 },
      "completed",
      'Layaway LY-0001 moves only from its panel: use "Complete & Issue Invoice" or "Cancel Layaway".',
    ],
    [
      { docType: "layaway", number: "LY-0001", paidMinor: 0 },
      "active",
      'Layaway LY-0001 moves only from its panel: use "Complete & Issue Invoice" or "Cancel Layaway".',
    ],
    [
      { docType: "repair", number: "RP-0001", paidMinor: 0 },
      "collected",
      'Repair RP-0001 is collected from its panel with "Collect & Create Invoice".',
    ],
    [{ docType: "repair", number: "RP-0001", paidMinor: 5000 }, "declined", null],
    [
      { docType: "order", number: "OR-0001", paidMinor: 30_000 },
      "cancelled",
      'Order OR-0001 holds deposits: cancel it from its panel with "Cancel Order".',
    ],
    [{ docType: "order", number: "OR-0001", paidMinor: 0 }, "cancelled", null],
    [{ docType: "order", number: "OR-0001", paidMinor: 30_000 }, "completed", null],
  ])("%o to %s", (job, to, refusal) => {
    expect(pipelineMoveRefusal(job, to)).toBe(refusal);
  });
});

describe("the client's notices", () => {
  it("says the storage notice and the pickup message", () => {
    expect(storageNoticeText()).toBe("Items not collected within 90 days may be charged storage.");
    expect(storageNoticeText(30)).toBe("Items not collected within 30 days may be charged storage.");
    expect(repairReadyMessage("Asha", "RP-0001", "Gem House")).toBe(
      "Hello Asha, your repair RP-0001 is ready for collection at Gem House.",
    );
  });

  it("keeps the phone's digits alone and encodes every typed part", () => {
    expect(buildWhatsAppLink("+91 98-765 43210", "Hi & bye?", "https://chat.example")).toBe(
      "https://chat.example/919876543210?text=Hi%20%26%20bye%3F",
    );
    expect(buildMailtoLink("asha@example.com", "Ready: RP-1", "a&b")).toBe(
      "mailto:asha@example.com?subject=Ready%3A%20RP-1&body=a%26b",
    );
    expect(buildMailtoLink("x@y.z?bcc=spy@evil", "s", "b")).toBe(
      "mailto:x@y.z%3Fbcc%3Dspy@evil?subject=s&body=b",
    );
  });
});

describe("the board", () => {
  it.each([
    ["enquiry", "intake"],
    ["quoted", "approved"],
    ["ready_fitting", "ready"],
    ["collected", "completed"],
    ["declined", "cancelled"],
    ["mystery", "mystery"],
  ])("gathers %s under %s", (status, group) => {
    expect(groupOfStatus(status)).toBe(group);
  });

  it.each([
    ["order", "intake", true, "enquiry"],
    ["repair", "approved", true, "quoted"],
    ["order", "ready", true, "ready_pickup"],
    ["repair", "completed", true, "collected"],
    ["repair", "cancelled", true, "declined"],
    ["layaway", "approved", true, null],
    ["layaway", "in_progress", true, null],
    ["repair", "quoted", false, "quoted"],
    ["repair", "enquiry", false, null],
  ])("a %s dropped on %s (combined %s) becomes %s", (docType, column, combined, status) => {
    expect(statusForColumn(docType, column, combined)).toBe(status);
  });

  it("shows the columns of each filter and labels unknown statuses by their id", () => {
    expect(columnsForFilter("all").map((c) => c.id)).toEqual([
      "intake",
      "approved",
      "in_progress",
      "ready",
      "completed",
      "cancelled",
    ]);
    expect(columnsForFilter("layaway").map((c) => c.label)).toEqual([
      "Active Agreement",
      "Paid & Completed",
      "Cancelled",
    ]);
    expect(columnsForFilter("repairs")).toHaveLength(7);
    expect(statusLabel("repair", "ready")).toBe("Ready for Collection");
    expect(statusLabel("order", "odd")).toBe("odd");
  });

  const noFields = {
    customerName: null,
    orderBrief: null,
    itemDescription: null,
    firstLineName: null,
    promisedDate: null,
    assignedTo: null,
    pipelineStatus: null,
    repairStatus: null,
  };
  const row = (over: Partial<PipelineRow>): PipelineRow => ({
    id: "doc_1",
    number: null,
    type: "REPAIR",
    due_date: null,
    customer_name: null,
    currency: null,
    total_minor: 5000,
    paid_minor: null,
    status: "ISSUED",
    pipeline_status: null,
    record: null,
    ...over,
  });

  it("builds cards from the record's fields, and from the columns alone without them", () => {
    const rows = [
      row({
        id: "a",
        number: "RP-0001",
        pipeline_status: "quoted",
        record: { ...noFields, customerName: "Meera Iyer", itemDescription: "Ring", assignedTo: "Ravi" },
      }),
      row({ id: "b", type: "ORDER", record: null, status: "ISSUED" }),
    ];
    const [repair, broken] = buildPipelineCards(rows, "all", "", "INR");
    expect(repair).toMatchObject({
      status: "approved",
      ownStatus: "quoted",
      customerName: "Meera Iyer",
      itemDescription: "Ring",
      assignedTo: "Ravi",
      currency: "INR",
      paidMinor: 0,
    });
    expect(broken).toMatchObject({
      status: "issued",
      customerName: "Walk-in Client",
      itemDescription: "Jewellery job",
    });
    expect(buildPipelineCards(rows, "repairs", "", "INR").map((c) => c.status)).toEqual(["quoted"]);
    expect(buildPipelineCards(rows, "all", "meera", "INR").map((c) => c.id)).toEqual(["a"]);
    expect(buildPipelineCards(rows, "all", "rp-00", "INR").map((c) => c.id)).toEqual(["a"]);
    expect(buildPipelineCards(rows, "all", "walk-in", "INR")).toEqual([]);
    expect(buildPipelineCards(rows, "all", "   ", "INR")).toHaveLength(2);
  });

  it.each([
    ["2026-05-09", "overdue"],
    ["2026-05-10", "soon"],
    ["2026-05-13", "soon"],
    ["2026-05-14", "neutral"],
  ])("a promised date of %s is %s on 2026-05-10", (date, tone) => {
    expect(promisedDateTone(date, "2026-05-10")).toBe(tone);
  });

  it.each([
    [null, "??"],
    ["  ", "??"],
    ["ravi", "RA"],
    ["Ravi Kumar Shah", "RS"],
  ])("initials of %s: %s", (name, initials) => {
    expect(initialsOf(name)).toBe(initials);
  });
});
