// The shop's individual pieces: one stock_items row per piece with its tag, weights, pricing and
// status, its photos and its history. Every change to a piece writes its history event in the
// same transaction; status moves follow the one table in stock-move-repository.ts.

import { currencyOrDefault, roundTo } from "../engine/money";
import { timestamp, today } from "../engine/dates";
import type { DbDriver, StatementInput } from "./driver";
import { getActiveDriver } from "./get-driver";
import { NumberSeriesRepository } from "./number-series-repository";
import { type ListConditions, type ListPage, countOf, pageWindow, searchedConditions } from "./paging";
import { randomBase36, timedId } from "../model/record-ids";
import {
  type StockEventType,
  type StockMove,
  type StockStatus,
  STOCK_MOVES,
  canMove,
  stockEventStatement,
  stockMoveStatements,
} from "./stock-move-repository";

export {
  STOCK_MOVES,
  STOCK_STATUSES,
  type StockEventType,
  type StockMove,
  type StockStatus,
} from "./stock-move-repository";

/** A row of `stock_items`. */
export interface StockItem {
  id: string;
  tag: string;
  name: string;
  category: string | null;
  metal_type: string | null;
  purity: string | null;
  gross_grams: number | null;
  stone_deduction_grams: number | null;
  net_grams: number | null;
  display_unit: string | null;
  cost_minor: number | null;
  currency: string;
  pricing_mode: string;
  fixed_price_minor: number | null;
  making_method: string | null;
  making_rate: number | null;
  wastage_percent: number | null;
  /** JSON text of the stone list. */
  stones: string | null;
  /** JSON text of {lab, number, date}, or the JSON literal null. */
  certificate: string | null;
  hallmark_id: string | null;
  hs_code: string | null;
  status: StockStatus | string;
  status_ref: string | null;
  location: string | null;
  supplier: string | null;
  acquired_on: string | null;
  notes: string | null;
  is_demo: number;
  created_at: string;
  updated_at: string;
}

/** A listed piece with its cover photo's thumbnail. */
export type StockListItem = StockItem & { thumb: string | null };

export interface StockPhoto {
  id: string;
  stock_id: string;
  thumb: string;
  full: string;
  sort: number;
}

export interface StockEvent {
  id: string;
  stock_id: string;
  at: string;
  type: StockEventType | string;
  document_id: string | null;
  note: string | null;
  actor: string | null;
}

export interface PhotoInput {
  thumb: string;
  full: string;
}

type StockColumns = Omit<StockItem, "stones" | "certificate" | "is_demo">;

/** A new piece, or the changes of an edit: column values, with stones and certificate as text or data. */
export type StockPieceInput = Partial<StockColumns> & {
  stones?: unknown;
  certificate?: unknown;
  is_demo?: boolean | number;
  /** Photos in order; the first is the cover. Only an explicit list replaces a piece's photos. */
  photos?: readonly PhotoInput[] | null;
};

export interface StockListFilter {
  status?: string;
  search?: string;
  category?: string;
  metal_type?: string;
  purity?: string;
  limit?: number;
  offset?: number;
}

export interface StockDetail {
  item: StockItem;
  photos: StockPhoto[];
  events: StockEvent[];
}

export const DEFAULT_STOCK_ACTOR = "system";

/** Every column, in the table's order. */
const COLUMNS = [
  "id",
  "tag",
  "name",
  "category",
  "metal_type",
  "purity",
  "gross_grams",
  "stone_deduction_grams",
  "net_grams",
  "display_unit",
  "cost_minor",
  "currency",
  "pricing_mode",
  "fixed_price_minor",
  "making_method",
  "making_rate",
  "wastage_percent",
  "stones",
  "certificate",
  "hallmark_id",
  "hs_code",
  "status",
  "status_ref",
  "location",
  "supplier",
  "acquired_on",
  "notes",
  "is_demo",
  "created_at",
  "updated_at",
] as const satisfies readonly (keyof StockItem)[];

const INSERT_PIECE = `INSERT INTO stock_items (${COLUMNS.join(", ")}) VALUES (${COLUMNS.map(() => "?").join(", ")});`;

/**
 * The columns an edit may set, in the table's order: all but these. Status, its reference, the
 * demo flag and the times are never set from an edit: status moves go through the status machine.
 */
const NEVER_EDITED = ["id", "status", "status_ref", "is_demo", "created_at", "updated_at"] as const;
type EditableColumn = Exclude<(typeof COLUMNS)[number], (typeof NEVER_EDITED)[number]>;
const EDITABLE_COLUMNS = COLUMNS.filter(
  (column): column is EditableColumn => !(NEVER_EDITED as readonly string[]).includes(column),
);

const WITH_THUMB_COLUMNS = `SELECT s.*,
  (SELECT p.thumb FROM stock_photos p WHERE p.stock_id = s.id ORDER BY p.sort, p.id LIMIT 1) AS thumb`;
const WITH_THUMB = `${WITH_THUMB_COLUMNS} FROM stock_items s`;

/** Stones and certificate: text kept as it is, anything else as its JSON text. */
function jsonColumn(value: unknown): string {
  return typeof value === "string" ? value : JSON.stringify(value ?? null);
}

function pieceRow(piece: StockPieceInput, id: string, tag: string, now: string): StockItem {
  const gross = piece.gross_grams ?? 0;
  const stone = piece.stone_deduction_grams ?? 0;
  return {
    id,
    tag,
    name: piece.name ?? "",
    // The stock screens' first category, so a piece made without one still shows under a filter.
    category: piece.category ?? "Rings",
    metal_type: piece.metal_type ?? "gold",
    purity: piece.purity ?? "18K",
    gross_grams: gross,
    stone_deduction_grams: stone,
    // Weights are kept to 4 decimals, so 4.25 - 0.3 stores 3.95.
    net_grams: piece.net_grams ? piece.net_grams : Math.max(0, roundTo(gross - stone, 4)),
    display_unit: piece.display_unit ?? "g",
    cost_minor: piece.cost_minor ?? null,
    currency: currencyOrDefault(piece.currency),
    pricing_mode: piece.pricing_mode ?? "formula",
    fixed_price_minor: piece.fixed_price_minor ?? null,
    making_method: piece.making_method ?? null,
    making_rate: piece.making_rate ?? null,
    wastage_percent: piece.wastage_percent ?? null,
    stones: piece.stones === undefined ? "[]" : jsonColumn(piece.stones),
    certificate: jsonColumn(piece.certificate),
    hallmark_id: piece.hallmark_id ?? null,
    hs_code: piece.hs_code ?? "7113.19",
    status: piece.status ?? "in_stock",
    status_ref: piece.status_ref ?? null,
    location: piece.location ?? null,
    supplier: piece.supplier ?? null,
    acquired_on: piece.acquired_on ?? today(),
    notes: piece.notes ?? null,
    is_demo: piece.is_demo ? 1 : 0,
    created_at: now,
    updated_at: now,
  };
}

function insertPiece(row: StockItem): StatementInput {
  return { sql: INSERT_PIECE, params: COLUMNS.map((column) => row[column]) };
}

function photoStatements(pieceId: string, photos: readonly PhotoInput[], idOf: (index: number) => string) {
  return photos.map((photo, index) => ({
    sql: "INSERT INTO stock_photos (id, stock_id, thumb, full, sort) VALUES (?, ?, ?, ?, ?);",
    params: [idOf(index), pieceId, photo.thumb, photo.full, index],
  }));
}

const eventId = () => timedId("ev_", 4);

/** Tags looked up per query: well under SQLite's limit of bound parameters. */
const TAG_LOOKUP_BATCH = 500;

const SEARCHED_PIECES = { table: "stock_items", alias: "s", columns: ["s.tag", "s.name", "s.certificate"] };

function stockConditions(driver: DbDriver, filter: StockListFilter): Promise<ListConditions> {
  const conditions: string[] = [];
  const params: unknown[] = [];
  const equal = (column: string, value: string | undefined, collation = "") => {
    if (value && value !== "all") {
      conditions.push(`s.${column} = ?${collation}`);
      params.push(value);
    }
  };
  equal("status", filter.status);
  // Imported rows carry their file's spelling ("gold", "RINGS"): the filters ignore case.
  equal("category", filter.category, " COLLATE NOCASE");
  equal("metal_type", filter.metal_type, " COLLATE NOCASE");
  equal("purity", filter.purity);
  return searchedConditions(driver, SEARCHED_PIECES, filter.search, conditions, params);
}

export class StockRepository {
  constructor(private readonly driver?: DbDriver) {}

  /** One page of the list and the count of every piece that matches. */
  async list(filter: StockListFilter = {}): Promise<ListPage<StockListItem>> {
    const driver = await getActiveDriver(this.driver);
    const conditions = await stockConditions(driver, filter);
    const [items, total] = await Promise.all([
      this.pageOf(driver, filter, conditions),
      this.countMatching(driver, conditions),
    ]);
    return { items, total };
  }

  /** One page of the list without the count, for callers that show no total. */
  async listRows(filter: StockListFilter = {}): Promise<StockListItem[]> {
    const driver = await getActiveDriver(this.driver);
    return this.pageOf(driver, filter, await stockConditions(driver, filter));
  }

  /** How many pieces the list's conditions match. */
  async count(filter: StockListFilter = {}): Promise<number> {
    const driver = await getActiveDriver(this.driver);
    return this.countMatching(driver, await stockConditions(driver, filter));
  }

  private pageOf(
    driver: DbDriver,
    filter: StockListFilter,
    { from, where, params }: ListConditions,
  ): Promise<StockListItem[]> {
    const { limit, offset } = pageWindow(filter.limit, filter.offset);
    return driver.query<StockListItem>(
      `${WITH_THUMB_COLUMNS} FROM ${from}${where} ORDER BY s.updated_at DESC, s.id LIMIT ? OFFSET ?;`,
      [...params, limit, offset],
    );
  }

  private async countMatching(driver: DbDriver, { from, where, params }: ListConditions): Promise<number> {
    return countOf(await driver.query(`SELECT COUNT(*) AS count FROM ${from}${where};`, params));
  }

  /** The piece with its photos in order and its history newest first. */
  async getById(id: string): Promise<StockDetail | null> {
    const driver = await getActiveDriver(this.driver);
    const [item] = await driver.query<StockItem>("SELECT * FROM stock_items WHERE id = ? LIMIT 1;", [id]);
    if (!item) return null;
    const photos = await driver.query<StockPhoto>(
      "SELECT * FROM stock_photos WHERE stock_id = ? ORDER BY sort, id;",
      [id],
    );
    const events = await driver.query<StockEvent>(
      "SELECT * FROM stock_events WHERE stock_id = ? ORDER BY at DESC, rowid DESC;",
      [id],
    );
    return { item, photos, events };
  }

  async getByTag(tag: string): Promise<StockListItem | null> {
    const driver = await getActiveDriver(this.driver);
    const [item] = await driver.query<StockListItem>(`${WITH_THUMB} WHERE s.tag = ? LIMIT 1;`, [tag.trim()]);
    return item ?? null;
  }

  /** The piece whose tag equals `tag` but for case, if any: tags are unique ignoring case. */
  async findByTagIgnoringCase(tag: string): Promise<StockItem | null> {
    const driver = await getActiveDriver(this.driver);
    const [item] = await driver.query<StockItem>(
      "SELECT * FROM stock_items WHERE tag = ? COLLATE NOCASE ORDER BY tag = ? DESC LIMIT 1;",
      [tag.trim(), tag.trim()],
    );
    return item ?? null;
  }

  /** Those of `tags` that a piece already holds, ignoring case, as the pieces spell them. */
  async tagsInStock(tags: readonly string[]): Promise<string[]> {
    const driver = await getActiveDriver(this.driver);
    const wanted = [...new Set(tags.map((tag) => tag.trim().toUpperCase()).filter(Boolean))];
    const found: string[] = [];
    for (let start = 0; start < wanted.length; start += TAG_LOOKUP_BATCH) {
      const batch = wanted.slice(start, start + TAG_LOOKUP_BATCH);
      const rows = await driver.query<{ tag: string }>(
        `SELECT tag FROM stock_items WHERE upper(tag) IN (${batch.map(() => "?").join(", ")});`,
        batch,
      );
      found.push(...rows.map((row) => row.tag));
    }
    return found;
  }

  /**
   * Adds a piece with its photos and its "created" event. Without a tag it takes the next stock
   * number at once; a number used by a piece whose insert then fails is not given back.
   */
  async create(piece: StockPieceInput, actor: string = DEFAULT_STOCK_ACTOR): Promise<StockItem> {
    const driver = await getActiveDriver(this.driver);
    let tag = piece.tag?.trim() ?? "";
    if (tag) {
      if (await this.findByTagIgnoringCase(tag))
        throw new Error(`Stock item with tag "${tag}" already exists.`);
    } else {
      tag = (await new NumberSeriesRepository(driver).allocate("STOCK")).number;
    }
    const now = timestamp();
    const row = pieceRow(piece, piece.id || timedId("stk_", 5), tag, now);
    await driver.tx([
      insertPiece(row),
      ...photoStatements(row.id, piece.photos ?? [], (index) => `ph_${row.id}_${index}`),
      stockEventStatement({
        id: eventId(),
        pieceId: row.id,
        at: now,
        type: "created",
        note: "Item entered into stock",
        actor,
      }),
    ]);
    return row;
  }

  /**
   * Edits a piece: only the keys `changes` carries are set (a null is stored as null). Photos are
   * replaced only by an explicit list; an edit sent before the photos were loaded keeps them.
   */
  async update(id: string, changes: StockPieceInput, actor: string = DEFAULT_STOCK_ACTOR): Promise<void> {
    const driver = await getActiveDriver(this.driver);
    const current = await this.getById(id);
    if (!current) throw new Error(`Stock item ${id} not found.`);
    const tag = typeof changes.tag === "string" ? changes.tag.trim() : undefined;
    if (tag && tag !== current.item.tag) {
      const holder = await this.findByTagIgnoringCase(tag);
      if (holder && holder.id !== id) throw new Error(`Tag "${tag}" is already in use by another item.`);
    }
    const now = timestamp();
    const assignments: string[] = [];
    const params: unknown[] = [];
    for (const column of EDITABLE_COLUMNS) {
      if (changes[column] === undefined) continue;
      // A piece never loses its tag: an empty one keeps the stored tag.
      if (column === "tag" && !tag) continue;
      assignments.push(`${column} = ?`);
      if (column === "tag") params.push(tag);
      else if (column === "stones" || column === "certificate") params.push(jsonColumn(changes[column]));
      else params.push(changes[column]);
    }
    assignments.push("updated_at = ?");
    const statements: StatementInput[] = [
      { sql: `UPDATE stock_items SET ${assignments.join(", ")} WHERE id = ?;`, params: [...params, now, id] },
    ];
    if (Array.isArray(changes.photos)) {
      const stamp = Date.now();
      statements.push(
        { sql: "DELETE FROM stock_photos WHERE stock_id = ?;", params: [id] },
        ...photoStatements(id, changes.photos, (index) => `ph_${id}_${stamp}_${index}`),
      );
    }
    statements.push(
      stockEventStatement({
        id: eventId(),
        pieceId: id,
        at: now,
        type: "updated",
        note: "Item updated",
        actor,
      }),
    );
    await driver.tx(statements);
  }

  /** Deletes the piece with its photos and history, whatever its status. */
  async delete(id: string): Promise<void> {
    const driver = await getActiveDriver(this.driver);
    await driver.tx([
      { sql: "DELETE FROM stock_photos WHERE stock_id = ?;", params: [id] },
      { sql: "DELETE FROM stock_events WHERE stock_id = ?;", params: [id] },
      { sql: "DELETE FROM stock_items WHERE id = ?;", params: [id] },
    ]);
  }

  /** Reserves an in-stock piece for a draft bill; any other status is refused with it named. */
  async reserve(tagOrId: string, draftId: string, actor: string = DEFAULT_STOCK_ACTOR): Promise<StockItem> {
    const piece = await this.find(tagOrId);
    if (!piece) throw new Error(`Stock item "${tagOrId}" not found.`);
    const at = await this.move(piece, "reserve", {
      statusRef: draftId,
      note: "Reserved in draft bill",
      documentId: draftId,
      actor,
    });
    return { ...piece, status: "reserved", status_ref: draftId, updated_at: at };
  }

  /** Puts a reserved piece back; a piece in any other status (sold meanwhile) is left as it is. */
  async release(tagOrId: string, actor: string = DEFAULT_STOCK_ACTOR): Promise<void> {
    const piece = await this.find(tagOrId);
    if (!piece) return;
    const driver = await getActiveDriver(this.driver);
    await driver.tx(
      stockMoveStatements(
        "release",
        {
          pieceId: piece.id,
          note: "Released back to available stock",
          actor,
          at: timestamp(),
          eventId: eventId(),
        },
        "lenient",
      ),
    );
  }

  /**
   * Makes sure the piece is reserved for this draft: one already reserved for it stays so, one in
   * stock is reserved now. Answers false, changing nothing, for a missing piece or any other status.
   */
  async reserveForDraft(
    tagOrId: string,
    draftId: string,
    actor: string = DEFAULT_STOCK_ACTOR,
  ): Promise<boolean> {
    const piece = await this.find(tagOrId);
    if (!piece) return false;
    if (piece.status === "reserved" && piece.status_ref === draftId) return true;
    if (piece.status !== "in_stock") return false;
    try {
      await this.reserve(piece.id, draftId, actor);
      return true;
    } catch {
      // Taken by another bill a moment ago.
      return false;
    }
  }

  /**
   * Puts a piece back only while it is reserved for this draft: a piece another bill reserved
   * since, or one sold, stays where it is. Answers whether the piece was released.
   */
  async releaseForDraft(
    tagOrId: string,
    draftId: string,
    actor: string = DEFAULT_STOCK_ACTOR,
  ): Promise<boolean> {
    const piece = await this.find(tagOrId);
    if (!piece || piece.status !== "reserved" || piece.status_ref !== draftId) return false;
    const driver = await getActiveDriver(this.driver);
    await driver.tx(
      stockMoveStatements(
        "release",
        {
          pieceId: piece.id,
          note: "Released back to available stock",
          actor,
          at: timestamp(),
          eventId: eventId(),
          currentRef: draftId,
        },
        "lenient",
      ),
    );
    return true;
  }

  async memoOut(
    tagOrId: string,
    consignee: string,
    outDate: string,
    dueDate?: string | null,
    actor: string = DEFAULT_STOCK_ACTOR,
  ): Promise<void> {
    const piece = await this.find(tagOrId);
    if (!piece) throw new Error(`Stock item ${tagOrId} not found.`);
    await this.move(piece, "memoOut", {
      statusRef: consignee,
      note: `Memo out to: ${consignee}. Out: ${outDate}, Due: ${dueDate || "Open"}`,
      actor,
    });
  }

  async returnFromMemo(tagOrId: string, actor: string = DEFAULT_STOCK_ACTOR): Promise<void> {
    const piece = await this.find(tagOrId);
    if (piece) await this.move(piece, "returnFromMemo", { note: "Returned from memo", actor });
  }

  async markSold(
    tagOrId: string,
    documentId: string,
    documentNumber: string | null,
    actor: string = DEFAULT_STOCK_ACTOR,
  ): Promise<void> {
    const piece = await this.find(tagOrId);
    const number = documentNumber || documentId;
    if (piece) {
      await this.move(piece, "sell", {
        statusRef: number,
        note: `Sold on invoice #${number}`,
        documentId,
        actor,
      });
    }
  }

  async returnToStock(
    tagOrId: string,
    note = "Returned to inventory",
    actor: string = DEFAULT_STOCK_ACTOR,
  ): Promise<void> {
    const piece = await this.find(tagOrId);
    if (piece) await this.move(piece, "returnToStock", { note, actor });
  }

  /**
   * Adds every row with its "created" event in one transaction, all or nothing. Untagged rows take
   * the next numbers of the stock series in that transaction. A tag used twice in `rows` or
   * already in stock (case ignored) refuses the whole import, naming the tag.
   */
  async importCsv(
    rows: readonly StockPieceInput[],
    actor: string = DEFAULT_STOCK_ACTOR,
  ): Promise<{ count: number }> {
    if (rows.length === 0) return { count: 0 };
    const driver = await getActiveDriver(this.driver);
    const typed = rows.map((piece) => piece.tag?.trim() ?? "");
    await this.refuseTakenTags(typed);
    const typedUpper = new Set(typed.filter(Boolean).map((tag) => tag.toUpperCase()));
    const untagged = typed.filter((tag) => !tag).length;
    const series = new NumberSeriesRepository(driver);
    const block = await series.prepareBlock("STOCK", untagged, (number) =>
      typedUpper.has(number.toUpperCase()),
    );
    try {
      const now = timestamp();
      const stamp = Date.now();
      let nextNumber = 0;
      const statements = rows.flatMap((piece, index) => {
        const id = `stk_csv_${stamp}_${index}_${randomBase36(4)}`;
        const tag = typed[index] || block.numbers[nextNumber++];
        const row = pieceRow({ ...piece, status_ref: null, is_demo: 0 }, id, tag, now);
        return [
          insertPiece(row),
          stockEventStatement({
            id: `ev_${stamp}_${index}_${randomBase36(4)}`,
            pieceId: id,
            at: now,
            type: "created",
            note: "Imported via CSV",
            actor,
          }),
        ];
      });
      try {
        await driver.tx(untagged > 0 ? [block.updateStatement, ...statements] : statements);
      } catch (error) {
        // A piece tagged meanwhile: say which tag, not the constraint's text.
        await this.refuseTakenTags(typed);
        throw error;
      }
    } finally {
      block.release();
    }
    return { count: rows.length };
  }

  /** Fails naming the first tag that repeats in `tags` or is already in stock, ignoring case. */
  private async refuseTakenTags(tags: readonly string[]): Promise<void> {
    const seen = new Set<string>();
    for (const tag of tags) {
      if (!tag) continue;
      if (seen.has(tag.toUpperCase())) throw new Error(`Tag "${tag}" appears more than once in the import.`);
      seen.add(tag.toUpperCase());
    }
    const [taken] = await this.tagsInStock(tags);
    if (taken) throw new Error(`Tag "${taken}" is already in stock.`);
  }

  /** By tag first, then by id. */
  private async find(tagOrId: string): Promise<StockItem | null> {
    const byTag = await this.getByTag(tagOrId);
    if (byTag) {
      const { thumb: _thumb, ...item } = byTag;
      return item;
    }
    const driver = await getActiveDriver(this.driver);
    const [item] = await driver.query<StockItem>("SELECT * FROM stock_items WHERE id = ? LIMIT 1;", [
      tagOrId,
    ]);
    return item ?? null;
  }

  /**
   * One guarded move with its event. The status is checked before and guarded inside the
   * transaction; when a concurrent move got there first the transaction writes nothing and the
   * piece's status is reported. Answers the time written.
   */
  private async move(
    piece: StockItem,
    move: StockMove,
    details: { statusRef?: string | null; note: string; documentId?: string | null; actor: string },
  ): Promise<string> {
    const rule = STOCK_MOVES[move];
    if (!canMove(move, piece.status)) throw new Error(rule.refusal(piece.tag, piece.status));
    const driver = await getActiveDriver(this.driver);
    const at = timestamp();
    try {
      await driver.tx(
        stockMoveStatements(move, { ...details, pieceId: piece.id, at, eventId: eventId() }, "strict"),
      );
    } catch (error) {
      const [now] = await driver.query<StockItem>("SELECT * FROM stock_items WHERE id = ? LIMIT 1;", [
        piece.id,
      ]);
      if (!now) throw new Error(`Stock item ${piece.tag} not found.`);
      if (!canMove(move, now.status)) throw new Error(rule.refusal(now.tag, now.status));
      throw error;
    }
    return at;
  }
}
