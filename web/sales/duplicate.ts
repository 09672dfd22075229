// A new invoice draft copied from any document (an invoice, a voided one, a quotation): its lines
// with new ids, its buyer and seller, taxed as the source was. Nothing of its number, payments,
// void, GST details, titles, pipeline or extras comes along. Not stored: the studio's autosave
// stores it.

import { businessDate, timestamp } from "../engine/dates";
import type { PricedLine } from "../engine/pricing";
import { type SalesDocument, makeDocumentId } from "../model/sales-document";
import { totalsLike } from "./document-tax";

export function duplicateAsDraft(
  document: SalesDocument,
  options: { now?: string | Date; createdBy?: string } = {},
): SalesDocument {
  const nowDate = options.now === undefined ? new Date() : new Date(options.now);
  const now = timestamp(nowDate);
  const lines = document.lines.map((line) => ({
    ...line,
    id: makeDocumentId("copyLine", nowDate.getTime()),
  }));
  const draft: SalesDocument = {
    id: makeDocumentId("copy", nowDate.getTime()),
    docType: "invoice",
    status: "draft",
    number: null,
    seriesId: "INVOICE",
    issueDate: businessDate(nowDate),
    currency: document.currency,
    priceMode: document.priceMode,
    lines,
    tradeIns: [],
    invoiceDiscount: 0,
    engineResult: totalsLike(document, lines as PricedLine[], 0),
    createdBy: options.createdBy ?? "owner",
    createdAt: now,
    updatedAt: now,
    reprintedCount: 0,
  };
  if (document.customerId) draft.customerId = document.customerId;
  if (document.customerSnapshot) draft.customerSnapshot = structuredClone(document.customerSnapshot);
  if (document.businessSnapshot) draft.businessSnapshot = structuredClone(document.businessSnapshot);
  return draft;
}
