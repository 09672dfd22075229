// Which computation each report runs for the chosen period.

import type { DbDriver } from "../data/driver";
import { getCustomerInsights } from "./customer-insights";
import { computeDayEnd } from "./day-end";
import { getPaymentsLedger, getReceivablesAgeing } from "./money-reports";
import type { DateRange, Grouping } from "./periods";
import type { ReportId } from "./report-catalog";
import type { ReportResults } from "./report-exports";
import { getSalesSummary, getSoldItemsMargin, getTaxSummary } from "./sales-reports";
import { getScrapRegisterReport, getStockValuation } from "./stock-reports";

export function loadReport<K extends ReportId>(
  driver: DbDriver,
  id: K,
  range: DateRange,
  grouping: Grouping,
): Promise<ReportResults[K]> {
  const run: { [R in ReportId]: () => Promise<ReportResults[R]> } = {
    // The day-end report is of the period's last day.
    day_end: () => computeDayEnd(driver, range.to),
    sales_summary: () => getSalesSummary(driver, range, grouping),
    tax_summary: () => getTaxSummary(driver, range),
    payments: () => getPaymentsLedger(driver, range),
    receivables_ageing: () => getReceivablesAgeing(driver),
    stock_valuation: () => getStockValuation(driver),
    sold_margin: () => getSoldItemsMargin(driver, range),
    scrap_register: () => getScrapRegisterReport(driver, range),
    customers: () => getCustomerInsights(driver, range),
  };
  return run[id]() as Promise<ReportResults[K]>;
}
