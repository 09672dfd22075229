// The priced lines and tax rows of each numbered document, kept by the database itself in two
// narrow tables, so the reports group and sum them in SQL instead of reading every bill's JSON.
// Triggers rewrite a document's rows whenever the document is written; the migration fills them
// once for the documents already stored.
//
// Each row reads its JSON entry the way web/reports/stored-rows.ts does: a field counts only when
// it has the expected JSON type (a number, a non-empty string), a list that is not a JSON array
// adds nothing, and entries that are neither objects nor arrays are skipped. Amounts inside the JSON are major
// units; they are turned into hundredths from the number's own digits, halves toward positive
// infinity, exactly as the page rounds. An amount those digits cannot settle exactly (an exponent,
// more than fifteen digits, a line priced only by unit price times quantity) is stored as NULL,
// and the reports read that entry from the document's JSON on the page.
//
// This text is part of a shipped migration: it never changes. A later change of shape is a new
// migration.

/** The first of the SQL expressions that is not NULL. */
function firstOf(expressions: readonly string[]): string {
  return expressions.length === 1 ? expressions[0] : `COALESCE(${expressions.join(", ")})`;
}

/** A JSON field of `entry` when it is a number: its own text (for amounts) or its value. */
function numberField(entry: string, field: string, as: "text" | "value"): string {
  return `CASE WHEN json_type(${entry}, '$.${field}') IN ('integer', 'real') THEN ${entry} ${as === "text" ? "->" : "->>"} '$.${field}' END`;
}

/** The first of `fields` that is a number, else NULL. */
function firstNumber(entry: string, fields: readonly string[], as: "text" | "value"): string {
  return firstOf(fields.map((field) => numberField(entry, field, as)));
}

/** The first of `fields` that is a non-empty string, else NULL. */
function firstText(entry: string, fields: readonly string[]): string {
  return firstOf(
    fields.map(
      (field) =>
        `CASE WHEN json_type(${entry}, '$.${field}') = 'text' AND ${entry} ->> '$.${field}' <> '' THEN ${entry} ->> '$.${field}' END`,
    ),
  );
}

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

/** The entries of a stored list of a numbered document; nothing for a draft or unreadable JSON. */
function entriesOf(list: string): string {
  return `json_each(CASE WHEN json_valid(${list}) THEN
      CASE WHEN json_type(${list}) = 'array' AND NEW.number <> '' THEN ${list} END
    END) AS entry`;
}

const LINE_COLUMNS = `type, date, document_id, position, number, status, quantity, amount_minor, category, name,
    metal_type, purity, tax_treatment, stock_item_id`;

// A line without lineBase or lineTotal but with a unit price is priced by the page's own
// multiplication, so its amount is left to the page.
const INSERT_LINES = `INSERT INTO document_lines (${LINE_COLUMNS})
  SELECT NEW.type, NEW.date, NEW.id, line.position, NEW.number, NEW.status, line.quantity,
    CASE WHEN line.amount IS NOT NULL THEN ${exactMinorSql("line.amount")}
      WHEN line.priced_by_unit THEN NULL ELSE 0 END,
    COALESCE(line.category, 'General'), COALESCE(line.name, 'Jewellery Item'), line.metal_type, line.purity,
    line.tax_treatment, line.stock_item_id
  FROM (SELECT entry.key AS position,
      COALESCE(${firstNumber("entry.value", ["qty", "quantity"], "value")}, 1) AS quantity,
      ${firstNumber("entry.value", ["lineBase", "lineTotal"], "text")} AS amount,
      json_type(entry.value, '$.unitPrice') IN ('integer', 'real') AS priced_by_unit,
      ${firstText("entry.value", ["category"])} AS category,
      ${firstText("entry.value", ["name", "description"])} AS name,
      ${firstText("entry.value", ["metalType"])} AS metal_type,
      ${firstText("entry.value", ["purity"])} AS purity,
      ${firstText("entry.value", ["taxTreatment"])} AS tax_treatment,
      ${firstText("entry.value", ["stockItemId"])} AS stock_item_id
    FROM ${entriesOf("NEW.items_json")} WHERE entry.type IN ('object', 'array')) AS line;`;

const INSERT_TAX_ROWS = `INSERT INTO document_tax_rows
    (type, date, document_id, position, number, status, name, rate_percent, base_minor, amount_minor)
  SELECT NEW.type, NEW.date, NEW.id, tax.position, NEW.number, NEW.status, tax.name, tax.rate_percent,
    CASE WHEN tax.base IS NULL THEN 0 ELSE ${exactMinorSql("tax.base")} END,
    CASE WHEN tax.amount IS NULL THEN 0 ELSE ${exactMinorSql("tax.amount")} END
  FROM (SELECT entry.key AS position,
      ${firstText("entry.value", ["componentName", "label", "name"])} AS name,
      COALESCE(${firstNumber("entry.value", ["ratePercent", "rate"], "value")}, 0) AS rate_percent,
      ${firstNumber("entry.value", ["taxableBase", "base"], "text")} AS base,
      ${firstNumber("entry.value", ["taxAmount", "amount"], "text")} AS amount
    FROM ${entriesOf("NEW.taxes_json")} WHERE entry.type IN ('object', 'array')) AS tax;`;

const FORGET_ROWS = (id: string) => `DELETE FROM document_lines WHERE document_id = ${id};
  DELETE FROM document_tax_rows WHERE document_id = ${id};`;

export const REPORT_ROWS = `
CREATE TABLE IF NOT EXISTS document_lines (
  type TEXT NOT NULL,
  date TEXT NOT NULL,
  document_id TEXT NOT NULL,
  position INTEGER NOT NULL,
  number TEXT NOT NULL,
  status TEXT NOT NULL,
  quantity NUMERIC NOT NULL,
  amount_minor INTEGER,
  category TEXT NOT NULL,
  name TEXT NOT NULL,
  metal_type TEXT,
  purity TEXT,
  tax_treatment TEXT,
  stock_item_id TEXT
);
CREATE INDEX IF NOT EXISTS idx_document_lines_document ON document_lines (document_id);
CREATE INDEX IF NOT EXISTS idx_document_lines_type_date ON document_lines (type, date);
CREATE TABLE IF NOT EXISTS document_tax_rows (
  type TEXT NOT NULL,
  date TEXT NOT NULL,
  document_id TEXT NOT NULL,
  position INTEGER NOT NULL,
  number TEXT NOT NULL,
  status TEXT NOT NULL,
  name TEXT,
  rate_percent NUMERIC NOT NULL,
  base_minor INTEGER,
  amount_minor INTEGER
);
CREATE INDEX IF NOT EXISTS idx_document_tax_rows_document ON document_tax_rows (document_id);
CREATE INDEX IF NOT EXISTS idx_document_tax_rows_type_date ON document_tax_rows (type, date);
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
-- The documents stored before these tables existed: each one rewritten in place fires the update trigger.
UPDATE documents SET items_json = items_json WHERE number <> '';
`;
