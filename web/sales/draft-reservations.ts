// Pieces a draft bill reserved go back to stock when the draft goes: with the draft's deletion,
// at start-up for a draft that is gone (deleted by an earlier version, or never saved because the
// program stopped within the autosave's delay), and by a manager's hand from the stock screen.
// Each release moves only a piece still reserved for the same draft, so a piece taken by another
// bill or sold meanwhile stays where it is.

import { auditEntryStatement } from "../data/audit-repository";
import type { DbDriver, StatementInput } from "../data/driver";
import { getActiveDriver } from "../data/get-driver";
import { type PieceState, readPieces, stockMoveStatements } from "../data/stock-move-repository";
import {
  type ReservationHolder,
  orphanedReservations,
  piecesReservedFor,
  reservationHolders,
} from "../data/stock-reservation-repository";
import { businessDateOf, timestamp } from "../engine/dates";
import { getCurrentUser, requirePermission } from "../model/permissions";
import type { StaffUser } from "../model/staff-user";
import { IdBatch } from "./statement-ids";

export const DRAFT_DELETED_NOTE = "Released back to available stock: its draft bill was deleted";
export const DRAFT_GONE_NOTE = "Released back to available stock: its draft bill no longer exists";
export const RELEASED_BY_HAND_NOTE = "Released back to available stock by hand from the stock screen";

function releaseStatements(
  pieces: readonly PieceState[],
  context: { note: string; actor: string; at: string; ids: IdBatch },
): StatementInput[] {
  return pieces.flatMap((piece) =>
    stockMoveStatements(
      "release",
      {
        pieceId: piece.id,
        note: context.note,
        actor: context.actor,
        at: context.at,
        eventId: context.ids.next("ev_", 4),
        // Only while the piece is still reserved for the draft that was read.
        currentRef: piece.status_ref ?? "",
      },
      "lenient",
    ),
  );
}

/** The releases of every piece reserved for `draftId`, for the transaction that deletes it. */
export async function draftReleaseStatements(
  driver: DbDriver,
  draftId: string,
  context: { actor: string; at: string; ids: IdBatch },
): Promise<StatementInput[]> {
  return releaseStatements(await piecesReservedFor(driver, draftId), {
    ...context,
    note: DRAFT_DELETED_NOTE,
  });
}

/**
 * Releases, in one transaction, every reserved piece whose draft is gone. Run at start-up, before
 * any bill is open, so no draft of this session can be unsaved yet. Answers the tags released.
 */
export async function releaseOrphanedReservations(
  driver?: DbDriver,
  now: Date = new Date(),
): Promise<string[]> {
  const db = await getActiveDriver(driver);
  const orphans = await orphanedReservations(db);
  if (orphans.length === 0) return [];
  const at = timestamp(now);
  await db.tx(
    releaseStatements(orphans, {
      note: DRAFT_GONE_NOTE,
      actor: "system",
      at,
      ids: new IdBatch(now.getTime()),
    }),
  );
  return orphans.map((piece) => piece.tag);
}

/** The reserved pieces among `pieceIds` with the draft bill holding each. */
export async function holdersOfReservedPieces(
  pieceIds: readonly string[],
  driver?: DbDriver,
): Promise<ReservationHolder[]> {
  return reservationHolders(await getActiveDriver(driver), pieceIds);
}

/** Who holds a reserved piece, as the stock screen says it. */
export function reservationHolderText(
  holder: Pick<ReservationHolder, "draft_live" | "customer_name" | "staff_name" | "saved_at">,
): string {
  if (holder.draft_live !== 1) return "Held for a draft bill that no longer exists";
  const parts = [`Held for the draft bill of ${holder.customer_name || "Walk-in Client"}`];
  if (holder.staff_name) parts.push(`begun by ${holder.staff_name}`);
  if (holder.saved_at) parts.push(`saved ${businessDateOf(holder.saved_at)}`);
  return parts.join(", ");
}

export interface ReservationReleaseOptions {
  /** The acting user; default the terminal's current user. */
  actor?: StaffUser;
  driver?: DbDriver;
  now?: Date;
}

/**
 * A manager's release of a reserved piece from the stock screen, logged with the draft it was
 * reserved for. A piece no longer reserved is refused, naming its status.
 */
export async function releaseReservation(
  pieceId: string,
  options: ReservationReleaseOptions = {},
): Promise<void> {
  const actor = options.actor ?? getCurrentUser();
  requirePermission("manageStock", actor);
  const db = await getActiveDriver(options.driver);
  const [holder] = await reservationHolders(db, [pieceId]);
  const piece = (await readPieces(db, [pieceId])).get(pieceId);
  if (!piece) throw new Error(`Stock item ${pieceId} not found.`);
  if (!holder) throw new Error(`Item ${piece.tag} is not reserved (current status: ${piece.status}).`);
  const now = options.now ?? new Date();
  const at = timestamp(now);
  const ids = new IdBatch(now.getTime());
  await db.tx([
    ...releaseStatements([piece], { note: RELEASED_BY_HAND_NOTE, actor: actor.id, at, ids }),
    auditEntryStatement(
      {
        entityType: "stock",
        entityId: piece.id,
        action: "stock.reservation_released",
        payload: { tag: piece.tag, draftId: holder.draft_id, draftExists: holder.draft_live === 1 },
        userId: actor.id,
      },
      { at },
    ),
  ]);
}
