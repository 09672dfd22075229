// Deleting a draft. Only an unlocked draft goes; an issued document is voided instead. A draft
// with payment rows is kept too: deleting it would take its payment history with it. The pieces
// the draft reserved go back to stock in the same transaction: a reservation must never outlive
// its bill.

import { getCurrentUser, requirePermission } from "../model/permissions";
import type { StaffUser } from "../model/staff-user";
import { auditEntryStatement } from "../data/audit-repository";
import { timestamp } from "../engine/dates";
import type { DbDriver } from "../data/driver";
import { draftDeleteStatement, readLifecycleRow } from "../data/document-lifecycle-repository";
import { getActiveDriver } from "../data/get-driver";
import { withDocumentsHeld } from "../data/series-lock";
import { type SalesDocument, lifecycleErrors } from "../model/sales-document";
import { settlePendingAutosave } from "./draft-autosave";
import { paymentsOfDocument } from "../data/payment-repository";
import { storedRecord } from "./lifecycle-reads";
import { draftReleaseStatements } from "./draft-reservations";
import { IdBatch } from "./statement-ids";

export interface LifecycleOptions {
  /** The acting user; default the terminal's current user. */
  actor?: StaffUser;
  driver?: DbDriver;
  now?: string | Date;
}

export async function deleteDraft(id: string, options: LifecycleOptions = {}): Promise<void> {
  const actor = options.actor ?? getCurrentUser();
  const driver = await getActiveDriver(options.driver);
  await withDocumentsHeld(driver, [id], async () => {
    // A save still pending would bring the draft back after it is gone.
    await settlePendingAutosave(id);
    const row = await readLifecycleRow(driver, id);
    if (!row) throw lifecycleErrors.notFound(id);
    if (row.is_locked === 1) throw lifecycleErrors.deleteLockedBlocked();
    const createdBy = storedRecord<SalesDocument>(row.data)?.createdBy;
    requirePermission("deleteDraft", actor, createdBy ? { draftOwnerId: createdBy } : {});
    // Checked before the status: a payment on a draft moves its row off "DRAFT", and the
    // refusal should say why.
    const payments = await paymentsOfDocument(driver, id);
    if (payments.count > 0) throw lifecycleErrors.draftPaymentsExistBlocked(payments.netPaidMinor);
    if ((row.status ?? "").toUpperCase() !== "DRAFT") throw lifecycleErrors.deleteLockedBlocked();
    const nowDate = options.now === undefined ? new Date() : new Date(options.now);
    const now = timestamp(nowDate);
    const releases = await draftReleaseStatements(driver, id, {
      actor: actor.id,
      at: now,
      ids: new IdBatch(nowDate.getTime()),
    });
    await driver.tx([
      draftDeleteStatement(id),
      ...releases,
      auditEntryStatement(
        {
          entityType: "document",
          entityId: id,
          action: "draft.deleted",
          payload: { deletedAt: now },
          userId: actor.id,
        },
        { at: now },
      ),
    ]);
  });
}
