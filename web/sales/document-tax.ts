// How a document made from another (a credit note, a duplicate, a quotation converted) is taxed:
// exactly as its source was, under the source's pack (its rounding and its split), the source's
// supply type, price mode and stored tax profile, and in the source's currency.

import { computeTotals, type DocumentTotals } from "../engine/totals";
import { getPack } from "../engine/packs";
import type { PricedLine } from "../engine/pricing";
import { buildTaxInput } from "../engine/tax-input";
import type { SalesDocument } from "../model/sales-document";

/** Totals of `lines` taxed like `source`, with an invoice discount and no trade-in. */
export function totalsLike(
  source: SalesDocument,
  lines: readonly PricedLine[],
  invoiceDiscount: number,
): DocumentTotals {
  const pack = getPack(source.businessSnapshot?.packCode);
  const taxInput = buildTaxInput(pack, source.gstMeta?.supplyType, {
    priceMode: source.priceMode,
    taxProfile: source.businessSnapshot?.taxProfile,
    // A source rounded to the cash step is followed, so a full credit equals its invoice.
    payableRounding: Boolean(source.engineResult?.roundOff),
  });
  return computeTotals({
    ...taxInput,
    lines,
    currency: source.currency || pack.currency,
    invoiceDiscount,
    tradeInCredit: 0,
  });
}
