// The database file as a whole, apart from any one table.

import type { DbDriver } from "./driver";

/**
 * Writes the write-ahead log back into the database file, so the file alone holds every
 * committed change (before the program ends without closing the database). The checkpoint
 * answers a row of counts, so it is asked as a query.
 */
export async function checkpointDatabaseFile(driver: DbDriver): Promise<void> {
  await driver.query("PRAGMA wal_checkpoint(FULL);");
}
