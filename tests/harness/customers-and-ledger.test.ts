// The customer and ledger writes that decide who is counted as owing what, and who did what, on
// every driver, the host's own SQLite 3.40 behind its command bridge included.

import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { DEFAULT_OWNER_USER } from "../../web/model/permissions";
import type { StaffRole, StaffUser } from "../../web/model/staff-user";
import { AuditRepository } from "../../web/data/audit-repository";
import { CustomerRepository } from "../../web/data/customer-repository";
import { DocumentRepository } from "../../web/data/document-repository";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { type DocumentRow, insertDocument } from "../../web/data/test-fixtures";
import { getDashboardMetrics } from "../../web/reports/dashboard-metrics";
import { detailBadge } from "../../web/sales/detail-badge";
import { ledgerRowChip, showsBalance } from "../../web/sales/ledger-rules";
import { loadDocumentDetail } from "../../web/sales/load-document-detail";
import {
  anonymiseCustomer,
  exportCustomerDossier,
  revealCustomerIdNumber,
} from "../../web/customers/customer-operations";
import { recordDocumentPayment, refundDocumentPayment } from "../../web/sales/payment-operations";
import { DRIVER_KINDS, type OpenedDriver, openDriver } from "./drivers";

const staff = (role: StaffRole): StaffUser => ({
  ...DEFAULT_OWNER_USER,
  id: `user_${role}`,
  name: role,
  role,
});

describe.each(DRIVER_KINDS)("customers and ledger figures on the %s driver", (kind) => {
  let subject: OpenedDriver;
  beforeEach(async () => {
    subject = await openDriver(kind);
    await runMigrations(subject.driver);
  });
  afterEach(async () => {
    await subject.close();
  });

  it("counts only what is owed, and refuses to delete a customer a document names", async () => {
    const { driver } = subject;
    const customers = new CustomerRepository(driver);
    await customers.save({ id: "c1", name: "Asha" });
    await customers.save({ id: "free", name: "Ravi" });
    const owed = { customer_id: "c1", date: "2026-05-02", due_date: "2026-05-01", is_locked: 1 };
    await insertDocument(driver, { ...owed, id: "inv", total_minor: 1000, paid_minor: 400 });
    await insertDocument(driver, { ...owed, id: "repair", type: "REPAIR", total_minor: 300 });
    for (const type of ["QUOTE", "CREDIT_NOTE", "DAY_END"]) {
      await insertDocument(driver, { ...owed, id: type, type, total_minor: 9000 });
    }
    await insertDocument(driver, { id: "draft", customer_id: "c1", total_minor: 7000 });
    expect(await new DocumentRepository(driver).getStats("2026-05-05")).toEqual({
      outstandingMinor: 900,
      overdueMinor: 900,
      thisMonthMinor: 1000,
    });
    expect(await customers.getById("c1")).toMatchObject({
      lifetime_spend_minor: 1000,
      balance_due_minor: 900,
    });
    await expect(customers.delete("c1")).rejects.toThrow("Anonymise the customer instead.");
    expect((await customers.getById("c1"))?.name).toBe("Asha");
    await customers.delete("free");
    expect(await customers.getById("free")).toBeNull();
  });

  // Every kind of document the ledger lists, with what its row shows (chip, whether it shows a
  // balance, the panel's badge) and what it adds to the one outstanding figure.
  const EVERY_KIND: readonly [
    id: string,
    row: Omit<DocumentRow, "id" | "is_locked">,
    chip: string,
    showsBalance: boolean,
    owed: number,
  ][] = [
    // 1,000.00 part paid, less what its credit note has not paid back (300.00 - 50.00 refunded).
    [
      "inv_part",
      { total_minor: 100_000, paid_minor: 40_000, status: "PARTIALLY_PAID" },
      "Partial",
      true,
      35_000,
    ],
    ["inv_open", { total_minor: 70_000 }, "Unpaid", true, 70_000],
    ["inv_paid", { total_minor: 50_000, paid_minor: 50_000, status: "PAID" }, "Paid", true, 0],
    ["inv_void", { total_minor: 9_000, status: "VOID" }, "Void", true, 0],
    [
      "cn",
      { type: "CREDIT_NOTE", total_minor: 30_000, paid_minor: 5_000, status: "PARTIALLY_PAID" },
      "Partial",
      true,
      0,
    ],
    ["quote", { type: "QUOTE", total_minor: 80_000 }, "Sent", false, 0],
    [
      "order",
      { type: "ORDER", total_minor: 90_000, paid_minor: 50_000, status: "PARTIALLY_PAID" },
      "Partial",
      true,
      40_000,
    ],
    ["repair", { type: "REPAIR", total_minor: 3_000 }, "Unpaid", true, 3_000],
    [
      "layaway",
      { type: "LAYAWAY", total_minor: 100_000, paid_minor: 20_000, status: "PARTIALLY_PAID" },
      "Partial",
      true,
      80_000,
    ],
    ["return", { type: "RETURN", total_minor: -4_000, balance_due_minor: 0 }, "Unpaid", true, 0],
    ["zr", { type: "DAY_END", total_minor: 31_425_923 }, "Z Report", false, 0],
    [
      "slip",
      { type: "PURCHASE_SLIP", total_minor: 8_634_000, paid_minor: 8_634_000 },
      "Purchase Slip",
      false,
      0,
    ],
    ["cert", { type: "APPRAISAL", total_minor: 18_500_000 }, "Appraisal", false, 0],
  ];

  it("shows each kind of document with its own chip, and the ledger and dashboard owe alike", async () => {
    const { driver } = subject;
    for (const [id, row] of EVERY_KIND) {
      await insertDocument(driver, {
        id,
        number: id.toUpperCase(),
        date: "2026-05-02",
        due_date: "2026-05-01",
        ...row,
        is_locked: 1,
      });
    }
    await insertDocument(driver, { id: "draft", total_minor: 7_000 });
    await driver.exec("UPDATE documents SET related_id = 'inv_part' WHERE id = 'cn';");
    await driver.exec(
      "INSERT INTO payments (id, document_id, date, amount_minor, method, kind, created_at) VALUES ('r1', 'cn', '2026-05-03', 5000, 'CASH', 'refund', '2026-05-03T10:00:00Z');",
    );

    const listed = (await new DocumentRepository(driver).list({ limit: 50 })).items;
    const shown = (id: string) => {
      const row = listed.find((entry) => entry.id === id)!;
      return [id, ledgerRowChip(row).label, showsBalance(row.type)];
    };
    expect(EVERY_KIND.map(([id]) => shown(id))).toEqual(
      EVERY_KIND.map(([id, , chip, balance]) => [id, chip, balance]),
    );
    expect(shown("draft")).toEqual(["draft", "Draft", true]);
    for (const id of ["zr", "slip", "cert"]) {
      const badge = detailBadge(await loadDocumentDetail(id, driver), "2026-05-05");
      expect([id, badge.label]).toEqual([id, EVERY_KIND.find(([kind]) => kind === id)![2]]);
    }

    const owed = EVERY_KIND.reduce((sum, [, , , , amount]) => sum + amount, 0);
    expect(owed).toBe(228_000);
    const ledger = await new DocumentRepository(driver).getStats("2026-05-05");
    expect(ledger).toMatchObject({ outstandingMinor: owed, overdueMinor: owed });
    const dashboard = await getDashboardMetrics(driver, new Date(2026, 4, 5, 12), "INR");
    expect(dashboard.stats.outstanding).toMatchObject({
      valueMinor: owed,
      deltaText: "2 invoices with balance",
    });
  });

  it("logs reveal, export and anonymisation under the acting user, and a refusal writes nothing", async () => {
    const { driver } = subject;
    const customers = new CustomerRepository(driver);
    await customers.save({ id: "c1", name: "Asha" });
    await customers.saveIdData("c1", { id_type: "Passport", id_number: "Z1234567" });
    await expect(revealCustomerIdNumber("c1", { actor: staff("cashier"), driver })).rejects.toThrow(
      "Not allowed",
    );
    expect(await revealCustomerIdNumber("c1", { actor: staff("manager"), driver })).toBe("Z1234567");
    await exportCustomerDossier("c1", { actor: staff("manager"), driver });
    await anonymiseCustomer("c1", { actor: staff("owner"), driver });
    const entries = (await new AuditRepository(driver).list()).items;
    expect(entries.map((entry) => `${entry.action} ${entry.user_id}`).sort()).toEqual([
      "customer.anonymised user_owner",
      "customer.exported user_manager",
      "customer.id_revealed user_manager",
    ]);
  });

  it("takes and gives back money under the acting user, never more back than was paid", async () => {
    const { driver } = subject;
    await insertDocument(driver, { id: "inv", number: "INV/1", total_minor: 100_000, is_locked: 1 });
    const cashier = staff("cashier");
    const written = await recordDocumentPayment(
      "inv",
      [
        { amount_minor: 60_000, method: "CASH" },
        { amount_minor: 40_000, method: "CARD" },
      ],
      { date: "2026-05-05" },
      { actor: cashier, driver },
    );
    expect(new Set(written.map((payment) => payment.receipt_number)).size).toBe(1);
    await expect(
      refundDocumentPayment(
        {
          document_id: "inv",
          date: "2026-05-05",
          amount_minor: 100,
          method: "CASH",
          notes: "Customer refund",
        },
        { actor: cashier, driver },
      ),
    ).rejects.toThrow(
      "Not allowed without approval: cashier (cashier) needs a manager's or the owner's approval to refund payments.",
    );
    const refund = { document_id: "inv", date: "2026-05-05", method: "CARD", notes: "Refund: size" };
    await refundDocumentPayment({ ...refund, amount_minor: 100_000 }, { actor: staff("manager"), driver });
    await expect(
      refundDocumentPayment({ ...refund, amount_minor: 1 }, { actor: staff("manager"), driver }),
    ).rejects.toThrow("Refund amount cannot exceed the paid balance (0).");
    expect(await driver.query("SELECT status, paid_minor, balance_due_minor FROM documents;")).toEqual([
      { status: "ISSUED", paid_minor: 0, balance_due_minor: 100_000 },
    ]);
    const entries = (await new AuditRepository(driver).list()).items;
    expect(entries.map((entry) => `${entry.action} ${entry.user_id}`).sort()).toEqual([
      "payment.added user_cashier",
      "payment.added user_cashier",
      "payment.refunded user_manager",
    ]);
  });

  it("takes a payment only on an issued invoice, order, repair or layaway, whoever calls", async () => {
    const { driver } = subject;
    const only = "only invoices, orders, repairs and layaways take payments.";
    const cases: { row: DocumentRow; refusal: string | null }[] = [
      { row: { id: "inv", number: "INV/1", is_locked: 1 }, refusal: null },
      { row: { id: "ord", type: "ORDER", number: "OR-1", is_locked: 1 }, refusal: null },
      { row: { id: "rep", type: "REPAIR", number: "RP-1", is_locked: 1 }, refusal: null },
      { row: { id: "lay", type: "LAYAWAY", number: "LY-1", is_locked: 1 }, refusal: null },
      {
        row: { id: "qt", type: "QUOTE", number: "QT-1", is_locked: 1 },
        refusal: `No payment can be taken on quote QT-1: ${only}`,
      },
      {
        row: { id: "cn", type: "CREDIT_NOTE", number: "CN-1", is_locked: 1 },
        refusal: `No payment can be taken on credit note CN-1: ${only}`,
      },
      {
        row: { id: "zr", type: "DAY_END", number: "ZR-1", is_locked: 1 },
        refusal: `No payment can be taken on day end ZR-1: ${only}`,
      },
      {
        row: { id: "bp", type: "PURCHASE_SLIP", number: "BP-1", is_locked: 1 },
        refusal: `No payment can be taken on purchase slip BP-1: ${only}`,
      },
      {
        row: { id: "draft" },
        refusal: "Document draft is a draft; payments are taken once it is issued.",
      },
      {
        row: { id: "void", number: "INV/2", is_locked: 1, status: "VOID" },
        refusal: "Document INV/2 is void; it takes no payments.",
      },
    ];
    for (const { row } of cases) await insertDocument(driver, { ...row, total_minor: 10_000 });
    for (const { row, refusal } of cases) {
      const paying = recordDocumentPayment(
        row.id,
        [{ amount_minor: 2_500, method: "CASH" }],
        { date: "2026-05-05" },
        { actor: staff("owner"), driver },
      );
      if (refusal) await expect(paying, row.id).rejects.toThrow(refusal);
      else await paying;
    }
    expect(await driver.query("SELECT document_id FROM payments ORDER BY document_id;")).toEqual([
      { document_id: "inv" },
      { document_id: "lay" },
      { document_id: "ord" },
      { document_id: "rep" },
    ]);
    expect(
      await driver.query("SELECT id, paid_minor FROM documents WHERE paid_minor > 0 ORDER BY id;"),
    ).toEqual([
      { id: "inv", paid_minor: 2_500 },
      { id: "lay", paid_minor: 2_500 },
      { id: "ord", paid_minor: 2_500 },
      { id: "rep", paid_minor: 2_500 },
    ]);
  });
});
