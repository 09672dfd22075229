// The screens of the page and how the shell names them.

export const APP_ROUTES = [
  "dashboard",
  "create",
  "sales",
  "stock",
  "customers",
  "orders",
  "reports",
  "templates",
  "settings",
] as const;

export type AppRoute = (typeof APP_ROUTES)[number];

export const ROUTE_TITLES: Readonly<Record<AppRoute, string>> = {
  dashboard: "Dashboard",
  create: "Invoice Studio",
  sales: "Sales & Invoices Ledger",
  stock: "Stock & Inventory",
  customers: "Client Directory",
  orders: "Orders & Repairs Pipeline",
  reports: "Financial & Inventory Reports",
  templates: "Bill Designer",
  settings: "Settings & Configuration",
};

export function isAppRoute(value: unknown): value is AppRoute {
  return typeof value === "string" && (APP_ROUTES as readonly string[]).includes(value);
}

/** The header's title; a key outside the table gets the program's name. */
export function headerTitle(route: string): string {
  return isAppRoute(route) ? ROUTE_TITLES[route] : "Orvelline POS";
}

export interface SidebarDestination {
  route: AppRoute;
  label: string;
}

/** The sidebar's rows; the Invoice Studio has none of its own, it belongs to Sales. */
export const SIDEBAR_DESTINATIONS: readonly SidebarDestination[] = [
  { route: "dashboard", label: "Dashboard" },
  { route: "sales", label: "Sales" },
  { route: "stock", label: "Stock" },
  { route: "customers", label: "Customers" },
  { route: "orders", label: "Orders & Repairs" },
  { route: "reports", label: "Reports" },
  { route: "templates", label: "Bill Designer" },
  { route: "settings", label: "Settings" },
];

export function isDestinationActive(destination: AppRoute, current: string): boolean {
  return destination === current || (destination === "sales" && current === "create");
}
