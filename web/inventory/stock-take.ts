// A physical stock count: the tags scanned in the showcases compared with the pieces the database
// says are in stock. It changes no piece; finishing it records one entry in the activity log.

import { type AuditEntryInput, auditEntryStatement } from "../data/audit-repository";
import type { DbDriver } from "../data/driver";
import type { StockItem } from "../data/stock-repository";
import { QUOTED_CSV, writeCsv } from "../engine/csv";

export interface StockTakeResult {
  tag: string;
  name: string;
  /** Local time of the scan as shown to the staff. */
  scannedAt: string;
  isExpected: boolean;
  /** The expected piece the tag belongs to. */
  piece?: StockItem;
}

export interface StockTakeCounts {
  expected: number;
  verified: number;
  missing: number;
  unknown: number;
}

export const UNKNOWN_PIECE_NAME = "Unknown / Not In Active Stock";

/** Tags are compared in capitals: a scanner may type them in either case. */
const tagKey = (tag: string) => tag.trim().toUpperCase();

export type ScanOutcome =
  | { kind: "empty" }
  | { kind: "duplicate"; code: string }
  | { kind: "verified" | "unknown"; result: StockTakeResult };

/** What scanning `code` does to a session whose results (newest first) are `results`. */
export function scanStockTakeCode(
  expectedByTag: ReadonlyMap<string, StockItem>,
  results: readonly StockTakeResult[],
  code: string,
  scannedAt: string,
): ScanOutcome {
  const key = tagKey(code);
  if (!key) return { kind: "empty" };
  if (results.some((result) => tagKey(result.tag) === key)) return { kind: "duplicate", code: key };
  const piece = expectedByTag.get(key);
  if (piece) {
    return {
      kind: "verified",
      result: { tag: piece.tag, name: piece.name, scannedAt, isExpected: true, piece },
    };
  }
  return { kind: "unknown", result: { tag: key, name: UNKNOWN_PIECE_NAME, scannedAt, isExpected: false } };
}

export function expectedPiecesByTag(pieces: readonly StockItem[]): Map<string, StockItem> {
  return new Map(pieces.map((piece) => [tagKey(piece.tag), piece]));
}

export function stockTakeCounts(expectedCount: number, results: readonly StockTakeResult[]): StockTakeCounts {
  const verified = results.filter((result) => result.isExpected).length;
  return {
    expected: expectedCount,
    verified,
    missing: Math.max(0, expectedCount - verified),
    unknown: results.length - verified,
  };
}

export function missingStockPieces(
  expectedPieces: readonly StockItem[],
  results: readonly StockTakeResult[],
): StockItem[] {
  const verified = new Set(results.filter((result) => result.isExpected).map((result) => tagKey(result.tag)));
  return expectedPieces.filter((piece) => !verified.has(tagKey(piece.tag)));
}

/** A whole session at once: the codes in the order scanned, repeats ignored. */
export function reconcileStockTake(
  expectedPieces: readonly StockItem[],
  scannedCodes: readonly string[],
  scannedAt: (index: number) => string = () => "",
): StockTakeCounts & { results: StockTakeResult[]; missingPieces: StockItem[] } {
  const byTag = expectedPiecesByTag(expectedPieces);
  let results: StockTakeResult[] = [];
  scannedCodes.forEach((code, index) => {
    const outcome = scanStockTakeCode(byTag, results, code, scannedAt(index));
    if (outcome.kind === "verified" || outcome.kind === "unknown") results = [outcome.result, ...results];
  });
  return {
    ...stockTakeCounts(expectedPieces.length, results),
    results,
    missingPieces: missingStockPieces(expectedPieces, results),
  };
}

export const stockTakeReportFileName = (utcDate: string) => `stock_take_${utcDate}.csv`;

const grossText = (grams: number | null | undefined) => (grams ? String(grams) : "");

/**
 * The session's report: counts, then every scan newest first, then every piece not scanned.
 * Every cell quoted, LF between lines.
 */
export function buildStockTakeCsv(
  sessionDate: string,
  results: readonly StockTakeResult[],
  missingPieces: readonly StockItem[],
): string {
  const verified = results.filter((result) => result.isExpected).length;
  return writeCsv(
    [
      ["Session Date", sessionDate],
      ["Expected Count", verified + missingPieces.length],
      ["Verified Count", verified],
      ["Missing Count", missingPieces.length],
      ["Unknown Count", results.length - verified],
      [],
      ["Tag", "Name", "Category", "Purity", "Gross Grams", "Location", "Audit Status", "Scanned Time"],
      ...results.map((result) => [
        result.tag,
        result.name,
        result.piece?.category,
        result.piece?.purity,
        grossText(result.piece?.gross_grams),
        result.piece?.location,
        result.isExpected ? "VERIFIED" : "UNKNOWN_TAG",
        result.scannedAt,
      ]),
      ...missingPieces.map((piece) => [
        piece.tag,
        piece.name,
        piece.category,
        piece.purity,
        grossText(piece.gross_grams),
        piece.location,
        "MISSING",
        "NOT_SCANNED",
      ]),
    ],
    QUOTED_CSV,
  );
}

/** Records the finished session in the activity log and answers the entry written. */
export async function finishStockTake(
  counts: StockTakeCounts,
  { driver, actor, now = new Date() }: { driver: DbDriver; actor?: string | null; now?: Date },
): Promise<AuditEntryInput> {
  const entry: AuditEntryInput = {
    entityType: "stock_take",
    entityId: `session_${now.toISOString().slice(0, 10)}`,
    action: "stock.take_completed",
    payload: {
      expected: counts.expected,
      verified: counts.verified,
      missing: counts.missing,
      unknown: counts.unknown,
    },
    userId: actor ?? null,
  };
  await driver.tx([auditEntryStatement(entry, { at: now.toISOString() })]);
  return entry;
}
