// The shop the invoice studio's browser tests and benchmark sell in: Indian, in state 27 (its
// address and tax id), set up, with today's rates as given.
import type { MemoryDriver } from "../../web/data/memory-driver";
import { runMigrations } from "../../web/data/schema/run-migrations";
import { SettingsRepository } from "../../web/data/settings-repository";
import type { BoutiqueProfile } from "../../web/model/boutique-profile";
import { databaseImage } from "./shell-fixtures";

export const STUDIO_SHOP: BoutiqueProfile = {
  name: "Maison Aurum",
  countryCode: "IN",
  currency: "INR",
  currencySymbol: "₹",
  taxId: "27ABCDE1234F1Z5",
  address: { line1: "1 MG Road", line2: "", city: "Pune", region: "27", postalCode: "411001", country: "IN" },
};

/** A database image of the shop with `rates` per gram; `extra` adds what a test needs. */
export function studioShopImage(
  rates: Record<string, number>,
  extra: (driver: MemoryDriver) => Promise<void> = async () => {},
): Promise<number[]> {
  return databaseImage(async (driver) => {
    await runMigrations(driver);
    const settings = new SettingsRepository(driver);
    await settings.set("boutique_profile", STUDIO_SHOP);
    await settings.set("onboarding_completed", true);
    await settings.set("metal_rates", {
      unit: "g",
      currency: "₹",
      lastUpdated: new Date().toISOString(),
      rates,
    });
    await extra(driver);
  });
}
