// Every figure of the reports and the day-end (Z) close over one small shop, on the in-memory
// driver and on the host core's own SQLite: the two must agree to the cent.

import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { DbDriver } from "../../web/data/driver";
import { DocumentRepository } from "../../web/data/document-repository";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { DEFAULT_OWNER_USER, setCurrentUser } from "../../web/model/permissions";
import type { StaffUser } from "../../web/model/staff-user";
import { closeDay, computeDayEnd, reopenDay } from "../../web/reports/day-end";
import { getCustomerInsights } from "../../web/reports/customer-insights";
import { getDashboardMetrics } from "../../web/reports/dashboard-metrics";
import { getPaymentsLedger, getReceivablesAgeing } from "../../web/reports/money-reports";
import { getSalesSummary, getSoldItemsMargin, getTaxSummary } from "../../web/reports/sales-reports";
import { getScrapRegisterReport, getStockValuation } from "../../web/reports/stock-reports";
import { PaymentRepository } from "../../web/data/payment-repository";
import { issuePurchaseSlip } from "../../web/oldgold/issue-purchase-slip";
import { newSlipItem } from "../../web/oldgold/purchase-slip-rules";
import { reportCsv } from "../../web/reports/report-exports";
import { issueDocument } from "../../web/sales/issue-document";
import { fixedLine, pricedDraft } from "../../web/sales/test-documents";
import Papa from "papaparse";
import { type OpenedDriver, openDriver } from "./drivers";
import { DAY, EARLIER, readingTime, seedReportShop } from "./report-fixture";

const WEEK = { from: "2026-03-01", to: DAY };
const SLIP_RATES = { unit: "g" as const, currency: "₹", lastUpdated: "", rates: { "22K": 600 } };
const manager: StaffUser = { ...DEFAULT_OWNER_USER, id: "usr_mgr", name: "Mina", role: "manager" };
const cashier: StaffUser = { ...DEFAULT_OWNER_USER, id: "usr_cash", name: "Carl", role: "cashier" };

// The shop's days are local days: the same shop read in zones either side of UTC gives the same
// figures (a customer added just after local midnight is still that day's).
describe.each([
  ["memory", "UTC"],
  ["memory", "Asia/Kolkata"],
  ["host", "America/New_York"],
] as const)("reports on the %s driver in %s", (kind, zone) => {
  let subject: OpenedDriver;
  let db: DbDriver;
  let NOW: Date;
  const savedZone = process.env.TZ;

  beforeEach(async () => {
    process.env.TZ = zone;
    NOW = readingTime();
    subject = await openDriver(kind);
    db = subject.driver;
    await runMigrations(db);
    await seedReportShop(db);
    setCurrentUser(DEFAULT_OWNER_USER);
  });
  afterEach(async () => {
    process.env.TZ = savedZone;
    setCurrentUser(DEFAULT_OWNER_USER);
    await subject.close();
  });

  it("writes out the day-end report of the busy day", async () => {
    const report = await computeDayEnd(db, DAY, 10000, 40000);
    expect(report).toEqual({
      date: DAY,
      isClosed: false,
      openingFloatMinor: 10000,
      cashCountedMinor: 40000,
      expectedCashMinor: 40000,
      varianceMinor: 0,
      varianceStatus: "matched",
      sales: {
        invoicesCount: 2,
        grossSalesMinor: 60000,
        discountMinor: 1000,
        netSalesMinor: 59000,
        taxMinor: 1770,
        creditNotesCount: 1,
        creditNotesTotalMinor: 10300,
        totalNetRevenueMinor: 50470,
        taxByComponent: [
          { label: "CGST", amountMinor: 885 },
          { label: "SGST", amountMinor: 885 },
        ],
      },
      payments: {
        byMethod: [
          { method: "cash", receivedMinor: 45000, refundsMinor: 0, netMinor: 45000 },
          { method: "card", receivedMinor: 11200, refundsMinor: 10300, netMinor: 900 },
          { method: "deposit", receivedMinor: 5000, refundsMinor: 0, netMinor: 5000 },
        ],
        totalReceivedMinor: 56200,
        totalRefundsMinor: 10300,
        totalNetPaymentsMinor: 45900,
        cashSalesMinor: 45000,
        cashRefundsMinor: 0,
        cashPaidForOldGoldMinor: 15000,
      },
      voidedInvoices: { count: 1, totalMinor: 8000 },
      tradeIns: { count: 2, totalScrapValueMinor: 35000 },
      newCustomersCount: 2,
      itemsSoldCount: 4,
    });
    // A day without rows: zeros, and a float with no count is "short" by the float.
    const quiet = await computeDayEnd(db, "2026-03-08", 0, 0);
    expect([quiet.sales.invoicesCount, quiet.payments.byMethod, quiet.varianceStatus]).toEqual([
      0,
      [],
      "matched",
    ]);
    expect((await computeDayEnd(db, "2026-03-08", 500, 400)).varianceStatus).toBe("short");
    expect((await computeDayEnd(db, "2026-03-08", 500, 600)).varianceStatus).toBe("over");
  });

  it("expects in the till the float, cash taken, less cash refunded and cash paid for old gold", async () => {
    // A quiet day: one cash sale, a cash and a card refund on it, and old gold bought for cash.
    const day = "2026-03-09";
    const noon = new Date(2026, 2, 9, 12, 0, 0);
    const sale = await issueDocument(
      pricedDraft({ id: "inv_cash", issueDate: day, lines: [fixedLine("a", 8000)] }),
      { now: noon, paymentAtIssue: { amountMinor: 824000, method: "CASH" } },
      db,
    );
    expect(sale.number).not.toBeNull();
    const payments = new PaymentRepository(db);
    await payments.add({
      document_id: "inv_cash",
      date: day,
      amount_minor: 50000,
      method: "CASH",
      kind: "refund",
    });
    await payments.add({
      document_id: "inv_cash",
      date: day,
      amount_minor: 7000,
      method: "CARD",
      kind: "refund",
    });
    // The shop's rows were written straight in: BP-0001 is taken.
    await db.exec("UPDATE number_series SET next_number = 2 WHERE id = 'PURCHASE_SLIP';");
    const slip = await issuePurchaseSlip(
      {
        seller: {
          name: "Ravi Kumar",
          phone: "",
          address: "Pune",
          idType: "PAN Card",
          idNumber: "ABCDE1234F",
        },
        items: [
          {
            ...newSlipItem(SLIP_RATES, { nowMs: noon.getTime() }),
            grossGrams: 10.5,
            impurityDeductionGrams: 0.75,
            ratePerGram: 600,
          },
        ],
        declared: true,
      },
      { currency: "INR", requireId: true, holdDays: 0, now: noon },
      db,
    );
    expect(slip.payoutMinor).toBe(585000);

    // 2,000.00 float + 8,240.00 taken - 500.00 refunded - 5,850.00 paid out = 3,890.00 in the till.
    const report = await computeDayEnd(db, day, 200000, 389000);
    expect(report.payments).toMatchObject({
      cashSalesMinor: 824000,
      cashRefundsMinor: 50000,
      cashPaidForOldGoldMinor: 585000,
    });
    expect(report).toMatchObject({ expectedCashMinor: 389000, varianceMinor: 0, varianceStatus: "matched" });
    // The busy day's slip (BP-0001) is that day's cash, not this one's.
    expect((await computeDayEnd(db, DAY)).payments.cashPaidForOldGoldMinor).toBe(15000);

    const csv = Papa.parse<string[]>(reportCsv("day_end", report)).data;
    expect(csv.slice(csv.findIndex(([metric]) => metric === "Opening Float"))).toEqual([
      ["Opening Float", "2000.00"],
      ["Cash Received", "8240.00"],
      ["Cash Refunded", "500.00"],
      ["Cash Paid for Old Gold", "5850.00"],
      ["Expected Cash", "3890.00"],
      ["Cash Counted", "3890.00"],
      ["Variance", "0.00"],
    ]);

    // Closed, the day keeps its payout; a later look at the closed day shows it unchanged.
    const closed = await closeDay(db, day, 200000, 389000, "", undefined, new Date(2026, 2, 9, 20));
    expect(closed).toMatchObject({ varianceStatus: "matched", isClosed: true });
    expect(await computeDayEnd(db, day)).toMatchObject({
      expectedCashMinor: 389000,
      figuresChangedSinceClosing: false,
      payments: { cashPaidForOldGoldMinor: 585000 },
    });
  });

  it("closes a day once, keeps what was entered, and reopens it with the acting user", async () => {
    setCurrentUser(manager);
    // Two presses at once give one number and one refusal.
    const [closing, second] = await Promise.allSettled([
      closeDay(db, DAY, 10000, 40000, "Float rolled over", undefined, NOW),
      closeDay(db, DAY, 10000, 40000, "", undefined, NOW),
    ]);
    expect(closing).toMatchObject({
      status: "fulfilled",
      value: { isClosed: true, closedNumber: "ZR-2026-0001", varianceMinor: 0, varianceStatus: "matched" },
    });
    expect(second).toMatchObject({ status: "rejected", reason: { code: "ALREADY_CLOSED" } });
    expect(String((second as PromiseRejectedResult).reason)).toContain(
      `Day ${DAY} is already closed as ZR-2026-0001.`,
    );

    // The closed view is the stored snapshot, not a recomputation with 0 and 0.
    const shown = await computeDayEnd(db, DAY);
    expect(shown).toMatchObject({
      isClosed: true,
      closedNumber: "ZR-2026-0001",
      openingFloatMinor: 10000,
      cashCountedMinor: 40000,
      varianceStatus: "matched",
      figuresChangedSinceClosing: false,
    });
    const [row] = await db.query<Record<string, unknown>>("SELECT * FROM documents WHERE type = 'DAY_END';");
    expect(row).toMatchObject({
      id: "dayend_20260307",
      total_minor: 50470,
      currency: "USD",
      status: "ISSUED",
      is_locked: 1,
    });
    expect(JSON.parse(String(row.notes))).toMatchObject({ notes: "Float rolled over", closedBy: "usr_mgr" });

    // A late refund on the closed day shows as a change, not as new figures.
    await db.exec(
      "INSERT INTO payments (id, document_id, date, amount_minor, method, kind, created_at) VALUES ('late', 'inv1', ?, 100, 'cash', 'refund', ?);",
      [DAY, NOW.toISOString()],
    );
    expect(await computeDayEnd(db, DAY)).toMatchObject({
      figuresChangedSinceClosing: true,
      cashCountedMinor: 40000,
    });

    await expect(reopenDay(db, DAY, "   ")).rejects.toThrow(
      "A valid reason is required to reopen a closed day-end report.",
    );
    await expect(reopenDay(db, "2026-03-06", "why")).rejects.toThrow(
      "No closed day-end report found for date 2026-03-06.",
    );
    await reopenDay(db, DAY, "Envelope found in safe", undefined, NOW);
    expect((await computeDayEnd(db, DAY)).isClosed).toBe(false);
    const reclosed = await closeDay(db, DAY, 10000, 39900, "", undefined, NOW);
    expect(reclosed.closedNumber).toBe("ZR-2026-0002");

    const dayEnds = await db.query("SELECT id, number FROM documents WHERE type = 'DAY_END';");
    expect(dayEnds).toEqual([{ id: "dayend_20260307", number: "ZR-2026-0002" }]);
    const audit = await db.query<{ action: string; user_id: string; payload_json: string }>(
      "SELECT action, user_id, payload_json FROM audit_log WHERE entity_id = 'dayend_20260307' ORDER BY id;",
    );
    expect(audit.map((entry) => [entry.action, entry.user_id])).toEqual([
      ["invoice.issued", "usr_mgr"],
      ["day_end.reopened", "usr_mgr"],
      ["invoice.issued", "usr_mgr"],
    ]);
    expect(JSON.parse(audit[1].payload_json)).toEqual({
      date: DAY,
      number: "ZR-2026-0001",
      reason: "Envelope found in safe",
    });

    // A closed day is no sale and no debt in the ledger's own figures.
    const stats = await new DocumentRepository(db).getStats(DAY);
    expect(stats.thisMonthMinor).toBe(41200 + 19570 + 51500);
  });

  it("numbers by the year of closing and refuses days not yet begun", async () => {
    const newYear = new Date(2027, 0, 1, 9);
    expect((await closeDay(db, "2026-12-31", 0, 0, "", undefined, newYear)).closedNumber).toBe(
      "ZR-2027-0001",
    );
    await expect(closeDay(db, "2027-01-02", 0, 0, "", undefined, newYear)).rejects.toThrow(
      "has not begun yet",
    );
    expect(await db.query("SELECT id FROM documents WHERE id = 'dayend_20270102';")).toEqual([]);
  });

  it("answers the sales summary with totals that are the sum of its periods", async () => {
    const report = await getSalesSummary(db, WEEK);
    const march5 = {
      invoicesCount: 1,
      creditNotesCount: 1,
      grossSalesMinor: 50000,
      discountMinor: 0,
      netSalesMinor: 50000,
      taxMinor: 1500,
      creditNotesMinor: 5150,
      totalMinor: 46350,
    };
    const march7 = {
      invoicesCount: 2,
      creditNotesCount: 1,
      grossSalesMinor: 60000,
      discountMinor: 1000,
      netSalesMinor: 59000,
      taxMinor: 1770,
      creditNotesMinor: 10300,
      totalMinor: 50470,
    };
    expect(report.periods).toEqual([
      { period: EARLIER, ...march5 },
      { period: DAY, ...march7 },
    ]);
    expect(report.totals).toEqual({
      invoicesCount: 3,
      creditNotesCount: 2,
      grossSalesMinor: 110000,
      discountMinor: 1000,
      netSalesMinor: 109000,
      taxMinor: 3270,
      creditNotesMinor: 15450,
      totalMinor: 96820,
    });
    expect(report.byCategory).toEqual([
      { category: "Bangles", itemsCount: 1, totalSalesMinor: 50000, percentOfTotal: 45.5 },
      { category: "Rings", itemsCount: 3, totalSalesMinor: 50000, percentOfTotal: 45.5 },
      { category: "Chains", itemsCount: 1, totalSalesMinor: 10000, percentOfTotal: 9.1 },
    ]);
    expect(report.byCustomer).toEqual([
      {
        customerName: "Ben Cole",
        phone: "555-0100",
        ordersCount: 1,
        totalSpendMinor: 51500,
        balanceDueMinor: 51500,
      },
      {
        customerName: "Asha Rao",
        phone: "+91 90000 11111",
        ordersCount: 1,
        totalSpendMinor: 41200,
        balanceDueMinor: 0,
      },
      { customerName: "Meera", phone: "", ordersCount: 1, totalSpendMinor: 19570, balanceDueMinor: 9570 },
    ]);
    expect((await getSalesSummary(db, WEEK, "week")).periods.map((p) => [p.period, p.totalMinor])).toEqual([
      ["2026-W10", 96820],
    ]);
    const empty = await getSalesSummary(db, { from: "2025-01-01", to: "2025-01-31" }, "month");
    expect([empty.periods, empty.byCategory, empty.totals.totalMinor]).toEqual([[], [], 0]);
  });

  it("answers the tax summary", async () => {
    const report = await getTaxSummary(db, WEEK);
    expect(report.summary).toEqual({
      totalTaxableMinor: 109000,
      zeroRatedBaseMinor: 0,
      exemptBaseMinor: 0,
      marginSchemeBaseMinor: 10000,
      grossOutputTaxMinor: 3270,
      creditNoteTaxAdjustmentMinor: 450,
      netOutputTaxMinor: 2820,
    });
    expect(report.components).toEqual([
      { name: "CGST", ratePercent: 1.5, taxableBaseMinor: 109000, taxAmountMinor: 1635 },
      { name: "SGST", ratePercent: 1.5, taxableBaseMinor: 109000, taxAmountMinor: 1635 },
    ]);
    expect(
      report.invoices.map((i) => [
        i.number,
        i.type,
        i.customerName,
        i.customerTaxId,
        i.taxableAmountMinor,
        i.taxAmountMinor,
        i.totalMinor,
        i.isCreditNote,
      ]),
    ).toEqual([
      ["CN-0002", "CREDIT_NOTE", "Ben Cole", "", 5000, 150, 5150, true],
      ["INV-0003", "INVOICE", "Ben Cole", "", 50000, 1500, 51500, false],
      ["CN-0001", "CREDIT_NOTE", "Asha Rao", "", 10000, 300, 10300, true],
      ["INV-0001", "INVOICE", "Asha Rao", "", 40000, 1200, 41200, false],
      ["INV-0002", "INVOICE", "Meera", "27ABCDE1234F1Z5", 19000, 570, 19570, false],
    ]);
  });

  it("answers the payments ledger, leaving deposit transfers out of the money received", async () => {
    const report = await getPaymentsLedger(db, WEEK);
    expect(report.totals).toEqual({
      count: 7,
      totalReceivedMinor: 56200,
      totalRefundsMinor: 11450,
      netReceivedMinor: 44750,
    });
    expect(report.byMethod).toEqual([
      { method: "cash", count: 4, receivedMinor: 45000, refundsMinor: 1150, netMinor: 43850 },
      { method: "deposit", count: 1, receivedMinor: 5000, refundsMinor: 0, netMinor: 5000 },
      { method: "card", count: 2, receivedMinor: 11200, refundsMinor: 10300, netMinor: 900 },
    ]);
    expect(report.byDay).toEqual([
      { date: EARLIER, count: 1, receivedMinor: 0, refundsMinor: 1150, netMinor: -1150 },
      { date: DAY, count: 6, receivedMinor: 61200, refundsMinor: 10300, netMinor: 50900 },
    ]);
    expect(
      report.ledger.map((e) => [e.id, e.documentNumber, e.customerName, e.method, e.kind, e.reference]),
    ).toEqual([
      ["p6", "INV-0002", "Meera", "deposit", "deposit_applied", null],
      ["p5", "CN-0001", "Asha Rao", "card", "refund", "AUTH-p5"],
      ["p4", "OR-0001", "Asha Rao", "cash", "payment", null],
      ["p3", "INV-0002", "Meera", "cash", "payment", null],
      ["p2", "INV-0001", "Asha Rao", "card", "payment", "AUTH-p2"],
      ["p1", "INV-0001", "Asha Rao", "cash", "payment", null],
      ["p7", "CN-0002", "Ben Cole", "cash", "refund", null],
    ]);
  });

  it("ages what is owed, less the unrefunded part of credit notes", async () => {
    const report = await getReceivablesAgeing(db, NOW);
    expect(report.asOfDate).toBe(DAY);
    expect(report.totals).toEqual({
      totalOutstandingMinor: 57070,
      invoicesCount: 2,
      currentMinor: 0,
      days1_30Minor: 9570,
      days31_60Minor: 0,
      days61_90Minor: 47500,
      days90PlusMinor: 0,
    });
    expect(
      report.customers.map((c) => [
        c.customerName,
        c.totalOutstandingMinor,
        c.invoices.map((i) => [i.number, i.balanceDueMinor, i.daysOverdue, i.bucket]),
      ]),
    ).toEqual([
      ["Ben Cole", 47500, [["INV-0003", 47500, 61, "61-90"]]],
      ["Meera", 9570, [["INV-0002", 9570, 6, "1-30"]]],
    ]);
  });

  it("reads a window of the customer lists with the totals of the whole", async () => {
    const ageing = await getReceivablesAgeing(db, NOW);
    const insights = await getCustomerInsights(db, WEEK);
    expect([ageing.listedCount, insights.listedCount]).toEqual([2, 3]);
    for (const offset of [0, 1, 2, 5]) {
      const window = { limit: 1, offset };
      expect(await getReceivablesAgeing(db, NOW, window)).toEqual({
        ...ageing,
        customers: ageing.customers.slice(offset, offset + 1),
      });
      expect(await getCustomerInsights(db, WEEK, window)).toEqual({
        ...insights,
        topCustomers: insights.topCustomers.slice(offset, offset + 1),
      });
    }
  });

  it("values the stock on hand as of today", async () => {
    const report = await getStockValuation(db, NOW);
    expect(report.totals).toEqual({
      itemsCount: 2,
      totalGrossGrams: 8.75,
      totalNetGrams: 8.1,
      totalCostMinor: 35000,
      totalRetailValueMinor: 45000,
    });
    expect(report.byCategory).toEqual([
      {
        category: "General",
        itemsCount: 1,
        totalGrossGrams: 3.25,
        totalNetGrams: 3.1,
        totalCostMinor: 15000,
        totalRetailValueMinor: 25000,
      },
      {
        category: "Pendants",
        itemsCount: 1,
        totalGrossGrams: 5.5,
        totalNetGrams: 5,
        totalCostMinor: 20000,
        totalRetailValueMinor: 20000,
      },
    ]);
    expect(report.byAgeing).toEqual([
      { bucket: "0-90", itemsCount: 1, totalCostMinor: 15000, totalRetailValueMinor: 25000 },
      { bucket: "91-180", itemsCount: 0, totalCostMinor: 0, totalRetailValueMinor: 0 },
      { bucket: "181-365", itemsCount: 1, totalCostMinor: 20000, totalRetailValueMinor: 20000 },
      { bucket: "365+", itemsCount: 0, totalCostMinor: 0, totalRetailValueMinor: 0 },
    ]);
  });

  it("prices sold lines by their piece's cost, else at 70 % of the sale", async () => {
    const report = await getSoldItemsMargin(db, WEEK);
    expect(report.totals).toEqual({
      itemsCount: 5,
      totalSalesMinor: 110000,
      totalCostMinor: 71000,
      totalMarginMinor: 39000,
      marginPercent: 35.5,
    });
    expect(
      report.items.map((i) => [
        i.invoiceNumber,
        i.name,
        i.tag,
        i.quantity,
        i.salePriceMinor,
        i.costMinor,
        i.marginMinor,
        i.marginPercent,
      ]),
    ).toEqual([
      ["INV-0002", "Band", null, 1, 20000, 14000, 6000, 30],
      ["INV-0001", "Gold ring", "TAG-00001", 2, 30000, 20000, 10000, 33.3],
      ["INV-0001", "Chain", null, 1, 10000, 7000, 3000, 30],
      ["INV-0003", "Bangle", "TAG-00002", 1, 50000, 30000, 20000, 40],
    ]);
    expect(
      report.byCategory.map((c) => [
        c.category,
        c.itemsCount,
        c.totalSalesMinor,
        c.totalCostMinor,
        c.marginPercent,
      ]),
    ).toEqual([
      ["Rings", 3, 50000, 34000, 32],
      ["Bangles", 1, 50000, 30000, 40],
      ["Chains", 1, 10000, 7000, 30],
    ]);
  });

  it("lists old gold bought on the shop's own days", async () => {
    const report = await getScrapRegisterReport(db, { from: DAY, to: DAY });
    expect(report.totals).toEqual({
      count: 2,
      totalGrossGrams: 17.25,
      totalNetGrams: 16.625,
      totalValuationMinor: 35000,
    });
    expect(report.byMetal.map((m) => [m.metalType, m.count, m.totalValuationMinor])).toEqual([
      ["gold", 1, 20000],
      ["Gold", 1, 15000],
    ]);
    expect(
      report.items.map((i) => [
        i.id,
        i.date,
        i.customerName,
        i.stoneDeductionGrams,
        i.ratePerGramMinor,
        i.status,
        i.notes,
      ]),
    ).toEqual([
      ["scr1", DAY, "Asha Rao", 0.5, 2105, "trade_in", "Old chain"],
      ["scr2", DAY, "Ravi", 0.125, 2105, "purchase", "Broken bangle"],
    ]);
    expect((await getScrapRegisterReport(db, WEEK)).items.at(-1)).toMatchObject({
      id: "scr3",
      customerName: "Customer",
      date: EARLIER,
    });
  });

  it("answers the customer insights with walk-ins grouped by name", async () => {
    const report = await getCustomerInsights(db, WEEK);
    expect(report.totals).toEqual({
      totalCustomers: 3,
      activeCustomersInPeriod: 3,
      totalRevenueFromCustomersMinor: 112270,
    });
    expect(
      report.topCustomers.map((c) => [
        c.id,
        c.ordersCount,
        c.totalSpendMinor,
        c.balanceDueMinor,
        c.lastPurchaseDate,
      ]),
    ).toEqual([
      ["cust_ben", 1, 51500, 51500, EARLIER],
      ["cust_asha", 1, 41200, 0, DAY],
      ["walkin_Meera", 1, 19570, 9570, DAY],
    ]);
    expect(report.acquisitionByMonth).toEqual([{ month: "2026-03", newCustomersCount: 2 }]);
  });

  it("answers the dashboard's figures, with credit notes and drafts kept out", async () => {
    await db.exec(
      "INSERT INTO rate_snapshots (id, fetched_at, rates_json, source) VALUES ('r1', ?, ?, 'MANUAL');",
      [new Date(NOW.getTime() - 3_600_000).toISOString(), JSON.stringify({ rates: { "24K": 7100.5 } })],
    );
    const metrics = await getDashboardMetrics(db, NOW, "INR");
    expect(metrics.stats).toEqual({
      salesToday: { label: "SALES TODAY", valueMinor: 50470, deltaPercent: null, deltaDirection: "neutral" },
      paymentsToday: {
        label: "PAYMENTS RECEIVED TODAY",
        valueMinor: 45900,
        deltaPercent: null,
        deltaDirection: "neutral",
      },
      // What the open invoices owe after their credit notes, and the open order's 850.00.
      outstanding: {
        label: "OUTSTANDING",
        valueMinor: 57070 + 85000,
        deltaPercent: null,
        deltaText: "2 invoices with balance",
        deltaDirection: "neutral",
      },
      piecesThisMonth: {
        label: "PIECES SOLD THIS MONTH",
        countValue: 5,
        deltaPercent: null,
        deltaText: "Current billing cycle",
        deltaDirection: "neutral",
      },
    });
    expect(metrics.sales30Days).toHaveLength(30);
    expect(metrics.sales30Days.at(-1)).toEqual({
      date: DAY,
      dayLabel: "Sat, Mar 7",
      amountMinor: 50470,
      isToday: true,
    });
    expect(metrics.sales30Days.at(-3)).toMatchObject({ date: EARLIER, amountMinor: 46350, isToday: false });
    expect(
      metrics.attentionItems.map((item) => [item.type, item.title, item.subtitle, item.meta, item.route]),
    ).toEqual([
      [
        "overdue_invoice",
        "Invoice #INV-0003 Overdue",
        "Ben Cole - Balance Due: ₹475.00",
        "Due 2026-01-05",
        "sales",
      ],
      [
        "overdue_invoice",
        "Invoice #INV-0002 Overdue",
        "Meera - Balance Due: ₹95.70",
        "Due 2026-03-01",
        "sales",
      ],
      ["order_due", "Bespoke Order #OR-0001", "Asha Rao - design_approved", "Due 2026-03-10", "orders"],
      ["expiring_quote", "Quote #QT-0001 Expiring", "Ben Cole", "Valid until 2026-03-12", "sales"],
      ["item_on_hold", "Item on Hold: TAG-00005", "Necklace", "Reserved", "stock"],
    ]);
    expect(metrics.customerEvents).toEqual([
      {
        id: "cust_asha_bday",
        name: "Asha Rao",
        phone: "+91 90000 11111",
        eventType: "birthday",
        eventDate: "03-07",
        daysUntil: 0,
      },
      {
        id: "cust_ben_anniv",
        name: "Ben Cole",
        phone: "555-0100",
        eventType: "anniversary",
        eventDate: "03-10",
        daysUntil: 3,
      },
    ]);
    expect(metrics.slowMovers).toEqual([
      {
        id: "stk_3",
        tag: "TAG-00003",
        name: "Pendant",
        category: "Pendants",
        costMinor: 20000,
        daysInStock: 200,
      },
    ]);
    expect(metrics.backupAndRates).toMatchObject({ ratesFresh: true, gold24kRate: 7100.5 });
  });

  it("refuses reports, closing and cost to staff without the right", async () => {
    setCurrentUser(cashier);
    await expect(getSalesSummary(db, WEEK)).rejects.toThrow("may not see these reports");
    await expect(computeDayEnd(db, DAY)).rejects.toThrow("may not see these reports");
    await expect(closeDay(db, DAY, 0, 0, "", undefined, NOW)).rejects.toThrow("may not close the day");
    await expect(reopenDay(db, DAY, "x")).rejects.toThrow("may not close the day");
    expect(await db.query("SELECT id FROM documents WHERE type = 'DAY_END';")).toEqual([]);
    // The dashboard is everyone's, but not the cost of slow stock.
    expect((await getDashboardMetrics(db, NOW)).slowMovers).toMatchObject([
      { tag: "TAG-00003", costMinor: null },
    ]);
  });
});
