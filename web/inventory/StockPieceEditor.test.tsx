// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, waitFor } from "@testing-library/react";
import { afterEach, beforeEach, describe, expect, it } from "vitest";
import type { DbDriver } from "../data/driver";
import type { MemoryDriver } from "../data/memory-driver";
import { StockRepository, type StockItem } from "../data/stock-repository";
import { migratedMemoryDriver } from "../data/test-fixtures";
import { DEFAULT_METAL_RATES } from "../model/metal-rates";
import { ToastProvider } from "../shell/feedback/ToastProvider";
import StockPieceEditor from "./StockPieceEditor";

let driver: MemoryDriver;
let piece: StockItem;

beforeEach(async () => {
  driver = await migratedMemoryDriver();
  piece = await new StockRepository(driver).create({
    name: "Ring",
    gross_grams: 5,
    photos: [
      { thumb: "data:image/jpeg;base64,AA==", full: "data:image/jpeg;base64,AQ==" },
      { thumb: "data:image/jpeg;base64,Ag==", full: "data:image/jpeg;base64,Aw==" },
    ],
  });
});
afterEach(() => {
  cleanup();
  driver.close();
});

/** The real database, but the editor's first read of the photos waits for `photoRead` (or fails with it). */
function withSlowPhotoRead(photoRead: () => Promise<void>): DbDriver {
  let first = true;
  return {
    query: (sql, params) => {
      if (first && sql.includes("FROM stock_photos WHERE stock_id")) {
        first = false;
        return photoRead().then(() => driver.query(sql, params));
      }
      return driver.query(sql, params);
    },
    exec: (sql, params) => driver.exec(sql, params),
    tx: (statements) => driver.tx(statements),
    backupTo: (path) => driver.backupTo(path),
  };
}

/** The real database, but its first write fails as a locked database would. */
function withFirstWriteFailing(): DbDriver {
  let failed = false;
  const failOnce = <T,>(write: () => Promise<T>): Promise<T> => {
    if (failed) return write();
    failed = true;
    return Promise.reject(new Error("database is locked"));
  };
  return {
    query: (sql, params) => driver.query(sql, params),
    exec: (sql, params) => failOnce(() => driver.exec(sql, params)),
    tx: (statements) => failOnce(() => driver.tx(statements)),
    backupTo: (path) => driver.backupTo(path),
  };
}

/** Opens the editor on the stored piece over `through` and types a new name; `saved` is what it saved. */
function renameThePiece(through: DbDriver): { saved: StockItem | null } {
  const editor: { saved: StockItem | null } = { saved: null };
  render(
    <ToastProvider>
      <StockPieceEditor
        isOpen
        onClose={() => {}}
        onSaved={(row) => (editor.saved = row)}
        editItem={piece}
        rates={DEFAULT_METAL_RATES}
        driver={through}
      />
    </ToastProvider>,
  );
  fireEvent.change(screen.getByLabelText("Piece Name / Title *"), { target: { value: "Ring, renamed" } });
  return editor;
}

describe("StockPieceEditor", () => {
  it("tells why a save failed and lets the same edit be saved again", async () => {
    const editor = renameThePiece(withFirstWriteFailing());
    const save = screen.getByRole("button", { name: "Save Changes" });
    fireEvent.click(save);
    expect(await screen.findByText("database is locked", {}, { timeout: 20_000 })).toBeTruthy();
    await waitFor(() => expect((save as HTMLButtonElement).disabled).toBe(false), { timeout: 20_000 });
    expect(editor.saved).toBeNull();

    fireEvent.click(save);
    await waitFor(() => expect(editor.saved).not.toBeNull(), { timeout: 20_000 });
    expect((await new StockRepository(driver).getById(piece.id))!.item.name).toBe("Ring, renamed");
  });

  it.each([
    ["still loading", () => new Promise<void>(() => {})],
    ["failed to load", () => Promise.reject(new Error("disk busy"))],
  ])("keeps every stored photo when the name is saved while they are %s", async (_case, photoRead) => {
    const editor = renameThePiece(withSlowPhotoRead(photoRead));
    fireEvent.click(screen.getByRole("button", { name: "Save Changes" }));
    await waitFor(() => expect(editor.saved).not.toBeNull(), { timeout: 20_000 });
    const stored = (await new StockRepository(driver).getById(piece.id))!;
    expect(stored.item.name).toBe("Ring, renamed");
    expect(stored.photos.map((photo) => photo.thumb)).toEqual([
      "data:image/jpeg;base64,AA==",
      "data:image/jpeg;base64,Ag==",
    ]);
  });
});
