// The documents table as a sales document's lifecycle reads and writes it: issuing, crediting,
// voiding, reprinting and deleting a draft. The operations decide what happens; each composes
// these statements into one transaction of its own.

import type { DbDriver, StatementInput } from "./driver";
import { documentColumnsWithout } from "./document-repository";

/** What an issue writes: every column but the reprint count, which only a reprint changes. */
const ISSUED_COLUMNS = documentColumnsWithout("reprinted_count", "last_reprinted_at");

export type IssuedColumn = (typeof ISSUED_COLUMNS)[number];

/** The whole row of an issued document, column by column. */
export type IssuedRowValues = Record<IssuedColumn, unknown>;

/** What an issue over a saved draft keeps of the draft row. */
const KEPT_ON_UPDATE = new Set<IssuedColumn>(["id", "created_at", "is_demo", "void_reason", "voided_at"]);

// The status of an existing row becomes NULL (refused by the column) unless the row is still an
// unlocked draft: a second issue of the same row can never pass, whatever else it changes.
const UPSERT_ISSUED = `INSERT INTO documents (${ISSUED_COLUMNS.join(", ")})
  VALUES (${ISSUED_COLUMNS.map(() => "?").join(", ")})
  ON CONFLICT(id) DO UPDATE SET ${ISSUED_COLUMNS.filter((c) => !KEPT_ON_UPDATE.has(c))
    .map((c) =>
      c === "status"
        ? "status = CASE WHEN COALESCE(documents.is_locked, 0) = 0 THEN excluded.status END"
        : `${c} = excluded.${c}`,
    )
    .join(", ")};`;

/** The issued row, written over its draft; fails the transaction when the row is issued already. */
export function issuedRowStatement(values: IssuedRowValues): StatementInput {
  return { sql: UPSERT_ISSUED, params: ISSUED_COLUMNS.map((column) => values[column]) };
}

/** The columns of a document row the lifecycle decides by. */
export interface LifecycleRow {
  id: string;
  number: string | null;
  type: string;
  status: string;
  is_locked: number | null;
  items_json: string | null;
  data: string | null;
  reprinted_count: number | null;
}

export async function readLifecycleRow(driver: DbDriver, id: string): Promise<LifecycleRow | null> {
  const [row] = await driver.query<LifecycleRow>(
    `SELECT id, number, type, status, is_locked, items_json, data, reprinted_count
     FROM documents WHERE id = ? LIMIT 1;`,
    [id],
  );
  return row ?? null;
}

/** A credit note of an invoice as its later credit notes tally it. */
export interface CreditNoteRow {
  items_json: string | null;
  data: string | null;
  discount_minor: number;
}

/** The invoice's credit notes that still stand (not void or cancelled). */
export function standingCreditNotesOf(driver: DbDriver, invoiceId: string): Promise<CreditNoteRow[]> {
  return driver.query<CreditNoteRow>(
    `SELECT items_json, data, discount_minor FROM documents
     WHERE related_id = ? AND UPPER(status) NOT IN ('VOID', 'CANCELLED');`,
    [invoiceId],
  );
}

/** Marks the row void with its reason and the record as voided; the row itself is kept. */
export function voidRowStatement(voided: {
  id: string;
  reason: string;
  at: string;
  data: string | null;
}): StatementInput {
  return {
    sql: "UPDATE documents SET status = 'VOID', void_reason = ?, voided_at = ?, data = ?, updated_at = ? WHERE id = ?;",
    params: [voided.reason, voided.at, voided.data, voided.at, voided.id],
  };
}

/** Takes the draft away; a row locked by then stays. */
export function draftDeleteStatement(id: string): StatementInput {
  return { sql: "DELETE FROM documents WHERE id = ? AND COALESCE(is_locked, 0) = 0;", params: [id] };
}

export function reprintCountStatement(id: string, count: number, at: string): StatementInput {
  return {
    sql: "UPDATE documents SET reprinted_count = ?, last_reprinted_at = ? WHERE id = ?;",
    params: [count, at, id],
  };
}
