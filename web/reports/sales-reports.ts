// The period reports over the bills themselves: the sales summary, the tax summary and the sold
// items with their margin. Revenue is the stored totals of the bills less those of the credit
// notes, so every total here is the sum of its periods and agrees with the ledger.

import type { DbDriver } from "../data/driver";
import type { ListWindow } from "../data/paging";
import { ReportRepository } from "../data/report-repository";
import { ReportLinesRepository } from "../data/report-lines-repository";
import { ASSUMED_COST_SHARE, type SoldLineRow, SoldLinesRepository } from "../data/sold-lines-repository";
import { type DailySalesSums, type InvoiceLists, ReportSumsRepository } from "../data/report-sums-repository";
import { isAllowed, requirePermission } from "../model/permissions";
import { type DateRange, type Grouping, periodKey } from "./periods";
import { categorySales, salesByTreatment, taxComponents } from "./line-sums";
import {
  type StoredLine,
  groupInto,
  percentOf,
  stored,
  storedBuyer,
  storedLineAt,
  storedLines,
} from "./stored-rows";

export interface SalesFigures {
  invoicesCount: number;
  creditNotesCount: number;
  grossSalesMinor: number;
  discountMinor: number;
  netSalesMinor: number;
  taxMinor: number;
  creditNotesMinor: number;
  totalMinor: number;
}

export interface SalesSummaryReport {
  range: DateRange;
  grouping: Grouping;
  totals: SalesFigures;
  periods: (SalesFigures & { period: string })[];
  byCategory: { category: string; itemsCount: number; totalSalesMinor: number; percentOfTotal: number }[];
  byCustomer: {
    customerName: string;
    phone: string;
    ordersCount: number;
    totalSpendMinor: number;
    balanceDueMinor: number;
  }[];
}

export interface TaxSummaryReport {
  range: DateRange;
  summary: {
    totalTaxableMinor: number;
    zeroRatedBaseMinor: number;
    exemptBaseMinor: number;
    marginSchemeBaseMinor: number;
    grossOutputTaxMinor: number;
    creditNoteTaxAdjustmentMinor: number;
    netOutputTaxMinor: number;
  };
  components: { name: string; ratePercent: number; taxableBaseMinor: number; taxAmountMinor: number }[];
  invoices: {
    id: string;
    number: string;
    date: string;
    type: string;
    customerName: string;
    customerTaxId: string;
    subtotalMinor: number;
    discountMinor: number;
    taxableAmountMinor: number;
    taxAmountMinor: number;
    totalMinor: number;
    isCreditNote: boolean;
  }[];
  /** Entries of the whole register; `invoices` holds only a window of them when one was asked for. */
  listedCount: number;
}

interface MarginFigures {
  itemsCount: number;
  totalSalesMinor: number;
  totalCostMinor: number | null;
  totalMarginMinor: number | null;
  marginPercent: number | null;
}

export interface SoldMarginReport {
  range: DateRange;
  canViewCost: boolean;
  totals: MarginFigures;
  byCategory: (MarginFigures & { category: string })[];
  items: {
    date: string;
    invoiceNumber: string;
    name: string;
    tag: string | null;
    category: string;
    metal: string | null;
    purity: string | null;
    quantity: number;
    salePriceMinor: number;
    costMinor: number | null;
    marginMinor: number | null;
    marginPercent: number | null;
  }[];
  /** Lines of the whole list; `items` holds only a window of them when one was asked for. */
  listedCount: number;
}

const TOP_CUSTOMERS = 50;

function emptyFigures(): SalesFigures {
  return {
    invoicesCount: 0,
    creditNotesCount: 0,
    grossSalesMinor: 0,
    discountMinor: 0,
    netSalesMinor: 0,
    taxMinor: 0,
    creditNotesMinor: 0,
    totalMinor: 0,
  };
}

/** One day's sums added into a period's (or the totals') figures. */
function addDay(figures: SalesFigures, day: DailySalesSums): void {
  figures.invoicesCount += day.invoices_count;
  figures.creditNotesCount += day.credit_notes_count;
  figures.grossSalesMinor += day.subtotal_minor;
  figures.discountMinor += day.discount_minor;
  figures.netSalesMinor += day.subtotal_minor - day.discount_minor;
  figures.taxMinor += day.tax_minor;
  figures.creditNotesMinor += day.credit_notes_total_minor;
  figures.totalMinor += day.invoices_total_minor - day.credit_notes_total_minor;
}

export async function getSalesSummary(
  driver: DbDriver,
  range: DateRange,
  grouping: Grouping = "day",
): Promise<SalesSummaryReport> {
  requirePermission("viewReports");
  const sums = new ReportSumsRepository(driver);
  const totals = emptyFigures();
  const periods = new Map<string, SalesFigures & { period: string }>();
  for (const day of await sums.dailySales(range)) {
    const period = periodKey(day.date, grouping);
    addDay(totals, day);
    addDay(
      groupInto(periods, period, () => ({ period, ...emptyFigures() })),
      day,
    );
  }
  const lines = new ReportLinesRepository(driver);
  const byCategory = categorySales(await lines.lineGroups(range))
    .map((group) => ({ ...group, percentOfTotal: percentOf(group.totalSalesMinor, totals.grossSalesMinor) }))
    .sort((a, b) => b.totalSalesMinor - a.totalSalesMinor);
  const byCustomer = (await sums.customerSums(range, "name:", { limit: TOP_CUSTOMERS, offset: 0 })).map(
    (customer) => {
      const buyer = storedBuyer(customer.snapshot);
      return {
        customerName: buyer.name,
        phone: buyer.phone,
        ordersCount: customer.orders_count,
        totalSpendMinor: customer.spend_minor,
        balanceDueMinor: customer.balance_due_minor,
      };
    },
  );
  return { range, grouping, totals, periods: [...periods.values()], byCategory, byCustomer };
}

const TREATMENT_BASES = {
  zero_rated: "zeroRatedBaseMinor",
  exempt: "exemptBaseMinor",
  margin: "marginSchemeBaseMinor",
} as const;

/** The tax summary; with a window, its register lists only that slice (every sum stays the period's). */
export async function getTaxSummary(
  driver: DbDriver,
  range: DateRange,
  window?: ListWindow,
): Promise<TaxSummaryReport> {
  requirePermission("viewReports");
  const sums = new ReportSumsRepository(driver);
  const summary: TaxSummaryReport["summary"] = {
    totalTaxableMinor: 0,
    zeroRatedBaseMinor: 0,
    exemptBaseMinor: 0,
    marginSchemeBaseMinor: 0,
    grossOutputTaxMinor: 0,
    creditNoteTaxAdjustmentMinor: 0,
    netOutputTaxMinor: 0,
  };
  let listedCount = 0;
  for (const day of await sums.dailySales(range)) {
    listedCount += day.invoices_count + day.credit_notes_count;
    summary.grossOutputTaxMinor += day.tax_minor;
    summary.totalTaxableMinor += day.subtotal_minor - day.discount_minor;
    summary.creditNoteTaxAdjustmentMinor += day.credit_notes_tax_minor;
  }
  const lines = new ReportLinesRepository(driver);
  const bases = salesByTreatment(await lines.lineGroups(range));
  for (const [treatment, base] of Object.entries(TREATMENT_BASES)) summary[base] += bases.get(treatment) ?? 0;
  const components = taxComponents(await lines.taxRowGroups(range));
  summary.netOutputTaxMinor = summary.grossOutputTaxMinor - summary.creditNoteTaxAdjustmentMinor;
  const invoices = (await sums.taxListing(range, window)).map((row) => {
    const subtotal = stored(row.subtotal_minor);
    const discount = stored(row.discount_minor);
    return {
      id: row.id,
      number: row.number || "DRAFT",
      date: row.date,
      type: row.type,
      customerName: row.customer_name,
      customerTaxId: row.customer_tax_id,
      subtotalMinor: subtotal,
      discountMinor: discount,
      taxableAmountMinor: subtotal - discount,
      taxAmountMinor: stored(row.tax_minor),
      totalMinor: stored(row.total_minor),
      isCreditNote: row.type === "CREDIT_NOTE",
    };
  });
  return {
    range,
    summary,
    components: components.sort((a, b) => b.taxAmountMinor - a.taxAmountMinor),
    invoices,
    listedCount,
  };
}

function marginFigures(itemsCount: number, sales: number, cost: number, canViewCost: boolean): MarginFigures {
  if (!canViewCost) {
    return {
      itemsCount,
      totalSalesMinor: sales,
      totalCostMinor: null,
      totalMarginMinor: null,
      marginPercent: null,
    };
  }
  return {
    itemsCount,
    totalSalesMinor: sales,
    totalCostMinor: cost,
    totalMarginMinor: sales - cost,
    marginPercent: percentOf(sales - cost, sales),
  };
}

/**
 * The lines sold in the period with their cost and margin. The sums are the whole period's; with
 * a window, the list holds only that slice of the lines (newest invoice first).
 */
export async function getSoldItemsMargin(
  driver: DbDriver,
  range: DateRange,
  window?: ListWindow,
): Promise<SoldMarginReport> {
  requirePermission("viewReports");
  const canViewCost = isAllowed("viewCost");
  if (!window) {
    // The whole list names every line, so each invoice's stored lines travel whole: one row per
    // invoice costs the host far less than one narrow row per line.
    const invoices = await new ReportSumsRepository(driver).invoiceLists(range, { order: "newest" });
    const pieces = await new ReportRepository(driver).pieceCosts();
    return priceSoldLines(range, invoices, pieces, canViewCost);
  }
  const sold = new SoldLinesRepository(driver);
  const lines = await sold.lines(range, window);
  const pieces = pieceLookup(await sold.piecesNamed(lines.flatMap((row) => row.stock_item_id ?? [])));
  const items = lines.map((row) => priceSoldLine(row.date, row.number, soldLineOf(row), pieces, canViewCost));
  const categories = await soldCategories(sold, range);
  const sums = { lines: 0, items: 0, sales: 0, cost: 0 };
  for (const group of categories) {
    sums.lines += group.lines;
    sums.items += group.items;
    sums.sales += group.sales;
    sums.cost += group.cost;
  }
  return {
    range,
    canViewCost,
    totals: marginFigures(sums.items, sums.sales, sums.cost, canViewCost),
    byCategory: byCategoryFigures(categories, canViewCost),
    items,
    listedCount: sums.lines,
  };
}

type SoldSums = { lines: number; items: number; sales: number; cost: number };

/**
 * The period's lines by category, with the few lines only the page can price added in. Categories
 * of equal sales come in the order the list meets them (newest line first), as the whole list
 * folds them.
 */
async function soldCategories(
  sold: SoldLinesRepository,
  range: DateRange,
): Promise<(SoldSums & { category: string })[]> {
  const sums = await sold.categorySums(range);
  const groups = new Map(
    sums.map((row) => [
      row.category,
      {
        category: row.category,
        lines: row.lines_count,
        items: row.items_count,
        sales: row.sales_minor,
        cost: row.cost_minor,
      },
    ]),
  );
  if (sums.some((row) => row.unpriced > 0)) {
    for (const line of await sold.unpricedLines(range)) {
      const group = groups.get(line.category);
      if (!group) continue;
      const sale = storedLineAt(line.items_json, line.position)?.amountMinor ?? 0;
      group.sales += sale;
      // A piece's cost is in the sums already; only the cost that follows from the sale is not.
      if (!line.has_piece) group.cost += Math.round(sale * ASSUMED_COST_SHARE);
    }
  }
  const tied = tiedCategories([...groups.values()]);
  if (tied.length === 0) return [...groups.values()];
  const newest = new Map((await sold.newestLines(range, tied)).map((row) => [row.category, row.newest]));
  const keyOf = (group: { category: string }) => newest.get(group.category) ?? "";
  return [...groups.values()].sort((a, b) => (keyOf(a) < keyOf(b) ? 1 : keyOf(a) > keyOf(b) ? -1 : 0));
}

/** The categories whose sales equal another's: only their order needs the list's own. */
function tiedCategories(groups: readonly (SoldSums & { category: string })[]): string[] {
  const counts = new Map<number, number>();
  for (const group of groups) counts.set(group.sales, (counts.get(group.sales) ?? 0) + 1);
  return groups.filter((group) => (counts.get(group.sales) ?? 0) > 1).map((group) => group.category);
}

/** A line read from the lines table as the page reads it from its invoice's stored lines. */
function soldLineOf(row: SoldLineRow): StoredLine {
  return {
    quantity: row.quantity,
    amountMinor: row.amount_minor ?? storedLineAt(row.items_json, row.position)?.amountMinor ?? 0,
    category: row.category,
    name: row.name,
    metalType: row.metal_type,
    purity: row.purity,
    taxTreatment: null,
    stockItemId: row.stock_item_id,
  };
}

type PieceLookup = Map<string, { tag: string; cost: number }>;

/** The pieces by id and, where no piece has that id, by the first piece's tag. */
function pieceLookup(
  pieceCosts: readonly { id: string; tag: string; cost_minor: number | null }[],
): PieceLookup {
  const pieces: PieceLookup = new Map();
  for (const piece of pieceCosts) {
    const entry = { tag: piece.tag, cost: stored(piece.cost_minor) };
    pieces.set(piece.id, entry);
    if (!pieces.has(piece.tag)) pieces.set(piece.tag, entry);
  }
  return pieces;
}

/** A sold line's cost: its piece's cost for each one sold, else an assumed share of the sale. */
function lineCost(line: StoredLine, pieces: PieceLookup): number {
  const piece = line.stockItemId ? pieces.get(line.stockItemId) : undefined;
  return piece ? piece.cost * line.quantity : Math.round(line.amountMinor * ASSUMED_COST_SHARE);
}

function priceSoldLine(
  date: string,
  number: string | null,
  line: StoredLine,
  pieces: PieceLookup,
  canViewCost: boolean,
): SoldMarginReport["items"][number] {
  const piece = line.stockItemId ? pieces.get(line.stockItemId) : undefined;
  const figures = marginFigures(line.quantity, line.amountMinor, lineCost(line, pieces), canViewCost);
  return {
    date,
    invoiceNumber: number || "N/A",
    name: line.name,
    tag: piece?.tag ?? null,
    category: line.category,
    metal: line.metalType,
    purity: line.purity,
    quantity: line.quantity,
    salePriceMinor: line.amountMinor,
    costMinor: figures.totalCostMinor,
    marginMinor: figures.totalMarginMinor,
    marginPercent: figures.marginPercent,
  };
}

/** The categories' margin figures, biggest sales first (equal sales in the order given). */
function byCategoryFigures(
  categories: readonly (SoldSums & { category: string })[],
  canViewCost: boolean,
): SoldMarginReport["byCategory"] {
  return categories
    .map((group) => ({
      category: group.category,
      ...marginFigures(group.items, group.sales, group.cost, canViewCost),
    }))
    .sort((a, b) => b.totalSalesMinor - a.totalSalesMinor);
}

/**
 * The invoices' lines (newest invoice first) priced against the stock pieces they came from;
 * cost, margin and margin percent stay null unless `canViewCost`.
 */
export function priceSoldLines(
  range: DateRange,
  rows: readonly InvoiceLists[],
  pieceCosts: readonly { id: string; tag: string; cost_minor: number | null }[],
  canViewCost: boolean,
): SoldMarginReport {
  const pieces = pieceLookup(pieceCosts);
  const sums: SoldSums = { lines: 0, items: 0, sales: 0, cost: 0 };
  const categories = new Map<string, SoldSums & { category: string }>();
  const items: SoldMarginReport["items"] = [];
  for (const row of rows) {
    for (const line of storedLines(row.items_json)) {
      items.push(priceSoldLine(row.date, row.number, line, pieces, canViewCost));
      const cost = lineCost(line, pieces);
      for (const group of [
        sums,
        groupInto(categories, line.category, () => ({
          category: line.category,
          lines: 0,
          items: 0,
          sales: 0,
          cost: 0,
        })),
      ]) {
        group.lines += 1;
        group.items += line.quantity;
        group.sales += line.amountMinor;
        group.cost += cost;
      }
    }
  }
  return {
    range,
    canViewCost,
    totals: marginFigures(sums.items, sums.sales, sums.cost, canViewCost),
    byCategory: byCategoryFigures([...categories.values()], canViewCost),
    items,
    listedCount: sums.lines,
  };
}
