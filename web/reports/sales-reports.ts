// The period reports over the bills themselves: the sales summary, the tax summary and the sold
// items with their margin. Revenue is the stored totals of the bills less those of the credit
// notes, so every total here is the sum of its periods and agrees with the ledger.

import type { DbDriver } from "../data/driver";
import { type ReportDocumentRow, ReportRepository } from "../data/report-repository";
import { isAllowed, requirePermission } from "../model/permissions";
import { type DateRange, type Grouping, periodKey } from "./periods";
import { groupInto, percentOf, stored, storedBuyer, storedLines, storedTaxRows } from "./stored-rows";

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
}

const SALES_TYPES = ["INVOICE", "CREDIT_NOTE"] as const;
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

function addDocument(figures: SalesFigures, row: ReportDocumentRow): void {
  const total = stored(row.total_minor);
  if (row.type === "CREDIT_NOTE") {
    figures.creditNotesCount += 1;
    figures.creditNotesMinor += total;
    figures.totalMinor -= total;
    return;
  }
  const subtotal = stored(row.subtotal_minor);
  const discount = stored(row.discount_minor);
  figures.invoicesCount += 1;
  figures.grossSalesMinor += subtotal;
  figures.discountMinor += discount;
  figures.netSalesMinor += subtotal - discount;
  figures.taxMinor += stored(row.tax_minor);
  figures.totalMinor += total;
}

/** The customer a document belongs to: its stored customer, else the name on it. */
export function customerKey(row: ReportDocumentRow): string {
  return row.customer_id || `name:${storedBuyer(row.customer_snapshot).name}`;
}

export async function getSalesSummary(
  driver: DbDriver,
  range: DateRange,
  grouping: Grouping = "day",
): Promise<SalesSummaryReport> {
  requirePermission("viewReports");
  const rows = await new ReportRepository(driver).salesDocuments(range, SALES_TYPES);
  const totals = emptyFigures();
  const periods = new Map<string, SalesFigures & { period: string }>();
  const categories = new Map<string, SalesSummaryReport["byCategory"][number]>();
  const customers = new Map<string, SalesSummaryReport["byCustomer"][number]>();
  for (const row of rows) {
    const period = periodKey(row.date, grouping);
    addDocument(totals, row);
    addDocument(
      groupInto(periods, period, () => ({ period, ...emptyFigures() })),
      row,
    );
    if (row.type !== "INVOICE") continue;
    const buyer = storedBuyer(row.customer_snapshot);
    const customer = groupInto(customers, customerKey(row), () => ({
      customerName: buyer.name,
      phone: buyer.phone,
      ordersCount: 0,
      totalSpendMinor: 0,
      balanceDueMinor: 0,
    }));
    customer.ordersCount += 1;
    customer.totalSpendMinor += stored(row.total_minor);
    customer.balanceDueMinor += stored(row.balance_due_minor);
    for (const line of storedLines(row.items_json)) {
      const category = groupInto(categories, line.category, () => ({
        category: line.category,
        itemsCount: 0,
        totalSalesMinor: 0,
        percentOfTotal: 0,
      }));
      category.itemsCount += line.quantity;
      category.totalSalesMinor += line.amountMinor;
    }
  }
  const byCategory = [...categories.values()]
    .map((category) => ({
      ...category,
      percentOfTotal: percentOf(category.totalSalesMinor, totals.grossSalesMinor),
    }))
    .sort((a, b) => b.totalSalesMinor - a.totalSalesMinor);
  const byCustomer = [...customers.values()]
    .sort((a, b) => b.totalSpendMinor - a.totalSpendMinor)
    .slice(0, TOP_CUSTOMERS);
  return { range, grouping, totals, periods: [...periods.values()], byCategory, byCustomer };
}

const TREATMENT_BASES = {
  zero_rated: "zeroRatedBaseMinor",
  exempt: "exemptBaseMinor",
  margin: "marginSchemeBaseMinor",
} as const;

export async function getTaxSummary(driver: DbDriver, range: DateRange): Promise<TaxSummaryReport> {
  requirePermission("viewReports");
  const rows = await new ReportRepository(driver).salesDocuments(range, SALES_TYPES);
  const summary: TaxSummaryReport["summary"] = {
    totalTaxableMinor: 0,
    zeroRatedBaseMinor: 0,
    exemptBaseMinor: 0,
    marginSchemeBaseMinor: 0,
    grossOutputTaxMinor: 0,
    creditNoteTaxAdjustmentMinor: 0,
    netOutputTaxMinor: 0,
  };
  const components = new Map<string, TaxSummaryReport["components"][number]>();
  const invoices: TaxSummaryReport["invoices"] = [];
  for (const row of rows) {
    const subtotal = stored(row.subtotal_minor);
    const discount = stored(row.discount_minor);
    const tax = stored(row.tax_minor);
    const isCreditNote = row.type === "CREDIT_NOTE";
    const buyer = storedBuyer(row.customer_snapshot);
    invoices.push({
      id: row.id,
      number: row.number || "DRAFT",
      date: row.date,
      type: row.type,
      customerName: buyer.name,
      customerTaxId: buyer.taxId,
      subtotalMinor: subtotal,
      discountMinor: discount,
      taxableAmountMinor: subtotal - discount,
      taxAmountMinor: tax,
      totalMinor: stored(row.total_minor),
      isCreditNote,
    });
    if (isCreditNote) {
      summary.creditNoteTaxAdjustmentMinor += tax;
      continue;
    }
    summary.grossOutputTaxMinor += tax;
    summary.totalTaxableMinor += subtotal - discount;
    for (const line of storedLines(row.items_json)) {
      const base = TREATMENT_BASES[line.taxTreatment as keyof typeof TREATMENT_BASES];
      if (base) summary[base] += line.amountMinor;
    }
    for (const taxRow of storedTaxRows(row.taxes_json)) {
      const name = taxRow.name ?? "Standard Tax";
      const group = groupInto(components, `${name}\u0000${taxRow.ratePercent}`, () => ({
        name,
        ratePercent: taxRow.ratePercent,
        taxableBaseMinor: 0,
        taxAmountMinor: 0,
      }));
      group.taxableBaseMinor += taxRow.baseMinor;
      group.taxAmountMinor += taxRow.amountMinor;
    }
  }
  summary.netOutputTaxMinor = summary.grossOutputTaxMinor - summary.creditNoteTaxAdjustmentMinor;
  return {
    range,
    summary,
    components: [...components.values()].sort((a, b) => b.taxAmountMinor - a.taxAmountMinor),
    invoices,
  };
}

/** Share of cost a hand-typed line is taken to have when no stock piece tells its real cost. */
const ASSUMED_COST_SHARE = 0.7;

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

export async function getSoldItemsMargin(driver: DbDriver, range: DateRange): Promise<SoldMarginReport> {
  requirePermission("viewReports");
  const canViewCost = isAllowed("viewCost");
  const reports = new ReportRepository(driver);
  const rows = await reports.salesDocuments(range, ["INVOICE"], "newest");
  const pieces = new Map<string, { tag: string; cost: number }>();
  for (const piece of await reports.pieceCosts()) {
    const entry = { tag: piece.tag, cost: stored(piece.cost_minor) };
    pieces.set(piece.id, entry);
    if (!pieces.has(piece.tag)) pieces.set(piece.tag, entry);
  }
  const sums = { items: 0, sales: 0, cost: 0 };
  const categories = new Map<string, { items: number; sales: number; cost: number }>();
  const items: SoldMarginReport["items"] = [];
  for (const row of rows) {
    for (const line of storedLines(row.items_json)) {
      const piece = line.stockItemId ? pieces.get(line.stockItemId) : undefined;
      const sale = line.amountMinor;
      const cost = piece ? piece.cost * line.quantity : Math.round(sale * ASSUMED_COST_SHARE);
      const figures = marginFigures(line.quantity, sale, cost, canViewCost);
      items.push({
        date: row.date,
        invoiceNumber: row.number || "N/A",
        name: line.name,
        tag: piece?.tag ?? null,
        category: line.category,
        metal: line.metalType,
        purity: line.purity,
        quantity: line.quantity,
        salePriceMinor: sale,
        costMinor: figures.totalCostMinor,
        marginMinor: figures.totalMarginMinor,
        marginPercent: figures.marginPercent,
      });
      for (const group of [
        sums,
        groupInto(categories, line.category, () => ({ items: 0, sales: 0, cost: 0 })),
      ]) {
        group.items += line.quantity;
        group.sales += sale;
        group.cost += cost;
      }
    }
  }
  const byCategory = [...categories.entries()]
    .map(([category, group]) => ({
      category,
      ...marginFigures(group.items, group.sales, group.cost, canViewCost),
    }))
    .sort((a, b) => b.totalSalesMinor - a.totalSalesMinor);
  return {
    range,
    canViewCost,
    totals: marginFigures(sums.items, sums.sales, sums.cost, canViewCost),
    byCategory,
    items,
  };
}
