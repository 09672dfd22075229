// A finished job turned into the invoice that bills it. The invoice is built by the studio's own
// builder from the shop's profile (its tax profile, seller snapshot, GST details, totals), so it
// is taxed and printed as a bill made at the counter. The three kinds differ only in their lines
// and notes. Nothing else of the job (photos, brief, plan, pipeline) goes onto the invoice.
//
// A job's price is what the customer agreed to pay in all, and its deposits and instalments were
// taken against it, so the invoice takes the tax out of that price rather than adding it on top:
// the bill comes to the job's price and what was paid settles it.

import { businessDate } from "../engine/dates";
import { type LineInput, type PricedLine, priceLine } from "../engine/pricing";
import type { BoutiqueProfile } from "../model/boutique-profile";
import { type SalesDocument, makeDocumentId } from "../model/sales-document";
import { currencyOrDefault } from "../engine/money";
import { buildStudioDocument } from "../studio/build-studio-document";
import { type DraftCustomer, createInvoiceDraft, emptyCustomer } from "../studio/invoice-draft";
import { shopStateCode } from "../studio/studio-totals";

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

function buyerOf(job: SalesDocument): DraftCustomer {
  const snapshot = job.customerSnapshot;
  return {
    ...emptyCustomer(),
    ...(job.customerId ? { id: job.customerId } : {}),
    name: snapshot?.name ?? "",
    phone: snapshot?.phone ?? "",
    ...(snapshot?.email ? { email: snapshot.email } : {}),
    address: snapshot?.address ?? "",
    taxId: snapshot?.taxId ?? "",
  };
}

function invoiceDraft(
  job: SalesDocument,
  lines: PricedLine[],
  invoiceDiscount: number,
  notes: string,
  now: string,
  profile: BoutiqueProfile,
): SalesDocument {
  const nowMs = Date.parse(now);
  // Sold at the counter: the place of supply is the shop's own state.
  const placeOfSupply = shopStateCode(profile);
  const draft = createInvoiceDraft(
    {
      draftId: makeDocumentId("copy", nowMs),
      customer: buyerOf(job),
      customerState: placeOfSupply,
      issueDate: businessDate(new Date(nowMs)),
      notes,
      items: lines.map((line, index) => ({ ...line, id: `line_${nowMs}_${index}` })),
      invoiceDiscount,
    },
    new Date(nowMs),
  );
  const invoice = buildStudioDocument(draft, {
    profile: { ...profile, currency: profile.currency || job.currency, priceMode: "inclusive" },
    quoteMode: false,
    gst: { placeOfSupply },
    now,
  });
  return { ...invoice, relatedId: job.id, createdBy: "owner", createdAt: now };
}

export function orderToInvoiceDraft(
  order: SalesDocument,
  profile: BoutiqueProfile,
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
  return invoiceDraft(order, lines, 0, `Custom Commission: Order ${numberOf(order)}`, now, profile);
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
  profile: BoutiqueProfile,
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
  return invoiceDraft(ticket, [line], 0, `Repair Service: Ticket ${numberOf(ticket)}`, now, profile);
}

export function layawayToInvoiceDraft(
  agreement: SalesDocument,
  profile: BoutiqueProfile,
  now: string = new Date().toISOString(),
): SalesDocument {
  const lines = (agreement.lines ?? []).map((line) => ({ ...line, rateOverridden: true }));
  return invoiceDraft(
    agreement,
    lines,
    agreement.invoiceDiscount ?? 0,
    `Fulfilled Layaway Plan: ${numberOf(agreement)}`,
    now,
    profile,
  );
}
