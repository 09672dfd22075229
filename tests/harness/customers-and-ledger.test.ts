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
