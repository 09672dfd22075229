// The statements of one issue, in the order they run: the number, the locked document row, the
// settlement rows with their log entries, the issue's log entry, the stock moves, and the
// register rows of old gold taken in exchange.

import { auditEntryStatement } from "../data/audit-repository";
import { type IssuedRowValues, issuedRowStatement } from "../data/document-lifecycle-repository";
import { recordColumnValues } from "../data/document-repository";
import type { StatementInput } from "../data/driver";
import { paymentRowStatement } from "../data/payment-repository";
import { randomBase36 } from "../model/record-ids";
import { scrapEntryStatement } from "../data/scrap-register-repository";
import type { SalesDocument } from "../model/sales-document";
import type { IssueSettlement, PaymentAtIssue } from "./issue-settlement";
import type { IdBatch } from "./statement-ids";

/** The trade-in's settlement row goes under this method. */
export const TRADE_IN_METHOD = "trade_in";

export interface IssuePlan {
  issued: SalesDocument;
  rowType: string;
  customerId: string | null;
  settlement: IssueSettlement;
  payment: PaymentAtIssue | undefined;
  paymentDate: string;
  seriesUpdate: StatementInput;
  /** The receipt number the money taken at issue shares, with its series update. */
  receipt?: { number: string; updateStatement: StatementInput };
  stockStatements: readonly StatementInput[];
  /** Old gold goes into the register; quotations buy nothing. */
  registersTradeIns: boolean;
  userId: string;
  now: string;
  ids: IdBatch;
}

function documentRow(plan: IssuePlan): StatementInput {
  const { issued, settlement, now } = plan;
  const values: IssuedRowValues = {
    ...recordColumnValues(issued),
    id: issued.id,
    number: issued.number,
    series_id: issued.seriesId,
    type: plan.rowType,
    date: issued.issueDate,
    customer_id: plan.customerId,
    total_minor: settlement.totalMinor,
    paid_minor: settlement.paidMinor,
    balance_due_minor: settlement.balanceMinor,
    status: settlement.status,
    pipeline_status: issued.pipelineStatus ?? null,
    is_locked: 1,
    locked_at: now,
    issued_at: now,
    void_reason: null,
    voided_at: null,
    document_extras: JSON.stringify(issued.documentExtras ?? {}),
    is_demo: 0,
    created_at: issued.createdAt,
    updated_at: now,
  };
  return issuedRowStatement(values);
}

function settlementRows(
  plan: IssuePlan,
  row: { amountMinor: number; method: string; reference: string | null; notes: string | null },
  payload: Record<string, unknown>,
): StatementInput[] {
  const id = plan.ids.next("pay_", 5);
  return [
    paymentRowStatement({
      id,
      document_id: plan.issued.id,
      date: plan.paymentDate,
      amount_minor: row.amountMinor,
      method: row.method,
      reference: row.reference,
      notes: row.notes,
      is_demo: 0,
      created_at: plan.now,
      kind: "payment",
      receipt_number: plan.receipt?.number ?? null,
      cash_alert: 0,
      cash_alert_at: null,
      applied_to_document_id: null,
    }),
    auditEntryStatement(
      {
        entityType: "payment",
        entityId: id,
        action: "payment.added",
        payload: {
          amountMinor: row.amountMinor,
          method: row.method,
          atIssue: true,
          receiptNumber: plan.receipt?.number ?? null,
          ...payload,
        },
        userId: plan.userId,
      },
      { at: plan.now },
    ),
  ];
}

function tradeInDescription(issued: SalesDocument): string {
  return issued.tradeIns.map((entry) => entry.description).join(", ");
}

function issueAudit(plan: IssuePlan): StatementInput {
  const { issued, settlement } = plan;
  return auditEntryStatement(
    {
      entityType: "document",
      entityId: issued.id,
      action: "invoice.issued",
      payload: {
        number: issued.number,
        docType: issued.docType,
        totalMinor: settlement.totalMinor,
        paidMinor: settlement.paidMinor,
        balanceDueMinor: settlement.balanceMinor,
        ...(settlement.tradeInMinor > 0 ? { tradeInMinor: settlement.tradeInMinor } : {}),
        ...(settlement.shopOwesMinor > 0 ? { shopOwesMinor: settlement.shopOwesMinor } : {}),
      },
      userId: plan.userId,
    },
    { at: plan.now },
  );
}

function scrapRows(plan: IssuePlan): StatementInput[] {
  const { issued } = plan;
  if (!plan.registersTradeIns) return [];
  const stamp = Date.parse(plan.now);
  const seller = issued.customerSnapshot ? JSON.stringify(issued.customerSnapshot) : null;
  return issued.tradeIns.map((entry, index) =>
    scrapEntryStatement("trade_in", entry, {
      id: `scr_${stamp}_${index}_${randomBase36(4)}`,
      documentId: issued.id,
      sellerCustomerId: plan.customerId,
      seller,
      holdUntil: null,
      createdAt: plan.now,
    }),
  );
}

/** Whether the issue takes money (a payment or old gold), which then needs a receipt number. */
export function takesMoneyAtIssue(settlement: IssueSettlement, payment: PaymentAtIssue | undefined): boolean {
  return (settlement.cashMinor !== null && payment !== undefined) || settlement.tradeInMinor > 0;
}

/** Every statement of the issue, in order. */
export function issueStatements(plan: IssuePlan): StatementInput[] {
  const { settlement, payment } = plan;
  const statements: StatementInput[] = [plan.seriesUpdate, documentRow(plan)];
  if (plan.receipt) statements.push(plan.receipt.updateStatement);
  if (settlement.cashMinor !== null && payment) {
    statements.push(
      ...settlementRows(
        plan,
        {
          amountMinor: settlement.cashMinor,
          method: payment.method,
          reference: payment.reference || null,
          notes: payment.notes || null,
        },
        {},
      ),
    );
  }
  if (settlement.tradeInMinor > 0) {
    statements.push(
      ...settlementRows(
        plan,
        {
          amountMinor: settlement.tradeInMinor,
          method: TRADE_IN_METHOD,
          reference: null,
          notes: `Old gold taken in exchange: ${tradeInDescription(plan.issued)}`,
        },
        { tradeIn: true },
      ),
    );
  }
  statements.push(issueAudit(plan), ...plan.stockStatements, ...scrapRows(plan));
  return statements;
}
