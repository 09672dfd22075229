// The command palette's rows as plain data: the quick actions and the rows built from records.
import type { AppRoute } from "../routes";

export type QuickAction =
  | "newInvoice"
  | "newQuote"
  | "orders"
  | "stock"
  | "customers"
  | "sales"
  | "openRates"
  | "createAppraisal"
  | "templates"
  | "settings";

export type PaletteRowKind = "action" | "invoice" | "customer" | "stock";

/** What running a row does: a quick action, or opening the record's screen. */
export type PaletteTarget =
  { type: "action"; action: QuickAction } | { type: "record"; route: AppRoute; id: string };

export interface PaletteRow {
  key: string;
  kind: PaletteRowKind;
  title: string;
  subtitle: string;
  badge?: string;
  target: PaletteTarget;
}

/** What the palette reads of a document row. */
export interface PaletteDocument {
  id: string;
  number?: string | null;
  customer_name?: string | null;
  date?: string | null;
  status?: string | null;
}

/** What the palette reads of a customer row. */
export interface PaletteCustomer {
  id: string;
  name: string;
  phone?: string | null;
  email?: string | null;
  has_id?: boolean | number | null;
}

/** What the palette reads of a stock piece. */
export interface PaletteStockPiece {
  id: string;
  tag: string;
  name: string;
  purity?: string | null;
  metal_type?: string | null;
  net_grams?: number | null;
  location?: string | null;
  status?: string | null;
}

const action = (id: QuickAction, title: string, subtitle: string, badge?: string): PaletteRow => ({
  key: `action:${id}`,
  kind: "action",
  title,
  subtitle,
  badge,
  target: { type: "action", action: id },
});

export const QUICK_ACTIONS: readonly PaletteRow[] = [
  action("newInvoice", "Create New Invoice", "Open invoice builder studio", "Ctrl+N"),
  action("newQuote", "Create New Quotation", "Draft price estimate with locked metal rates"),
  action("orders", "Orders & Repairs Pipeline", "Manage custom bespoke orders, repair tickets and layaway"),
  action("stock", "Stock Inventory", "Browse pieces, barcodes and certificates"),
  action("customers", "Customer Directory", "Search clients, upcoming birthdays and ID records"),
  action("sales", "Sales & Invoices Ledger", "View issued invoices and credit notes"),
  action("openRates", "Update Daily Spot Rates", "Modify gold and silver spot rates"),
  action("createAppraisal", "Create Appraisal", "Issue a numbered valuation certificate for a piece"),
  action("templates", "Bill Designer", "Customize invoice templates, colours, and GST print layouts"),
  action("settings", "Boutique Settings", "Store profile, tax settings and backups"),
];

export function invoiceRow(doc: PaletteDocument): PaletteRow {
  return {
    key: `invoice:${doc.id}`,
    kind: "invoice",
    title: `Invoice #${doc.number || "Draft"}`,
    subtitle: `${doc.customer_name || "Walk-in"} • ${doc.date ?? ""}`,
    badge: doc.status ?? undefined,
    target: { type: "record", route: "sales", id: doc.id },
  };
}

export function customerRow(customer: PaletteCustomer): PaletteRow {
  const contact = customer.phone
    ? [customer.phone, customer.email].filter(Boolean).join(" • ")
    : (customer.email ?? "");
  return {
    key: `customer:${customer.id}`,
    kind: "customer",
    title: customer.name,
    subtitle: contact,
    badge: customer.has_id ? "ID Verified" : undefined,
    target: { type: "record", route: "customers", id: customer.id },
  };
}

export function stockRow(piece: PaletteStockPiece): PaletteRow {
  const metal = [piece.purity, piece.metal_type].filter(Boolean).join(" ");
  return {
    key: `stock:${piece.id}`,
    kind: "stock",
    title: `${piece.tag}: ${piece.name}`,
    subtitle: `${metal} • ${piece.net_grams ?? 0} g • ${piece.location || "In Store"}`,
    badge: piece.status ?? undefined,
    target: { type: "record", route: "stock", id: piece.id },
  };
}

/** The selection after an arrow key, wrapping at both ends. */
export function moveSelection(index: number, rowCount: number, step: 1 | -1): number {
  if (rowCount === 0) return 0;
  return (index + step + rowCount) % rowCount;
}
