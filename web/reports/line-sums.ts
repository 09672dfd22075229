// Folding the grouped sums of the invoices' lines and tax rows into the reports' groups. The
// database sums what it stores exactly; the few entries it could not price are read here from
// their document's JSON and added in, so every group comes out as if each bill were read whole.
// Groups keep the order in which their first entry appears (date, number, entry), which decides
// the order of groups with equal sums.

import type { LineGroups, TaxRowGroups, UnpricedLine } from "../data/report-lines-repository";
import { groupInto, storedLineAt, storedTaxRowAt } from "./stored-rows";

export interface CategorySales {
  category: string;
  itemsCount: number;
  totalSalesMinor: number;
}

export interface TaxComponent {
  name: string;
  ratePercent: number;
  taxableBaseMinor: number;
  taxAmountMinor: number;
}

type Seen = { firstSeen: string };

function noteSeen(group: Seen, seen: string): void {
  if (seen < group.firstSeen) group.firstSeen = seen;
}

/** The groups in order of first appearance, without their sort key. */
function inFirstSeenOrder<G extends Seen>(groups: Map<string, G>): Omit<G, "firstSeen">[] {
  return [...groups.values()]
    .sort((a, b) => (a.firstSeen < b.firstSeen ? -1 : a.firstSeen > b.firstSeen ? 1 : 0))
    .map(({ firstSeen: _, ...group }) => group);
}

function unpricedAmount(line: UnpricedLine): number {
  return storedLineAt(line.items_json, line.position)?.amountMinor ?? 0;
}

/** The lines' pieces and sales by category. */
export function categorySales({ sums, unpriced }: LineGroups): CategorySales[] {
  const groups = new Map<string, CategorySales & Seen>();
  const groupOf = (category: string, seen: string) => {
    const group = groupInto(groups, category, () => ({
      category,
      itemsCount: 0,
      totalSalesMinor: 0,
      firstSeen: seen,
    }));
    noteSeen(group, seen);
    return group;
  };
  for (const row of sums) {
    const group = groupOf(row.category, row.first_seen);
    group.itemsCount += row.items_count;
    group.totalSalesMinor += row.sales_minor;
  }
  for (const line of unpriced) groupOf(line.category, line.seen).totalSalesMinor += unpricedAmount(line);
  return inFirstSeenOrder(groups);
}

/** The lines' sales by tax treatment (lines without one left out). */
export function salesByTreatment({ sums, unpriced }: LineGroups): Map<string, number> {
  const totals = new Map<string, number>();
  const add = (treatment: string, amount: number) => {
    if (treatment !== "") totals.set(treatment, (totals.get(treatment) ?? 0) + amount);
  };
  for (const row of sums) add(row.tax_treatment, row.sales_minor);
  for (const line of unpriced) add(line.tax_treatment, unpricedAmount(line));
  return totals;
}

/** The tax rows by component name and rate. */
export function taxComponents({ sums, unsettled }: TaxRowGroups): TaxComponent[] {
  const groups = new Map<string, TaxComponent & Seen>();
  const groupOf = (name: string, ratePercent: number, seen: string) => {
    const group = groupInto(groups, `${name}\u0000${ratePercent}`, () => ({
      name,
      ratePercent,
      taxableBaseMinor: 0,
      taxAmountMinor: 0,
      firstSeen: seen,
    }));
    noteSeen(group, seen);
    return group;
  };
  for (const row of sums) {
    const group = groupOf(row.name, row.rate_percent, row.first_seen);
    group.taxableBaseMinor += row.base_minor;
    group.taxAmountMinor += row.amount_minor;
  }
  for (const row of unsettled) {
    const group = groupOf(row.name, row.rate_percent, row.seen);
    const read = storedTaxRowAt(row.taxes_json, row.position);
    if (row.base_minor === null) group.taxableBaseMinor += read?.baseMinor ?? 0;
    if (row.amount_minor === null) group.taxAmountMinor += read?.amountMinor ?? 0;
  }
  return inFirstSeenOrder(groups);
}
