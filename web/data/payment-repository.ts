// Money received against a document and given back from it. Every change of money is one
// transaction: the payment rows with their receipt number, the document's new paid amount,
// balance and status, and the log entries. The balance check and that transaction run while the
// document is held page-wide, so two payments taken at the same moment can never both pass the
// same check, exceed the balance or share a receipt number.

import { fromMinor } from "../engine/money";
import { isVoidRowStatus } from "../model/sales-document";
import { auditEntryStatement } from "./audit-repository";
import { timestamp, today } from "../engine/dates";
import type { DbDriver, StatementInput } from "./driver";
import { getActiveDriver } from "./get-driver";
import { NumberSeriesRepository } from "./number-series-repository";
import { timedId } from "../model/record-ids";
import { withDocumentsHeld } from "./series-lock";

export type PaymentKind = "payment" | "refund" | "deposit_applied";

/** A row of `payments`. Amounts are positive; the direction comes from `kind`. */
export interface Payment {
  id: string;
  document_id: string;
  date: string;
  amount_minor: number;
  method: string;
  reference: string | null;
  notes: string | null;
  is_demo: number;
  created_at: string;
  kind: PaymentKind | string;
  receipt_number: string | null;
  cash_alert: number;
  cash_alert_at: string | null;
  applied_to_document_id: string | null;
}

/** One tender of a split payment. */
export interface PaymentTender {
  amount_minor: number;
  method: string;
  kind?: PaymentKind;
  reference?: string | null;
  notes?: string | null;
}

export interface SplitPaymentOptions {
  /** Business date of the payment; default today. */
  date?: string;
  /** The high-value cash warning was shown and accepted. */
  cashAlert?: boolean;
  cashAlertAcceptedAt?: string | null;
  is_demo?: number;
}

/** One payment of a document, as `add` and `record` take it. */
export type PaymentInput = PaymentTender & SplitPaymentOptions & { document_id: string };

/** The figures of a document that a payment is judged against. */
export interface PayableDocument {
  total_minor: number;
  status: string;
  is_locked: number | null;
}

export interface Settlement {
  paidMinor: number;
  balanceMinor: number;
  status: string;
}

interface DocumentFigures extends PayableDocument {
  id: string;
  number: string | null;
  paid_minor: number | null;
  balance_due_minor: number;
}

export const DEFAULT_PAYMENT_ACTOR = "owner";

/** Minor units as the messages show them: a plain number, no sign, grouping or trailing zeros. */
const plain = (minor: number) => String(fromMinor(minor));

/** What the rows add up to: refunds take away, everything else adds. */
export function netPaidMinor(rows: readonly { kind?: string | null; amount_minor: number }[]): number {
  return rows.reduce((sum, row) => sum + (row.kind === "refund" ? -row.amount_minor : row.amount_minor), 0);
}

/** The document's payment rows and what they add up to. */
export async function paymentsOfDocument(
  driver: DbDriver,
  documentId: string,
): Promise<{ count: number; netPaidMinor: number }> {
  const rows = await driver.query<{ kind: string | null; amount_minor: number }>(
    "SELECT kind, amount_minor FROM payments WHERE document_id = ?;",
    [documentId],
  );
  return { count: rows.length, netPaidMinor: netPaidMinor(rows) };
}

/** The document's paid amount, balance and status after `tenders`, or the reason they are refused. */
export function settle(
  document: PayableDocument,
  paidSoFarMinor: number,
  tenders: readonly Pick<PaymentTender, "amount_minor" | "kind">[],
): Settlement {
  const total = document.total_minor;
  const due = Math.max(0, total - paidSoFarMinor);
  const net = netPaidMinor(tenders);
  if (net > 0 && net > due) throw new Error(`Payment exceeds the balance by ${plain(net - due)}.`);
  if (net < 0 && -net > paidSoFarMinor) {
    throw new Error(`Refund amount cannot exceed the paid balance (${plain(paidSoFarMinor)}).`);
  }
  const paidMinor = Math.max(0, paidSoFarMinor + net);
  const balanceMinor = Math.max(0, total - paidMinor);
  return { paidMinor, balanceMinor, status: settledStatus(document, paidMinor, balanceMinor) };
}

/**
 * A void or cancelled document keeps its status whatever is paid or refunded on it, and so does
 * an unlocked draft: deposits carried onto it count toward its balance, but it stays a draft (in
 * the drafts list, not read as a sale) until it is issued.
 */
function settledStatus(document: PayableDocument, paidMinor: number, balanceMinor: number): string {
  if (isVoidRowStatus(document.status)) return document.status;
  if (document.is_locked !== 1 && (document.status ?? "").toUpperCase() === "DRAFT") return "DRAFT";
  if (balanceMinor === 0 && document.total_minor > 0) return "PAID";
  if (paidMinor > 0) return "PARTIALLY_PAID";
  return document.is_locked === 1 ? "ISSUED" : "DRAFT";
}

function checkTender(tender: PaymentTender): void {
  if (!Number.isSafeInteger(tender.amount_minor) || tender.amount_minor <= 0) {
    throw new Error(
      `A payment amount must be a positive whole number of minor units (got ${tender.amount_minor}).`,
    );
  }
  if (!tender.method) throw new Error("A payment needs a method.");
}

const INSERT_PAYMENT = `INSERT INTO payments (id, document_id, date, amount_minor, method, reference, notes, is_demo,
  created_at, kind, receipt_number, cash_alert, cash_alert_at, applied_to_document_id)
  VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);`;

/** The insert of one payment row, for the transaction that takes the money. */
export function paymentRowStatement(payment: Payment): StatementInput {
  return {
    sql: INSERT_PAYMENT,
    params: [
      payment.id,
      payment.document_id,
      payment.date,
      payment.amount_minor,
      payment.method,
      payment.reference,
      payment.notes,
      payment.is_demo,
      payment.created_at,
      payment.kind,
      payment.receipt_number,
      payment.cash_alert,
      payment.cash_alert_at,
      payment.applied_to_document_id,
    ],
  };
}

function documentUpdate(id: string, settlement: Settlement, now: string): StatementInput {
  return {
    sql: "UPDATE documents SET paid_minor = ?, balance_due_minor = ?, status = ?, updated_at = ? WHERE id = ?;",
    params: [settlement.paidMinor, settlement.balanceMinor, settlement.status, now, id],
  };
}

export class PaymentRepository {
  constructor(private readonly driver?: DbDriver) {}

  async listByDocument(documentId: string): Promise<Payment[]> {
    const driver = await getActiveDriver(this.driver);
    return driver.query<Payment>(
      "SELECT * FROM payments WHERE document_id = ? ORDER BY date, created_at, rowid;",
      [documentId],
    );
  }

  /** The cash taken on the document so far (payments only), for the cash-limit warning. */
  async getCumulativeCash(documentId: string): Promise<number> {
    const driver = await getActiveDriver(this.driver);
    const [row] = await driver.query<{ cash: number }>(
      `SELECT COALESCE(SUM(amount_minor), 0) AS cash FROM payments
       WHERE document_id = ? AND UPPER(method) = 'CASH' AND (kind IS NULL OR kind = 'payment');`,
      [documentId],
    );
    return Number(row?.cash ?? 0);
  }

  /**
   * Records the tenders of one payment (refunds among them) under one receipt number, judged by
   * their net against the document's balance; answers the rows written, in tender order.
   */
  async addSplitPayment(
    documentId: string,
    tenders: readonly PaymentTender[],
    options: SplitPaymentOptions = {},
    userId: string = DEFAULT_PAYMENT_ACTOR,
  ): Promise<Payment[]> {
    tenders.forEach(checkTender);
    const driver = await getActiveDriver(this.driver);
    return withDocumentsHeld(driver, [documentId], async () => {
      const document = await this.figuresOf(driver, documentId);
      if (!document) throw new Error(`Document not found: ${documentId}`);
      const settlement = settle(document, await this.paidSoFar(driver, documentId), tenders);
      const now = timestamp();
      if (tenders.length === 0) {
        await driver.tx([documentUpdate(documentId, settlement, now)]);
        return [];
      }
      return new NumberSeriesRepository(driver).withAllocation("RECEIPT", async (receipt) => {
        const payments = tenders.map((tender): Payment => ({
          id: timedId("pay_", 5),
          document_id: documentId,
          date: options.date || today(),
          amount_minor: tender.amount_minor,
          method: tender.method,
          reference: tender.reference || null,
          notes: tender.notes || null,
          is_demo: options.is_demo ?? 0,
          created_at: now,
          kind: tender.kind || "payment",
          receipt_number: receipt.number,
          cash_alert: options.cashAlert ? 1 : 0,
          cash_alert_at: options.cashAlertAcceptedAt || null,
          applied_to_document_id: null,
        }));
        const statements: StatementInput[] = [receipt.updateStatement];
        for (const payment of payments) {
          statements.push(
            paymentRowStatement(payment),
            auditEntryStatement(
              {
                entityType: "payment",
                entityId: payment.id,
                action: payment.kind === "refund" ? "payment.refunded" : "payment.added",
                payload: {
                  document_id: documentId,
                  document_number: document.number,
                  receipt_number: payment.receipt_number,
                  amount_minor: payment.amount_minor,
                  method: payment.method,
                  kind: payment.kind,
                  balance_due_minor: settlement.balanceMinor,
                  status: settlement.status,
                },
                userId,
              },
              { at: now },
            ),
          );
        }
        statements.push(documentUpdate(documentId, settlement, now));
        await driver.tx(statements);
        return payments;
      });
    });
  }

  /** One payment (or refund): a split payment of one tender. */
  async add(payment: PaymentInput, userId: string = DEFAULT_PAYMENT_ACTOR): Promise<Payment> {
    const {
      document_id,
      amount_minor,
      method,
      kind,
      reference,
      notes,
      date,
      cashAlert,
      cashAlertAcceptedAt,
      is_demo,
    } = payment;
    const [written] = await this.addSplitPayment(
      document_id,
      [{ amount_minor, method, kind, reference, notes }],
      { date, cashAlert, cashAlertAcceptedAt, is_demo },
      userId,
    );
    return written;
  }

  /** `add` of a plain payment without the cash warning. */
  async record(payment: PaymentInput): Promise<Payment> {
    return this.add({
      ...payment,
      kind: payment.kind ?? "payment",
      cashAlert: false,
      cashAlertAcceptedAt: null,
    });
  }

  /**
   * Moves what was paid on an order, repair or layaway, less what was refunded on it, onto the
   * invoice that fulfils it, as one deposit under one receipt number. The moved rows are marked
   * applied, so a second move finds nothing. A void or cancelled target keeps its status.
   */
  async transferDeposits(
    fromDocumentId: string,
    toDocumentId: string,
    label: string,
    userId: string = DEFAULT_PAYMENT_ACTOR,
  ): Promise<Payment[]> {
    if (fromDocumentId === toDocumentId) {
      throw new Error(`Cannot move the deposits of document ${fromDocumentId} onto itself.`);
    }
    const driver = await getActiveDriver(this.driver);
    return withDocumentsHeld(driver, [fromDocumentId, toDocumentId], async () => {
      const unapplied = await driver.query<Payment>(
        `SELECT * FROM payments WHERE document_id = ? AND applied_to_document_id IS NULL
           AND (kind IS NULL OR kind IN ('payment', 'refund')) ORDER BY date, created_at, rowid;`,
        [fromDocumentId],
      );
      const deposits = unapplied.filter((row) => row.kind !== "refund");
      if (deposits.length === 0) return [];
      const target = await this.figuresOf(driver, toDocumentId);
      if (!target) throw new Error(`Target document not found: ${toDocumentId}`);
      const amount = netPaidMinor(unapplied);
      if (amount <= 0) return [];

      const paidMinor = (await this.paidSoFar(driver, toDocumentId)) + amount;
      const balanceMinor = Math.max(0, target.total_minor - paidMinor);
      const settlement = { paidMinor, balanceMinor, status: settledStatus(target, paidMinor, balanceMinor) };
      const now = timestamp();
      const source = label || fromDocumentId;
      return new NumberSeriesRepository(driver).withAllocation("RECEIPT", async (receipt) => {
        const deposit: Payment = {
          id: timedId("pay_dep_", 5),
          document_id: toDocumentId,
          date: today(),
          amount_minor: amount,
          method: "DEPOSIT",
          reference: `Deposit from ${source}`,
          notes: `Transferred unapplied deposit from order/ticket ${source}`,
          is_demo: 0,
          created_at: now,
          kind: "deposit_applied",
          receipt_number: receipt.number,
          cash_alert: 0,
          cash_alert_at: null,
          applied_to_document_id: null,
        };
        const moved = unapplied.map((row) => row.id);
        await driver.tx([
          {
            sql: `UPDATE payments SET applied_to_document_id = ? WHERE id IN (${moved.map(() => "?").join(", ")});`,
            params: [toDocumentId, ...moved],
          },
          receipt.updateStatement,
          paymentRowStatement(deposit),
          documentUpdate(toDocumentId, settlement, now),
          auditEntryStatement(
            {
              entityType: "payment",
              entityId: deposit.id,
              action: "deposit.applied",
              payload: {
                source_document_id: fromDocumentId,
                target_document_id: toDocumentId,
                amount_minor: amount,
                reference: deposit.reference,
              },
              userId,
            },
            { at: now },
          ),
        ]);
        return [deposit];
      });
    });
  }

  private async figuresOf(driver: DbDriver, id: string): Promise<DocumentFigures | null> {
    const [row] = await driver.query<DocumentFigures>(
      "SELECT id, number, total_minor, paid_minor, balance_due_minor, status, is_locked FROM documents WHERE id = ? LIMIT 1;",
      [id],
    );
    return row ?? null;
  }

  private async paidSoFar(driver: DbDriver, documentId: string): Promise<number> {
    const rows = await driver.query<{ kind: string | null; amount_minor: number }>(
      "SELECT kind, amount_minor FROM payments WHERE document_id = ?;",
      [documentId],
    );
    return netPaidMinor(rows);
  }
}
