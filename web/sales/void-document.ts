// Voiding: an issued document is never deleted; it is kept with its number and marked void.
// Only a document whose payments were all refunded can be voided. The pieces its issue moved
// come back, but only those still pointing at it.

import { getCurrentUser, requirePermission } from "../model/permissions";
import { auditEntryStatement } from "../data/audit-repository";
import { timestamp } from "../engine/dates";
import { readLifecycleRow, voidRowStatement } from "../data/document-lifecycle-repository";
import { getActiveDriver } from "../data/get-driver";
import { withDocumentsHeld } from "../data/series-lock";
import {
  type SalesDocument,
  type SalesDocumentLine,
  isVoidRowStatus,
  lifecycleErrors,
} from "../model/sales-document";
import type { LifecycleOptions } from "./delete-draft";
import { paymentsOfDocument } from "../data/payment-repository";
import { parseStoredJson, storedRecord } from "./lifecycle-reads";
import { IdBatch } from "./statement-ids";
import { readPieces } from "../data/stock-move-repository";
import { stockEffectStatements, voidStockEffects } from "./stock-effects";

export async function voidDocument(
  id: string,
  reason: string,
  options: LifecycleOptions = {},
): Promise<void> {
  const trimmed = (reason ?? "").trim();
  if (trimmed === "") throw lifecycleErrors.reasonRequired();
  const actor = options.actor ?? getCurrentUser();
  requirePermission("voidInvoice", actor);
  const driver = await getActiveDriver(options.driver);

  await withDocumentsHeld(driver, [id], async () => {
    const row = await readLifecycleRow(driver, id);
    if (!row) throw lifecycleErrors.notFound(id);
    if (isVoidRowStatus(row.status)) throw lifecycleErrors.alreadyVoid(id);
    const { netPaidMinor } = await paymentsOfDocument(driver, id);
    if (netPaidMinor > 0) throw lifecycleErrors.paymentsExistBlocked(netPaidMinor);

    const nowDate = options.now === undefined ? new Date() : new Date(options.now);
    const now = timestamp(nowDate);
    const record = storedRecord<SalesDocument>(row.data);
    const data = record
      ? JSON.stringify({ ...record, status: "void", voidReason: trimmed, voidedAt: now, updatedAt: now })
      : row.data;
    // An unreadable record or unreadable lines move no stock.
    const lines = parseStoredJson(row.items_json);
    const effects = record
      ? voidStockEffects(row, Array.isArray(lines) ? (lines as SalesDocumentLine[]) : undefined, record)
      : [];
    const pieces = await readPieces(
      driver,
      effects.map((effect) => effect.reference),
    );

    await driver.tx([
      voidRowStatement({ id, reason: trimmed, at: now, data }),
      auditEntryStatement(
        {
          entityType: "document",
          entityId: id,
          action: "invoice.voided",
          payload: { number: row.number, reason: trimmed, voidedAt: now },
          userId: actor.id,
        },
        { at: now },
      ),
      ...stockEffectStatements(effects, pieces, {
        actor: actor.id,
        at: now,
        ids: new IdBatch(nowDate.getTime()),
      }),
    ]);
  });
}
