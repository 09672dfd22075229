// The settings table as a store of JSON values under fixed keys (see setting-keys.ts).

import { timestamp } from "../engine/dates";
import type { DbDriver, StatementInput } from "./driver";
import { getActiveDriver } from "./get-driver";

const UPSERT_SETTING =
  "INSERT INTO settings (key, value, updated_at) VALUES (?, ?, ?) " +
  "ON CONFLICT(key) DO UPDATE SET value = excluded.value, updated_at = excluded.updated_at;";

/** A stored text that is not JSON (written by other means) is answered as the text itself. */
function parseStored(text: string): unknown {
  try {
    return JSON.parse(text);
  } catch {
    return text;
  }
}

/**
 * The upsert of one setting, for callers that write settings inside a larger transaction
 * (legacy import, demo data). `undefined` is stored as null.
 */
export function settingUpsertStatement(
  key: string,
  value: unknown,
  at: string = timestamp(),
): StatementInput {
  return { sql: UPSERT_SETTING, params: [key, JSON.stringify(value ?? null), at] };
}

export class SettingsRepository {
  constructor(private readonly driver?: DbDriver) {}

  /**
   * The key's value; without a row, `fallback` when one was passed, else null. A stored null,
   * false, 0 or "" is answered as it is: the fallback is for a missing row only.
   */
  async get<T = unknown>(key: string, fallback?: T): Promise<T | null> {
    const driver = await getActiveDriver(this.driver);
    const rows = await driver.query<{ value: string }>("SELECT value FROM settings WHERE key = ? LIMIT 1;", [
      key,
    ]);
    if (rows.length === 0) return fallback === undefined ? null : fallback;
    return parseStored(rows[0].value) as T;
  }

  /** Writes the key's value as JSON with the time of the call; one row per key. */
  async set(key: string, value: unknown): Promise<void> {
    const driver = await getActiveDriver(this.driver);
    const { sql, params } = settingUpsertStatement(key, value);
    await driver.exec(sql, params);
  }

  /** Every key with its value. */
  async getAll(): Promise<Record<string, unknown>> {
    const driver = await getActiveDriver(this.driver);
    const rows = await driver.query<{ key: string; value: string }>("SELECT key, value FROM settings;");
    return Object.fromEntries(rows.map((row) => [row.key, parseStored(row.value)]));
  }
}
