// Each standing invoice's buyer, day and amounts, kept by the database itself in one narrow
// table, so a period's customer sums group a few short rows per bill instead of reading the
// documents' wide rows (and, for walk-ins, parsing their snapshots) every time.
//
// The table is kept in customer order: a long period's groups stream out of it without a sort.
// A second index keeps the same rows by day, for short periods. `buyer` is the walk-in's name as
// the page reads it from the snapshot (a non-empty JSON string, else "Walk-in Customer"), '' for
// a stored customer; `customer_id` is '' for a walk-in. `seen` orders a customer's bills by date
// and number (char(1) sorts below any character of a number).
//
// "Standing" is the reports' own condition on a document (report-repository.ts `LIVE`).
//
// This text is part of a shipped migration: it never changes. A later change of shape is a new
// migration.

const STANDING_INVOICE = (row: string) =>
  `(${row}type = 'INVOICE' AND ${row}number <> ''
    AND UPPER(${row}status) IN ('ISSUED', 'PAID', 'PARTIALLY_PAID') AND ${row}date IS NOT NULL AND ${row}id IS NOT NULL)`;

function walkInName(row: string): string {
  const name = `(CASE WHEN json_valid(${row}customer_snapshot) THEN ${row}customer_snapshot -> '$.name' END)`;
  return `COALESCE(CASE WHEN substr(${name}, 1, 1) = '"' AND ${name} <> '""' THEN ${name} ->> '$' END, 'Walk-in Customer')`;
}

/**
 * The row of the document `row` ("NEW.", or "" for the documents table itself, then only those
 * `slice` selects) when it is a standing invoice.
 */
function buyerRow(row: string, slice = ""): string {
  return `INSERT OR REPLACE INTO invoice_buyers (customer_id, buyer, date, document_id, seen, total_minor, balance_due_minor)
    SELECT COALESCE(${row}customer_id, ''),
      CASE WHEN COALESCE(${row}customer_id, '') <> '' THEN '' ELSE ${walkInName(row)} END,
      ${row}date, ${row}id, ${row}date || char(1) || ${row}number, ${row}total_minor, ${row}balance_due_minor
    ${row ? "" : "FROM documents "}WHERE ${STANDING_INVOICE(row)}${slice};`;
}

// The fill runs a month of the year at a time (the last slice takes every other date), so a large
// shop's every statement stays short; each slice finds its invoices through the type index.
const MONTHS = Array.from({ length: 11 }, (_, month) => `'${String(month + 1).padStart(2, "0")}'`);
const FILL = [
  ...MONTHS.map((month) => buyerRow("", ` AND substr(date, 6, 2) = ${month}`)),
  buyerRow("", ` AND substr(date, 6, 2) NOT IN (${MONTHS.join(", ")})`),
].join("\n");

export const INVOICE_BUYERS = `
CREATE TABLE IF NOT EXISTS invoice_buyers (
  customer_id TEXT NOT NULL,
  buyer TEXT NOT NULL,
  date TEXT NOT NULL,
  document_id TEXT NOT NULL,
  seen TEXT NOT NULL,
  total_minor INTEGER,
  balance_due_minor INTEGER,
  PRIMARY KEY (customer_id, buyer, date, document_id)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS idx_invoice_buyers_day ON invoice_buyers
  (date, customer_id, buyer, seen, total_minor, balance_due_minor);
CREATE INDEX IF NOT EXISTS idx_invoice_buyers_document ON invoice_buyers (document_id);
-- A replaced row may have left its row behind under its id, so an insert clears it first.
CREATE TRIGGER invoice_buyers_on_insert
AFTER INSERT ON documents
FOR EACH ROW
BEGIN
  DELETE FROM invoice_buyers WHERE document_id = NEW.id;
  ${buyerRow("NEW.")}
END;
CREATE TRIGGER invoice_buyers_on_update
AFTER UPDATE OF id, type, date, number, status, customer_id, customer_snapshot, total_minor, balance_due_minor
  ON documents
FOR EACH ROW WHEN ${STANDING_INVOICE("OLD.")} OR ${STANDING_INVOICE("NEW.")}
BEGIN
  DELETE FROM invoice_buyers WHERE document_id = OLD.id;
  ${buyerRow("NEW.")}
END;
CREATE TRIGGER invoice_buyers_on_delete
AFTER DELETE ON documents
FOR EACH ROW WHEN ${STANDING_INVOICE("OLD.")}
BEGIN
  DELETE FROM invoice_buyers WHERE document_id = OLD.id;
END;
-- The invoices stored before the table existed.
${FILL}
`;
