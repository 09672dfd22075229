// The shop's main records as one portable, unencrypted JSON file: the profile, every document,
// stock piece, customer and scrap-register row (each list cut at 10,000 by its own order).

import { AuditRepository } from "../data/audit-repository";
import { CustomerRepository } from "../data/customer-repository";
import { DocumentRepository } from "../data/document-repository";
import type { DbDriver } from "../data/driver";
import { ScrapRegisterRepository } from "../data/scrap-register-repository";
import { SETTING_KEYS } from "../data/setting-keys";
import { SettingsRepository } from "../data/settings-repository";
import { StockRepository } from "../data/stock-repository";
import { requirePermission } from "../model/permissions";
import type { StaffUser } from "../model/staff-user";

export const EXPORT_ROW_LIMIT = 10_000;

export interface CompleteDataExport {
  exportedAt: string;
  version: "1.0.0";
  boutique: unknown;
  documents: unknown[];
  stockItems: unknown[];
  customers: unknown[];
  scrapRegister: unknown[];
}

/** Reads everything the export holds, one list after another, and audits it. */
export async function buildCompleteDataExport(
  driver: DbDriver,
  user: StaffUser,
  now: Date = new Date(),
): Promise<CompleteDataExport> {
  requirePermission("manageBackups", user);
  requirePermission("exportData", user);
  const limit = EXPORT_ROW_LIMIT;
  const boutique = (await new SettingsRepository(driver).get(SETTING_KEYS.boutiqueProfile)) ?? null;
  const documents = (await new DocumentRepository(driver).list({ limit })).items;
  const stockItems = (await new StockRepository(driver).list({ limit })).items;
  const customers = (await new CustomerRepository(driver).list({ limit })).items;
  const scrapRegister = (await new ScrapRegisterRepository(driver).list({ limit })).items;
  await new AuditRepository(driver).append({
    entityType: "data_export",
    entityId: "complete",
    action: "data.exported",
    payload: {
      documents: documents.length,
      stockItems: stockItems.length,
      customers: customers.length,
      scrapRegister: scrapRegister.length,
    },
    userId: user.id,
  });
  return {
    exportedAt: now.toISOString(),
    version: "1.0.0",
    boutique,
    documents,
    stockItems,
    customers,
    scrapRegister,
  };
}

export const exportText = (data: CompleteDataExport) => JSON.stringify(data, null, 2);
