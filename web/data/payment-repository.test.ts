import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { AuditRepository } from "./audit-repository";
import type { MemoryDriver } from "./memory-driver";
import { PaymentRepository, type PaymentTender, settle } from "./payment-repository";
import { insertDocument, migratedMemoryDriver, rowOf } from "./test-fixtures";

const pay = (amount_minor: number, method = "CASH"): PaymentTender => ({ amount_minor, method });
const refund = (amount_minor: number): PaymentTender => ({ amount_minor, method: "CASH", kind: "refund" });

describe("settle", () => {
  const issued = (total_minor: number, status = "ISSUED") => ({ total_minor, status, is_locked: 1 });

  it.each([
    [
      "the exact balance",
      issued(1000),
      400,
      [pay(600)],
      { paidMinor: 1000, balanceMinor: 0, status: "PAID" },
    ],
    [
      "part of it",
      issued(1000),
      0,
      [pay(250), pay(50, "CARD")],
      { paidMinor: 300, balanceMinor: 700, status: "PARTIALLY_PAID" },
    ],
    [
      "a full refund",
      issued(1000, "PAID"),
      1000,
      [refund(1000)],
      { paidMinor: 0, balanceMinor: 1000, status: "ISSUED" },
    ],
    [
      "a refund on a void bill",
      issued(1000, "VOID"),
      1000,
      [refund(400)],
      { paidMinor: 600, balanceMinor: 400, status: "VOID" },
    ],
    [
      "a payment on a cancelled bill",
      issued(1000, "cancelled"),
      0,
      [pay(400)],
      { paidMinor: 400, balanceMinor: 600, status: "cancelled" },
    ],
    ["nothing on a locked zero bill", issued(0), 0, [], { paidMinor: 0, balanceMinor: 0, status: "ISSUED" }],
    [
      "nothing on an unlocked zero bill",
      { total_minor: 0, status: "DRAFT", is_locked: 0 },
      0,
      [],
      { paidMinor: 0, balanceMinor: 0, status: "DRAFT" },
    ],
    [
      "tenders netted with a smaller refund",
      issued(1000),
      500,
      [pay(300), refund(100)],
      { paidMinor: 700, balanceMinor: 300, status: "PARTIALLY_PAID" },
    ],
  ])("%s", (_, document, paidSoFar, tenders, expected) => {
    expect(settle(document, paidSoFar, tenders)).toEqual(expected);
  });

  it.each([
    ["0.01 more than the balance", issued(1000), 400, [pay(601)], "Payment exceeds the balance by 0.01."],
    ["any payment on a zero bill", issued(0), 0, [pay(100)], "Payment exceeds the balance by 1."],
    [
      "a payment on a bill paid beyond its total",
      issued(1000),
      1200,
      [pay(1)],
      "Payment exceeds the balance by 0.01.",
    ],
    [
      "a refund beyond what was paid",
      issued(5000),
      1250,
      [refund(1251)],
      "Refund amount cannot exceed the paid balance (12.5).",
    ],
    [
      "a refund larger than the tenders beside it",
      issued(5000),
      1000,
      [pay(200), refund(1500)],
      "Refund amount cannot exceed the paid balance (10).",
    ],
  ])("refuses %s", (_, document, paidSoFar, tenders, message) => {
    expect(() => settle(document, paidSoFar, tenders)).toThrow(message);
  });
});

describe("PaymentRepository", () => {
  let driver: MemoryDriver;
  let payments: PaymentRepository;
  beforeEach(async () => {
    driver = await migratedMemoryDriver();
    payments = new PaymentRepository(driver);
    await insertDocument(driver, { id: "inv", number: "INV/2026/0001", total_minor: 100000, is_locked: 1 });
  });
  afterEach(() => driver.close());

  const receiptSeries = async () =>
    (
      await driver.query<{ next_number: number }>(
        "SELECT next_number FROM number_series WHERE id = 'RECEIPT';",
      )
    )[0].next_number;

  describe("addSplitPayment", () => {
    it("writes the tenders under one receipt with their log entries and the document's new figures", async () => {
      const written = await payments.addSplitPayment(
        "inv",
        [pay(30000), { amount_minor: 20000, method: "CARD", reference: "AUTH-1" }],
        { cashAlert: true, cashAlertAcceptedAt: "2026-05-05T10:00:00.000Z", date: "2026-05-05" },
        "cashier_1",
      );
      expect(written.map((p) => [p.receipt_number, p.kind, p.cash_alert, p.date])).toEqual([
        ["RCT-0001", "payment", 1, "2026-05-05"],
        ["RCT-0001", "payment", 1, "2026-05-05"],
      ]);
      expect(await payments.listByDocument("inv")).toEqual(written);
      expect(await rowOf(driver, "documents", "inv")).toMatchObject({
        paid_minor: 50000,
        balance_due_minor: 50000,
        status: "PARTIALLY_PAID",
      });
      const entries = (await new AuditRepository(driver).list()).items;
      expect(entries.map((e) => [e.action, e.entity_id, e.user_id])).toEqual([
        ["payment.added", written[1].id, "cashier_1"],
        ["payment.added", written[0].id, "cashier_1"],
      ]);
      expect(JSON.parse(entries[1].payload_json!)).toEqual({
        document_id: "inv",
        document_number: "INV/2026/0001",
        receipt_number: "RCT-0001",
        amount_minor: 30000,
        method: "CASH",
        kind: "payment",
        balance_due_minor: 50000,
        status: "PARTIALLY_PAID",
      });
      const [next] = await payments.addSplitPayment("inv", [pay(50000)]);
      expect(next).toMatchObject({ receipt_number: "RCT-0002", cash_alert: 0, cash_alert_at: null });
      expect(await rowOf(driver, "documents", "inv")).toMatchObject({ balance_due_minor: 0, status: "PAID" });
    });

    it("returns a fully refunded bill to issued with its whole balance due, logged as a refund", async () => {
      await payments.add({ document_id: "inv", ...pay(100000) });
      const [written] = await payments.addSplitPayment("inv", [refund(100000)]);
      expect(await rowOf(driver, "documents", "inv")).toMatchObject({
        paid_minor: 0,
        balance_due_minor: 100000,
        status: "ISSUED",
      });
      expect((await new AuditRepository(driver).list()).items[0]).toMatchObject({
        action: "payment.refunded",
        entity_id: written.id,
      });
    });

    it("counts what the payment rows say, not the row's own paid amount", async () => {
      await driver.exec("UPDATE documents SET paid_minor = 0 WHERE id = 'inv';");
      await driver.exec(
        "INSERT INTO payments (id, document_id, date, amount_minor, method, created_at) VALUES ('old', 'inv', '2026-01-01', 90000, 'CASH', 'x');",
      );
      await expect(payments.addSplitPayment("inv", [pay(10001)])).rejects.toThrow(
        "Payment exceeds the balance by 0.01.",
      );
    });

    it("refuses before writing anything", async () => {
      await expect(payments.addSplitPayment("none", [pay(1)])).rejects.toThrow("Document not found: none");
      for (const amount of [0, -5, 1.5, Number.NaN]) {
        await expect(payments.addSplitPayment("inv", [pay(amount)])).rejects.toThrow(
          "A payment amount must be a positive whole number of minor units",
        );
      }
      expect(await payments.listByDocument("inv")).toEqual([]);
      expect(await receiptSeries()).toBe(1);
    });

    it("gives the receipt number back when the transaction fails", async () => {
      await driver.exec(
        "CREATE TEMP TRIGGER refuse_audit BEFORE INSERT ON audit_log BEGIN SELECT RAISE(ABORT, 'audit refused'); END;",
      );
      await expect(payments.addSplitPayment("inv", [pay(100)])).rejects.toThrow("audit refused");
      expect(await payments.listByDocument("inv")).toEqual([]);
      expect(await receiptSeries()).toBe(1);
      expect(await rowOf(driver, "documents", "inv")).toMatchObject({ paid_minor: 0, status: "ISSUED" });
    });

    it("never lets two payments taken at once exceed the balance or share a receipt", async () => {
      const outcomes = await Promise.allSettled([
        payments.addSplitPayment("inv", [pay(60000)]),
        new PaymentRepository(driver).addSplitPayment("inv", [pay(60000, "CARD")]),
        payments.addSplitPayment("inv", [pay(40000, "UPI")]),
      ]);
      expect(outcomes.map((o) => o.status)).toEqual(["fulfilled", "rejected", "fulfilled"]);
      expect((outcomes[1] as PromiseRejectedResult).reason.message).toBe(
        "Payment exceeds the balance by 200.",
      );
      const rows = await payments.listByDocument("inv");
      expect(rows.map((p) => p.receipt_number)).toEqual(["RCT-0001", "RCT-0002"]);
      expect(await rowOf(driver, "documents", "inv")).toMatchObject({ paid_minor: 100000, status: "PAID" });
    });
  });

  it("sums the cash payments of a document, in any case, leaving out refunds and other tenders", async () => {
    await payments.addSplitPayment("inv", [pay(3000), pay(2000, "cash"), pay(500, "CARD")]);
    await payments.addSplitPayment("inv", [refund(1000)]);
    expect(await payments.getCumulativeCash("inv")).toBe(5000);
    expect(await payments.getCumulativeCash("none")).toBe(0);
  });

  it("records a plain payment", async () => {
    expect(await payments.record({ document_id: "inv", ...pay(100) })).toMatchObject({
      kind: "payment",
      amount_minor: 100,
      cash_alert: 0,
    });
  });

  describe("transferDeposits", () => {
    beforeEach(async () => {
      await insertDocument(driver, {
        id: "ord",
        number: "OR-0001",
        type: "ORDER",
        total_minor: 80000,
        is_locked: 1,
      });
      await payments.addSplitPayment("ord", [pay(30000)]);
      await payments.addSplitPayment("ord", [pay(20000, "CARD")]);
      await payments.addSplitPayment("ord", [refund(5000)]);
    });

    it("moves the deposits less the refunds once, under a receipt of their own", async () => {
      const [deposit] = await payments.transferDeposits("ord", "inv", "OR-0001", "manager_1");
      expect(deposit).toMatchObject({
        document_id: "inv",
        amount_minor: 45000,
        method: "DEPOSIT",
        kind: "deposit_applied",
        reference: "Deposit from OR-0001",
        notes: "Transferred unapplied deposit from order/ticket OR-0001",
        receipt_number: "RCT-0004",
      });
      expect(await rowOf(driver, "documents", "inv")).toMatchObject({
        paid_minor: 45000,
        balance_due_minor: 55000,
        status: "PARTIALLY_PAID",
      });
      expect(await rowOf(driver, "documents", "ord")).toMatchObject({ paid_minor: 45000 });
      const source = await payments.listByDocument("ord");
      expect(source.every((p) => p.applied_to_document_id === "inv")).toBe(true);
      expect((await new AuditRepository(driver).list()).items[0]).toMatchObject({
        action: "deposit.applied",
        entity_id: deposit.id,
        user_id: "manager_1",
      });
      expect(await payments.transferDeposits("ord", "inv", "OR-0001")).toEqual([]);
      expect(await rowOf(driver, "documents", "inv")).toMatchObject({ paid_minor: 45000 });
    });

    it("pays off a target in full and never revives a void one", async () => {
      await insertDocument(driver, { id: "small", total_minor: 45000, is_locked: 1 });
      await payments.transferDeposits("ord", "small", "");
      expect(await rowOf(driver, "documents", "small")).toMatchObject({
        balance_due_minor: 0,
        status: "PAID",
      });

      await insertDocument(driver, { id: "ord2", type: "ORDER", total_minor: 1000, is_locked: 1 });
      await insertDocument(driver, { id: "void", total_minor: 1000, is_locked: 1, status: "VOID" });
      await payments.addSplitPayment("ord2", [pay(1000)]);
      const [deposit] = await payments.transferDeposits("ord2", "void", "");
      expect(deposit.reference).toBe("Deposit from ord2");
      expect(await rowOf(driver, "documents", "void")).toMatchObject({
        balance_due_minor: 0,
        status: "VOID",
      });
    });

    it("answers nothing without deposits, and refuses a missing target or the source itself", async () => {
      await insertDocument(driver, { id: "empty", type: "ORDER", total_minor: 1000, is_locked: 1 });
      expect(await payments.transferDeposits("empty", "none", "x")).toEqual([]);
      await expect(payments.transferDeposits("ord", "none", "x")).rejects.toThrow(
        "Target document not found: none",
      );
      await expect(payments.transferDeposits("ord", "ord", "x")).rejects.toThrow(
        "Cannot move the deposits of document ord onto itself.",
      );
      expect((await payments.listByDocument("ord")).every((p) => p.applied_to_document_id === null)).toBe(
        true,
      );
    });
  });
});
