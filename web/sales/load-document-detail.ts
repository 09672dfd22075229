// What the ledger's detail panel shows of one document, read together: the row, the stored
// record, its payments and its newest audit entries, and the shop's rates for a conversion.

import { AuditRepository, type AuditEntry } from "../data/audit-repository";
import { DocumentRepository, type DocumentRecord } from "../data/document-repository";
import type { DbDriver } from "../data/driver";
import { netPaidMinor, type Payment, PaymentRepository } from "../data/payment-repository";
import { SettingsRepository } from "../data/settings-repository";
import { UserRepository } from "../data/user-repository";
import type { MetalRates } from "../model/metal-rates";
import type { SalesDocument } from "../model/sales-document";
import type { StaffUser } from "../model/staff-user";
import { isDraftRow, isVoidRow } from "./ledger-rules";

export interface DocumentDetail {
  row: DocumentRecord;
  record: SalesDocument | null;
  payments: Payment[];
  audit: AuditEntry[];
  /** Every staff account, former ones included, so the audit entries read as names. */
  staff: StaffUser[];
  rates: MetalRates | null;
  customerName: string;
  netPaidMinor: number;
  isDraft: boolean;
  isVoid: boolean;
  isQuotation: boolean;
}

function snapshotName(text: string | null): string | null {
  if (!text) return null;
  try {
    const snapshot = JSON.parse(text) as { name?: unknown };
    return typeof snapshot?.name === "string" && snapshot.name.trim() ? snapshot.name : null;
  } catch {
    return null;
  }
}

export async function loadDocumentDetail(id: string, driver?: DbDriver): Promise<DocumentDetail> {
  const documents = new DocumentRepository(driver);
  const [rates, record, payments, audit, staff] = await Promise.all([
    new SettingsRepository(driver).get<MetalRates>("metal_rates").catch(() => null),
    documents.getInvoiceDoc(id),
    new PaymentRepository(driver).listByDocument(id),
    new AuditRepository(driver).list({ entityId: id, limit: 20 }),
    new UserRepository(driver).list(true).catch(() => []),
  ]);
  const row = await documents.getById(id);
  if (!row) throw new Error(`Document not found: ${id}`);
  return {
    row,
    record,
    payments,
    audit: audit.items,
    staff,
    rates: rates && typeof rates === "object" && "rates" in rates ? rates : null,
    customerName: snapshotName(row.customer_snapshot) ?? "Walk-in Client",
    netPaidMinor: netPaidMinor(payments),
    isDraft: isDraftRow(row),
    isVoid: isVoidRow(row),
    isQuotation: record?.docType === "quote" || row.type === "QUOTE",
  };
}
