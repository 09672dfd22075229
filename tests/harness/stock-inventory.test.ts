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

  describe("tags unique ignoring case", () => {
    /** The import as the wizard runs it: the preview's valid rows, then the import itself. */
    async function importFile(text: string) {
      const { valid, invalid } = await preview(text);
      if (invalid.length > 0) throw new Error(invalid[0].message);
      return stock.importCsv(valid);
    }

    it.each([
      {
        case: "the editor's new piece",
        held: ["TAG-00001"],
        act: () => stock.create({ name: "New", tag: "tag-00001" }),
        refusal: 'Stock item with tag "tag-00001" already exists.',
      },
      {
        case: "the editor's edit of another piece",
        held: ["TAG-00001", "B-1"],
        act: async () => stock.update((await stock.getByTag("B-1"))!.id, { tag: "Tag-00001" }),
        refusal: 'Tag "Tag-00001" is already in use by another item.',
      },
      {
        case: "an imported row against stock",
        held: ["tag-00007"],
        act: () => importFile("tag,name\nTAG-00007,Ring"),
        refusal: "Row 1: Tag 'TAG-00007' is already in stock",
      },
      {
        case: "two rows of one file",
        held: [],
        act: () => importFile("tag,name\nA-1,Ring\na-1,Band"),
        refusal: "Row 2: Tag 'a-1' is also used in row 1",
      },
      {
        case: "the import itself, past the preview",
        held: ["tag-00007"],
        act: () => stock.importCsv([{ name: "Ring", tag: "TAG-00007" }]),
        refusal: 'Tag "tag-00007" is already in stock.',
      },
      {
        case: "an untagged piece from the editor",
        held: ["TAG-00001", "tag-00002"],
        act: () => stock.create({ name: "New" }),
        newTag: "TAG-00003",
      },
      {
        case: "an untagged imported row",
        held: ["tag-00001"],
        act: () => importFile("tag,name\n,Ring"),
        newTag: "TAG-00002",
      },
    ])("$case never makes a tag's case twin", async ({ held, act, refusal, newTag }) => {
      // Held tags typed by hand or imported, so the stock series has not counted them.
      if (held.length > 0) await stock.importCsv(held.map((tag) => ({ name: `Held ${tag}`, tag })));
      const before = (await stock.list({ limit: 100 })).items.map((item) => item.tag).sort();
      if (refusal) {
        await expect(act()).rejects.toThrow(refusal);
        expect((await stock.list({ limit: 100 })).items.map((item) => item.tag).sort()).toEqual(before);
      } else {
        await act();
        const tags = (await stock.list({ limit: 100 })).items.map((item) => item.tag);
        expect(tags.filter((tag) => !before.includes(tag))).toEqual([newTag]);
      }
      expect(
        await subject.driver.query(
          "SELECT upper(tag) AS tag FROM stock_items GROUP BY upper(tag) HAVING COUNT(*) > 1;",
        ),
      ).toEqual([]);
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
