// What each report writes to its CSV file and, for the sales and tax summaries, to a workbook.
// CSV amounts are hundredths written with two decimals; workbook amounts are numbers in currency
// units, and percentages are fractions under a percent format.

import { buildCsv, csvGrams, csvMoney } from "../engine/csv";
import type { DayEndReport } from "./day-end";
import type { PaymentsLedgerReport, ReceivablesAgeingReport } from "./money-reports";
import type { CustomerInsightsReport } from "./customer-insights";
import type { DateRange } from "./periods";
import type { ReportId } from "./report-catalog";
import type { SalesSummaryReport, SoldMarginReport, TaxSummaryReport } from "./sales-reports";
import type { ScrapRegisterReport, StockValuationReport } from "./stock-reports";
import type { SheetSpec } from "./workbook";

export interface ReportResults {
  day_end: DayEndReport;
  sales_summary: SalesSummaryReport;
  tax_summary: TaxSummaryReport;
  payments: PaymentsLedgerReport;
  receivables_ageing: ReceivablesAgeingReport;
  stock_valuation: StockValuationReport;
  sold_margin: SoldMarginReport;
  scrap_register: ScrapRegisterReport;
  customers: CustomerInsightsReport;
}

type Table = { header: string[]; rows: unknown[][] };

const HIDDEN = "HIDDEN";
const hiddenOr = (minor: number | null) => (minor === null ? HIDDEN : csvMoney(minor));

const CSV_TABLES: { [K in ReportId]: (report: ReportResults[K]) => Table } = {
  sales_summary: (report) => ({
    header: [
      "Period",
      "Invoices",
      "Credit Notes",
      "Gross Sales",
      "Discount",
      "Net Sales",
      "Tax",
      "Credit Notes Total",
      "Total Revenue",
    ],
    rows: report.periods.map((p) => [
      p.period,
      p.invoicesCount,
      p.creditNotesCount,
      csvMoney(p.grossSalesMinor),
      csvMoney(p.discountMinor),
      csvMoney(p.netSalesMinor),
      csvMoney(p.taxMinor),
      csvMoney(p.creditNotesMinor),
      csvMoney(p.totalMinor),
    ]),
  }),
  tax_summary: (report) => ({
    header: [
      "Date",
      "Invoice #",
      "Type",
      "Customer",
      "Tax ID",
      "Subtotal",
      "Discount",
      "Taxable Amount",
      "Tax Amount",
      "Total",
    ],
    rows: report.invoices.map((i) => [
      i.date,
      i.number,
      i.type,
      i.customerName,
      i.customerTaxId,
      csvMoney(i.subtotalMinor),
      csvMoney(i.discountMinor),
      csvMoney(i.taxableAmountMinor),
      csvMoney(i.taxAmountMinor),
      csvMoney(i.totalMinor),
    ]),
  }),
  payments: (report) => ({
    header: ["Date", "Invoice #", "Customer", "Method", "Kind", "Reference", "Amount"],
    rows: report.ledger.map((e) => [
      e.date,
      e.documentNumber,
      e.customerName,
      e.method.toUpperCase(),
      e.kind,
      e.reference ?? "",
      csvMoney(e.amountMinor),
    ]),
  }),
  receivables_ageing: (report) => ({
    header: [
      "Customer",
      "Phone",
      "Total Outstanding",
      "Current",
      "1-30 Days",
      "31-60 Days",
      "61-90 Days",
      "90+ Days",
    ],
    rows: report.customers.map((c) => [
      c.customerName,
      c.phone,
      csvMoney(c.totalOutstandingMinor),
      csvMoney(c.currentMinor),
      csvMoney(c.days1_30Minor),
      csvMoney(c.days31_60Minor),
      csvMoney(c.days61_90Minor),
      csvMoney(c.days90PlusMinor),
    ]),
  }),
  stock_valuation: (report) => ({
    header: ["Category", "Items Count", "Gross Grams", "Net Grams", "Cost", "Retail Value"],
    rows: report.byCategory.map((c) => [
      c.category,
      c.itemsCount,
      csvGrams(c.totalGrossGrams),
      csvGrams(c.totalNetGrams),
      hiddenOr(c.totalCostMinor),
      csvMoney(c.totalRetailValueMinor),
    ]),
  }),
  sold_margin: (report) => ({
    header: [
      "Date",
      "Invoice #",
      "Item Name",
      "Tag",
      "Category",
      "Quantity",
      "Sale Price",
      "Cost",
      "Profit",
      "Margin %",
    ],
    rows: report.items.map((i) => [
      i.date,
      i.invoiceNumber,
      i.name,
      i.tag ?? "",
      i.category,
      i.quantity,
      csvMoney(i.salePriceMinor),
      hiddenOr(i.costMinor),
      hiddenOr(i.marginMinor),
      i.marginPercent === null ? HIDDEN : `${i.marginPercent}%`,
    ]),
  }),
  scrap_register: (report) => ({
    header: [
      "Date",
      "Customer",
      "Phone",
      "Metal",
      "Purity",
      "Gross Grams",
      "Net Grams",
      "Rate/g",
      "Valuation",
      "Payout Method",
      "Status",
    ],
    rows: report.items.map((i) => [
      i.date,
      i.customerName,
      i.phone,
      i.metalType ?? "",
      i.purity ?? "",
      csvGrams(i.grossGrams),
      csvGrams(i.netGrams),
      csvMoney(i.ratePerGramMinor),
      csvMoney(i.valuationMinor),
      i.payoutMethod,
      i.status,
    ]),
  }),
  customers: (report) => ({
    header: [
      "Customer Name",
      "Phone",
      "Email",
      "Orders Count",
      "Total Spend",
      "Balance Due",
      "Last Purchase",
    ],
    rows: report.topCustomers.map((c) => [
      c.name,
      c.phone ?? "",
      c.email ?? "",
      c.ordersCount,
      csvMoney(c.totalSpendMinor),
      csvMoney(c.balanceDueMinor),
      c.lastPurchaseDate ?? "",
    ]),
  }),
  day_end: (report) => ({
    header: ["Metric", "Amount"],
    rows: [
      ["Date", report.date],
      ["Status", report.isClosed ? `Closed (${report.closedNumber ?? ""})` : "Open"],
      ["Gross Sales", csvMoney(report.sales.grossSalesMinor)],
      ["Discounts", csvMoney(report.sales.discountMinor)],
      ["Net Sales", csvMoney(report.sales.netSalesMinor)],
      ["Tax", csvMoney(report.sales.taxMinor)],
      ["Credit Notes", csvMoney(report.sales.creditNotesTotalMinor)],
      ["Total Net Revenue", csvMoney(report.sales.totalNetRevenueMinor)],
      ["Opening Float", csvMoney(report.openingFloatMinor)],
      ["Cash Received", csvMoney(report.payments.cashSalesMinor)],
      ["Cash Refunded", csvMoney(report.payments.cashRefundsMinor)],
      ["Cash Paid for Old Gold", csvMoney(report.payments.cashPaidForOldGoldMinor)],
      ["Expected Cash", csvMoney(report.expectedCashMinor)],
      ["Cash Counted", csvMoney(report.cashCountedMinor)],
      ["Variance", csvMoney(report.varianceMinor)],
    ],
  }),
};

/** The long list of each report the screen reads a page at a time; `listedCount` counts the whole of it. */
const PAGED_LISTS: { [K in ReportId]?: (report: ReportResults[K]) => readonly unknown[] } = {
  tax_summary: (report) => report.invoices,
  payments: (report) => report.ledger,
  sold_margin: (report) => report.items,
};

/**
 * Refuses a report whose long list is only the screen's page: a file holding 200 of 100,000 rows
 * must never be written and reported saved.
 */
export function requireWholeList<K extends ReportId>(id: K, report: ReportResults[K]): void {
  const list = PAGED_LISTS[id]?.(report);
  const listedCount = (report as { listedCount?: number }).listedCount;
  if (list && listedCount !== undefined && list.length !== listedCount) {
    throw new Error(
      `The ${id} report holds ${list.length} of its ${listedCount} entries; an export needs the whole list.`,
    );
  }
}

export function reportCsv<K extends ReportId>(id: K, report: ReportResults[K]): string {
  requireWholeList(id, report);
  const { header, rows } = CSV_TABLES[id](report);
  return buildCsv(header, rows);
}

export function reportFileName(id: ReportId, range: DateRange, extension: "csv" | "xlsx"): string {
  return `${id}_${range.from}_to_${range.to}.${extension}`;
}

const major = (minor: number) => minor / 100;

/** The workbook of the reports that have one; null for the others. */
export function reportSheets<K extends ReportId>(id: K, report: ReportResults[K]): SheetSpec[] | null {
  requireWholeList(id, report);
  if (id === "sales_summary") return salesSheets(report as SalesSummaryReport);
  if (id === "tax_summary") return taxSheets(report as TaxSummaryReport);
  return null;
}

function salesSheets(report: SalesSummaryReport): SheetSpec[] {
  return [
    {
      name: "Sales by Period",
      columns: [
        { header: "Period", key: "period", format: "text" },
        { header: "Invoices", key: "invoices", format: "integer" },
        { header: "Credit Notes", key: "creditNotes", format: "integer" },
        { header: "Gross Sales", key: "gross", format: "currency" },
        { header: "Discounts", key: "discount", format: "currency" },
        { header: "Net Sales", key: "net", format: "currency" },
        { header: "Tax", key: "tax", format: "currency" },
        { header: "Total Revenue", key: "total", format: "currency" },
      ],
      rows: report.periods.map((p) => ({
        period: p.period,
        invoices: p.invoicesCount,
        creditNotes: p.creditNotesCount,
        gross: major(p.grossSalesMinor),
        discount: major(p.discountMinor),
        net: major(p.netSalesMinor),
        tax: major(p.taxMinor),
        total: major(p.totalMinor),
      })),
    },
    {
      name: "By Category",
      columns: [
        { header: "Category", key: "category", format: "text" },
        { header: "Items Sold", key: "items", format: "integer" },
        { header: "Sales Revenue", key: "sales", format: "currency" },
        { header: "Percent of Total", key: "share", format: "percent" },
      ],
      rows: report.byCategory.map((c) => ({
        category: c.category,
        items: c.itemsCount,
        sales: major(c.totalSalesMinor),
        share: c.percentOfTotal / 100,
      })),
    },
  ];
}

function taxSheets(report: TaxSummaryReport): SheetSpec[] {
  return [
    {
      name: "Tax Components",
      columns: [
        { header: "Component", key: "name", format: "text" },
        { header: "Rate %", key: "rate", format: "percent" },
        { header: "Taxable Base", key: "base", format: "currency" },
        { header: "Tax Amount", key: "tax", format: "currency" },
      ],
      rows: report.components.map((c) => ({
        name: c.name,
        rate: c.ratePercent / 100,
        base: major(c.taxableBaseMinor),
        tax: major(c.taxAmountMinor),
      })),
    },
    {
      name: "Invoices Tax Breakdown",
      columns: [
        { header: "Date", key: "date", format: "date" },
        { header: "Invoice #", key: "number", format: "text" },
        { header: "Type", key: "type", format: "text" },
        { header: "Customer", key: "customer", format: "text" },
        { header: "Tax ID", key: "taxId", format: "text" },
        { header: "Taxable Base", key: "base", format: "currency" },
        { header: "Tax Amount", key: "tax", format: "currency" },
        { header: "Total", key: "total", format: "currency" },
      ],
      rows: report.invoices.map((i) => ({
        date: i.date,
        number: i.number,
        type: i.type,
        customer: i.customerName,
        taxId: i.customerTaxId,
        base: major(i.taxableAmountMinor),
        tax: major(i.taxAmountMinor),
        total: major(i.totalMinor),
      })),
    },
  ];
}
