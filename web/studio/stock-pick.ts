// A stock piece put on the bill: its line priced at today's board rate (or its fixed price), how
// the picker lists it, and what a scanned tag's lookup tells the assistant.

import { formatMoney } from "../engine/money";
import { type Certificate, type PricedLine, priceLine } from "../engine/pricing";
import type { StockItem } from "../data/stock-repository";
import type { MetalRates } from "../model/metal-rates";
import { codeLabel } from "../model/code-labels";

function parsedJson(text: string | null): unknown {
  if (!text) return undefined;
  try {
    return JSON.parse(text);
  } catch {
    return undefined;
  }
}

function boardRate(rates: MetalRates | null | undefined, purity: string | null): number {
  const rate = purity ? (rates?.rates as Record<string, unknown> | undefined)?.[purity] : undefined;
  return typeof rate === "number" && Number.isFinite(rate) ? rate : 0;
}

/** Hundredths as stored, or undefined when unset or zero. */
function major(minor: number | null): number | undefined {
  return typeof minor === "number" && Number.isFinite(minor) && minor !== 0 ? minor / 100 : undefined;
}

/** The piece as a priced line of one; an unreadable stone list or certificate is left out. */
export function stockLineOf(
  item: StockItem,
  rates: MetalRates | null | undefined,
  currency: string,
): PricedLine {
  const stones = parsedJson(item.stones);
  const certificate = parsedJson(item.certificate);
  return priceLine(
    {
      stockItemId: item.id,
      name: item.name,
      category: item.category ?? undefined,
      purity: item.purity ?? undefined,
      metalType: item.metal_type ?? undefined,
      grossGrams: item.gross_grams ?? 0,
      stoneDeductionGrams: item.stone_deduction_grams ?? 0,
      displayUnit: item.display_unit || "g",
      ratePerGram: boardRate(rates, item.purity),
      makingMethod: item.making_method || "flat",
      makingRate: item.making_rate ?? 0,
      wastagePercent: item.wastage_percent ?? 0,
      stones: Array.isArray(stones) ? stones : [],
      certificate:
        certificate !== null && typeof certificate === "object" && !Array.isArray(certificate)
          ? (certificate as Certificate)
          : undefined,
      hallmarkId: item.hallmark_id || undefined,
      hsCode: item.hs_code || "7113.19",
      pricingMode: item.pricing_mode === "fixed" ? "fixed" : "formula",
      fixedPrice: major(item.fixed_price_minor),
      purchaseCost: major(item.cost_minor),
      qty: 1,
    },
    { currency },
  );
}

/** The status in words, with its reference when it has one ("On Memo (Asha Rao)"). */
export function stockStatusText(item: Pick<StockItem, "status" | "status_ref">): string {
  if (item.status === "in_stock") return "In Stock";
  const status = codeLabel("stockStatus", item.status);
  return item.status_ref ? `${status} (${item.status_ref})` : status;
}

/** The price a row shows: the fixed price, else "~" and an estimate from the board rate. */
export function stockPriceText(
  item: StockItem,
  rates: MetalRates | null | undefined,
  currency: string,
): string {
  const fixed = major(item.fixed_price_minor);
  if (item.pricing_mode === "fixed" && fixed !== undefined) return formatMoney(fixed, currency);
  const estimate = (item.net_grams ?? 0) * boardRate(rates, item.purity) + (item.making_rate ?? 0);
  return `~${formatMoney(estimate, currency)}`;
}

export type ScanLookup =
  { kind: "found"; item: StockItem } | { kind: "missing" } | { kind: "failed"; message: string };

/**
 * What a scanned tag leads to: the piece to pick, or the message shown instead. A lookup that
 * failed is told apart from a tag no piece has.
 */
export function scanOutcome(
  tag: string,
  lookup: ScanLookup,
  linesOnBill: readonly Pick<PricedLine, "stockItemId">[],
): { pick: StockItem } | { message: string } {
  if (lookup.kind === "failed") return { message: `Could not look up tag ${tag}: ${lookup.message}` };
  if (lookup.kind === "missing") return { message: `No item with tag ${tag}` };
  const { item } = lookup;
  if (linesOnBill.some((line) => line.stockItemId === item.id || line.stockItemId === item.tag)) {
    return { message: `Item ${item.tag} is already on this bill` };
  }
  if (item.status !== "in_stock") {
    return { message: `Tag ${item.tag} is currently ${item.status} (${item.status_ref || "held"})` };
  }
  return { pick: item };
}
