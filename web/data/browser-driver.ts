// The browser preview's driver: SQLite compiled to WebAssembly, running inside the page, with
// the whole database image kept in IndexedDB. The engine is loaded here and only here, on
// demand, so the desktop page never fetches it.

import type { Database, SqlJsStatic } from "sql.js";
import type { DbDriver, ExecOutcome, Row, SqlParams, StatementInput } from "./driver";
import { type DatabaseImageStore, IndexedDbImageStore } from "./image-store";
import { errorText } from "../model/error-text";
import { saveBytes } from "../host/downloads";
import { execStatement, queryRows, runTransaction } from "./sqljs-statements";

/** The engine's WebAssembly module, one of the page's own files. */
export const SQL_WASM_URL = "/sql-wasm.wasm";
export const SAVE_DELAY_MS = 200;
export const BACKUP_MIME_TYPE = "application/x-sqlite3";
export const DEFAULT_BACKUP_NAME = "orvelline-backup.db";

export interface BrowserSqlDriverOptions {
  /** Loads the engine; by default sql.js with its module from "/sql-wasm.wasm". */
  loadEngine?: () => Promise<SqlJsStatic>;
  imageStore?: DatabaseImageStore;
  saveDelayMs?: number;
  /** Calls `flush` when the page is being hidden; answers how to stop. */
  watchPageHidden?: (flush: () => void) => () => void;
  /** Offers an exported image as a file download. */
  offerDownload?: (image: Uint8Array, fileName: string) => void;
}

async function loadSqlJs(): Promise<SqlJsStatic> {
  const { default: initSqlJs } = await import("sql.js");
  return initSqlJs({ locateFile: () => SQL_WASM_URL });
}

/** A pending save must not be lost when the tab is closed or sent to the background. */
function watchDocumentHidden(flush: () => void): () => void {
  if (typeof document === "undefined" || typeof window === "undefined") return () => {};
  const onVisibility = () => {
    if (document.visibilityState === "hidden") flush();
  };
  document.addEventListener("visibilitychange", onVisibility);
  window.addEventListener("pagehide", flush);
  return () => {
    document.removeEventListener("visibilitychange", onVisibility);
    window.removeEventListener("pagehide", flush);
  };
}

function downloadImage(image: Uint8Array, fileName: string): void {
  if (typeof document === "undefined" || typeof window === "undefined") return;
  saveBytes(fileName, image as BlobPart, BACKUP_MIME_TYPE);
}

/** sql.js throws some of its refusals as bare strings; callers always get an Error. */
function asError<T>(run: () => T): T {
  try {
    return run();
  } catch (error) {
    throw error instanceof Error ? error : new Error(errorText(error));
  }
}

export class BrowserSqlDriver implements DbDriver {
  private readonly loadEngine: () => Promise<SqlJsStatic>;
  private readonly imageStore: DatabaseImageStore;
  private readonly saveDelayMs: number;
  private readonly offerDownload: (image: Uint8Array, fileName: string) => void;
  private readonly stopWatching: () => void;
  private initialisation: Promise<Database> | null = null;
  private database: Database | null = null;
  private saveTimer: ReturnType<typeof setTimeout> | null = null;
  private saving: Promise<void> = Promise.resolve();

  constructor(options: BrowserSqlDriverOptions = {}) {
    this.loadEngine = options.loadEngine ?? loadSqlJs;
    this.imageStore = options.imageStore ?? new IndexedDbImageStore();
    this.saveDelayMs = options.saveDelayMs ?? SAVE_DELAY_MS;
    this.offerDownload = options.offerDownload ?? downloadImage;
    this.stopWatching = (options.watchPageHidden ?? watchDocumentHidden)(() => void this.flush());
  }

  /** Loads the engine and the stored image once; concurrent callers share the one run. */
  init(): Promise<void> {
    this.initialisation ??= this.open();
    return this.initialisation.then(() => undefined);
  }

  async query<T = Row>(sql: string, params?: SqlParams): Promise<T[]> {
    const db = await this.ready();
    return asError(() => queryRows(db, sql, params) as T[]);
  }

  async exec(sql: string, params?: SqlParams): Promise<ExecOutcome> {
    const db = await this.ready();
    const outcome = asError(() => execStatement(db, sql, params));
    this.scheduleSave();
    return outcome;
  }

  async tx(statements: readonly StatementInput[]): Promise<void> {
    const db = await this.ready();
    asError(() => runTransaction(db, statements));
    this.scheduleSave();
  }

  async backupTo(path: string): Promise<void> {
    const image = this.exportImage(await this.ready());
    this.offerDownload(image, path === "" ? DEFAULT_BACKUP_NAME : path);
  }

  /** Writes a pending save now; answers when every save so far has been stored. */
  flush(): Promise<void> {
    if (this.saveTimer !== null) {
      clearTimeout(this.saveTimer);
      this.saveTimer = null;
      this.save();
    }
    return this.saving;
  }

  /** Stores what is pending and closes the engine's database (tests and reloads). */
  async close(): Promise<void> {
    this.stopWatching();
    if (!this.database) return;
    await this.flush();
    this.database.close();
    this.database = null;
    this.initialisation = Promise.reject(new Error("The browser preview database is closed"));
    this.initialisation.catch(() => {});
  }

  private ready(): Promise<Database> {
    this.initialisation ??= this.open();
    return this.initialisation;
  }

  private async open(): Promise<Database> {
    const engine = await this.loadEngine();
    let image: Uint8Array | null;
    try {
      image = await this.imageStore.read();
    } catch (error) {
      // Never start empty over an image that could not be read: the next save would replace it.
      throw new Error(`Could not read the browser preview's stored database: ${errorText(error)}`);
    }
    const db = image && image.length > 0 ? new engine.Database(image) : new engine.Database();
    try {
      db.exec("SELECT count(*) FROM sqlite_master;");
      db.run("PRAGMA foreign_keys = ON;");
    } catch (error) {
      db.close();
      throw new Error(`Could not open the browser preview's stored database: ${errorText(error)}`);
    }
    this.database = db;
    return db;
  }

  /** sql.js closes and reopens its database to export it, which drops the PRAGMAs. */
  private exportImage(db: Database): Uint8Array {
    const image = db.export();
    db.run("PRAGMA foreign_keys = ON;");
    return image;
  }

  private scheduleSave(): void {
    if (!this.imageStore.persistent) return;
    if (this.saveTimer !== null) clearTimeout(this.saveTimer);
    this.saveTimer = setTimeout(() => {
      this.saveTimer = null;
      this.save();
    }, this.saveDelayMs);
  }

  private save(): void {
    const db = this.database;
    if (!db) return;
    const image = this.exportImage(db);
    // Saves are chained so an older image never lands after a newer one.
    this.saving = this.saving.then(() =>
      this.imageStore.write(image).catch((error: unknown) => {
        console.error("Failed to save sqlite db to IndexedDB:", error);
      }),
    );
  }
}
