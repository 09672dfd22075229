// The page's one data-access contract. Every repository and every screen that sends SQL goes
// through a `DbDriver`; which engine sits behind it is decided once, by `getDriver`.

/** One result row, keyed by column name (a later column of the same name wins). */
export type Row = Record<string, unknown>;

/**
 * Positional parameters. Any value is accepted: the shared normaliser binds booleans as 1/0,
 * undefined and non-finite numbers as NULL, whole numbers as INTEGER, arrays and objects as their
 * compact JSON text with sorted keys.
 */
export type SqlParams = readonly unknown[];

/** One statement of a transaction; absent `params` means none. */
export interface StatementInput {
  sql: string;
  params?: SqlParams;
}

/** What `exec` answers: rows changed by the statement and the connection's last insert row id. */
export interface ExecOutcome {
  changes: number;
  lastInsertRowid: number;
}

export interface DbDriver {
  /** Runs one statement and answers every row it returns. */
  query<T = Row>(sql: string, params?: SqlParams): Promise<T[]>;
  /** Runs one statement that returns no rows; a statement that returns rows is refused. */
  exec(sql: string, params?: SqlParams): Promise<ExecOutcome>;
  /** Runs the statements in order in one transaction, all or nothing. */
  tx(statements: readonly StatementInput[]): Promise<void>;
  /** Writes (or, in the browser preview, offers for download) a copy of the whole database. */
  backupTo(path: string): Promise<void>;
  /** The database file's path; only the desktop host has one. */
  getDbPath?(): Promise<string>;
}
