// The history of metal-rate tables: every table set by hand or fetched live is recorded with its
// source and time, and becomes the current table of the `metal_rates` setting.

import type { MetalRates } from "../model/metal-rates";
import { timestamp } from "../engine/dates";
import type { DbDriver } from "./driver";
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
