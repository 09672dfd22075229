// The accountant's pack for one period: six CSV files and a README in one ZIP archive.

import type { DbDriver } from "../data/driver";
import { ReportRepository } from "../data/report-repository";
import { requirePermission } from "../model/permissions";
import { buildCsv, csvGrams, csvMoney } from "../engine/csv";
import { getCustomerInsights } from "./customer-insights";
import { getPaymentsLedger } from "./money-reports";
import type { DateRange } from "./periods";
import { getTaxSummary } from "./sales-reports";
import { type StockValuationReport, getScrapRegisterReport, getStockValuation } from "./stock-reports";
import { stored, storedBuyer } from "./stored-rows";
import { buildStoredZip } from "./zip";

export interface AccountantExport {
  salesCsv: string;
  paymentsCsv: string;
  taxSummaryCsv: string;
  customersCsv: string;
  stockValuationCsv: string;
  scrapRegisterCsv: string;
  readmeTxt: string;
}

export const DEFAULT_SHOP_NAME = "Orvelline Boutique";
const HIDDEN = "HIDDEN";
const hiddenOr = (minor: number | null) => (minor === null ? HIDDEN : csvMoney(minor));

async function salesCsv(driver: DbDriver, range: DateRange): Promise<string> {
  const rows = await new ReportRepository(driver).salesDocuments(range, ["INVOICE", "CREDIT_NOTE"]);
  return buildCsv(
    [
      "Date",
      "Invoice Number",
      "Type",
      "Customer",
      "Customer Tax ID",
      "Gross",
      "Discount",
      "Net",
      "Tax",
      "Total",
      "Balance Due",
    ],
    rows.map((row) => {
      const buyer = storedBuyer(row.customer_snapshot);
      const subtotal = stored(row.subtotal_minor);
      const discount = stored(row.discount_minor);
      return [
        row.date,
        row.number || "DRAFT",
        row.type,
        buyer.name,
        buyer.taxId,
        csvMoney(subtotal),
        csvMoney(discount),
        csvMoney(subtotal - discount),
        csvMoney(stored(row.tax_minor)),
        csvMoney(stored(row.total_minor)),
        csvMoney(stored(row.balance_due_minor)),
      ];
    }),
  );
}

const RULE = "=".repeat(80);
/** Labels padded so every value starts in column 22. */
const label = (text: string) => text.padEnd(21, " ");

export function accountantReadme(shopName: string, range: DateRange, now: Date): string {
  const generated = `${now.toISOString().slice(0, 10)} ${now.toISOString().slice(11, 19)} UTC`;
  const lines = [
    RULE,
    "ACCOUNTANT EXPORT BUNDLE - ORVELLINE POS",
    RULE,
    `${label("Boutique Name:")}${shopName}`,
    `${label("Generated At:")}${generated}`,
    `${label("Accounting Period:")}${range.from} to ${range.to}`,
    `${label("Reconciliation Base:")}Integer minor unit engine snapshots`,
    "",
    "FILES INCLUDED IN THIS ARCHIVE:",
    "1. sales.csv",
    "   Complete register of issued sales invoices and credit notes for the period.",
    "   Includes customer details, tax ID, net sales, tax amounts, and payment balance.",
    "",
    "2. payments.csv",
    "   Chronological payments ledger of all receipts, refunds, and deposits.",
    "   Categorised by payment method (cash, card, bank, upi, cheque, store credit).",
    "",
    "3. tax-summary.csv",
    "   Aggregated tax report grouped by tax component and rate percentage.",
    "   Reconciled against output tax and credit note adjustments.",
    "",
    "4. customers.csv",
    "   Directory of active customers in the period, total spend, and outstanding balances.",
    "",
    "5. stock-valuation.csv",
    "   Inventory valuation snapshot as of today, grouped by category and weight in grams.",
    "",
    "6. scrap-register.csv",
    "   Scrap / trade-in gold and precious metals acquired during the period.",
    "",
    "7. README.txt",
    "   This manifest and period verification dossier.",
    "",
    "All CSV files are UTF-8 encoded with Byte Order Mark (BOM) for direct import into",
    "Microsoft Excel, Google Sheets, Tally, QuickBooks, Xero, or bespoke ERP software.",
    RULE,
  ];
  return lines.map((line) => `${line}\n`).join("");
}

/** Builds the pack's files, one after another; any failing query stops it. */
/** The pack's stock file: each category, then the whole inventory; cost is "HIDDEN" unless seen. */
export function stockValuationCsv(stock: StockValuationReport): string {
  const stockRow = (name: string, f: StockValuationReport["totals"]) => [
    name,
    f.itemsCount,
    csvGrams(f.totalGrossGrams),
    csvGrams(f.totalNetGrams),
    hiddenOr(f.totalCostMinor),
    csvMoney(f.totalRetailValueMinor),
  ];
  return buildCsv(
    ["Category", "Item Count", "Gross Grams", "Net Grams", "Cost", "Retail Value"],
    [...stock.byCategory.map((c) => stockRow(c.category, c)), stockRow("TOTAL INVENTORY", stock.totals)],
  );
}

export async function buildAccountantExport(
  driver: DbDriver,
  range: DateRange,
  shopName: string = DEFAULT_SHOP_NAME,
  now: Date = new Date(),
): Promise<AccountantExport> {
  requirePermission("exportData");
  const sales = await salesCsv(driver, range);

  const ledger = await getPaymentsLedger(driver, range);
  const payments = buildCsv(
    ["Date", "Payment ID", "Invoice Number", "Customer", "Method", "Kind", "Reference", "Amount"],
    ledger.ledger.map((e) => [
      e.date,
      e.id,
      e.documentNumber,
      e.customerName,
      e.method.toUpperCase(),
      e.kind,
      e.reference ?? "",
      csvMoney(e.amountMinor),
    ]),
  );

  const tax = await getTaxSummary(driver, range);
  const taxSummary = buildCsv(
    ["Tax Component", "Rate %", "Taxable Base", "Tax Amount"],
    [
      ...tax.components.map((c) => [
        c.name,
        c.ratePercent,
        csvMoney(c.taxableBaseMinor),
        csvMoney(c.taxAmountMinor),
      ]),
      [
        "NET OUTPUT TAX TOTAL",
        0,
        csvMoney(tax.summary.totalTaxableMinor),
        csvMoney(tax.summary.netOutputTaxMinor),
      ],
    ],
  );

  const insights = await getCustomerInsights(driver, range);
  const customers = buildCsv(
    ["Customer ID", "Name", "Phone", "Email", "Total Orders", "Total Spend", "Current Balance"],
    insights.topCustomers.map((c) => [
      c.id,
      c.name,
      c.phone ?? "",
      c.email ?? "",
      c.ordersCount,
      csvMoney(c.totalSpendMinor),
      csvMoney(c.balanceDueMinor),
    ]),
  );

  const stockValuation = stockValuationCsv(await getStockValuation(driver, now));

  const scrap = await getScrapRegisterReport(driver, range);
  const scrapRegister = buildCsv(
    ["Date", "Customer", "Metal", "Purity", "Gross Grams", "Net Grams", "Rate/g", "Valuation", "Status"],
    scrap.items.map((i) => [
      i.date,
      i.customerName,
      i.metalType ?? "",
      i.purity ?? "",
      csvGrams(i.grossGrams),
      csvGrams(i.netGrams),
      csvMoney(i.ratePerGramMinor),
      csvMoney(i.valuationMinor),
      i.status,
    ]),
  );

  return {
    salesCsv: sales,
    paymentsCsv: payments,
    taxSummaryCsv: taxSummary,
    customersCsv: customers,
    stockValuationCsv: stockValuation,
    scrapRegisterCsv: scrapRegister,
    readmeTxt: accountantReadme(shopName, range, now),
  };
}

export function buildAccountantZip(pack: AccountantExport): Uint8Array {
  return buildStoredZip([
    { name: "sales.csv", content: pack.salesCsv },
    { name: "payments.csv", content: pack.paymentsCsv },
    { name: "tax-summary.csv", content: pack.taxSummaryCsv },
    { name: "customers.csv", content: pack.customersCsv },
    { name: "stock-valuation.csv", content: pack.stockValuationCsv },
    { name: "scrap-register.csv", content: pack.scrapRegisterCsv },
    { name: "README.txt", content: pack.readmeTxt },
  ]);
}

export function accountantPackFileName(range: DateRange): string {
  return `accountant_pack_${range.from}_to_${range.to}.zip`;
}

export const ZIP_TYPE = "application/zip";
