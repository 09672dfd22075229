// The page's start-up sequence after the driver is chosen: migrate, load the shared data, then
// decide what to offer the user (the earlier version's data, the draft left open last time).

import { businessDateOf } from "../engine/dates";
import type { DbDriver } from "../data/driver";
import { DocumentRepository } from "../data/document-repository";
import type { LegacyImportResult } from "../data/legacy-import-repository";
import { runMigrations } from "../data/schema/run-migrations";
import type { SalesDocument } from "../model/sales-document";
import { releaseOrphanedReservations } from "../sales/draft-reservations";

/** What the start-up offers once the shell's data is loaded. */
export interface StartupOffers {
  offerPreviousData: boolean;
  draftToResume: SalesDocument | null;
}

export interface StartupSteps {
  driver: DbDriver;
  /** The shell's data load; it logs its own failures and never rejects. */
  loadData: () => Promise<void>;
  /** Whether the earlier version left data in the web view's storage. */
  legacyDataPresent: () => boolean;
}

/**
 * The earlier version's data is offered only to a shop whose database holds no document of its
 * own yet; sample data does not count, so a shop that tried the demo first is still asked.
 * Without legacy data the database is not asked at all.
 */
export async function shouldOfferPreviousData(
  driver: DbDriver,
  legacyDataPresent: boolean,
): Promise<boolean> {
  if (!legacyDataPresent) return false;
  const { total } = await new DocumentRepository(driver).list({ isDemo: false, limit: 1 });
  return total === 0;
}

/** The offers, read in order; a failure of either read reaches the caller (the error screen). */
export async function findStartupOffers(
  driver: DbDriver,
  legacyDataPresent: boolean,
): Promise<StartupOffers> {
  const offerPreviousData = await shouldOfferPreviousData(driver, legacyDataPresent);
  const draftToResume = await new DocumentRepository(driver).getLatestDraft();
  return { offerPreviousData, draftToResume };
}

/**
 * Pieces held by drafts that are gone go back to stock before any bill opens. A failure here
 * must not keep the shop from starting: the pieces stay reserved and the stock screen can
 * release them.
 */
async function releaseStaleReservations(driver: DbDriver): Promise<void> {
  try {
    await releaseOrphanedReservations(driver);
  } catch (error) {
    console.warn("Failed to release reservations of drafts that no longer exist:", error);
  }
}

/** Migrations, the data load and the offers; the driver and migration failures reach the caller. */
export async function runStartUp({
  driver,
  loadData,
  legacyDataPresent,
}: StartupSteps): Promise<StartupOffers> {
  await runMigrations(driver);
  await releaseStaleReservations(driver);
  await loadData();
  return findStartupOffers(driver, legacyDataPresent());
}

/** The day a draft is named by: its bill date, else the shop's day it was begun. */
function draftDay(draft: SalesDocument): string | null {
  if (draft.issueDate) return draft.issueDate;
  if (draft.createdAt && !Number.isNaN(Date.parse(draft.createdAt))) return businessDateOf(draft.createdAt);
  return null;
}

export function draftFoundMessage(draft: SalesDocument): string {
  const day = draftDay(draft);
  return day ? `Draft from ${day} found.` : "Draft from an earlier session found.";
}

export function importSummary(result: LegacyImportResult): string {
  return (
    `Imported ${result.importedInvoices} invoices, ${result.importedCustomers} customers, ` +
    `${result.importedCatalog} catalog items.`
  );
}
