// A finished job turned into the invoice that bills it. The three kinds share one skeleton (the
// buyer, currency and seller of the job, a link back to it) and differ in their lines and notes.
// Nothing else of the job (photos, brief, plan, pipeline) goes onto the invoice.

import { businessDate } from "../engine/dates";
import { type LineInput, type PricedLine, priceLine } from "../engine/pricing";
import { computeTotals } from "../engine/totals";
import { type SalesDocument, makeDocumentId } from "../model/sales-document";
import { currencyOrDefault } from "../engine/money";

/** The fixed-price line every workshop job is billed with, before its own values. */
export const FIXED_WORKSHOP_LINE: LineInput = {
  category: "Bespoke",
  metalType: "gold",
  purity: "18K",
  hsCode: "7113.19",
  qty: 1,
  grossGrams: 0,
  stoneDeductionGrams: 0,
  displayUnit: "g",
  ratePerGram: 0,
  rateOverridden: true,
  makingMethod: "flat",
  makingRate: 0,
  pricingMode: "fixed",
  stones: [],
};

const numberOf = (job: SalesDocument) => job.number || job.id;

function invoiceDraft(
  job: SalesDocument,
  lines: PricedLine[],
  invoiceDiscount: number,
  notes: string,
  now: string,
): SalesDocument {
  const nowMs = Date.parse(now);
  const numbered = lines.map((line, index) => ({ ...line, id: `line_${nowMs}_${index}` }));
  const engineResult = computeTotals({
    lines: numbered,
    currency: job.currency,
    priceMode: job.priceMode,
    invoiceDiscount,
    tradeInCredit: 0,
    taxProfile: job.businessSnapshot?.taxProfile ?? null,
  });
  const draft: SalesDocument = {
    id: makeDocumentId("copy", nowMs),
    docType: "invoice",
    status: "draft",
    number: null,
    seriesId: "INVOICE",
    issueDate: businessDate(new Date(nowMs)),
    currency: job.currency,
    priceMode: job.priceMode,
    lines: numbered,
    tradeIns: [],
    invoiceDiscount,
    engineResult,
    notes,
    relatedId: job.id,
    createdBy: "owner",
    createdAt: now,
    updatedAt: now,
  };
  if (job.customerId) draft.customerId = job.customerId;
  if (job.customerSnapshot) draft.customerSnapshot = { ...job.customerSnapshot };
  if (job.businessSnapshot) draft.businessSnapshot = { ...job.businessSnapshot };
  return draft;
}

export function orderToInvoiceDraft(
  order: SalesDocument,
  now: string = new Date().toISOString(),
): SalesDocument {
  const currency = currencyOrDefault(order.currency);
  const lines =
    order.lines?.length > 0
      ? order.lines.map((line) => ({ ...line }))
      : [
          priceLine(
            {
              ...FIXED_WORKSHOP_LINE,
              name: order.itemDescription || order.orderBrief || "Bespoke Custom Jewellery Piece",
              metalType: order.orderSpecs?.metal?.toLowerCase() || "gold",
              purity: order.orderSpecs?.purity || "18K",
              fixedPrice: order.engineResult?.amountPayable ?? 0,
            },
            { currency },
          ),
        ];
  return invoiceDraft(order, lines, 0, `Custom Commission: Order ${numberOf(order)}`, now);
}

/** The work of a repair as its ticket and invoice show it: "Resize, Other (re-tip claws)". */
export function repairWorkText(
  ticket: Pick<SalesDocument, "workRequested" | "otherWorkText">,
): string | null {
  const work = ticket.workRequested ?? [];
  if (work.length === 0) return null;
  return ticket.otherWorkText ? `${work.join(", ")} (${ticket.otherWorkText})` : work.join(", ");
}

export function repairToInvoiceDraft(
  ticket: SalesDocument,
  finalCost: number,
  now: string = new Date().toISOString(),
): SalesDocument {
  const item = ticket.itemDescription || "Jewellery piece";
  const work = repairWorkText(ticket) ?? "Jewellery Repair & Restoration Service";
  const line = priceLine(
    {
      ...FIXED_WORKSHOP_LINE,
      name: `Repair: ${item} - ${work}`,
      fixedPrice: Math.max(0, Number.isFinite(finalCost) ? finalCost : 0),
    },
    { currency: currencyOrDefault(ticket.currency) },
  );
  return invoiceDraft(ticket, [line], 0, `Repair Service: Ticket ${numberOf(ticket)}`, now);
}

export function layawayToInvoiceDraft(
  agreement: SalesDocument,
  now: string = new Date().toISOString(),
): SalesDocument {
  const lines = (agreement.lines ?? []).map((line) => ({ ...line, rateOverridden: true }));
  return invoiceDraft(
    agreement,
    lines,
    agreement.invoiceDiscount ?? 0,
    `Fulfilled Layaway Plan: ${numberOf(agreement)}`,
    now,
  );
}
