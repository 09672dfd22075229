// Which computation each report runs for the chosen period.

import type { DbDriver } from "../data/driver";
import type { ListWindow } from "../data/paging";
import { getCustomerInsights } from "./customer-insights";
import { computeDayEnd } from "./day-end";
import { getPaymentsLedger, getReceivablesAgeing } from "./money-reports";
import type { DateRange, Grouping } from "./periods";
import type { ReportId } from "./report-catalog";
import type { ReportResults } from "./report-exports";
import { getSalesSummary, getSoldItemsMargin, getTaxSummary } from "./sales-reports";
import { getScrapRegisterReport, getStockValuation } from "./stock-reports";

/**
 * The report of the period. With a window, a report's long list holds only that slice (the
 * screen's page); without one, the whole list, as every export needs it.
 */
export function loadReport<K extends ReportId>(
  driver: DbDriver,
  id: K,
  range: DateRange,
  grouping: Grouping,
  window?: ListWindow,
): Promise<ReportResults[K]> {
  const run: { [R in ReportId]: () => Promise<ReportResults[R]> } = {
    // The day-end report is of the period's last day.
    day_end: () => computeDayEnd(driver, range.to),
    sales_summary: () => getSalesSummary(driver, range, grouping),
    tax_summary: () => getTaxSummary(driver, range, window),
    payments: () => getPaymentsLedger(driver, range, window),
    receivables_ageing: () => getReceivablesAgeing(driver, new Date(), window),
    stock_valuation: () => getStockValuation(driver),
    sold_margin: () => getSoldItemsMargin(driver, range, window),
    scrap_register: () => getScrapRegisterReport(driver, range),
    customers: () => getCustomerInsights(driver, range, window),
  };
  return run[id]() as Promise<ReportResults[K]>;
}
