// The desktop program's driver: every operation is one of the host's database commands, run on
// the host's single connection.

import type { DbDriver, ExecOutcome, Row, SqlParams, StatementInput } from "./driver";
import { type HostBridge, invokeHost } from "../host/bridge";
import { errorText } from "../model/error-text";
import { normaliseParams, toBridgeParam } from "./sql-values";

interface HostExecResult {
  changes: number;
  last_insert_rowid: number;
}

function bridgeParams(params: SqlParams | undefined): (null | number | string)[] {
  return normaliseParams(params).map(toBridgeParam);
}

export class HostDriver implements DbDriver {
  /** `bridge` defaults to the window's; tests hand in one that reaches the host core directly. */
  constructor(private readonly bridge?: HostBridge) {}

  query<T = Row>(sql: string, params?: SqlParams): Promise<T[]> {
    return this.invoke<T[]>("db_query", { sql, params: bridgeParams(params) });
  }

  async exec(sql: string, params?: SqlParams): Promise<ExecOutcome> {
    const result = await this.invoke<HostExecResult>("db_exec", { sql, params: bridgeParams(params) });
    return { changes: result.changes, lastInsertRowid: result.last_insert_rowid };
  }

  async tx(statements: readonly StatementInput[]): Promise<void> {
    // The host refuses a statement without `params`, so every one carries a list.
    const sent = statements.map(({ sql, params }) => ({ sql, params: bridgeParams(params) }));
    await this.invoke<unknown>("db_tx", { statements: sent });
  }

  async backupTo(path: string): Promise<void> {
    await this.invoke<unknown>("db_backup_to", { path });
  }

  getDbPath(): Promise<string> {
    return this.invoke<string>("db_path", {});
  }

  /** The host answers failures as plain text; callers get an Error carrying that text unchanged. */
  private async invoke<T>(command: string, args: Record<string, unknown>): Promise<T> {
    try {
      return await (this.bridge ? this.bridge.invoke<T>(command, args) : invokeHost<T>(command, args));
    } catch (error) {
      throw new Error(errorText(error));
    }
  }
}
