// The reports over metal and pieces: the stock on hand as of today, and the old gold and scrap
// bought in a period.

import { businessDateOf, businessDayBounds } from "../engine/dates";
import type { DbDriver } from "../data/driver";
import { ReportRepository, type ReportStockRow } from "../data/report-repository";
import { isAllowed, requirePermission } from "../model/permissions";
import { decryptField } from "../vault/field-crypto";
import { daysBetween } from "./money-reports";
import { type DateRange, toLocalIsoDate } from "./periods";
import { groupInto, parseObject, roundGrams, stored } from "./stored-rows";

interface StockFigures {
  itemsCount: number;
  totalGrossGrams: number;
  totalNetGrams: number;
  totalCostMinor: number | null;
  totalRetailValueMinor: number;
}

export interface StockValuationReport {
  asOfDate: string;
  canViewCost: boolean;
  totals: StockFigures;
  byCategory: (StockFigures & { category: string })[];
  byAgeing: {
    bucket: StockAgeBucket;
    itemsCount: number;
    totalCostMinor: number | null;
    totalRetailValueMinor: number;
  }[];
}

export type StockAgeBucket = "0-90" | "91-180" | "181-365" | "365+";
const AGE_BUCKETS: readonly StockAgeBucket[] = ["0-90", "91-180", "181-365", "365+"];

interface ScrapFigures {
  count: number;
  totalGrossGrams: number;
  totalNetGrams: number;
  totalValuationMinor: number;
}

export interface ScrapRegisterReport {
  range: DateRange;
  totals: ScrapFigures;
  byMetal: (ScrapFigures & { metalType: string })[];
  items: {
    id: string;
    date: string;
    customerName: string;
    phone: string;
    metalType: string | null;
    purity: string | null;
    grossGrams: number;
    stoneDeductionGrams: number;
    netGrams: number;
    ratePerGramMinor: number;
    valuationMinor: number;
    payoutMethod: string;
    status: string;
    notes: string | null;
  }[];
}

export function stockAgeBucket(days: number): StockAgeBucket {
  if (days <= 90) return "0-90";
  if (days <= 180) return "91-180";
  if (days <= 365) return "181-365";
  return "365+";
}

/** The local day a piece came into stock: its acquisition date, else the day it was entered. */
export function acquiredDay(piece: { acquired_on: string | null; created_at: string }): string {
  return piece.acquired_on ? piece.acquired_on.slice(0, 10) : businessDateOf(piece.created_at);
}

function hideCost<T extends { totalCostMinor: number | null }>(figures: T, canViewCost: boolean): T {
  return canViewCost ? figures : { ...figures, totalCostMinor: null };
}

export async function getStockValuation(
  driver: DbDriver,
  now: Date = new Date(),
): Promise<StockValuationReport> {
  requirePermission("viewReports");
  const pieces = await new ReportRepository(driver).inStockPieces();
  return valueStock(pieces, toLocalIsoDate(now), isAllowed("viewCost"));
}

/** The pieces in stock summed by category and by age on `asOfDate`; cost stays null unless `canViewCost`. */
export function valueStock(
  pieces: readonly ReportStockRow[],
  asOfDate: string,
  canViewCost: boolean,
): StockValuationReport {
  const empty = (): StockFigures & { totalCostMinor: number } => ({
    itemsCount: 0,
    totalGrossGrams: 0,
    totalNetGrams: 0,
    totalCostMinor: 0,
    totalRetailValueMinor: 0,
  });
  const totals = empty();
  const categories = new Map<string, ReturnType<typeof empty> & { category: string }>();
  const ageing = new Map(
    AGE_BUCKETS.map((bucket) => [
      bucket,
      { bucket, itemsCount: 0, totalCostMinor: 0, totalRetailValueMinor: 0 },
    ]),
  );
  for (const piece of pieces) {
    const cost = stored(piece.cost_minor);
    const retail = stored(piece.fixed_price_minor) || cost;
    const category = piece.category || "General";
    for (const group of [totals, groupInto(categories, category, () => ({ category, ...empty() }))]) {
      group.itemsCount += 1;
      group.totalGrossGrams += stored(piece.gross_grams);
      group.totalNetGrams += stored(piece.net_grams);
      group.totalCostMinor += cost;
      group.totalRetailValueMinor += retail;
    }
    const age = Math.max(0, daysBetween(acquiredDay(piece), asOfDate) || 0);
    const bucket = ageing.get(stockAgeBucket(age))!;
    bucket.itemsCount += 1;
    bucket.totalCostMinor += cost;
    bucket.totalRetailValueMinor += retail;
  }
  const rounded = <T extends StockFigures>(figures: T): T =>
    hideCost(
      {
        ...figures,
        totalGrossGrams: roundGrams(figures.totalGrossGrams),
        totalNetGrams: roundGrams(figures.totalNetGrams),
      },
      canViewCost,
    );
  return {
    asOfDate,
    canViewCost,
    totals: rounded(totals),
    byCategory: [...categories.values()]
      .sort((a, b) => b.totalRetailValueMinor - a.totalRetailValueMinor)
      .map(rounded),
    byAgeing: [...ageing.values()].map((bucket) => hideCost(bucket, canViewCost)),
  };
}

/** The period's first and last instants, so rows stamped in UTC fall on the shop's own days. */
export function rangeBounds(range: DateRange): { start: string; end: string } {
  return { start: businessDayBounds(range.from).start, end: businessDayBounds(range.to).end };
}

async function sellerOf(snapshot: string | null): Promise<{ name: string; phone: string }> {
  let opened: string | null = null;
  try {
    opened = await decryptField(snapshot);
  } catch {
    opened = null;
  }
  const seller = parseObject(opened) ?? {};
  return {
    name: typeof seller.name === "string" && seller.name !== "" ? seller.name : "Customer",
    phone: typeof seller.phone === "string" ? seller.phone : "",
  };
}

export async function getScrapRegisterReport(
  driver: DbDriver,
  range: DateRange,
): Promise<ScrapRegisterReport> {
  requirePermission("viewReports");
  const rows = await new ReportRepository(driver).scrapEntries(rangeBounds(range));
  const empty = (): ScrapFigures => ({
    count: 0,
    totalGrossGrams: 0,
    totalNetGrams: 0,
    totalValuationMinor: 0,
  });
  const totals = empty();
  const metals = new Map<string, ScrapFigures & { metalType: string }>();
  const items: ScrapRegisterReport["items"] = [];
  for (const row of rows) {
    const gross = stored(row.gross_grams);
    const net = stored(row.net_grams);
    const valuation = stored(row.valuation_minor);
    const metalType = row.metal_type || "Gold";
    for (const group of [totals, groupInto(metals, metalType, () => ({ metalType, ...empty() }))]) {
      group.count += 1;
      group.totalGrossGrams += gross;
      group.totalNetGrams += net;
      group.totalValuationMinor += valuation;
    }
    const seller = await sellerOf(row.seller_snapshot);
    items.push({
      id: row.id,
      date: businessDateOf(row.created_at),
      customerName: seller.name,
      phone: seller.phone,
      metalType: row.metal_type,
      purity: row.purity,
      grossGrams: gross,
      stoneDeductionGrams: roundGrams(Math.max(0, gross - net)),
      netGrams: net,
      ratePerGramMinor: Math.round(stored(row.rate_per_gram) * 100),
      valuationMinor: valuation,
      payoutMethod: "cash",
      status: row.source || "received",
      notes: row.description || null,
    });
  }
  const rounded = <T extends ScrapFigures>(figures: T): T => ({
    ...figures,
    totalGrossGrams: roundGrams(figures.totalGrossGrams),
    totalNetGrams: roundGrams(figures.totalNetGrams),
  });
  return {
    range,
    totals: rounded(totals),
    byMetal: [...metals.values()].sort((a, b) => b.totalValuationMinor - a.totalValuationMinor).map(rounded),
    items,
  };
}
