// The workshop's reads of the documents table: the newest orders, repairs and layaways for the
// pipeline board, and the invoice already made from a job, so a repeated conversion carries on
// with it instead of billing the job twice.

import type { DbDriver } from "./driver";
import { getActiveDriver } from "./get-driver";
import type { DocumentRecord } from "./document-repository";

/** What the board reads of a job's record, taken out of its JSON by the database. */
export interface PipelineRecordFields {
  customerName: string | null;
  orderBrief: string | null;
  itemDescription: string | null;
  firstLineName: string | null;
  promisedDate: string | null;
  assignedTo: string | null;
  pipelineStatus: string | null;
  repairStatus: string | null;
}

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
  /** Null when the stored record is not readable JSON. */
  record: PipelineRecordFields | null;
}

// The records carry their photos (up to 6 of about 150 KB each), so the board never loads them
// whole: the database hands over only these fields. A record that is not valid JSON gives none.
const RECORD_PATHS: readonly [keyof PipelineRecordFields, string][] = [
  ["customerName", "$.customerSnapshot.name"],
  ["orderBrief", "$.orderBrief"],
  ["itemDescription", "$.itemDescription"],
  ["firstLineName", "$.lines[0].name"],
  ["promisedDate", "$.promisedDate"],
  ["assignedTo", "$.assignedTo"],
  ["pipelineStatus", "$.pipelineStatus"],
  ["repairStatus", "$.repairStatus"],
];

function recordFields(extracted: string | null): PipelineRecordFields | null {
  if (extracted === null) return null;
  const values = JSON.parse(extracted) as unknown[];
  const text = (value: unknown) => (typeof value === "string" ? value : null);
  return Object.fromEntries(
    RECORD_PATHS.map(([key], index) => [key, text(values[index])]),
  ) as unknown as PipelineRecordFields;
}

export const PIPELINE_TYPES = ["ORDER", "REPAIR", "LAYAWAY"] as const;
export const PIPELINE_LOAD_LIMIT = 200;

export class WorkshopRepository {
  constructor(private readonly driver?: DbDriver) {}

  /** The newest jobs of the three kinds together, newest first by date and then by creation. */
  async listPipeline(limit: number = PIPELINE_LOAD_LIMIT): Promise<PipelineDocumentRow[]> {
    const driver = await getActiveDriver(this.driver);
    const paths = RECORD_PATHS.map(() => "?").join(", ");
    const rows = await driver.query<Omit<PipelineDocumentRow, "record"> & { record_fields: string | null }>(
      `WITH newest AS (
         SELECT id, date, created_at FROM documents WHERE type IN (${PIPELINE_TYPES.map(() => "?").join(", ")})
         ORDER BY date DESC, created_at DESC, id DESC LIMIT ?)
       SELECT d.id, d.number, d.type, d.date, d.due_date, c.name AS customer_name, d.currency, d.total_minor,
         COALESCE(d.paid_minor, 0) AS paid_minor, d.balance_due_minor, d.status, d.pipeline_status, d.created_at,
         CASE WHEN json_valid(d.data) THEN json_extract(d.data, ${paths}) END AS record_fields
       FROM newest n JOIN documents d ON d.id = n.id LEFT JOIN customers c ON c.id = d.customer_id
       ORDER BY n.date DESC, n.created_at DESC, n.id DESC;`,
      [...PIPELINE_TYPES, Math.max(0, Math.trunc(limit)), ...RECORD_PATHS.map(([, path]) => path)],
    );
    return rows.map(({ record_fields, ...row }) => ({ ...row, record: recordFields(record_fields) }));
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
