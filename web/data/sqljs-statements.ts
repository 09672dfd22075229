// Running single statements on a sql.js database exactly as the host core runs them: one
// statement per text, the exact number of parameters, no rows from `exec`, all-or-nothing `tx`.

import type { Database, Statement } from "sql.js";
import type { ExecOutcome, Row, SqlParams, StatementInput } from "./driver";
import { errorText } from "../model/error-text";
import {
  EXEC_RETURNED_ROWS,
  MORE_THAN_ONE_STATEMENT,
  NO_STATEMENT,
  type BoundValue,
  hasTrailingStatement,
  normaliseParams,
  normaliseRow,
  wrongParameterCount,
} from "./sql-values";

type BindValues = Parameters<Statement["bind"]>[0];

/** Prepares the only statement of `sql`; a second statement after it is refused. */
function prepareSingle(db: Database, sql: string): Statement {
  let statement: Statement;
  try {
    statement = db.prepare(sql);
  } catch (error) {
    // sql.js's own words for a text of blanks and comments.
    if (errorText(error) === "Nothing to prepare") throw new Error(NO_STATEMENT);
    throw error;
  }
  // sql.js prepares the first statement and drops the rest; the statement's own text (SQLite
  // keeps exactly the part it compiled) tells where the rest begins.
  if (hasTrailingStatement(sql.slice(statement.getSQL().length))) {
    statement.free();
    throw new Error(MORE_THAN_ONE_STATEMENT);
  }
  return statement;
}

function bindValues(statement: Statement, values: readonly BoundValue[]): void {
  // sql.js binds bigint as a 64-bit INTEGER; its type declarations predate that.
  statement.bind(values as unknown as BindValues);
}

/** Whether the statement takes these values; a value past its last parameter is refused. */
function accepts(statement: Statement, values: readonly BoundValue[]): boolean {
  try {
    // sql.js binds NULL without checking the position, so probes bind 0 in its place.
    bindValues(
      statement,
      values.map((value) => value ?? 0n),
    );
    return true;
  } catch {
    return false;
  }
}

/** The statement's parameter count, found by binding: sql.js does not report it. */
function parameterCount(statement: Statement): number {
  let count = 0;
  while (accepts(statement, new Array<BoundValue>(count + 1).fill(0n))) count += 1;
  return count;
}

/**
 * Binds exactly the statement's parameters. sql.js leaves a missing parameter NULL without a
 * word, where the host refuses the statement; the check keeps the two alike.
 */
function bindExactly(statement: Statement, params: SqlParams | undefined): void {
  const values = normaliseParams(params);
  const tooMany = !accepts(statement, values);
  const tooFew = !tooMany && accepts(statement, [...values, 0n]);
  if (tooMany || tooFew) throw new Error(wrongParameterCount(values.length, parameterCount(statement)));
  bindValues(statement, values);
}

function withStatement<T>(
  db: Database,
  sql: string,
  params: SqlParams | undefined,
  run: (s: Statement) => T,
): T {
  const statement = prepareSingle(db, sql);
  try {
    bindExactly(statement, params);
    return run(statement);
  } finally {
    statement.free();
  }
}

export function queryRows(db: Database, sql: string, params?: SqlParams): Row[] {
  return withStatement(db, sql, params, (statement) => {
    const rows: Row[] = [];
    while (statement.step()) rows.push(normaliseRow(statement.getAsObject()));
    return rows;
  });
}

function lastInsertRowid(db: Database): number {
  const answer = db.exec("SELECT last_insert_rowid();");
  const value = answer[0]?.values[0]?.[0];
  return typeof value === "number" ? value : 0;
}

export function execStatement(db: Database, sql: string, params?: SqlParams): ExecOutcome {
  return withStatement(db, sql, params, (statement) => {
    // Like the host, the first step's effect stands even when it produced a row.
    if (statement.step()) throw new Error(EXEC_RETURNED_ROWS);
    return { changes: db.getRowsModified(), lastInsertRowid: lastInsertRowid(db) };
  });
}

export function runTransaction(db: Database, statements: readonly StatementInput[]): void {
  db.run("BEGIN TRANSACTION;");
  try {
    for (const statement of statements) execStatement(db, statement.sql, statement.params);
    db.run("COMMIT;");
  } catch (error) {
    try {
      db.run("ROLLBACK;");
    } catch {
      // The first error is the one worth reporting.
    }
    throw error;
  }
}
