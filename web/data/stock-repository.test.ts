import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { MemoryDriver } from "./memory-driver";
import { STOCK_STATUSES, StockRepository, type StockItem } from "./stock-repository";
import { STOCK_MOVES, type StockMove, stockMoveStatements } from "./stock-move-repository";
import { STOCK_MACHINE, migratedMemoryDriver } from "./test-fixtures";

const PHOTO = (n: number) => ({ thumb: `thumb-${n}`, full: `full-${n}` });

describe("StockRepository", () => {
  let driver: MemoryDriver;
  let stock: StockRepository;
  beforeEach(async () => {
    driver = await migratedMemoryDriver();
    stock = new StockRepository(driver);
  });
  afterEach(() => driver.close());

  const eventsOf = async (id: string) => (await stock.getById(id))!.events;
  const setStatus = (id: string, status: string, ref: string | null = null) =>
    driver.exec("UPDATE stock_items SET status = ?, status_ref = ? WHERE id = ?;", [status, ref, id]);

  describe("create", () => {
    it("numbers untagged pieces from the stock series and refuses a tag already used", async () => {
      expect((await stock.create({ name: "Ring" })).tag).toBe("TAG-00001");
      expect((await stock.create({ name: "Band" })).tag).toBe("TAG-00002");
      await stock.create({ name: "Chain", tag: "CH-1" });
      await expect(stock.create({ name: "Copy", tag: "  CH-1 " })).rejects.toThrow(
        'Stock item with tag "CH-1" already exists.',
      );
    });

    it.each([
      [10, 1.5, undefined, 8.5],
      [1, 1.5, undefined, 0],
      [4.25, 0.3, undefined, 3.95],
      [10, 1, 0, 9],
      [10, 1, 7.25, 7.25],
    ])("gross %d less stone %d with net %s stores net %d", async (gross, stone, net, expected) => {
      const row = await stock.create({
        name: "Piece",
        gross_grams: gross,
        stone_deduction_grams: stone,
        net_grams: net,
      });
      expect(row.net_grams).toBe(expected);
    });

    it("stores the defaults, the photos in order and the creation event", async () => {
      const row = await stock.create({
        name: "Ring",
        photos: [PHOTO(1), PHOTO(2)],
        certificate: { lab: "IGI" },
      });
      expect(row).toMatchObject({
        category: "Rings",
        metal_type: "gold",
        purity: "18K",
        display_unit: "g",
        currency: "USD",
        pricing_mode: "formula",
        stones: "[]",
        certificate: '{"lab":"IGI"}',
        hs_code: "7113.19",
        status: "in_stock",
        status_ref: null,
        is_demo: 0,
      });
      const detail = await stock.getById(row.id);
      expect(detail?.item).toEqual(row);
      expect(detail?.photos.map((p) => [p.id, p.thumb, p.sort])).toEqual([
        [`ph_${row.id}_0`, "thumb-1", 0],
        [`ph_${row.id}_1`, "thumb-2", 1],
      ]);
      expect(detail?.events).toMatchObject([
        { type: "created", note: "Item entered into stock", actor: "system" },
      ]);
      expect((await stock.list()).items[0].thumb).toBe("thumb-1");
      expect(await stock.getById("nothing")).toBeNull();
    });
  });

  describe("list", () => {
    it("filters by status, category, metal and purity, searches tag, name and certificate, and pages", async () => {
      const pieces = [
        {
          tag: "R-1",
          name: "Solitaire Ring",
          category: "Ring",
          certificate: { lab: "GIA", number: "2141438167" },
        },
        { tag: "B-1", name: "Kada Bangle", category: "Bangle", purity: "22K" },
        { tag: "P-1", name: "Eternity Band", category: "Ring", metal_type: "platinum", purity: "PT950" },
      ];
      for (const piece of pieces) await stock.create(piece);
      await setStatus((await stock.getByTag("B-1"))!.id, "sold");
      const tags = async (filter: Parameters<StockRepository["list"]>[0]) =>
        (await stock.list(filter)).items.map((item) => item.tag).sort();
      expect(await tags({ status: "in_stock" })).toEqual(["P-1", "R-1"]);
      expect(await tags({ status: "all", category: "Ring", metal_type: "platinum" })).toEqual(["P-1"]);
      expect(await tags({ purity: "22K" })).toEqual(["B-1"]);
      expect(await tags({ search: " 2141438 " })).toEqual(["R-1"]);
      expect(await tags({ search: "BAN" })).toEqual(["B-1", "P-1"]);
      expect(await stock.list({ limit: 1, offset: 1 })).toMatchObject({
        total: 3,
        items: [expect.anything()],
      });
    });
  });

  describe("update", () => {
    let piece: StockItem;
    beforeEach(async () => {
      piece = await stock.create({
        name: "Ring",
        tag: "R-1",
        display_unit: "tola",
        currency: "INR",
        acquired_on: "2026-01-05",
        photos: [PHOTO(1), PHOTO(2)],
      });
    });

    it("changes only the keys it is given and adds one event", async () => {
      await stock.update(piece.id, { name: "Solitaire Ring" }, "cashier_1");
      const detail = (await stock.getById(piece.id))!;
      expect(detail.item).toEqual({ ...piece, name: "Solitaire Ring", updated_at: detail.item.updated_at });
      expect(detail.photos).toHaveLength(2);
      expect(detail.events.map((e) => [e.type, e.note, e.actor])).toEqual([
        ["updated", "Item updated", "cashier_1"],
        ["created", "Item entered into stock", "system"],
      ]);
    });

    it("keeps the display unit, currency and acquired date the editor sends", async () => {
      await stock.update(piece.id, { display_unit: "g", currency: "AED", acquired_on: null });
      expect((await stock.getById(piece.id))!.item).toMatchObject({
        display_unit: "g",
        currency: "AED",
        acquired_on: null,
      });
    });

    it.each([
      ["no photo list", {}, ["thumb-1", "thumb-2"]],
      ["a null photo list (not loaded yet)", { photos: null }, ["thumb-1", "thumb-2"]],
      ["an empty list", { photos: [] }, []],
      ["a new list", { photos: [PHOTO(3)] }, ["thumb-3"]],
    ])("with %s leaves or replaces the photos", async (_, changes, thumbs) => {
      await stock.update(piece.id, { notes: "x", ...changes });
      expect((await stock.getById(piece.id))!.photos.map((p) => p.thumb)).toEqual(thumbs);
    });

    it("never sets status, its reference or the demo flag, nor anything outside its column list", async () => {
      const hostile = { status: "sold", status_ref: "x", is_demo: 1, "name = 'x' --": "y", tag: "  " };
      await stock.update(piece.id, hostile as never);
      expect((await stock.getById(piece.id))!.item).toMatchObject({
        tag: "R-1",
        name: "Ring",
        status: "in_stock",
        status_ref: null,
        is_demo: 0,
      });
    });

    it("refuses a missing piece and a tag held by another piece", async () => {
      await stock.create({ name: "Other", tag: "O-1" });
      await expect(stock.update("nothing", { name: "x" })).rejects.toThrow("Stock item nothing not found.");
      await expect(stock.update(piece.id, { tag: " O-1" })).rejects.toThrow(
        'Tag "O-1" is already in use by another item.',
      );
      await stock.update(piece.id, { tag: " R-2 " });
      expect((await stock.getByTag("R-2"))?.id).toBe(piece.id);
    });
  });

  it("deletes a piece of any status with its photos and events", async () => {
    const piece = await stock.create({ name: "Ring", photos: [PHOTO(1)] });
    await setStatus(piece.id, "sold", "INV-1");
    await stock.delete(piece.id);
    for (const table of ["stock_items", "stock_photos", "stock_events"]) {
      expect(await driver.query(`SELECT * FROM ${table};`)).toEqual([]);
    }
  });

  describe("the status moves of the repository", () => {
    /** The statuses each operation moves a piece from; every other status is refused or ignored. */
    const ALLOWED: Record<string, readonly string[]> = {
      reserve: ["in_stock"],
      release: ["reserved"],
      memoOut: ["in_stock"],
      returnFromMemo: ["memo_out"],
      markSold: ["in_stock", "reserved"],
      returnToStock: ["reserved", "memo_out", "on_hold", "repair", "sold"],
    };
    const OPERATIONS: Record<
      string,
      { run: (s: StockRepository) => Promise<unknown>; to: string; ref: string | null }
    > = {
      reserve: { run: (s) => s.reserve("T-1", "draft_1"), to: "reserved", ref: "draft_1" },
      release: { run: (s) => s.release("T-1"), to: "in_stock", ref: null },
      memoOut: { run: (s) => s.memoOut("T-1", "Asha Rao", "2026-05-05"), to: "memo_out", ref: "Asha Rao" },
      returnFromMemo: { run: (s) => s.returnFromMemo("T-1"), to: "in_stock", ref: null },
      markSold: { run: (s) => s.markSold("T-1", "doc_9", "INV/2026/0009"), to: "sold", ref: "INV/2026/0009" },
      returnToStock: { run: (s) => s.returnToStock("T-1"), to: "in_stock", ref: null },
    };
    const cases = Object.keys(OPERATIONS).flatMap((operation) =>
      STOCK_STATUSES.map((status) => ({ operation, status, allowed: ALLOWED[operation].includes(status) })),
    );

    it.each(cases)("$operation from $status: allowed $allowed", async ({ operation, status, allowed }) => {
      const piece = await stock.create({ name: "Ring", tag: "T-1" });
      await setStatus(piece.id, status, status === "in_stock" ? null : "earlier");
      const { run, to, ref } = OPERATIONS[operation];
      const outcome = await run(stock).then(
        () => "done",
        (error: Error) => error.message,
      );
      const after = (await stock.getById(piece.id))!;
      if (allowed) {
        expect(outcome).toBe("done");
        expect(after.item).toMatchObject({ status: to, status_ref: ref });
        expect(after.events).toHaveLength(2);
      } else {
        // Releasing a piece that is no longer reserved is quietly left alone; the rest are refused.
        expect(outcome).toEqual(
          operation === "release" ? "done" : expect.stringContaining(`(current status: ${status})`),
        );
        expect(after.item).toMatchObject({ status, updated_at: piece.updated_at });
        expect(after.events).toHaveLength(1);
      }
    });

    it("writes the events of each move with their notes", async () => {
      const piece = await stock.create({ name: "Ring", tag: "T-1" });
      const reserved = await stock.reserve(piece.id, "draft_1", "owner");
      expect(reserved).toMatchObject({ status: "reserved", status_ref: "draft_1" });
      await stock.release("T-1");
      await stock.memoOut("T-1", "Asha Rao", "2026-05-05", null);
      await stock.returnFromMemo("T-1");
      await stock.memoOut("T-1", "Ravi", "2026-05-06", "2026-05-20");
      await stock.returnToStock("T-1");
      await stock.markSold("T-1", "doc_9", null);
      expect((await eventsOf(piece.id)).map((e) => [e.type, e.note, e.document_id]).reverse()).toEqual([
        ["created", "Item entered into stock", null],
        ["reserved", "Reserved in draft bill", "draft_1"],
        ["released", "Released back to available stock", null],
        ["memo_out", "Memo out to: Asha Rao. Out: 2026-05-05, Due: Open", null],
        ["returned_memo", "Returned from memo", null],
        ["memo_out", "Memo out to: Ravi. Out: 2026-05-06, Due: 2026-05-20", null],
        ["returned_stock", "Returned to inventory", null],
        ["sold", "Sold on invoice #doc_9", "doc_9"],
      ]);
    });

    it("refuses missing pieces where the screen needs to know, ignores them elsewhere", async () => {
      await expect(stock.reserve("nothing", "d")).rejects.toThrow('Stock item "nothing" not found.');
      await expect(stock.memoOut("nothing", "x", "2026-05-05")).rejects.toThrow(
        "Stock item nothing not found.",
      );
      await stock.release("nothing");
      await stock.returnFromMemo("nothing");
      await stock.markSold("nothing", "d", "n");
      await stock.returnToStock("nothing");
    });

    it("lets only one of two drafts reserving the same piece at once have it", async () => {
      const piece = await stock.create({ name: "Ring", tag: "T-1" });
      const outcomes = await Promise.allSettled([
        stock.reserve("T-1", "draft_a"),
        stock.reserve("T-1", "draft_b"),
      ]);
      expect(outcomes.map((o) => o.status).sort()).toEqual(["fulfilled", "rejected"]);
      const refused = outcomes.find((o) => o.status === "rejected") as PromiseRejectedResult;
      expect(refused.reason.message).toBe(
        "Item T-1 is not available for billing (current status: reserved).",
      );
      expect((await eventsOf(piece.id)).filter((e) => e.type === "reserved")).toHaveLength(1);
    });

    it("never sells a piece twice, and leaves a sold piece sold when its bill is cleared", async () => {
      const piece = await stock.create({ name: "Ring", tag: "T-1" });
      await stock.reserve("T-1", "draft_1");
      const sales = await Promise.allSettled([
        stock.markSold("T-1", "doc_1", "INV-1"),
        stock.markSold("T-1", "doc_2", "INV-2"),
      ]);
      expect(sales.map((s) => s.status).sort()).toEqual(["fulfilled", "rejected"]);
      await stock.release("T-1");
      const after = (await stock.getById(piece.id))!;
      expect(after.item.status).toBe("sold");
      expect(after.events.filter((e) => e.type === "sold")).toHaveLength(1);
    });
  });

  describe("every move of the status machine as statements", () => {
    const MACHINE = STOCK_MACHINE;

    it("knows every move there is", () => {
      expect(Object.keys(STOCK_MOVES).sort()).toEqual(Object.keys(MACHINE).sort());
    });

    const cases = (Object.keys(MACHINE) as StockMove[]).flatMap((move) =>
      STOCK_STATUSES.map((status) => ({ move, status, allowed: MACHINE[move].from.includes(status) })),
    );

    it.each(cases)("$move from $status: allowed $allowed", async ({ move, status, allowed }) => {
      const piece = await stock.create({ name: "Ring", tag: "T-1" });
      const details = (n: number) => ({
        pieceId: piece.id,
        statusRef: "doc_1",
        note: "moved",
        actor: "owner",
        at: `2026-06-0${n}T10:00:00.000Z`,
        eventId: `ev_${n}`,
      });
      const expected = allowed
        ? { status: MACHINE[move].to, status_ref: MACHINE[move].to === "in_stock" ? null : "doc_1" }
        : { status, status_ref: "earlier" };
      const writesEvent = allowed && MACHINE[move].event;

      // Strict: a piece in another status fails the whole transaction.
      await setStatus(piece.id, status, "earlier");
      const committed = await driver.tx(stockMoveStatements(move, details(1), "strict")).then(
        () => true,
        () => false,
      );
      expect(committed).toBe(allowed);
      let after = (await stock.getById(piece.id))!;
      expect(after.item).toMatchObject(expected);
      expect(after.events.some((e) => e.id === "ev_1")).toBe(writesEvent);

      // Lenient: such a piece is left alone and the rest of the transaction goes through.
      await setStatus(piece.id, status, "earlier");
      await driver.tx([
        ...stockMoveStatements(move, details(2), "lenient"),
        { sql: "INSERT INTO settings (key, value, updated_at) VALUES ('marker', '1', 'x');" },
      ]);
      after = (await stock.getById(piece.id))!;
      expect(after.item).toMatchObject(expected);
      expect(after.events.some((e) => e.id === "ev_2")).toBe(writesEvent);
      expect(await driver.query("SELECT key FROM settings WHERE key = 'marker';")).toHaveLength(1);
    });
  });

  it("moves a piece leniently only while it still points at the given document", async () => {
    const piece = await stock.create({ name: "Ring", tag: "T-1" });
    const voidReturn = (n: number) =>
      stockMoveStatements(
        "voidReturn",
        {
          pieceId: piece.id,
          currentRef: "INV-1",
          actor: "owner",
          at: `2026-06-0${n}T10:00:00.000Z`,
          eventId: `ev_${n}`,
        },
        "lenient",
      );
    await setStatus(piece.id, "sold", "INV-2");
    await driver.tx(voidReturn(1));
    expect((await stock.getById(piece.id))!.item).toMatchObject({ status: "sold", status_ref: "INV-2" });
    await setStatus(piece.id, "sold", "INV-1");
    await driver.tx(voidReturn(2));
    const after = (await stock.getById(piece.id))!;
    expect(after.item).toMatchObject({ status: "in_stock", status_ref: null });
    expect(after.events.map((e) => e.id)).toContain("ev_2");
    expect(after.events.map((e) => e.id)).not.toContain("ev_1");
  });

  describe("importCsv", () => {
    it("numbers untagged rows from the stock series and writes every row with its event", async () => {
      await stock.create({ name: "Earlier", tag: "TAG-00002" });
      expect(await stock.importCsv([{ name: "A", tag: " A-1 " }, { name: "B" }, { name: "C" }])).toEqual({
        count: 3,
      });
      const tags = (await stock.list({ limit: 10 })).items.map((i) => i.tag).sort();
      // TAG-00002 is held already, so the series passes over it.
      expect(tags).toEqual(["A-1", "TAG-00001", "TAG-00002", "TAG-00003"]);
      const imported = (await stock.getByTag("TAG-00003"))!;
      expect((await eventsOf(imported.id))[0]).toMatchObject({ type: "created", note: "Imported via CSV" });
      expect((await stock.create({ name: "Next" })).tag).toBe("TAG-00004");
    });

    it.each([
      [
        "a tag twice in the file",
        [
          { name: "C", tag: "C-1" },
          { name: "D", tag: "c-1" },
        ],
        'Tag "c-1" appears more than once in the import.',
      ],
      [
        "a tag already in stock",
        [{ name: "C" }, { name: "D", tag: "held-1" }],
        'Tag "HELD-1" is already in stock.',
      ],
    ])("imports nothing for %s and names the tag", async (_case, rows, message) => {
      await stock.create({ name: "Held", tag: "HELD-1" });
      await expect(stock.importCsv(rows)).rejects.toThrow(message);
      expect((await stock.list()).total).toBe(1);
      expect((await stock.create({ name: "Next" })).tag).toBe("TAG-00001");
    });
  });

  describe("tags ignore case", () => {
    it("refuses a tag equal to another but for case, and finds held tags in any case", async () => {
      const ring = await stock.create({ name: "Ring", tag: "TAG-00042" });
      await expect(stock.create({ name: "Copy", tag: "tag-00042" })).rejects.toThrow("already exists");
      const band = await stock.create({ name: "Band", tag: "B-1" });
      await expect(stock.update(band.id, { tag: "Tag-00042" })).rejects.toThrow("already in use");
      await stock.update(ring.id, { tag: "tag-00042" });
      expect((await stock.getById(ring.id))!.item.tag).toBe("tag-00042");
      expect(await stock.tagsInStock(["TAG-00042", "b-1", "none", ""])).toEqual(
        expect.arrayContaining(["tag-00042", "B-1"]),
      );
      expect((await stock.findByTagIgnoringCase(" TAG-00042 "))?.id).toBe(ring.id);
    });

    it("filters metal and category ignoring case", async () => {
      await stock.create({ name: "Imported", tag: "I-1", metal_type: "gold", category: "rings" });
      await stock.create({ name: "Edited", tag: "E-1", metal_type: "Gold", category: "Rings" });
      await stock.create({ name: "Silver", tag: "S-1", metal_type: "Silver", category: "Rings" });
      const tags = async (filter: Parameters<StockRepository["list"]>[0]) =>
        (await stock.list(filter)).items.map((item) => item.tag).sort();
      expect(await tags({ metal_type: "Gold", category: "Rings" })).toEqual(["E-1", "I-1"]);
      expect(await tags({ metal_type: "SILVER" })).toEqual(["S-1"]);
    });
  });
});
