// Sales documents for tests: lines priced and totalled by the engine exactly as the studio does.

import { computeTotals } from "../engine/totals";
import { getPack } from "../engine/packs";
import { type LineInput, priceLine } from "../engine/pricing";
import { buildTaxInput, buildTaxProfile } from "../engine/tax-input";
import type { GstMeta, SalesDocument, TradeInEntry } from "../model/sales-document";
import { readTradeIn } from "../model/sales-document";

export interface DraftSpec {
  id?: string;
  docType?: string;
  packCode?: "IN" | "US" | "GB";
  supplyType?: "intra" | "inter";
  lines: LineInput[];
  invoiceDiscount?: number;
  tradeIns?: TradeInEntry[];
  issueDate?: string;
  customerId?: string;
  customerName?: string;
  extra?: Partial<SalesDocument>;
}

/** A fixed-price line: `price` per piece, `qty` pieces. */
export function fixedLine(id: string, price: number, extra: Partial<LineInput> = {}): LineInput {
  return { id, name: `Piece ${id}`, pricingMode: "fixed", fixedPrice: price, qty: 1, ...extra };
}

/** A draft priced under its pack as the studio prices it. */
export function pricedDraft(spec: DraftSpec): SalesDocument {
  const pack = getPack(spec.packCode ?? "IN");
  const currency = pack.currency;
  const lines = spec.lines.map((line) => priceLine(line, { currency }));
  const tradeIns = spec.tradeIns ?? [];
  const taxInput = buildTaxInput(pack, spec.supplyType ?? "intra");
  const engineResult = computeTotals({
    ...taxInput,
    lines,
    currency,
    invoiceDiscount: spec.invoiceDiscount ?? 0,
    tradeInCredit: tradeIns.reduce((sum, entry) => sum + readTradeIn(entry).valuation, 0),
  });
  const gstMeta: GstMeta | undefined =
    pack.code === "IN" ? { invoiceKind: "B2C", supplyType: spec.supplyType ?? "intra" } : undefined;
  return {
    id: spec.id ?? "draft_1",
    docType: spec.docType ?? "invoice",
    status: "draft",
    number: null,
    issueDate: spec.issueDate ?? "2026-05-05",
    currency,
    priceMode: taxInput.priceMode,
    lines,
    tradeIns,
    invoiceDiscount: spec.invoiceDiscount ?? 0,
    engineResult,
    ...(spec.customerId ? { customerId: spec.customerId } : {}),
    customerSnapshot: { name: spec.customerName ?? "Asha Rao", phone: "9800000001" },
    businessSnapshot: {
      name: "Orvelline Jewels",
      packCode: pack.code,
      taxProfile: buildTaxProfile(pack),
      currency,
    },
    ...(gstMeta ? { gstMeta } : {}),
    createdAt: "2026-05-05T09:00:00.000Z",
    updatedAt: "2026-05-05T09:00:00.000Z",
    ...spec.extra,
  };
}
