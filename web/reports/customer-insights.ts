// Who bought in a period, how much, and how many new customers each month brought.

import { businessDateOf } from "../engine/dates";
import type { DbDriver } from "../data/driver";
import { ReportRepository } from "../data/report-repository";
import { requirePermission } from "../model/permissions";
import type { DateRange } from "./periods";
import { rangeBounds } from "./stock-reports";
import { groupInto, stored, storedBuyer } from "./stored-rows";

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
  const totalCustomers = await reports.customerCount();
  const rows = await reports.salesDocuments(range, ["INVOICE"]);
  let revenue = 0;
  const groups = new Map<string, CustomerInsightsReport["topCustomers"][number]>();
  for (const row of rows) {
    const buyer = storedBuyer(row.customer_snapshot);
    const total = stored(row.total_minor);
    revenue += total;
    const id = row.customer_id || `walkin_${buyer.name}`;
    const group = groupInto(groups, id, () => ({
      id,
      name: buyer.name,
      phone: buyer.phone || null,
      email: buyer.email,
      ordersCount: 0,
      totalSpendMinor: 0,
      balanceDueMinor: 0,
      lastPurchaseDate: null,
    }));
    group.ordersCount += 1;
    group.totalSpendMinor += total;
    group.balanceDueMinor += stored(row.balance_due_minor);
    if (!group.lastPurchaseDate || row.date > group.lastPurchaseDate) group.lastPurchaseDate = row.date;
  }
  const months = new Map<string, number>();
  for (const createdAt of await reports.customerCreationTimes(rangeBounds(range))) {
    const month = monthOf(createdAt);
    months.set(month, (months.get(month) ?? 0) + 1);
  }
  return {
    range,
    totals: {
      totalCustomers,
      activeCustomersInPeriod: groups.size,
      totalRevenueFromCustomersMinor: revenue,
    },
    topCustomers: [...groups.values()].sort((a, b) => b.totalSpendMinor - a.totalSpendMinor),
    acquisitionByMonth: [...months.entries()]
      .sort(([a], [b]) => a.localeCompare(b))
      .map(([month, newCustomersCount]) => ({ month, newCustomersCount })),
  };
}
