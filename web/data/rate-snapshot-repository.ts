// The history of metal-rate tables: every table set by hand or fetched live is recorded with its
// source and time, and becomes the current table of the `metal_rates` setting.

import type { MetalRates } from "../model/metal-rates";
import { timestamp } from "../engine/dates";
import type { DbDriver, StatementInput } from "./driver";
import { getActiveDriver } from "./get-driver";
import { pageWindow } from "./paging";
import { randomUuidOr } from "../model/record-ids";
import { SETTING_KEYS } from "./setting-keys";
import { settingUpsertStatement } from "./settings-repository";

/** A row of `rate_snapshots`. */
export interface RateSnapshot {
  id: string;
  fetched_at: string;
  /** JSON text of the `MetalRates` table as given. */
  rates_json: string;
  /** "MANUAL", "API" (a live fetch) or "IMPORT" (the earlier version's rates). */
  source: string;
}

export const RATE_HISTORY_LENGTH = 10;

export class RateSnapshotRepository {
  constructor(private readonly driver?: DbDriver) {}

  /** The newest snapshot, or null. */
  async getLatest(): Promise<RateSnapshot | null> {
    return (await this.listHistory(1))[0] ?? null;
  }

  /** The newest snapshots first, at most `limit`. */
  async listHistory(limit: number = RATE_HISTORY_LENGTH): Promise<RateSnapshot[]> {
    const driver = await getActiveDriver(this.driver);
    return driver.query<RateSnapshot>(
      "SELECT * FROM rate_snapshots ORDER BY fetched_at DESC, rowid DESC LIMIT ?;",
      [pageWindow(limit, 0, RATE_HISTORY_LENGTH).limit],
    );
  }

  /** How many tables have been recorded. */
  async count(): Promise<number> {
    const driver = await getActiveDriver(this.driver);
    const rows = await driver.query<{ count: number }>("SELECT count(*) AS count FROM rate_snapshots;");
    return Number(rows[0]?.count ?? 0);
  }

  /** Records the table and makes it the current one, both or neither. */
  async record(rates: MetalRates, source: "MANUAL" | "API" | "IMPORT" = "MANUAL"): Promise<void> {
    const driver = await getActiveDriver(this.driver);
    const now = timestamp();
    await driver.tx([
      {
        sql: "INSERT INTO rate_snapshots (id, fetched_at, rates_json, source) VALUES (?, ?, ?, ?);",
        params: [randomUuidOr("rate_"), now, JSON.stringify(rates), source],
      },
      settingUpsertStatement(SETTING_KEYS.metalRates, rates, now),
    ]);
  }
}

/** The purity keys of the opening snapshot, in the order the rate board lists them. */
export const OPENING_SNAPSHOT_PURITIES = [
  "24K",
  "22K",
  "21K",
  "18K",
  "14K",
  "10K",
  "9K",
  "925_SILVER",
  "999_SILVER",
  "PT950",
  "PT900",
] as const;

/**
 * The first snapshot a new shop gets: every purity at 0, entered by hand, so the rate history
 * starts with the shop and the rate editor has a row to show before any rate is typed.
 */
export function openingSnapshotStatement(now: Date): StatementInput {
  const zeroRates = Object.fromEntries(OPENING_SNAPSHOT_PURITIES.map((key) => [key, 0]));
  return {
    sql: "INSERT INTO rate_snapshots (id, fetched_at, rates_json, source) VALUES (?, ?, ?, ?);",
    params: [`snap_${now.getTime()}`, now.toISOString(), JSON.stringify(zeroRates), "MANUAL"],
  };
}
