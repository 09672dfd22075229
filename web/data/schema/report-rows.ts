// The priced lines and tax rows of each numbered document, kept by the database itself in two
// narrow tables, so the reports group and sum them in SQL instead of reading every bill's JSON.
// Triggers rewrite a document's rows whenever the document is written; the migration fills them
// once for the documents already stored. Each table is kept in the order the reports read it
// (type, day, then the group), so a period's sums stream out of it without sorting; a field the
// reads group by holds '' where the page reads none.
//
// Each row reads its JSON entry the way web/reports/stored-rows.ts does: a field counts only when
// it has the expected JSON type (a number, a non-empty string), a list that is not a JSON array
// adds nothing, and entries that are neither objects nor arrays are skipped. Amounts inside the
// JSON are major units; they are turned into hundredths from the number's own digits, halves
// toward positive infinity, exactly as the page rounds. An amount those digits cannot settle
// exactly (an exponent, more than fifteen digits, a line priced only by unit price times
// quantity) is stored as NULL, and the reports read that entry from the document's JSON on the
// page.
//
// This text is part of a shipped migration: it never changes. A later change of shape is a new
// migration.

/**
 * Whole hundredths of the JSON number whose text is `text` (a column), halves toward positive
 * infinity, worked from its decimal digits; NULL when the text has an exponent or more than
 * fifteen digits (beyond those, the page's reading of the number may differ from its text).
 */
export function exactMinorSql(text: string): string {
  const digits = `ltrim(${text}, '-')`;
  const whole = `CAST(${digits} AS INTEGER)`;
  const fraction = `substr(${digits}, length(${whole}) + 2)`;
  const hundredths = `(${whole} * 100 + CAST(substr(${fraction} || '00', 1, 2) AS INTEGER))`;
  const rest = `rtrim(substr(${fraction}, 3), '0')`;
  return `CASE
      WHEN ${text} GLOB '*[eE]*' OR length(${text}) - (${text} GLOB '-*') - (${text} GLOB '*.*') > 15 THEN NULL
      WHEN ${text} GLOB '-*' THEN -(${hundredths} + (${rest} > '5'))
      ELSE ${hundredths} + (${rest} >= '5')
    END`;
}

/** The JSON text of each field of a list entry (`entry.value`), each read once. */
function fieldTexts(fields: readonly string[]): string {
  return fields.map((field) => `entry.value -> '$.${field}' AS ${field}`).join(",\n      ");
}

/** The JSON text of a field read only where it is needed: a fallback most entries never reach. */
const later = (field: string) => `(entry_json -> '$.${field}')`;

/** The JSON text `json` when it is a number, else NULL. */
const numberText = (json: string) => `CASE WHEN ${json} GLOB '[-0-9]*' THEN ${json} END`;
/** The value of the JSON text `json` when it is a number, else NULL. */
const numberValue = (json: string) => `CASE WHEN ${json} GLOB '[-0-9]*' THEN ${json} ->> '$' END`;
/** The string the JSON text `json` holds when it is one and not empty, else NULL. */
const text = (json: string) => `CASE WHEN ${json} GLOB '"*' AND ${json} <> '""' THEN ${json} ->> '$' END`;

/**
 * The entries of a stored list of the document (NEW), with the JSON text of each of `fields` and
 * the entry's own JSON (`entry_json`); nothing for a draft, or for a list that is not a JSON
 * array. The OFFSET keeps each field read once: without it SQLite would copy the reading into
 * every place that uses it.
 */
function entriesOf(list: string, fields: readonly string[]): string {
  return `(SELECT entry.key AS position, entry.value AS entry_json,
      ${fieldTexts(fields)}
    FROM json_each(CASE WHEN json_valid(${list}) THEN
      CASE WHEN json_type(${list}) = 'array' AND NEW.number <> '' THEN ${list} END
    END) AS entry
    WHERE entry.type IN ('object', 'array') LIMIT -1 OFFSET 0)`;
}

// A line without lineBase or lineTotal but with a unit price is priced by the page's own
// multiplication, so its amount is left to the page.
const INSERT_LINES = `INSERT INTO document_lines (type, date, category, tax_treatment, document_id, position, number,
    status, seen, quantity, amount_minor, name, metal_type, purity, stock_item_id)
  SELECT NEW.type, NEW.date, line.category, line.tax_treatment, NEW.id, line.position, NEW.number, NEW.status,
    NEW.date || char(1) || NEW.number || char(2) || printf('%09d', line.position), line.quantity,
    CASE WHEN line.amount IS NOT NULL THEN ${exactMinorSql("line.amount")}
      WHEN line.priced_by_unit THEN NULL ELSE 0 END,
    line.name, line.metal_type, line.purity, line.stock_item_id
  FROM (SELECT position,
      COALESCE(${numberValue("qty")}, ${numberValue(later("quantity"))}, 1) AS quantity,
      COALESCE(${numberText("lineBase")}, ${numberText(later("lineTotal"))}) AS amount,
      CASE WHEN lineBase GLOB '[-0-9]*' THEN 0 ELSE COALESCE(${later("unitPrice")} GLOB '[-0-9]*', 0) END
        AS priced_by_unit,
      COALESCE(${text("category")}, 'General') AS category,
      COALESCE(${text("taxTreatment")}, '') AS tax_treatment,
      COALESCE(${text("name")}, ${text(later("description"))}, 'Jewellery Item') AS name,
      ${text("metalType")} AS metal_type,
      ${text("purity")} AS purity,
      ${text("stockItemId")} AS stock_item_id
    FROM ${entriesOf("NEW.items_json", ["qty", "lineBase", "category", "taxTreatment", "name", "metalType", "purity", "stockItemId"])}
    LIMIT -1 OFFSET 0) AS line;`;

const INSERT_TAX_ROWS = `INSERT INTO document_tax_rows (type, date, name, rate_percent, document_id, position, number,
    status, seen, base_minor, amount_minor)
  SELECT NEW.type, NEW.date, tax.name, tax.rate_percent, NEW.id, tax.position, NEW.number, NEW.status,
    NEW.date || char(1) || NEW.number || char(2) || printf('%09d', tax.position),
    CASE WHEN tax.base IS NULL THEN 0 ELSE ${exactMinorSql("tax.base")} END,
    CASE WHEN tax.amount IS NULL THEN 0 ELSE ${exactMinorSql("tax.amount")} END
  FROM (SELECT position,
      COALESCE(${text("componentName")}, ${text(later("label"))}, ${text(later("name"))}, '') AS name,
      COALESCE(${numberValue("ratePercent")}, ${numberValue(later("rate"))}, 0) AS rate_percent,
      COALESCE(${numberText("taxableBase")}, ${numberText(later("base"))}) AS base,
      COALESCE(${numberText("taxAmount")}, ${numberText(later("amount"))}) AS amount
    FROM ${entriesOf("NEW.taxes_json", ["componentName", "ratePercent", "taxableBase", "taxAmount"])}
    LIMIT -1 OFFSET 0) AS tax;`;

// The fill runs in slices, one statement each, so a large shop's every statement stays short.
const BACKFILL_SLICES = 16;
const BACKFILL = Array.from(
  { length: BACKFILL_SLICES },
  (_, slice) =>
    `UPDATE documents SET items_json = items_json WHERE number <> '' AND rowid % ${BACKFILL_SLICES} = ${slice};`,
).join("\n");

const FORGET_ROWS = (id: string) => `DELETE FROM document_lines WHERE document_id = ${id};
  DELETE FROM document_tax_rows WHERE document_id = ${id};`;

export const REPORT_ROWS = `
CREATE TABLE IF NOT EXISTS document_lines (
  type TEXT NOT NULL,
  date TEXT NOT NULL,
  category TEXT NOT NULL,
  tax_treatment TEXT NOT NULL,
  document_id TEXT NOT NULL,
  position INTEGER NOT NULL,
  number TEXT NOT NULL,
  status TEXT NOT NULL,
  seen TEXT NOT NULL,
  quantity NUMERIC NOT NULL,
  amount_minor INTEGER,
  name TEXT NOT NULL,
  metal_type TEXT,
  purity TEXT,
  stock_item_id TEXT,
  PRIMARY KEY (type, date, category, tax_treatment, document_id, position)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS idx_document_lines_document ON document_lines (document_id);
CREATE TABLE IF NOT EXISTS document_tax_rows (
  type TEXT NOT NULL,
  date TEXT NOT NULL,
  name TEXT NOT NULL,
  rate_percent NUMERIC NOT NULL,
  document_id TEXT NOT NULL,
  position INTEGER NOT NULL,
  number TEXT NOT NULL,
  status TEXT NOT NULL,
  seen TEXT NOT NULL,
  base_minor INTEGER,
  amount_minor INTEGER,
  PRIMARY KEY (type, date, name, rate_percent, document_id, position)
) WITHOUT ROWID;
CREATE INDEX IF NOT EXISTS idx_document_tax_rows_document ON document_tax_rows (document_id);
-- A replaced row may have left rows behind under its id, so an insert clears them first.
CREATE TRIGGER document_report_rows_on_insert
AFTER INSERT ON documents
FOR EACH ROW
BEGIN
  ${FORGET_ROWS("NEW.id")}
  ${INSERT_LINES}
  ${INSERT_TAX_ROWS}
END;
CREATE TRIGGER document_report_rows_on_update
AFTER UPDATE OF id, type, date, number, status, items_json, taxes_json ON documents
FOR EACH ROW
BEGIN
  ${FORGET_ROWS("OLD.id")}
  ${INSERT_LINES}
  ${INSERT_TAX_ROWS}
END;
CREATE TRIGGER document_report_rows_on_delete
AFTER DELETE ON documents
FOR EACH ROW
BEGIN
  ${FORGET_ROWS("OLD.id")}
END;
-- The day totals and customer sums of a period read this index instead of the documents' whole rows.
CREATE INDEX IF NOT EXISTS idx_documents_sales_sums ON documents
  (type, date, status, number, customer_id, subtotal_minor, discount_minor, tax_minor, total_minor, balance_due_minor);
-- The documents stored before these tables existed: each one rewritten in place fires the update trigger.
${BACKFILL}
`;
