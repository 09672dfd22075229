// Each day's sums of the standing documents (numbered; issued, paid or part-paid), kept by the
// database itself: per type and day the documents' amounts, and per type, day and group the sums
// of their lines and tax rows (report-rows.ts). A period's report then adds up a few rows a day
// instead of reading every row of the period.
//
// Triggers add a row's share as it arrives and take it away as it leaves, so writing a bill costs
// a few keyed updates however busy its day. Where taking away would not give what a fresh sum
// gives, the group's day is summed again from its rows instead: when the leaving row is the
// group's earliest (its successor is unknown), and when a quantity is fractional (binary
// fractions do not add and subtract back exactly). Amounts are whole hundredths, so they do.
// A group whose last row leaves is dropped.
//
// "Standing" is the reports' own condition on a document (report-repository.ts `LIVE`).
//
// This text is part of a shipped migration: it never changes. A later change of shape is a new
// migration.

const STANDING_STATUSES = "('ISSUED', 'PAID', 'PARTIALLY_PAID')";

/** How one table of day sums is taken from its source rows. */
interface DaySums {
  table: string;
  source: string;
  /** The columns a day's rows group by, beside type and date. */
  groups: readonly string[];
  /**
   * How a group column is read from a source row (`row` as for `shares`) where the stored value
   * is not the source column itself: a key column cannot hold NULL.
   */
  groupReads?: Readonly<Record<string, (row: string) => string>>;
  /** Each summed column and the share of it one source row (`row` is "NEW.", "OLD." or "") holds. */
  shares: Readonly<Record<string, (row: string) => string>>;
  /** The column that counts the group's rows: the group is dropped when it reaches 0. */
  counter: string;
  /** Whether the table keeps the earliest `seen` of each group as `first_seen`. */
  keepsEarliest: boolean;
  /**
   * The share column that counts rows holding a fractional number: such a row's share cannot be
   * added or taken away exactly, so while a group's day holds one it is summed afresh on every change.
   */
  fractions?: string;
  /** The source columns that tell one row from another. */
  identity: readonly string[];
  /** The source columns the shares read. */
  read: readonly string[];
}

const DOCUMENT_DAYS: DaySums = {
  table: "document_day_sums",
  source: "documents",
  groups: [],
  shares: {
    documents: () => "1",
    subtotal_minor: (row) => `${row}subtotal_minor`,
    discount_minor: (row) => `${row}discount_minor`,
    tax_minor: (row) => `${row}tax_minor`,
    total_minor: (row) => `${row}total_minor`,
  },
  counter: "documents",
  keepsEarliest: false,
  identity: ["id"],
  read: ["subtotal_minor", "discount_minor", "tax_minor", "total_minor"],
};

// A line or tax row whose amount only the page can read is stored without one: the day counts
// those apart, and the reads fetch them from the rows themselves.
const LINE_DAYS: DaySums = {
  table: "document_line_day_sums",
  source: "document_lines",
  groups: ["category", "tax_treatment"],
  shares: {
    lines: () => "1",
    quantity: (row) => `${row}quantity`,
    amount_minor: (row) => `COALESCE(${row}amount_minor, 0)`,
    unpriced: (row) => `(${row}amount_minor IS NULL)`,
    fractional: (row) => `(typeof(${row}quantity) = 'real')`,
  },
  counter: "lines",
  keepsEarliest: true,
  fractions: "fractional",
  identity: ["document_id", "position"],
  read: ["quantity", "amount_minor", "seen"],
};

/** The whole number nearest to `x`, halves toward positive infinity, as the page's Math.round gives it. */
export function roundedSql(x: string): string {
  const whole = `CAST(${x} AS INTEGER)`;
  return `CASE WHEN ${x} >= 0 THEN ${whole} + (${x} - ${whole} >= 0.5) ELSE ${whole} - (${x} - ${whole} < -0.5) END`;
}

// The sold lines by category and stock piece, for the sold items sums: a line's cost is its
// piece's cost (read when the report runs, so an edited cost shows) times its quantity, else 0.7
// of its amount, rounded line by line. So each day keeps the quantity and that assumed cost per
// piece, and a period's cost joins its few grouped pieces to the stock instead of every line.
// A line naming no piece is kept under ''.
const PIECE_DAYS: DaySums = {
  table: "document_line_piece_day_sums",
  source: "document_lines",
  groups: ["category", "stock_item_id"],
  groupReads: { stock_item_id: (row) => `COALESCE(${row}stock_item_id, '')` },
  shares: {
    lines: () => "1",
    quantity: (row) => `${row}quantity`,
    amount_minor: (row) => `COALESCE(${row}amount_minor, 0)`,
    assumed_cost_minor: (row) => `COALESCE(${roundedSql(`${row}amount_minor * 0.7`)}, 0)`,
    unpriced: (row) => `(${row}amount_minor IS NULL)`,
    fractional: (row) => `(typeof(${row}quantity) = 'real')`,
  },
  counter: "lines",
  keepsEarliest: false,
  fractions: "fractional",
  identity: ["document_id", "position"],
  read: ["quantity", "amount_minor"],
};

const TAX_ROW_DAYS: DaySums = {
  table: "document_tax_row_day_sums",
  source: "document_tax_rows",
  groups: ["name", "rate_percent"],
  shares: {
    tax_rows: () => "1",
    base_minor: (row) => `COALESCE(${row}base_minor, 0)`,
    amount_minor: (row) => `COALESCE(${row}amount_minor, 0)`,
    unsettled: (row) => `(${row}base_minor IS NULL OR ${row}amount_minor IS NULL)`,
  },
  counter: "tax_rows",
  keepsEarliest: true,
  identity: ["document_id", "position"],
  read: ["base_minor", "amount_minor", "seen"],
};

const standing = (row: string) => `(${row}number <> '' AND UPPER(${row}status) IN ${STANDING_STATUSES})`;
const keysOf = (days: DaySums) => ["type", "date", ...days.groups];
/** The value of the group column `key` of the source row `row` ("NEW.", "OLD." or the source's name and a dot). */
const keyOf = (days: DaySums, key: string, row: string) => days.groupReads?.[key]?.(row) ?? `${row}${key}`;
const columnsOf = (days: DaySums) => [
  ...keysOf(days),
  ...Object.keys(days.shares),
  ...(days.keepsEarliest ? ["first_seen"] : []),
];
/** The group's day of the source row `row`, as a condition on the table's rows (or the source's). */
const groupOf = (days: DaySums, row: string, table = "") =>
  keysOf(days)
    .map((key) => `${table ? keyOf(days, key, table) : key} = ${keyOf(days, key, row)}`)
    .join(" AND ");
/**
 * The standing source rows `where` selects, freshly summed into the table by type, day and group;
 * with `row`, only when the table lacks that row's group. The check comes first (CROSS JOIN keeps
 * the order), so a group the table holds costs one lookup, not a pass over its day.
 */
function summed(days: DaySums, where: string, row?: string): string {
  const sums = Object.values(days.shares).map((share) => `SUM(${share("")})`);
  const source = row
    ? `(SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM ${days.table} WHERE ${groupOf(days, row)})) AS lacking
      CROSS JOIN ${days.source}`
    : days.source;
  const keys = keysOf(days).map((key) => keyOf(days, key, `${days.source}.`));
  return `INSERT INTO ${days.table} (${columnsOf(days).join(", ")})
    SELECT ${[...keys, ...sums, ...(days.keepsEarliest ? ["MIN(seen)"] : [])].join(", ")}
    FROM ${source} WHERE ${where} AND ${standing("")} GROUP BY ${keys.join(", ")};`;
}

/**
 * The source row NEW's share added to its group's day; a group the table lacks starts with it
 * (the table holds every group that has standing rows). A group holding a fraction is left alone:
 * it is summed afresh instead (`insertTriggers`, `added`).
 */
function upserted(days: DaySums, when = "1"): string {
  const values = [
    ...keysOf(days).map((key) => keyOf(days, key, "NEW.")),
    ...Object.values(days.shares).map((share) => share("NEW.")),
    ...(days.keepsEarliest ? ["NEW.seen"] : []),
  ];
  const merged = [
    ...Object.keys(days.shares).map((column) => `${column} = ${column} + excluded.${column}`),
    ...(days.keepsEarliest ? ["first_seen = MIN(first_seen, excluded.first_seen)"] : []),
  ];
  const whole = days.fractions ? ` WHERE ${days.fractions} = 0` : "";
  return `INSERT INTO ${days.table} (${columnsOf(days).join(", ")})
    SELECT ${values.join(", ")} WHERE ${standing("NEW.")} AND ${when}
    ON CONFLICT (${keysOf(days).join(", ")}) DO UPDATE SET ${merged.join(", ")}${whole};`;
}

/** NEW's group dropped from the table when `when` holds. */
function dropped(days: DaySums, when: string): string {
  return `DELETE FROM ${days.table} WHERE ${groupOf(days, "NEW.")} AND ${standing("NEW.")} AND ${when};`;
}

/** NEW's group summed afresh from its rows, NEW's among them, when the table lacks it. */
function summedIfLacking(days: DaySums): string {
  return summed(days, `${groupOf(days, "NEW.", `${days.source}.`)} AND ${standing("NEW.")}`, "NEW.");
}

/**
 * NEW's share added within a trigger that also took OLD's away: a fraction arriving, or a group
 * holding one, drops the group's row first (`changes()` tells the addition whether it did), and
 * a group then lacking is summed afresh.
 */
function added(days: DaySums): string {
  if (!days.fractions) return upserted(days);
  const fraction = days.shares[days.fractions]("NEW.");
  return `${dropped(days, `(${fraction} OR ${days.fractions} > 0)`)}
  ${upserted(days, `NOT ${fraction} AND changes() = 0`)}
  ${summedIfLacking(days)}`;
}

/**
 * The source row OLD's share taken from its group's day, or the day summed again without it.
 * On an update the row already holds its new values (`updated` is "NEW."): the day is then summed
 * without that row, whose new share is added after.
 */
function removed(days: DaySums, updated?: "NEW."): string {
  const group = groupOf(days, "OLD.");
  const others = updated
    ? ` AND NOT (${days.identity.map((column) => `${column} = ${updated}${column}`).join(" AND ")})`
    : "";
  const taken = Object.entries(days.shares).map(
    ([column, share]) => `${column} = ${column} - ${share("OLD.")}`,
  );
  // The earliest row leaving (its successor is unknown) or a fraction: summed afresh.
  const resums =
    [
      ...(days.keepsEarliest ? ["first_seen = OLD.seen"] : []),
      ...(days.fractions ? [days.shares[days.fractions]("OLD."), `${days.fractions} > 0`] : []),
    ].join(" OR ") || "0";
  return `UPDATE ${days.table} SET ${taken.join(", ")}
    WHERE ${group} AND ${standing("OLD.")} AND NOT (${resums});
  DELETE FROM ${days.table} WHERE ${group} AND ${standing("OLD.")} AND (${days.counter} = 0 OR ${resums});
  ${summed(days, `${groupOf(days, "OLD.", `${days.source}.`)}${others} AND ${standing("OLD.")}`, "OLD.")}`;
}

/**
 * A new row's share is one upsert. Where fractions count, a fractional row, or any row joining a
 * group that holds one, instead has the group's day summed afresh by a trigger of its own; the
 * upsert leaves such a group alone, so the two agree in whichever order they fire.
 */
function insertTriggers(days: DaySums): string {
  const exact = days.fractions ? ` AND NOT ${days.shares[days.fractions]("NEW.")}` : "";
  const upsert = `CREATE TRIGGER ${days.table}_on_insert
AFTER INSERT ON ${days.source}
FOR EACH ROW WHEN ${standing("NEW.")}${exact}
BEGIN
  ${upserted(days)}
END;`;
  if (!days.fractions) return upsert;
  const holdsFraction = `EXISTS (SELECT 1 FROM ${days.table} WHERE ${groupOf(days, "NEW.")} AND ${days.fractions} > 0)`;
  return `${upsert}
CREATE TRIGGER ${days.table}_on_fraction_insert
AFTER INSERT ON ${days.source}
FOR EACH ROW WHEN ${standing("NEW.")} AND (${days.shares[days.fractions]("NEW.")} OR ${holdsFraction})
BEGIN
  ${dropped(days, "1")}
  ${summedIfLacking(days)}
END;`;
}

/** The table, its triggers on the source rows and its first fill. */
function daySums(days: DaySums, columns: string): string {
  return `CREATE TABLE IF NOT EXISTS ${days.table} (
  type TEXT NOT NULL,
  date TEXT NOT NULL,
  ${columns},
  PRIMARY KEY (${keysOf(days).join(", ")})
) WITHOUT ROWID;
${insertTriggers(days)}
CREATE TRIGGER ${days.table}_on_update
AFTER UPDATE OF ${[...keysOf(days), "number", "status", ...days.read].join(", ")} ON ${days.source}
FOR EACH ROW WHEN ${standing("OLD.")} OR ${standing("NEW.")}
BEGIN
  ${removed(days, "NEW.")}
  ${added(days)}
END;
CREATE TRIGGER ${days.table}_on_delete
AFTER DELETE ON ${days.source}
FOR EACH ROW WHEN ${standing("OLD.")}
BEGIN
  ${removed(days)}
END;
${summed(days, "1")}`;
}

export const REPORT_DAY_SUMS = `
${daySums(
  DOCUMENT_DAYS,
  `documents INTEGER NOT NULL,
  subtotal_minor INTEGER NOT NULL,
  discount_minor INTEGER NOT NULL,
  tax_minor INTEGER NOT NULL,
  total_minor INTEGER NOT NULL`,
)}
${daySums(
  LINE_DAYS,
  `category TEXT NOT NULL,
  tax_treatment TEXT NOT NULL,
  lines INTEGER NOT NULL,
  quantity NUMERIC NOT NULL,
  amount_minor INTEGER NOT NULL,
  unpriced INTEGER NOT NULL,
  fractional INTEGER NOT NULL,
  first_seen TEXT NOT NULL`,
)}
${daySums(
  TAX_ROW_DAYS,
  `name TEXT NOT NULL,
  rate_percent NUMERIC NOT NULL,
  tax_rows INTEGER NOT NULL,
  base_minor INTEGER NOT NULL,
  amount_minor INTEGER NOT NULL,
  unsettled INTEGER NOT NULL,
  first_seen TEXT NOT NULL`,
)}
`;

export const SOLD_PIECE_DAY_SUMS = `
${daySums(
  PIECE_DAYS,
  `category TEXT NOT NULL,
  stock_item_id TEXT NOT NULL,
  lines INTEGER NOT NULL,
  quantity NUMERIC NOT NULL,
  amount_minor INTEGER NOT NULL,
  assumed_cost_minor INTEGER NOT NULL,
  unpriced INTEGER NOT NULL,
  fractional INTEGER NOT NULL`,
)}
`;
