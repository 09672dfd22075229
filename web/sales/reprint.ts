// Reprints. Each counts once: the row's counter and its log entry are written in one
// transaction. A reprint answers everything its print needs (the record with its new count, the
// copy notice and, for the current template, the definition), so the print that follows must not
// count again.

import { getCurrentUser } from "../model/permissions";
import { auditEntryStatement } from "../data/audit-repository";
import { businessDate, timestamp } from "../engine/dates";
import type { DbDriver } from "../data/driver";
import {
  type LifecycleRow,
  readLifecycleRow,
  reprintCountStatement,
} from "../data/document-lifecycle-repository";
import { getActiveDriver } from "../data/get-driver";
import { withDocumentsHeld } from "../data/series-lock";
import type { TemplateDefinition } from "../model/template-definition";
import { type SalesDocument, lifecycleErrors } from "../model/sales-document";
import type { LifecycleOptions } from "./delete-draft";
import { storedRecord } from "./lifecycle-reads";
import { currentTemplate } from "./template-choice";

export interface Reprint {
  /** The stored record with its new count; null when the row holds no readable record. */
  doc: SalesDocument | null;
  copyNotice?: string;
}

export interface CurrentTemplateReprint extends Reprint {
  templateId: string;
  templateDef: TemplateDefinition;
}

interface Counted {
  row: LifecycleRow;
  doc: SalesDocument | null;
  count: number;
  now: Date;
}

/** Reads the row, raises its count and writes the count with `auditFor`'s entry in one transaction. */
async function countReprint(
  id: string,
  options: LifecycleOptions,
  audit: (
    counted: Counted,
    driver: DbDriver,
  ) => Promise<{ action: string; payload: Record<string, unknown> }>,
): Promise<Counted> {
  const actor = options.actor ?? getCurrentUser();
  const driver = await getActiveDriver(options.driver);
  return withDocumentsHeld(driver, [id], async () => {
    const row = await readLifecycleRow(driver, id);
    if (!row) throw lifecycleErrors.notFound(id);
    const nowDate = options.now === undefined ? new Date() : new Date(options.now);
    const at = timestamp(nowDate);
    const count = Number(row.reprinted_count ?? 0) + 1;
    const record = storedRecord<SalesDocument>(row.data);
    const doc = record ? { ...record, reprintedCount: count, lastReprintedAt: at } : null;
    const counted = { row, doc, count, now: nowDate };
    const { action, payload } = await audit(counted, driver);
    await driver.tx([
      reprintCountStatement(id, count, at),
      auditEntryStatement(
        { entityType: "document", entityId: id, action, payload, userId: actor.id },
        { at },
      ),
    ]);
    return counted;
  });
}

/** Reprints with the document's own frozen template; `markAsCopy` adds the copy notice. */
export async function reprintDocument(
  id: string,
  markAsCopy = true,
  options: LifecycleOptions = {},
): Promise<Reprint> {
  const { doc, now } = await countReprint(id, options, async ({ row, count, now }) => ({
    action: "invoice.reprinted",
    payload: { number: row.number, reprintCount: count, reprintedAt: timestamp(now) },
  }));
  return markAsCopy ? { doc, copyNotice: `COPY - reprinted ${businessDate(now)}` } : { doc };
}

/** Reprints with the template the document's kind prints with today. */
export async function reprintWithCurrentTemplate(
  id: string,
  options: LifecycleOptions = {},
): Promise<CurrentTemplateReprint> {
  let chosen: { templateId: string; def: TemplateDefinition } | undefined;
  const { doc, now } = await countReprint(id, options, async ({ row, count, now }, driver) => {
    chosen = await currentTemplate(driver, (row.type || "invoice").toLowerCase());
    return {
      action: "invoice.reprinted_with_current_template",
      payload: {
        number: row.number,
        templateId: chosen.templateId,
        reprintCount: count,
        reprintedAt: timestamp(now),
        label: "COPY",
      },
    };
  });
  const template = chosen as { templateId: string; def: TemplateDefinition };
  const name = template.def.name || template.templateId;
  return {
    doc,
    copyNotice: `COPY - reprinted ${businessDate(now)} with current template (${name})`,
    templateId: template.templateId,
    templateDef: template.def,
  };
}
