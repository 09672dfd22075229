// Who bought in a period, how much, and how many new customers each month brought.

import { businessDateOf } from "../engine/dates";
import type { DbDriver } from "../data/driver";
import { ReportRepository } from "../data/report-repository";
import { ReportSumsRepository } from "../data/report-sums-repository";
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
}

function monthOf(createdAt: string): string {
  const time = Date.parse(createdAt);
  return Number.isFinite(time) ? businessDateOf(createdAt).slice(0, 7) : "Unknown";
}

export async function getCustomerInsights(
  driver: DbDriver,
  range: DateRange,
): Promise<CustomerInsightsReport> {
  requirePermission("viewReports");
  const reports = new ReportRepository(driver);
  const sums = new ReportSumsRepository(driver);
  const totalCustomers = await reports.customerCount();
  let revenue = 0;
  for (const day of await sums.dailySales(range)) revenue += day.invoices_total_minor;
  const topCustomers = (await sums.customerSums(range, "walkin_")).map((customer) => {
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
      activeCustomersInPeriod: topCustomers.length,
      totalRevenueFromCustomersMinor: revenue,
    },
    topCustomers,
    acquisitionByMonth: [...months.entries()]
      .sort(([a], [b]) => a.localeCompare(b))
      .map(([month, newCustomersCount]) => ({ month, newCustomersCount })),
  };
}
