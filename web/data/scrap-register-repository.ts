// The register of old gold and scrap the shop takes in: bought outright on a purchase slip or
// taken in exchange on a bill. Bought metal is held until its police hold ends; the seller's
// identity is sealed before it is written and opened when the register is listed.

import { mul, ratioOf } from "../engine/decimal";
import { ratioToMinorBig, toMinor } from "../engine/money";
import { type TradeInEntry, readTradeIn } from "../model/sales-document";
import { decryptField, encryptField } from "../vault/field-crypto";
import { addDays, businessDate, timestamp } from "../engine/dates";
import type { DbDriver, StatementInput } from "./driver";
import { getActiveDriver } from "./get-driver";
import { type ListPage, countOf, likePattern, pageWindow, whereClause } from "./paging";
import { randomBase36 } from "../model/record-ids";

export type ScrapSource = "purchase" | "trade_in";

/** A row of `scrap_register`, with `seller_snapshot` opened when listed. */
export interface ScrapEntry {
  id: string;
  document_id: string | null;
  seller_customer_id: string | null;
  seller_snapshot: string | null;
  description: string;
  metal_type: string | null;
  purity: string | null;
  gross_grams: number | null;
  net_grams: number | null;
  rate_per_gram: number | null;
  valuation_minor: number;
  test_method: string | null;
  hold_until: string | null;
  source: ScrapSource | string;
  created_at: string;
}

export interface SellerSnapshot {
  name?: string;
  phone?: string;
  address?: string;
  taxId?: string;
}

export interface ScrapListFilter {
  source?: ScrapSource | "all";
  search?: string;
  limit?: number;
  offset?: number;
}

export const SCRAP_PAGE_SIZE = 50;

const DEFAULT_TEST_METHOD: Record<ScrapSource, string> = {
  purchase: "Acid test",
  trade_in: "Stated by customer",
};
const ID_PREFIX: Record<ScrapSource, string> = { purchase: "scr_buy_", trade_in: "scr_" };

const INSERT_ENTRY = `INSERT INTO scrap_register (id, document_id, seller_customer_id, seller_snapshot, description,
  metal_type, purity, gross_grams, net_grams, rate_per_gram, valuation_minor, test_method, hold_until, source, created_at)
  VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?);`;

/**
 * The last day of the police hold: `days` calendar days after today, on the shop's own
 * calendar. No hold (null) for 0 days or fewer.
 */
export function calculateHoldUntil(days = 0, now: Date = new Date()): string | null {
  const whole = Math.trunc(Number(days));
  if (!Number.isFinite(whole) || whole <= 0) return null;
  return addDays(businessDate(now), whole);
}

/** The item's value in hundredths: as given, else its net weight times its rate, exactly. */
function valuationMinor(item: TradeInEntry, net: number, rate: number): number {
  const given = [item.valuation, item.totalValuation].find(
    (v) => typeof v === "number" && Number.isFinite(v),
  );
  if (given !== undefined) return toMinor(given);
  return Number(ratioToMinorBig(mul(ratioOf(net), ratioOf(rate))));
}

export interface ScrapEntryContext {
  id: string;
  documentId: string;
  sellerCustomerId: string | null;
  /** The seller's snapshot as it is to be stored (sealed or plain JSON text), or null. */
  seller: string | null;
  holdUntil: string | null;
  createdAt: string;
}

/** The insert of one register row, for writers that add it to a transaction of their own (issuing a bill). */
export function scrapEntryStatement(
  source: ScrapSource,
  item: TradeInEntry,
  context: ScrapEntryContext,
): StatementInput {
  const values = readTradeIn(item);
  return {
    sql: INSERT_ENTRY,
    params: [
      context.id,
      context.documentId,
      context.sellerCustomerId,
      context.seller,
      values.description,
      values.metalType,
      values.purity ?? null,
      values.grossGrams,
      values.netGrams,
      values.ratePerGram,
      valuationMinor(item, values.netGrams, values.ratePerGram),
      item.testMethod || DEFAULT_TEST_METHOD[source],
      context.holdUntil,
      source,
      context.createdAt,
    ],
  };
}

export class ScrapRegisterRepository {
  constructor(private readonly driver?: DbDriver) {}

  /** A purchase slip's items, in one transaction; nothing is written for no items. */
  recordPurchase(
    documentId: string,
    sellerCustomerId: string | null,
    sellerSnapshot: SellerSnapshot | null,
    items: readonly TradeInEntry[] | null | undefined,
    holdDays = 0,
  ): Promise<void> {
    return this.record("purchase", documentId, sellerCustomerId, sellerSnapshot, items, holdDays);
  }

  /** Trade-ins outside an issue (the issue writes its own); no screen calls it. */
  recordTradeIns(
    documentId: string,
    sellerCustomerId: string | null,
    sellerSnapshot: SellerSnapshot | null,
    items: readonly TradeInEntry[] | null | undefined,
    holdDays = 0,
  ): Promise<void> {
    return this.record("trade_in", documentId, sellerCustomerId, sellerSnapshot, items, holdDays);
  }

  /**
   * The register newest first, sellers opened. A seller search matches only rows stored in the
   * clear: a sealed snapshot's stored text cannot match a name.
   */
  async list(filter: ScrapListFilter = {}): Promise<ListPage<ScrapEntry>> {
    const driver = await getActiveDriver(this.driver);
    const conditions: string[] = [];
    const params: unknown[] = [];
    if (filter.source && filter.source !== "all") {
      conditions.push("source = ?");
      params.push(filter.source);
    }
    const pattern = likePattern(filter.search);
    if (pattern) {
      conditions.push("(description LIKE ? OR seller_snapshot LIKE ? OR document_id LIKE ?)");
      params.push(pattern, pattern, pattern);
    }
    const where = whereClause(conditions);
    const { limit, offset } = pageWindow(filter.limit, filter.offset, SCRAP_PAGE_SIZE);
    const total = countOf(
      await driver.query(`SELECT COUNT(*) AS count FROM scrap_register${where};`, params),
    );
    const rows = await driver.query<ScrapEntry>(
      `SELECT * FROM scrap_register${where} ORDER BY created_at DESC, rowid DESC LIMIT ? OFFSET ?;`,
      [...params, limit, offset],
    );
    const items = await Promise.all(
      rows.map(async (row) => ({ ...row, seller_snapshot: await decryptField(row.seller_snapshot) })),
    );
    return { items, total };
  }

  private async record(
    source: ScrapSource,
    documentId: string,
    sellerCustomerId: string | null,
    sellerSnapshot: SellerSnapshot | null,
    items: readonly TradeInEntry[] | null | undefined,
    holdDays: number,
  ): Promise<void> {
    if (!items || items.length === 0) return;
    const createdAt = timestamp();
    const holdUntil = calculateHoldUntil(holdDays);
    // Sealed first: a seal that fails writes nothing of the slip.
    const seller = sellerSnapshot ? await encryptField(JSON.stringify(sellerSnapshot)) : null;
    const stamp = Date.now();
    const statements = items.map((item, index) =>
      scrapEntryStatement(source, item, {
        id: `${ID_PREFIX[source]}${stamp}_${index}_${randomBase36(4)}`,
        documentId,
        sellerCustomerId: sellerCustomerId ?? null,
        seller,
        holdUntil,
        createdAt,
      }),
    );
    const driver = await getActiveDriver(this.driver);
    await driver.tx(statements);
  }
}
