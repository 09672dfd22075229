// A small shop with one busy day, for the reports: two bills (one paid, one part paid), a credit
// note with its card refund, a void, two drafts, an older bill with a part-refunded credit note,
// a purchase slip, orders, a repair, a quotation, cash and card payments, a deposit moved onto a
// bill, old gold bought and taken in trade, stock and customers. Times are the shop's local
// times (made when the shop is written), so the figures are the same in every time zone.

import { addDays } from "../../web/engine/dates";
import type { DbDriver } from "../../web/data/driver";

/** The busy day, and the moment the reports are read: 18:00 on it in the zone the test runs in. */
export const DAY = "2026-03-07";
export const EARLIER = "2026-03-05";
export const readingTime = (): Date => new Date(2026, 2, 7, 18, 0, 0);

/** A local time on the busy day, as the UTC timestamp a row stores. */
export const at = (hour: number, minute = 0, date = DAY): string => {
  const [y, m, d] = date.split("-").map(Number);
  return new Date(y, m - 1, d, hour, minute).toISOString();
};

type Row = Record<string, unknown>;

async function insert(driver: DbDriver, table: string, row: Row): Promise<void> {
  const columns = Object.keys(row);
  await driver.exec(
    `INSERT INTO ${table} (${columns.join(", ")}) VALUES (${columns.map(() => "?").join(", ")});`,
    columns.map((column) => row[column]),
  );
}

const json = (value: unknown) => JSON.stringify(value);
const tax = (name: string, base: number, amount: number) => ({
  componentName: name,
  ratePercent: 1.5,
  taxableBase: base,
  taxAmount: amount,
});

function document(row: Row): Row {
  const total = (row.total_minor as number | undefined) ?? 0;
  return {
    series_id: null,
    type: "INVOICE",
    date: DAY,
    currency: "USD",
    subtotal_minor: 0,
    discount_minor: 0,
    tax_minor: 0,
    total_minor: total,
    paid_minor: 0,
    balance_due_minor: total,
    status: "ISSUED",
    is_locked: 1,
    items_json: "[]",
    taxes_json: "[]",
    created_at: at(9),
    updated_at: at(9),
    ...row,
  };
}

const shopDocuments = (): Row[] => [
  document({
    id: "inv1",
    number: "INV-0001",
    customer_id: "cust_asha",
    customer_snapshot: json({ name: "Asha Rao", phone: "+91 90000 11111", email: "asha@example.com" }),
    subtotal_minor: 40000,
    tax_minor: 1200,
    total_minor: 41200,
    paid_minor: 41200,
    balance_due_minor: 0,
    status: "PAID",
    items_json: json([
      {
        qty: 2,
        lineBase: 300,
        category: "Rings",
        name: "Gold ring",
        stockItemId: "stk_1",
        taxTreatment: "standard",
      },
      { qty: 1, lineBase: 100, category: "Chains", name: "Chain", taxTreatment: "margin" },
    ]),
    taxes_json: json([tax("CGST", 400, 6), tax("SGST", 400, 6)]),
  }),
  document({
    id: "inv2",
    number: "INV-0002",
    due_date: "2026-03-01",
    customer_snapshot: json({ name: "Meera", taxId: "27ABCDE1234F1Z5" }),
    subtotal_minor: 20000,
    discount_minor: 1000,
    tax_minor: 570,
    total_minor: 19570,
    paid_minor: 10000,
    balance_due_minor: 9570,
    status: "PARTIALLY_PAID",
    items_json: json([{ quantity: 1, lineBase: 200, category: "Rings", name: "Band" }]),
    taxes_json: json([tax("CGST", 190, 2.85), tax("SGST", 190, 2.85)]),
  }),
  document({
    id: "cn1",
    number: "CN-0001",
    type: "CREDIT_NOTE",
    related_id: "inv1",
    customer_id: "cust_asha",
    customer_snapshot: json({ name: "Asha Rao" }),
    subtotal_minor: 10000,
    tax_minor: 300,
    total_minor: 10300,
    items_json: json([{ qty: 1, lineBase: 100, category: "Chains", name: "Chain" }]),
  }),
  document({ id: "void1", number: "INV-0004", total_minor: 8000, status: "VOID" }),
  // Drafts: a row without a number counts nowhere, even one a payment left part paid.
  document({
    id: "draft1",
    number: null,
    total_minor: 30000,
    paid_minor: 10000,
    status: "PARTIALLY_PAID",
    is_locked: 0,
  }),
  document({ id: "draft2", number: null, total_minor: 12000, status: "DRAFT", is_locked: 0 }),
  document({
    id: "inv3",
    number: "INV-0003",
    date: EARLIER,
    due_date: "2026-01-05",
    customer_id: "cust_ben",
    customer_snapshot: json({ name: "Ben Cole", phone: "555-0100" }),
    subtotal_minor: 50000,
    tax_minor: 1500,
    total_minor: 51500,
    items_json: json([
      { qty: 1, lineBase: 500, category: "Bangles", name: "Bangle", stockItemId: "TAG-00002" },
    ]),
    taxes_json: json([tax("CGST", 500, 7.5), tax("SGST", 500, 7.5)]),
  }),
  document({
    id: "cn2",
    number: "CN-0002",
    type: "CREDIT_NOTE",
    date: EARLIER,
    related_id: "inv3",
    customer_id: "cust_ben",
    customer_snapshot: json({ name: "Ben Cole" }),
    subtotal_minor: 5000,
    tax_minor: 150,
    total_minor: 5150,
  }),
  // Old gold bought over the counter: the seller is paid the whole payout in cash at once.
  document({
    id: "slip1",
    number: "BP-0001",
    type: "PURCHASE_SLIP",
    total_minor: 15000,
    paid_minor: 15000,
    balance_due_minor: 0,
  }),
  document({
    id: "order1",
    number: "OR-0001",
    type: "ORDER",
    due_date: addDays(DAY, 3),
    customer_snapshot: json({ name: "Asha Rao" }),
    total_minor: 90000,
    paid_minor: 5000,
    balance_due_minor: 85000,
    status: "PARTIALLY_PAID",
    pipeline_status: "design_approved",
  }),
  document({
    id: "order2",
    number: "OR-0002",
    type: "ORDER",
    due_date: DAY,
    total_minor: 1000,
    paid_minor: 1000,
    balance_due_minor: 0,
    status: "PAID",
    pipeline_status: "completed",
  }),
  document({ id: "rep1", number: "RP-0001", type: "REPAIR", due_date: DAY, pipeline_status: "delivered" }),
  document({
    id: "quote1",
    number: "QT-0001",
    type: "QUOTE",
    due_date: addDays(DAY, 5),
    customer_snapshot: json({ name: "Ben Cole" }),
    pipeline_status: "sent",
  }),
];

const payment = (
  id: string,
  document_id: string,
  amount_minor: number,
  method: string,
  kind: string,
  minute: number,
  date = DAY,
): Row => ({
  id,
  document_id,
  date,
  amount_minor,
  method,
  kind,
  reference: method === "card" ? `AUTH-${id}` : null,
  notes: null,
  created_at: at(10, minute, date),
});

const shopPayments = (): Row[] => [
  payment("p1", "inv1", 30000, "CASH", "payment", 1),
  payment("p2", "inv1", 11200, "card", "payment", 2),
  payment("p3", "inv2", 10000, "", "payment", 3),
  payment("p4", "order1", 5000, "cash", "payment", 4),
  payment("p5", "cn1", 10300, "card", "refund", 5),
  payment("p6", "inv2", 5000, "DEPOSIT", "deposit_applied", 6),
  payment("p7", "cn2", 1150, "cash", "refund", 7, EARLIER),
];

const shopCustomers = (): Row[] => [
  {
    id: "cust_asha",
    name: "Asha Rao",
    phone: "+91 90000 11111",
    email: "asha@example.com",
    created_at: at(10),
    updated_at: at(10),
    data: json({ birthday: "1990-03-07" }),
  },
  {
    id: "cust_ben",
    name: "Ben Cole",
    phone: "555-0100",
    created_at: at(12, 0, "2026-02-10"),
    updated_at: at(12, 0, "2026-02-10"),
    data: json({ anniversary: "03-10" }),
  },
  // Just after the shop's midnight: in some zones the UTC date is still the day before.
  { id: "cust_late", name: "Night Owl", created_at: at(0, 30), updated_at: at(0, 30), data: "not json" },
];

const scrap = (id: string, row: Row): Row => ({
  document_id: null,
  seller_customer_id: null,
  description: "Old chain",
  metal_type: "gold",
  purity: "22K",
  gross_grams: 10,
  net_grams: 9.5,
  rate_per_gram: 21.05,
  test_method: "XRF",
  hold_until: null,
  source: "trade_in",
  id,
  ...row,
});

const shopScrap = (): Row[] => [
  scrap("scr1", {
    seller_snapshot: json({ name: "Asha Rao", phone: "+91 90000 11111" }),
    valuation_minor: 20000,
    created_at: at(11),
  }),
  scrap("scr2", {
    seller_snapshot: json({ name: "Ravi", phone: "999" }),
    metal_type: null,
    gross_grams: 7.25,
    net_grams: 7.125,
    valuation_minor: 15000,
    source: "purchase",
    description: "Broken bangle",
    created_at: at(0, 30),
  }),
  scrap("scr3", { seller_snapshot: null, valuation_minor: 9900, created_at: at(15, 0, EARLIER) }),
];

const piece = (id: string, tag: string, row: Row): Row => ({
  id,
  tag,
  name: "Piece",
  category: null,
  gross_grams: null,
  net_grams: null,
  cost_minor: null,
  fixed_price_minor: null,
  status: "in_stock",
  acquired_on: null,
  created_at: at(9, 0, "2026-03-01"),
  updated_at: at(9, 0, "2026-03-01"),
  ...row,
});

const shopStock = (): Row[] => [
  piece("stk_1", "TAG-00001", { name: "Gold ring", category: "Rings", cost_minor: 10000, status: "sold" }),
  piece("stk_2", "TAG-00002", { name: "Bangle", category: "Bangles", cost_minor: 30000, status: "sold" }),
  piece("stk_3", "TAG-00003", {
    name: "Pendant",
    category: "Pendants",
    gross_grams: 5.5,
    net_grams: 5,
    cost_minor: 20000,
    fixed_price_minor: 0,
    acquired_on: addDays(DAY, -200),
  }),
  piece("stk_4", "TAG-00004", {
    name: "Earrings",
    gross_grams: 3.25,
    net_grams: 3.1,
    cost_minor: 15000,
    fixed_price_minor: 25000,
  }),
  piece("stk_5", "TAG-00005", {
    name: "Necklace",
    category: "Necklaces",
    cost_minor: 50000,
    status: "on_hold",
  }),
];

/** Writes the shop into a migrated database. */
export async function seedReportShop(driver: DbDriver): Promise<void> {
  for (const row of shopCustomers()) await insert(driver, "customers", row);
  for (const row of shopDocuments()) await insert(driver, "documents", row);
  for (const row of shopPayments()) await insert(driver, "payments", row);
  for (const row of shopScrap()) await insert(driver, "scrap_register", row);
  for (const row of shopStock()) await insert(driver, "stock_items", row);
}
