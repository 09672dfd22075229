// Issuing a counter purchase slip: the checks, then the seller sealed, then one transaction
// holding the slip's number, every register row and the slip's locked document. Anything that
// fails writes nothing and leaves the number for the next slip.

import { businessDate, timestamp } from "../engine/dates";
import { lockedRowInsertStatement } from "../data/document-repository";
import type { DbDriver } from "../data/driver";
import { getActiveDriver } from "../data/get-driver";
import { NumberSeriesRepository } from "../data/number-series-repository";
import { randomBase36 } from "../model/record-ids";
import { calculateHoldUntil, scrapEntryStatement } from "../data/scrap-register-repository";
import { SETTING_KEYS } from "../data/setting-keys";
import { SettingsRepository } from "../data/settings-repository";
import { currencyOrDefault, formatMoney, fromMinor } from "../engine/money";
import { encryptField } from "../vault/field-crypto";
import {
  type PricedSlipItem,
  type PurchaseSlipInput,
  SLIP_FAILURE,
  priceSlipItem,
  sellerContactOf,
  sellerSnapshotOf,
  slipRefusal,
  slipTotals,
} from "./purchase-slip-rules";

export const PURCHASE_SLIP_SERIES = "PURCHASE_SLIP";

export interface PurchaseSlipOptions {
  currency?: string;
  /** Absent: the setting, else true. */
  requireId?: boolean;
  /** Absent: the setting, else 0. */
  holdDays?: number;
  now?: Date;
}

export interface IssuedPurchaseSlip {
  number: string;
  documentId: string;
  payoutMinor: number;
}

/** A slip refused at the counter; its message is what the staff are shown. */
export class SlipRefusedError extends Error {
  override readonly name = "SlipRefusedError";
}

export interface ScrapSettings {
  requireId: boolean;
  holdDays: number;
}

/** The two settings the slip obeys; a missing row keeps the default. */
export async function readScrapSettings(driver?: DbDriver): Promise<ScrapSettings> {
  const settings = new SettingsRepository(driver);
  const requireId = await settings.get<unknown>(SETTING_KEYS.requireIdForScrapPurchases, true);
  const holdDays = await settings.get<unknown>(SETTING_KEYS.scrapHoldDays, 0);
  return {
    requireId: requireId !== false,
    holdDays: typeof holdDays === "number" && Number.isFinite(holdDays) ? holdDays : 0,
  };
}

async function settingsFor(options: PurchaseSlipOptions, driver: DbDriver): Promise<ScrapSettings> {
  if (options.requireId !== undefined && options.holdDays !== undefined) {
    return { requireId: options.requireId, holdDays: options.holdDays };
  }
  const stored = await readScrapSettings(driver);
  return { requireId: options.requireId ?? stored.requireId, holdDays: options.holdDays ?? stored.holdDays };
}

/** The rows as the slip's document keeps them. */
function slipData(items: readonly PricedSlipItem[]) {
  return items.map((item) => ({
    id: item.id,
    description: item.description,
    metalType: item.metalType,
    purity: item.purity,
    grossGrams: item.grossGrams,
    impurityDeductionGrams: item.impurityDeductionGrams,
    netGrams: item.netGrams,
    ratePerGram: item.ratePerGram,
    valuation: item.valuation,
    totalValuation: item.totalValuation,
    testMethod: item.testMethod,
  }));
}

/**
 * Issues the slip: refusals throw `SlipRefusedError` with the counter's text and write nothing;
 * any other failure throws "Failed to issue purchase slip." and writes nothing either.
 */
export async function issuePurchaseSlip(
  slip: PurchaseSlipInput,
  options: PurchaseSlipOptions = {},
  driver?: DbDriver,
): Promise<IssuedPurchaseSlip> {
  const db = await getActiveDriver(driver);
  const currency = currencyOrDefault(options.currency);
  const { requireId, holdDays } = await settingsFor(options, db);
  const priced = slip.items.map((item) => priceSlipItem(item, currency));
  const refusal = slipRefusal(slip, priced, requireId);
  if (refusal) throw new SlipRefusedError(refusal);
  try {
    return await writeSlip(db, slip, priced, { currency, holdDays, now: options.now ?? new Date() });
  } catch (error) {
    // The cause names the failing step; the seller's ID is never part of it.
    console.error("Purchase slip not issued:", error instanceof Error ? error.message : String(error));
    throw new Error(SLIP_FAILURE, { cause: error });
  }
}

async function writeSlip(
  db: DbDriver,
  slip: PurchaseSlipInput,
  priced: readonly PricedSlipItem[],
  context: { currency: string; holdDays: number; now: Date },
): Promise<IssuedPurchaseSlip> {
  const { currency, now } = context;
  // Sealed before anything is written: a seal that fails stops the slip.
  const sealedSeller = await encryptField(JSON.stringify(sellerSnapshotOf(slip.seller)));
  const at = timestamp(now);
  const stamp = now.getTime();
  const documentId = `slip_${stamp}`;
  const holdUntil = calculateHoldUntil(context.holdDays, now);
  const { payoutMinor } = slipTotals(priced);
  return new NumberSeriesRepository(db).withAllocation(
    PURCHASE_SLIP_SERIES,
    async ({ number, updateStatement }) => {
      const registerRows = priced.map((item, index) =>
        scrapEntryStatement("purchase", item, {
          id: `scr_buy_${stamp}_${index}_${randomBase36(4)}`,
          documentId,
          sellerCustomerId: null,
          seller: sealedSeller,
          holdUntil,
          createdAt: at,
        }),
      );
      const payout = formatMoney(fromMinor(payoutMinor), currency);
      const document = lockedRowInsertStatement(
        {
          id: documentId,
          number,
          series_id: PURCHASE_SLIP_SERIES,
          type: PURCHASE_SLIP_SERIES,
          date: businessDate(now),
          customer_snapshot: JSON.stringify(sellerContactOf(slip.seller)),
          currency,
          subtotal_minor: payoutMinor,
          total_minor: payoutMinor,
          paid_minor: payoutMinor,
          discount_minor: 0,
          tax_minor: 0,
          balance_due_minor: 0,
          status: "ISSUED",
          issued_at: at,
          items_json: "[]",
          taxes_json: "[]",
          data: JSON.stringify(slipData(priced)),
          notes: `Scrap purchase receipt ${number}. Total payout: ${payout}.`,
        },
        at,
      );
      await db.tx([updateStatement, ...registerRows, document]);
      return { number, documentId, payoutMinor };
    },
    now,
  );
}
