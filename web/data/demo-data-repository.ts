// Sample data for a new shop to explore the program: five customers, twelve catalogue items and
// six invoices with their payments, every row marked `is_demo`, which is how removal finds it.

import { toMinor } from "../engine/money";
import { auditEntryStatement } from "./audit-repository";
import { timestamp, today } from "../engine/dates";
import type { DbDriver, StatementInput } from "./driver";
import { plainRowInsertStatement } from "./document-repository";
import { getActiveDriver } from "./get-driver";
import { countOf } from "./paging";
import { SETTING_KEYS } from "./setting-keys";
import { settingUpsertStatement } from "./settings-repository";

interface DemoCustomer {
  id: string;
  name: string;
  phone: string;
  email: string;
  address: string;
  tax_id: string;
  country: string;
}

export const DEMO_CUSTOMERS: readonly DemoCustomer[] = [
  {
    id: "demo_cust_01",
    name: "Eleanor Whitfield",
    phone: "+1 212 555 0147",
    email: "eleanor.whitfield@example.com",
    address: "740 Park Avenue, New York, NY 10021",
    tax_id: "84-2917365",
    country: "US",
  },
  {
    id: "demo_cust_02",
    name: "Harrington & Vale Ltd",
    phone: "+44 20 7946 0321",
    email: "accounts@harringtonvale.example.com",
    address: "14 Savile Row, London W1S 3JN",
    tax_id: "GB284619357",
    country: "GB",
  },
  {
    id: "demo_cust_03",
    name: "Meera Raghunathan",
    phone: "+91 98200 45127",
    email: "meera.r@example.com",
    address: "12 Marine Drive, Mumbai 400020",
    tax_id: "27AAHPR4821K1Z3",
    country: "IN",
  },
  {
    id: "demo_cust_04",
    name: "Maison Aubert SARL",
    phone: "+33 1 42 68 53 00",
    email: "contact@maison-aubert.example.com",
    address: "18 Rue de la Paix, 75002 Paris",
    tax_id: "FR40303265045",
    country: "FR",
  },
  {
    id: "demo_cust_05",
    name: "Al Noor Pearl Trading LLC",
    phone: "+971 4 355 8210",
    email: "info@alnoorpearl.example.com",
    address: "Gold Souk, Deira, Dubai",
    tax_id: "100384729600003",
    country: "AE",
  },
];

type MakingType = "FIXED" | "PER_GRAM" | "PERCENT";
type DemoItem = [string, string, string, string, string, string, number, number, number, MakingType, number];

/** id, sku, name, category, metal, purity, gross/net/stone mg, making type and rate. */
const DEMO_ITEMS: readonly DemoItem[] = [
  [
    "demo_item_01",
    "SOL-18K-01",
    "18K Diamond Solitaire Engagement Ring (1.50ct F/VS1)",
    "Ring",
    "gold",
    "18K",
    4250,
    3950,
    300,
    "FIXED",
    650,
  ],
  [
    "demo_item_02",
    "TEN-18K-02",
    "18K White Gold Classic Tennis Necklace (10.00ctw)",
    "Necklace",
    "gold",
    "18K",
    28500,
    26500,
    2000,
    "FIXED",
    1200,
  ],
  [
    "demo_item_03",
    "BAN-22K-03",
    "22K Royal Temple Filigree Kada Bangle",
    "Bangle",
    "gold",
    "22K",
    34500,
    34500,
    0,
    "PER_GRAM",
    15,
  ],
  [
    "demo_item_04",
    "HALO-18K-04",
    "18K Diamond Halo Stud Earrings (2.00ctw)",
    "Earrings",
    "gold",
    "18K",
    5800,
    5400,
    400,
    "FIXED",
    350,
  ],
  [
    "demo_item_05",
    "COIN-24K-05",
    "24K Fine Gold Investment Bullion Bar (50g)",
    "Coin / Bullion",
    "gold",
    "24K",
    50000,
    50000,
    0,
    "PERCENT",
    150,
  ],
  [
    "demo_item_06",
    "PEN-18K-06",
    "18K Colombian Emerald & Diamond Drop Pendant",
    "Pendant",
    "gold",
    "18K",
    7200,
    6400,
    800,
    "FIXED",
    480,
  ],
  [
    "demo_item_07",
    "BRA-PT-07",
    "PT950 Platinum Horizon Curb Chain Bracelet",
    "Bracelet",
    "platinum",
    "PT950",
    24000,
    24000,
    0,
    "PER_GRAM",
    22,
  ],
  [
    "demo_item_08",
    "SIL-925-08",
    "Sterling Silver 925 Handcrafted Statement Cuff",
    "Bracelet",
    "silver",
    "925_SILVER",
    45000,
    45000,
    0,
    "FIXED",
    110,
  ],
  [
    "demo_item_09",
    "CHA-22K-09",
    "22K Handcrafted Rope Chain (24 inch)",
    "Chain",
    "gold",
    "22K",
    18500,
    18500,
    0,
    "PER_GRAM",
    12,
  ],
  [
    "demo_item_10",
    "EAR-14K-10",
    "14K Rose Gold Morganite & Pavé Huggie Earrings",
    "Earrings",
    "gold",
    "14K",
    4100,
    3800,
    300,
    "FIXED",
    220,
  ],
  [
    "demo_item_11",
    "RNG-PT-11",
    "PT950 Platinum Sapphire Eternity Band",
    "Ring",
    "platinum",
    "PT950",
    5200,
    4600,
    600,
    "FIXED",
    500,
  ],
  [
    "demo_item_12",
    "BES-18K-12",
    "18K Bespoke Heritage Kundan Choker Suite",
    "Bespoke",
    "gold",
    "18K",
    82000,
    71000,
    11000,
    "FIXED",
    3200,
  ],
];

type DemoInvoice = [string, string, string, number, number, number, number, number, string];

/** id, number, customer, subtotal, tax, total, paid, balance (major units), status. */
const DEMO_INVOICES: readonly DemoInvoice[] = [
  ["demo_inv_01", "OV/2026/0001", "demo_cust_01", 7820, 680, 8500, 8500, 0, "PAID"],
  ["demo_inv_02", "OV/2026/0002", "demo_cust_02", 13064, 1136, 14200, 14200, 0, "PAID"],
  ["demo_inv_03", "OV/2026/0003", "demo_cust_03", 5888, 512, 6400, 3000, 3400, "PARTIALLY_PAID"],
  ["demo_inv_04", "OV/2026/0004", "demo_cust_04", 9016, 784, 9800, 4000, 5800, "PARTIALLY_PAID"],
  ["demo_inv_05", "OV/2026/0005", "demo_cust_05", 17020, 1480, 18500, 0, 18500, "DRAFT"],
  ["demo_inv_06", "OV/2026/0006", "demo_cust_01", 2944, 256, 3200, 0, 0, "CANCELLED"],
];

/** The invoice series continues after the sample numbers. */
const DEMO_NEXT_INVOICE = 7;

/** What a removal had to leave: issued demo documents and the demo customers they name. */
export interface DemoRemoval {
  keptIssuedDocuments: number;
  keptCustomers: number;
}

/** Whether the sample data is loaded: the `demo_mode` setting holds true. */
export async function isDemoMode(driver?: DbDriver): Promise<boolean> {
  const active = await getActiveDriver(driver);
  const [row] = await active.query<{ value: string }>(
    "SELECT value FROM settings WHERE key = 'demo_mode' LIMIT 1;",
  );
  if (!row) return false;
  try {
    return JSON.parse(row.value) === true;
  } catch {
    return row.value === "true";
  }
}

function seedStatements(currency: string, now: string, day: string): StatementInput[] {
  const customers = DEMO_CUSTOMERS.map((c) => ({
    sql: `INSERT INTO customers (id, name, phone, email, address, tax_id, country, created_at, updated_at, is_demo)
          VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1) ON CONFLICT(id) DO UPDATE SET is_demo = 1;`,
    params: [c.id, c.name, c.phone, c.email, c.address, c.tax_id, c.country, now, now],
  }));
  const items = DEMO_ITEMS.map(([id, sku, name, category, metal, purity, gross, net, stone, type, rate]) => ({
    sql: `INSERT INTO catalog_items (id, sku, name, category, metal_type, purity, gross_weight_mg, net_weight_mg,
            stone_weight_mg, making_charge_type, making_charge_rate, is_active, is_demo, created_at, updated_at)
          VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1, 1, ?, ?) ON CONFLICT(id) DO UPDATE SET is_demo = 1;`,
    // A percentage is stored as written; money rates in hundredths.
    params: [
      id,
      sku,
      name,
      category,
      metal,
      purity,
      gross,
      net,
      stone,
      type,
      type === "PERCENT" ? rate : toMinor(rate),
      now,
      now,
    ],
  }));
  const series: StatementInput = {
    sql: `INSERT INTO number_series (id, prefix, next_number, padding, reset_frequency, last_reset_year, pattern)
          VALUES ('INVOICE', 'OV', ?, 4, 'YEARLY', ?, 'OV/{YYYY}/{NUMBER:4}')
          ON CONFLICT(id) DO UPDATE SET next_number = MAX(number_series.next_number, excluded.next_number);`,
    params: [DEMO_NEXT_INVOICE, Number(day.slice(0, 4))],
  };
  const invoices = DEMO_INVOICES.flatMap(
    ([id, number, customerId, subtotal, tax, total, paid, balance, status]) => {
      const customer = DEMO_CUSTOMERS.find((c) => c.id === customerId);
      const statements: StatementInput[] = [
        plainRowInsertStatement(
          {
            id,
            number,
            series_id: "INVOICE",
            type: "INVOICE",
            date: day,
            customer_id: customerId,
            customer_snapshot: JSON.stringify(customer),
            currency,
            subtotal_minor: toMinor(subtotal),
            tax_minor: toMinor(tax),
            total_minor: toMinor(total),
            balance_due_minor: toMinor(balance),
            status,
            notes: "Demo invoice",
            is_demo: 1,
            // Agrees with the sample payment written below, as the ledger reads it from the row.
            paid_minor: toMinor(paid),
          },
          { createdAt: now, updatedAt: now },
          "markDemo",
        ),
      ];
      if (paid > 0) {
        statements.push({
          sql: `INSERT INTO payments (id, document_id, date, amount_minor, method, reference, notes, is_demo, created_at)
              VALUES (?, ?, ?, ?, 'CARD', 'DEMO-AUTH-001', 'Sample demo payment', 1, ?)
              ON CONFLICT(id) DO UPDATE SET is_demo = 1;`,
          params: [`pay_${id}`, id, day, toMinor(paid), now],
        });
      }
      return statements;
    },
  );
  return [
    ...customers,
    ...items,
    series,
    ...invoices,
    settingUpsertStatement(SETTING_KEYS.demoMode, true, now),
  ];
}

/**
 * Loads the sample data in one transaction. Seeding again adds nothing: the rows are only marked
 * as demo again and the invoice series keeps the larger next number.
 */
export async function seedDemoData(driver?: DbDriver, currency = "USD"): Promise<void> {
  const active = await getActiveDriver(driver);
  await active.tx(seedStatements(currency, timestamp(), today()));
}

/**
 * Deletes the demo rows it may, in one transaction, and ends demo mode. A demo document the shop
 * has since issued stays (issued bills are never deleted), and so does any demo customer an
 * issued bill names; the answer says how many, so the shop is told instead of the removal
 * failing for ever. Stock pieces and the invoice series are left alone.
 */
export async function removeDemoData(driver?: DbDriver): Promise<DemoRemoval> {
  const active = await getActiveDriver(driver);
  const keptIssuedDocuments = countOf(
    await active.query("SELECT COUNT(*) AS count FROM documents WHERE is_demo = 1 AND is_locked = 1;"),
  );
  const keptCustomers = countOf(
    await active.query(
      `SELECT COUNT(*) AS count FROM customers WHERE is_demo = 1
         AND id IN (SELECT customer_id FROM documents WHERE is_locked = 1);`,
    ),
  );
  const now = timestamp();
  await active.tx([
    {
      sql: `DELETE FROM payments WHERE is_demo = 1
              AND document_id IN (SELECT id FROM documents WHERE COALESCE(is_locked, 0) = 0);`,
    },
    { sql: "DELETE FROM documents WHERE is_demo = 1 AND COALESCE(is_locked, 0) = 0;" },
    { sql: "DELETE FROM catalog_items WHERE is_demo = 1;" },
    {
      sql: `DELETE FROM customers WHERE is_demo = 1
              AND id NOT IN (SELECT customer_id FROM documents WHERE is_locked = 1 AND customer_id IS NOT NULL);`,
    },
    settingUpsertStatement(SETTING_KEYS.demoMode, false, now),
    auditEntryStatement(
      { entityType: "system", entityId: "demo_mode", action: "REMOVE_DEMO_DATA" },
      { at: now, withoutUser: true },
    ),
  ]);
  return { keptIssuedDocuments, keptCustomers };
}
