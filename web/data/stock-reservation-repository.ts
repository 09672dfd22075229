// The pieces draft bills hold. A reservation names its draft by id; a reservation is live only
// while that draft is stored and still an unlocked draft. One whose draft was deleted, issued,
// voided or never saved (the program stopped before the autosave) holds the piece for nobody.

import type { DbDriver } from "./driver";
import { buyerField } from "./stored-json-sql";
import type { PieceState } from "./stock-move-repository";

const LIVE_DRAFT = "d.id = s.status_ref AND d.is_locked = 0 AND upper(d.status) = 'DRAFT'";

/** The pieces reserved for the draft `draftId`. */
export function piecesReservedFor(driver: DbDriver, draftId: string): Promise<PieceState[]> {
  return driver.query<PieceState>(
    "SELECT s.id, s.tag, s.status, s.status_ref FROM stock_items s WHERE s.status = 'reserved' AND s.status_ref = ? ORDER BY s.id;",
    [draftId],
  );
}

/** The reserved pieces whose reservation names no live draft. */
export function orphanedReservations(driver: DbDriver): Promise<PieceState[]> {
  return driver.query<PieceState>(
    `SELECT s.id, s.tag, s.status, s.status_ref FROM stock_items s
     WHERE s.status = 'reserved' AND NOT EXISTS (SELECT 1 FROM documents d WHERE ${LIVE_DRAFT})
     ORDER BY s.id;`,
  );
}

/** Who holds a reserved piece: the draft its reservation names, when that draft is live. */
export interface ReservationHolder {
  piece_id: string;
  draft_id: string | null;
  /** 1 when the draft is stored and still a draft; 0 for a reservation that holds for nobody. */
  draft_live: number;
  customer_name: string | null;
  /** The name of the staff member who began the draft, when the record says and the account exists. */
  staff_name: string | null;
  saved_at: string | null;
}

/** The holders of those of `pieceIds` that are reserved; other pieces are left out. */
export async function reservationHolders(
  driver: DbDriver,
  pieceIds: readonly string[],
): Promise<ReservationHolder[]> {
  if (pieceIds.length === 0) return [];
  return driver.query<ReservationHolder>(
    `SELECT s.id AS piece_id, s.status_ref AS draft_id, (d.id IS NOT NULL) AS draft_live,
       ${buyerField("d.customer_snapshot", "name", "NULL")} AS customer_name,
       u.name AS staff_name, d.updated_at AS saved_at
     FROM stock_items s LEFT JOIN documents d ON ${LIVE_DRAFT}
       LEFT JOIN users u ON u.id = CASE WHEN json_valid(d.data) THEN d.data ->> '$.createdBy' END
     WHERE s.status = 'reserved' AND s.id IN (${pieceIds.map(() => "?").join(", ")})
     ORDER BY s.id;`,
    [...pieceIds],
  );
}
