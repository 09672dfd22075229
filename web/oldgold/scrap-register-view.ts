// What the scrap register shows and exports of its rows: the seller, the police hold on the
// shop's own calendar, the summary cards and the CSV file.

import { QUOTED_CSV, writeCsv } from "../engine/csv";
import { businessDateOf } from "../engine/dates";
import type { ScrapEntry, SellerSnapshot } from "../data/scrap-register-repository";
import { fromMinor } from "../engine/money";

export type ScrapSourceFilter = "all" | "trade_in" | "purchase";

export const SOURCE_FILTERS: readonly { value: ScrapSourceFilter; label: string }[] = [
  { value: "all", label: "All Sources" },
  { value: "trade_in", label: "Trade-In (From Invoices)" },
  { value: "purchase", label: "Direct Scrap Purchase" },
];

/** How many of the newest matching rows the register loads. */
export const REGISTER_LIMIT = 100;

/** The opened seller snapshot; a text that is not a JSON record gives an empty seller. */
export function sellerOf(entry: Pick<ScrapEntry, "seller_snapshot">): SellerSnapshot {
  if (!entry.seller_snapshot) return {};
  try {
    const parsed: unknown = JSON.parse(entry.seller_snapshot);
    return parsed !== null && typeof parsed === "object" ? (parsed as SellerSnapshot) : {};
  } catch {
    return {};
  }
}

export type HoldState =
  { kind: "none" } | { kind: "held"; until: string } | { kind: "cleared"; until: string };

/**
 * A police hold lasts through its last day on the shop's calendar: compared with the local
 * business day, so an evening sale abroad does not see the hold end a day early.
 */
export function holdState(holdUntil: string | null | undefined, today: string): HoldState {
  if (!holdUntil) return { kind: "none" };
  return holdUntil >= today ? { kind: "held", until: holdUntil } : { kind: "cleared", until: holdUntil };
}

export interface RegisterSummary {
  totalEntries: number;
  netGrams: number;
  valuationMinor: number;
  activeHolds: number;
}

/** The cards: the count of every matching row, the rest over the loaded rows. */
export function registerSummary(
  rows: readonly ScrapEntry[],
  totalMatching: number,
  today: string,
): RegisterSummary {
  return {
    totalEntries: totalMatching,
    netGrams: rows.reduce((sum, row) => sum + (row.net_grams ?? 0), 0),
    valuationMinor: rows.reduce((sum, row) => sum + (row.valuation_minor ?? 0), 0),
    activeHolds: rows.filter((row) => holdState(row.hold_until, today).kind === "held").length,
  };
}

export function gramsText(grams: number | null | undefined): string {
  if (grams === null || grams === undefined) return "—";
  return `${grams.toFixed(3)} g`;
}

export const sourceLabel = (source: string): string =>
  source === "trade_in" ? "Trade-In" : "Scrap Purchase";

/** A weight or rate as its shortest decimal; empty for 0 or none. */
function plainNumber(value: number | null | undefined): string {
  return value ? String(value) : "";
}

const CSV_HEADER = (currency: string) => [
  "Date",
  "Customer/Seller",
  "Phone",
  "Description",
  "Metal",
  "Purity",
  "Gross (g)",
  "Net (g)",
  "Rate/g",
  `Valuation (${currency})`,
  "Test Method",
  "Hold Until",
  "Source",
  "Doc ID",
];

/**
 * The loaded rows as CSV: every cell quoted, lines ended by a line feed alone, none after the
 * last. The seller's ID never leaves the sealed snapshot, so no column carries it.
 */
export function scrapRegisterCsv(rows: readonly ScrapEntry[], currency: string): string {
  const lines = rows.map((row) => {
    const seller = sellerOf(row);
    return [
      businessDateOf(row.created_at),
      seller.name || "Walk-in Seller",
      seller.phone || "",
      row.description,
      row.metal_type ?? "",
      row.purity ?? "",
      plainNumber(row.gross_grams),
      plainNumber(row.net_grams),
      plainNumber(row.rate_per_gram),
      fromMinor(row.valuation_minor ?? 0).toFixed(2),
      row.test_method ?? "",
      row.hold_until || "None",
      row.source === "trade_in" ? "Invoice Trade-In" : "Direct Scrap Purchase",
      row.document_id ?? "",
    ];
  });
  return writeCsv([CSV_HEADER(currency), ...lines], QUOTED_CSV);
}

export const scrapRegisterFileName = (today: string): string => `scrap_register_${today}.csv`;
