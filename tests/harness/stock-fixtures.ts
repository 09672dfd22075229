// Stock files and pieces shared by the data tests, the browser tests and the benchmark.

import type { DbDriver } from "../../web/data/driver";

/**
 * A shop's inventory file of `rows` rows as a spreadsheet writes it: a byte-order mark, names
 * with commas in quotes, grouped prices ("1,250.50"), blank lines, and three bad rows (row 10
 * without a name, row 20 of purity "19K", row 30 of gross "-4").
 */
export function inventoryCsv(rows = 1000): string {
  const lines = [
    "Tag,Name,Category,Metal_Type,Purity,Gross Grams,Stone Deduction Grams,Fixed Price,Location",
  ];
  for (let n = 1; n <= rows; n++) {
    const name = n === 10 ? "" : `"Ring ${n}, solitaire"`;
    const purity = n === 20 ? "19K" : n % 2 ? "22k" : "18K";
    const gross = n === 30 ? "-4" : (4 + (n % 7) * 0.25).toFixed(3);
    const price = n % 3 === 0 ? '"1,250.50"' : "";
    lines.push(
      `IMP-${String(n).padStart(5, "0")},${name},Rings,gold,${purity},${gross},0.100,${price},Tray ${n % 9}`,
    );
    if (n % 250 === 0) lines.push("");
  }
  return `\uFEFF${lines.join("\r\n")}\r\n`;
}

export const INVENTORY_CSV_BAD_ROWS = [
  "Row 10: Name is required",
  "Row 20: Unknown purity '19K'",
  "Row 30: Invalid Gross Weight (g) '-4'",
];

/** `count` in-stock pieces TAG-00001... inserted in one transaction, fast enough for 20,000. */
export async function insertStockPieces(
  driver: DbDriver,
  count: number,
  piece: (n: number) => { category?: string; metal_type?: string; status?: string } = () => ({}),
): Promise<void> {
  const now = new Date().toISOString();
  const statements = Array.from({ length: count }, (_, index) => {
    const n = index + 1;
    const tag = `TAG-${String(n).padStart(5, "0")}`;
    const extra = piece(n);
    return {
      sql: `INSERT INTO stock_items (id, tag, name, category, metal_type, purity, gross_grams, stone_deduction_grams, net_grams, currency, pricing_mode, status, location, created_at, updated_at)
VALUES (?, ?, ?, ?, ?, '22K', ?, 0, ?, 'INR', 'formula', ?, ?, ?, ?);`,
      params: [
        `stk_${n}`,
        tag,
        `Piece ${n}`,
        extra.category ?? "Rings",
        extra.metal_type ?? "Gold",
        4 + (n % 5),
        4 + (n % 5),
        extra.status ?? "in_stock",
        `Tray ${n % 9}`,
        now,
        // Distinct times, so "most recently updated first" is one order on every driver.
        new Date(Date.parse(now) + n).toISOString(),
      ],
    };
  });
  await driver.tx(statements);
}
