// Brings a database up to the schema's last version, one transaction per migration.

import type { DbDriver } from "../driver";
import { timestamp } from "../../engine/dates";
import { MIGRATIONS, type SchemaMigration } from "./migrations";
import { splitSqlStatements } from "./split-sql";

const CREATE_SCHEMA_MIGRATIONS = `CREATE TABLE IF NOT EXISTS schema_migrations (
  version INTEGER PRIMARY KEY,
  applied_at TEXT NOT NULL,
  name TEXT NOT NULL
);`;

const RECORD_MIGRATION = "INSERT INTO schema_migrations (version, applied_at, name) VALUES (?, ?, ?);";

export function migrationMismatch(version: number, recorded: string, name: string): string {
  return `Migration mismatch: version ${version} was previously applied as "${recorded}" but current code has "${name}"`;
}

/**
 * Applies every migration the database has not recorded, each with its record in the same
 * transaction, so a failing migration leaves no trace. A version recorded under another name
 * stops the run before anything is applied.
 */
export async function runMigrations(
  driver: DbDriver,
  migrations: readonly SchemaMigration[] = MIGRATIONS,
): Promise<void> {
  await driver.exec(CREATE_SCHEMA_MIGRATIONS);
  const rows = await driver.query<{ version: number; name: string }>(
    "SELECT version, name FROM schema_migrations ORDER BY version ASC;",
  );
  const recorded = new Map(rows.map((row) => [Number(row.version), String(row.name)]));
  for (const migration of migrations) {
    const name = recorded.get(migration.version);
    if (name !== undefined && name !== migration.name) {
      throw new Error(migrationMismatch(migration.version, name, migration.name));
    }
  }
  for (const migration of migrations) {
    if (recorded.has(migration.version)) continue;
    await driver.tx([
      ...splitSqlStatements(migration.sql).map((sql) => ({ sql, params: [] })),
      { sql: RECORD_MIGRATION, params: [migration.version, timestamp(), migration.name] },
    ]);
  }
}

/** The last migration this database has recorded; 0 for a database that has none. */
export async function currentSchemaVersion(driver: DbDriver): Promise<number> {
  const rows = await driver.query<{ version: number | null }>(
    "SELECT MAX(version) AS version FROM schema_migrations;",
  );
  return Number(rows[0]?.version ?? 0);
}
