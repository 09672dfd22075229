// Who bought in a period, how much, and how many new customers each month brought.

import { businessDateOf } from "../engine/dates";
import type { DbDriver } from "../data/driver";
import { ReportRepository } from "../data/report-repository";
import type { ListWindow } from "../data/paging";
import { type CustomerSums, ReportSumsRepository } from "../data/report-sums-repository";
import { requirePermission } from "../model/permissions";
import type { DateRange } from "./periods";
import { rangeBounds } from "./stock-reports";
import { storedBuyer } from "./stored-rows";

export interface CustomerInsightsReport {
  range: DateRange;
  totals: { totalCustomers: number; activeCustomersInPeriod: number; totalRevenueFromCustomersMinor: number };
  topCustomers: {
    id: string;
    name: string;
    phone: string | null;
    email: string | null;
    ordersCount: number;
    totalSpendMinor: number;
    balanceDueMinor: number;
    lastPurchaseDate: string | null;
  }[];
  acquisitionByMonth: { month: string; newCustomersCount: number }[];
  /** How many customers bought in the period: the whole list, whatever slice `topCustomers` holds. */
  listedCount: number;
}

function monthOf(createdAt: string): string {
  const time = Date.parse(createdAt);
  return Number.isFinite(time) ? businessDateOf(createdAt).slice(0, 7) : "Unknown";
}

/** The customer groups of the window, and how many groups the whole list holds. */
async function customerGroups(
  sums: ReportSumsRepository,
  range: DateRange,
  window: ListWindow | undefined,
): Promise<{ groups: CustomerSums[]; listedCount: number }> {
  const groups = await sums.customerSums(range, "walkin_", window);
  if (groups.length > 0 || !window || window.offset === 0) {
    return { groups, listedCount: groups[0]?.listed_count ?? 0 };
  }
  // A window past the end reads no group to carry the count: ask for the first one instead.
  const [first] = await sums.customerSums(range, "walkin_", { limit: 1, offset: 0 });
  return { groups, listedCount: first?.listed_count ?? 0 };
}

/**
 * Who bought in the period. Without `window` every customer is listed; with it only that slice of
 * `topCustomers`, every total still of the whole period.
 */
export async function getCustomerInsights(
  driver: DbDriver,
  range: DateRange,
  window?: ListWindow,
): Promise<CustomerInsightsReport> {
  requirePermission("viewReports");
  const reports = new ReportRepository(driver);
  const sums = new ReportSumsRepository(driver);
  const totalCustomers = await reports.customerCount();
  let revenue = 0;
  for (const day of await sums.dailySales(range)) revenue += day.invoices_total_minor;
  const { groups, listedCount } = await customerGroups(sums, range, window);
  const topCustomers = groups.map((customer) => {
    const buyer = storedBuyer(customer.snapshot);
    return {
      id: customer.customer_key,
      name: buyer.name,
      phone: buyer.phone || null,
      email: buyer.email,
      ordersCount: customer.orders_count,
      totalSpendMinor: customer.spend_minor,
      balanceDueMinor: customer.balance_due_minor,
      lastPurchaseDate: customer.last_date,
    };
  });
  const months = new Map<string, number>();
  for (const createdAt of await reports.customerCreationTimes(rangeBounds(range))) {
    const month = monthOf(createdAt);
    months.set(month, (months.get(month) ?? 0) + 1);
  }
  return {
    range,
    totals: {
      totalCustomers,
      activeCustomersInPeriod: listedCount,
      totalRevenueFromCustomersMinor: revenue,
    },
    topCustomers,
    acquisitionByMonth: [...months.entries()]
      .sort(([a], [b]) => a.localeCompare(b))
      .map(([month, newCustomersCount]) => ({ month, newCustomersCount })),
    listedCount,
  };
}
