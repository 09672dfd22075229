// The stock operations a shop relies on, on every driver the host core included: an inventory
// file imported whole or not at all, an edit that keeps the photos it did not load, and a stock
// take of five hundred pieces.

import { afterEach, beforeEach, describe, expect, it } from "vitest";
import { AuditRepository } from "../../web/data/audit-repository";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { StockRepository } from "../../web/data/stock-repository";
import { pieceFormFromItem, pieceInputOf } from "../../web/inventory/piece-form";
import {
  autoMapCsvColumns,
  convertStockCsvRows,
  mappedTags,
  parseStockCsv,
} from "../../web/inventory/stock-csv";
import { finishStockTake, reconcileStockTake } from "../../web/inventory/stock-take";
import { DRIVER_KINDS, type OpenedDriver, openDriver } from "./drivers";
import { INVENTORY_CSV_BAD_ROWS, insertStockPieces, inventoryCsv } from "./stock-fixtures";

describe.each(DRIVER_KINDS)("stock inventory on the %s driver", (kind) => {
  let subject: OpenedDriver;
  let stock: StockRepository;
  beforeEach(async () => {
    subject = await openDriver(kind);
    await runMigrations(subject.driver);
    stock = new StockRepository(subject.driver);
  });
  afterEach(async () => {
    await subject.close();
  });

  /** What the wizard does from the chosen file to the rows it offers to import. */
  async function preview(text: string) {
    const { headers, rows } = parseStockCsv(text);
    const mapping = autoMapCsvColumns(headers);
    return convertStockCsvRows(rows, mapping, await stock.tagsInStock(mappedTags(rows, mapping)));
  }

  it("imports a thousand-row file but its three bad rows, each with its created event", async () => {
    const { valid, invalid } = await preview(inventoryCsv(1000));
    expect(invalid.map((entry) => entry.message)).toEqual(INVENTORY_CSV_BAD_ROWS);
    expect(valid).toHaveLength(997);
    expect(await stock.importCsv(valid)).toEqual({ count: 997 });
    expect((await stock.list({ limit: 1 })).total).toBe(997);
    const [events] = await subject.driver.query<{ count: number }>(
      "SELECT COUNT(*) AS count FROM stock_events WHERE type = 'created' AND note = 'Imported via CSV';",
    );
    expect(Number(events.count)).toBe(997);
    const ring = (await stock.getByTag("IMP-00003"))!;
    expect(ring).toMatchObject({
      name: "Ring 3, solitaire",
      purity: "22K",
      fixed_price_minor: 125050,
      pricing_mode: "fixed",
    });
  });

  it("imports nothing when a tag is taken meanwhile, and names it", async () => {
    const { valid } = await preview(inventoryCsv(40));
    await stock.create({ name: "Meanwhile", tag: "imp-00025" });
    await expect(stock.importCsv(valid)).rejects.toThrow('Tag "imp-00025" is already in stock.');
    expect((await stock.list()).total).toBe(1);
    // The preview finds it too, as an invalid row.
    expect((await preview(inventoryCsv(40))).invalid).toContainEqual({
      row: 25,
      message: "Row 25: Tag 'IMP-00025' is already in stock",
    });
  });

  it("keeps the stored photos when an edit is saved before they loaded", async () => {
    const piece = await stock.create({
      name: "Ring",
      gross_grams: 5,
      photos: [
        { thumb: "t1", full: "f1" },
        { thumb: "t2", full: "f2" },
      ],
    });
    const form = { ...pieceFormFromItem(piece, "g", "2026-12-17"), name: "Ring, renamed" };
    await stock.update(piece.id, pieceInputOf(form, "USD"));
    const after = (await stock.getById(piece.id))!;
    expect(after.item.name).toBe("Ring, renamed");
    expect(after.photos.map((photo) => photo.thumb)).toEqual(["t1", "t2"]);
    // Loaded and changed: the list sent is the list kept.
    await stock.update(piece.id, pieceInputOf(form, "USD", [{ thumb: "t2", full: "f2" }]));
    expect((await stock.getById(piece.id))!.photos.map((photo) => photo.thumb)).toEqual(["t2"]);
  });

  it("takes stock of 500 pieces: 497 scanned, some in lower case, and one unknown tag", async () => {
    await insertStockPieces(subject.driver, 502, (n) => ({ status: n > 500 ? "sold" : "in_stock" }));
    const { items } = await stock.list({ status: "in_stock", limit: 10000 });
    expect(items).toHaveLength(500);
    const scanned = items
      .slice(3)
      .map((piece, index) => (index % 4 === 0 ? piece.tag.toLowerCase() : piece.tag));
    const session = reconcileStockTake(items, [...scanned, "TAG-00501"]);
    expect(session).toMatchObject({ expected: 500, verified: 497, missing: 3, unknown: 1 });
    const now = new Date("2026-12-17T18:30:00Z");
    await finishStockTake(session, { driver: subject.driver, now });
    const { items: entries } = await new AuditRepository(subject.driver).list({ entityType: "stock_take" });
    expect(entries).toHaveLength(1);
    expect(entries[0]).toMatchObject({
      entity_id: "session_2026-12-17",
      action: "stock.take_completed",
      user_id: "owner",
      timestamp: "2026-12-17T18:30:00.000Z",
    });
    expect(JSON.parse(entries[0].payload_json!)).toEqual({
      expected: 500,
      verified: 497,
      missing: 3,
      unknown: 1,
    });
  });
});
