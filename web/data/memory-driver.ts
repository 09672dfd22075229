// The headless driver: SQLite through Node's native binding, for running the data layer where
// no window exists (tests, tools). The binding is loaded at run time only, so no page bundle
// ever carries it.

import type BetterSqlite3 from "better-sqlite3";
import type { DbDriver, ExecOutcome, Row, SqlParams, StatementInput } from "./driver";
import {
  EXEC_RETURNED_ROWS,
  MORE_THAN_ONE_STATEMENT,
  NO_STATEMENT,
  type BoundValue,
  normaliseParams,
  normaliseRow,
  wrongParameterCount,
} from "./sql-values";

type Connection = BetterSqlite3.Database;
type Statement = BetterSqlite3.Statement<BoundValue[], Record<string, unknown>>;

const BINDING_MODULE = "better-sqlite3";

async function loadBinding(): Promise<typeof BetterSqlite3> {
  const loaded = (await import(/* @vite-ignore */ BINDING_MODULE)) as { default: typeof BetterSqlite3 };
  return loaded.default;
}

/** The binding's own refusals, reworded as the host core words them. */
function hostReason(error: unknown): unknown {
  if (!(error instanceof RangeError)) return error;
  if (error.message.includes("more than one statement")) return new Error(MORE_THAN_ONE_STATEMENT);
  if (error.message.includes("contains no statements")) return new Error(NO_STATEMENT);
  return error;
}

function isParameterCountError(error: unknown): boolean {
  return error instanceof RangeError && /Too (few|many) parameter values/.test(error.message);
}

export class MemoryDriver implements DbDriver {
  private constructor(private readonly connection: Connection) {}

  /** Opens `path` (an in-memory database by default) with the connection settings of the host. */
  static async open(path = ":memory:"): Promise<MemoryDriver> {
    const Database = await loadBinding();
    const connection = new Database(path);
    connection.pragma("journal_mode = WAL");
    connection.pragma("foreign_keys = ON");
    connection.pragma("busy_timeout = 5000");
    return new MemoryDriver(connection);
  }

  async query<T = Row>(sql: string, params?: SqlParams): Promise<T[]> {
    const statement = this.prepare(sql);
    const values = normaliseParams(params);
    return this.bound(sql, values, () => {
      if (!statement.reader) {
        // Like the host, a statement without rows still runs and answers no rows.
        statement.run(...values);
        return [];
      }
      return statement.all(...values).map((row) => normaliseRow(row) as T);
    });
  }

  async exec(sql: string, params?: SqlParams): Promise<ExecOutcome> {
    return this.execNow(sql, params);
  }

  async tx(statements: readonly StatementInput[]): Promise<void> {
    this.connection.transaction(() => {
      for (const statement of statements) this.execNow(statement.sql, statement.params);
    })();
  }

  async backupTo(path: string): Promise<void> {
    await this.connection.backup(path);
  }

  close(): void {
    this.connection.close();
  }

  private execNow(sql: string, params?: SqlParams): ExecOutcome {
    const statement = this.prepare(sql);
    const values = normaliseParams(params);
    this.bound(sql, values, () => {
      if (!statement.reader) {
        statement.run(...values);
      } else if (statement.get(...values) !== undefined) {
        // Like the host, the first step's effect stands even when it produced a row.
        throw new Error(EXEC_RETURNED_ROWS);
      }
    });
    // The connection's own counters, as the host reports them (the binding reports 0 changes
    // for statements that are not INSERT, UPDATE or DELETE).
    const counters = this.connection
      .prepare("SELECT changes() AS changes, last_insert_rowid() AS rowid;")
      .get() as {
      changes: number;
      rowid: number;
    };
    return { changes: counters.changes, lastInsertRowid: counters.rowid };
  }

  private prepare(sql: string): Statement {
    try {
      return this.connection.prepare<BoundValue[], Record<string, unknown>>(sql);
    } catch (error) {
      throw hostReason(error);
    }
  }

  /** Runs `use`, rewording a wrong parameter count as the host words it. */
  private bound<T>(sql: string, values: readonly BoundValue[], run: () => T): T {
    try {
      return run();
    } catch (error) {
      if (isParameterCountError(error))
        throw new Error(wrongParameterCount(values.length, this.parameterCount(sql)));
      throw error;
    }
  }

  /** The binding does not report a statement's parameter count; binding NULLs finds it. */
  private parameterCount(sql: string): number {
    for (let count = 0; ; count++) {
      try {
        this.prepare(sql).bind(...new Array<BoundValue>(count).fill(null));
        return count;
      } catch (error) {
        if (!isParameterCountError(error)) throw error;
      }
    }
  }
}
