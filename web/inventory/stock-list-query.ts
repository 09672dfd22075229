// What the stock list asks the repository for, from the screen's filters and page.

import type { StockListFilter } from "../data/stock-repository";
import { codeLabel } from "../model/code-labels";

export const STOCK_PAGE_SIZE = 25;
export const ALL_CATEGORIES = "All Categories";
export const ALL_METALS = "All Metals";

export interface StockFilters {
  search: string;
  category: string;
  metal: string;
  status: string;
}

export const ALL_FILTERS: StockFilters = {
  search: "",
  category: ALL_CATEGORIES,
  metal: ALL_METALS,
  status: "all",
};

export function stockListQuery(filters: StockFilters, page: number): StockListFilter {
  const query: StockListFilter = {
    status: filters.status,
    limit: STOCK_PAGE_SIZE,
    offset: (page - 1) * STOCK_PAGE_SIZE,
  };
  const search = filters.search.trim();
  if (search) query.search = search;
  if (filters.category !== ALL_CATEGORIES) query.category = filters.category;
  if (filters.metal !== ALL_METALS) query.metal_type = filters.metal;
  return query;
}

export function pageCount(total: number): number {
  return Math.max(1, Math.ceil(total / STOCK_PAGE_SIZE));
}

/** "Showing {from} to {to} of {total} items". */
export function pagerText(page: number, total: number): string {
  const from = (page - 1) * STOCK_PAGE_SIZE + 1;
  const to = Math.min(page * STOCK_PAGE_SIZE, total);
  return `Showing ${from} to ${to} of ${total} items`;
}

/** The Pricing column: the fixed price, else the formula with its making method. */
export function pricingText(
  item: { pricing_mode: string; fixed_price_minor: number | null; making_method: string | null },
  formatPrice: (minor: number) => string,
): string {
  if (item.pricing_mode === "fixed" && item.fixed_price_minor)
    return `${formatPrice(item.fixed_price_minor)} (Fixed)`;
  return `Formula (${codeLabel("makingMethod", item.making_method || "per_unit")})`;
}
