// A home folder's database for desktop runs that are not about the set-up wizard: migrated and
// marked set up, so the program opens on its shell.
import { mkdirSync } from "node:fs";
import { join } from "node:path";
import { MemoryDriver } from "../../web/data/memory-driver";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { SettingsRepository } from "../../web/data/settings-repository";

export const dataFolder = (home: string) => join(home, ".local/share/com.orvelline.pos");
export const databasePath = (home: string) => join(dataFolder(home), "orvelline.db");

/** Creates the home's database with the shop set up, then lets `prepare` add to it. */
export async function setUpShopDatabase(
  home: string,
  prepare: (driver: MemoryDriver) => Promise<void> = async () => {},
): Promise<void> {
  mkdirSync(dataFolder(home), { recursive: true });
  const driver = await MemoryDriver.open(databasePath(home));
  try {
    await runMigrations(driver);
    await new SettingsRepository(driver).set("onboarding_completed", true);
    await prepare(driver);
  } finally {
    driver.close();
  }
}
