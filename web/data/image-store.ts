// Where the browser preview keeps its whole database image between visits: one record in the
// web view's IndexedDB.

export const PREVIEW_DB_NAME = "orvelline_browser_db";
export const PREVIEW_DB_VERSION = 1;
export const PREVIEW_STORE_NAME = "sqlite_store";
export const PREVIEW_IMAGE_KEY = "orvelline_main_db";

export interface DatabaseImageStore {
  /** False where nothing can be kept (no IndexedDB): the preview then never saves. */
  readonly persistent: boolean;
  /** The stored image, or null when none is stored. Rejects when the store cannot be read. */
  read(): Promise<Uint8Array | null>;
  /** Replaces the stored image. */
  write(image: Uint8Array): Promise<void>;
}

function requestResult<T>(request: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    request.onsuccess = () => resolve(request.result);
    request.onerror = () => reject(request.error ?? new Error("IndexedDB request failed"));
  });
}

function transactionDone(transaction: IDBTransaction): Promise<void> {
  return new Promise((resolve, reject) => {
    transaction.oncomplete = () => resolve();
    transaction.onabort = () => reject(transaction.error ?? new Error("IndexedDB transaction aborted"));
    transaction.onerror = () => reject(transaction.error ?? new Error("IndexedDB transaction failed"));
  });
}

function asImage(value: unknown): Uint8Array | null {
  if (value === undefined || value === null) return null;
  if (value instanceof ArrayBuffer) return new Uint8Array(value);
  if (ArrayBuffer.isView(value)) return new Uint8Array(value.buffer, value.byteOffset, value.byteLength);
  throw new Error(`the record under "${PREVIEW_IMAGE_KEY}" is not a database image`);
}

export class IndexedDbImageStore implements DatabaseImageStore {
  constructor(private readonly factory: IDBFactory | undefined = globalThis.indexedDB) {}

  get persistent(): boolean {
    return this.factory !== undefined;
  }

  async read(): Promise<Uint8Array | null> {
    if (!this.factory) return null;
    const db = await this.open(this.factory);
    try {
      const transaction = db.transaction(PREVIEW_STORE_NAME, "readonly");
      const value = await requestResult(transaction.objectStore(PREVIEW_STORE_NAME).get(PREVIEW_IMAGE_KEY));
      return asImage(value);
    } finally {
      db.close();
    }
  }

  async write(image: Uint8Array): Promise<void> {
    if (!this.factory) return;
    const db = await this.open(this.factory);
    try {
      const transaction = db.transaction(PREVIEW_STORE_NAME, "readwrite");
      const done = transactionDone(transaction);
      transaction.objectStore(PREVIEW_STORE_NAME).put(image, PREVIEW_IMAGE_KEY);
      await done;
    } finally {
      db.close();
    }
  }

  private open(factory: IDBFactory): Promise<IDBDatabase> {
    const request = factory.open(PREVIEW_DB_NAME, PREVIEW_DB_VERSION);
    request.onupgradeneeded = () => {
      const db = request.result;
      if (!db.objectStoreNames.contains(PREVIEW_STORE_NAME)) db.createObjectStore(PREVIEW_STORE_NAME);
    };
    return requestResult(request);
  }
}
