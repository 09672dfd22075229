// The workshop's reads of the documents table: the newest orders, repairs and layaways for the
// pipeline board, and the invoice already made from a job, so a repeated conversion carries on
// with it instead of billing the job twice.

import type { DbDriver } from "./driver";
import { getActiveDriver } from "./get-driver";
import type { DocumentRecord } from "./document-repository";

/** A pipeline row: the document's columns the board shows, with the linked customer's name. */
export interface PipelineDocumentRow {
  id: string;
  number: string | null;
  type: string;
  date: string;
  due_date: string | null;
  customer_name: string | null;
  currency: string | null;
  total_minor: number;
  paid_minor: number;
  balance_due_minor: number;
  status: string | null;
  pipeline_status: string | null;
  created_at: string;
  data: string | null;
}

export const PIPELINE_TYPES = ["ORDER", "REPAIR", "LAYAWAY"] as const;
export const PIPELINE_LOAD_LIMIT = 200;

export class WorkshopRepository {
  constructor(private readonly driver?: DbDriver) {}

  /** The newest jobs of the three kinds together, newest first by date and then by creation. */
  async listPipeline(limit: number = PIPELINE_LOAD_LIMIT): Promise<PipelineDocumentRow[]> {
    const driver = await getActiveDriver(this.driver);
    return driver.query<PipelineDocumentRow>(
      `SELECT d.id, d.number, d.type, d.date, d.due_date, c.name AS customer_name, d.currency, d.total_minor,
         COALESCE(d.paid_minor, 0) AS paid_minor, d.balance_due_minor, d.status, d.pipeline_status, d.created_at, d.data
       FROM documents d LEFT JOIN customers c ON c.id = d.customer_id
       WHERE d.type IN (${PIPELINE_TYPES.map(() => "?").join(", ")})
       ORDER BY d.date DESC, d.created_at DESC, d.id DESC LIMIT ?;`,
      [...PIPELINE_TYPES, Math.max(0, Math.trunc(limit))],
    );
  }

  /** The invoice made from a job (issued or still a draft) that is not void, oldest first; or null. */
  async findInvoiceFor(jobId: string): Promise<DocumentRecord | null> {
    const driver = await getActiveDriver(this.driver);
    const [row] = await driver.query<DocumentRecord>(
      `SELECT * FROM documents WHERE related_id = ? AND type = 'INVOICE'
         AND UPPER(status) NOT IN ('VOID', 'CANCELLED') ORDER BY created_at, rowid LIMIT 1;`,
      [jobId],
    );
    return row ?? null;
  }
}
