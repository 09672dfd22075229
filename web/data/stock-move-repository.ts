// The status machine of a stock piece, in one table: which move takes a piece from which
// statuses to which, and the history event it leaves. Every writer of stock statuses (the stock
// repository, the document pipeline, issuing and voiding) moves pieces through these statements,
// so a piece can never be reserved or sold twice, nor brought back from a state it is not in.

import type { DbDriver, StatementInput } from "./driver";

export const STOCK_STATUSES = [
  "in_stock",
  "reserved",
  "memo_out",
  "on_hold",
  "repair",
  "sold",
  "scrapped",
] as const;
export type StockStatus = (typeof STOCK_STATUSES)[number];

export type StockEventType =
  | "created"
  | "updated"
  | "reserved"
  | "released"
  | "memo_out"
  | "returned_memo"
  | "sold"
  | "returned_stock"
  | "on_hold"
  | "repair"
  | "repair_sent"
  | "repair_returned"
  | "layaway_released";

export interface StockMoveRule {
  /** The statuses a piece may be in for the move; in any other the move is refused. */
  readonly from: readonly StockStatus[];
  readonly to: StockStatus;
  /** The history event the move writes; null writes none. */
  readonly event: StockEventType | null;
  /** What a refusal says, given the piece's tag and its current status. */
  refusal(tag: string, status: string): string;
}

const cannot = (what: string) => (tag: string, status: string) =>
  `Item ${tag} cannot ${what} (current status: ${status}).`;

/** Every status move of a piece and who makes it. "scrapped" is named by the schema; nothing moves a piece there. */
export const STOCK_MOVES = {
  /** A draft bill takes the piece (the stock picker). */
  reserve: {
    from: ["in_stock"],
    to: "reserved",
    event: "reserved",
    refusal: (tag, status) => `Item ${tag} is not available for billing (current status: ${status}).`,
  },
  /** The studio drops the line or clears the bill; a piece sold meanwhile stays sold. */
  release: { from: ["reserved"], to: "in_stock", event: "released", refusal: cannot("be released") },
  /** Out on approval with a consignee (the stock screen). */
  memoOut: { from: ["in_stock"], to: "memo_out", event: "memo_out", refusal: cannot("go out on memo") },
  returnFromMemo: {
    from: ["memo_out"],
    to: "in_stock",
    event: "returned_memo",
    refusal: cannot("return from memo"),
  },
  /** Issuing an invoice that names the piece, or `markSold`. */
  sell: { from: ["in_stock", "reserved"], to: "sold", event: "sold", refusal: cannot("be sold") },
  /**
   * Issuing an invoice that names the piece: a layaway's held piece, one out on approval or in
   * repair passes to sold as well; a piece already sold never does.
   */
  sellOnInvoice: {
    from: ["in_stock", "reserved", "on_hold", "memo_out", "repair"],
    to: "sold",
    event: "sold",
    refusal: cannot("be sold"),
  },
  /** Issuing a credit note for the piece's line. */
  creditReturn: {
    from: ["sold"],
    to: "in_stock",
    event: "returned_stock",
    refusal: cannot("be returned on a credit note"),
  },
  /** Voiding the invoice that sold the piece. */
  voidReturn: {
    from: ["sold"],
    to: "in_stock",
    event: "returned_stock",
    refusal: cannot("be returned by a void"),
  },
  /** Issuing a layaway agreement. */
  holdForLayaway: {
    from: ["in_stock", "reserved"],
    to: "on_hold",
    event: "on_hold",
    refusal: cannot("be held for a layaway"),
  },
  layawayCancelled: {
    from: ["on_hold"],
    to: "in_stock",
    event: "layaway_released",
    refusal: cannot("be released from the layaway"),
  },
  layawayCompleted: { from: ["on_hold"], to: "sold", event: null, refusal: cannot("complete the layaway") },
  /** Issuing a repair ticket for a shop piece. */
  sendToRepair: {
    from: ["in_stock", "reserved"],
    to: "repair",
    event: "repair",
    refusal: cannot("be sent for repair"),
  },
  /** A further step of the repair's pipeline. */
  repairStep: {
    from: ["in_stock", "repair"],
    to: "repair",
    event: "repair_sent",
    refusal: cannot("go to repair"),
  },
  /** The repair collected, declined or cancelled. */
  repairEnd: {
    from: ["repair"],
    to: "in_stock",
    event: "repair_returned",
    refusal: cannot("return from repair"),
  },
  /** Back to stock by hand (`returnToStock`). */
  returnToStock: {
    from: ["reserved", "memo_out", "on_hold", "repair", "sold"],
    to: "in_stock",
    event: "returned_stock",
    refusal: cannot("be returned to stock"),
  },
} as const satisfies Record<string, StockMoveRule>;

export type StockMove = keyof typeof STOCK_MOVES;

export function canMove(move: StockMove, status: string | null | undefined): boolean {
  return (STOCK_MOVES[move].from as readonly string[]).includes(status ?? "");
}

export interface StockMoveDetails {
  pieceId: string;
  /** What the new status refers to; a move to "in_stock" always clears it. */
  statusRef?: string | null;
  note?: string | null;
  documentId?: string | null;
  actor: string;
  at: string;
  eventId: string;
  /**
   * Lenient moves only: move the piece only while its `status_ref` is this, so a reversal touches
   * only pieces still pointing at the document that moved them.
   */
  currentRef?: string;
  /** With `currentRef`: a piece in stock (which points at nothing) may move as well. */
  orInStock?: boolean;
}

/**
 * The update and event of one move, for the caller's transaction.
 *
 * "strict": a piece found in a status the move does not start from fails the whole transaction
 * (its status would become NULL, which the column refuses), so nothing of it is written; the
 * caller reports the piece's status. "lenient": such a piece is left as it is and gets no event,
 * while the rest of the transaction goes through.
 */
export function stockMoveStatements(
  move: StockMove,
  details: StockMoveDetails,
  mode: "strict" | "lenient",
): StatementInput[] {
  const rule: StockMoveRule = STOCK_MOVES[move];
  const from = rule.from.map(() => "?").join(", ");
  const statusRef = rule.to === "in_stock" ? null : (details.statusRef ?? null);
  const update: StatementInput =
    mode === "strict"
      ? {
          sql: `UPDATE stock_items SET status = CASE WHEN status IN (${from}) THEN ? END, status_ref = ?, updated_at = ? WHERE id = ?;`,
          params: [...rule.from, rule.to, statusRef, details.at, details.pieceId],
        }
      : {
          sql: `UPDATE stock_items SET status = ?, status_ref = ?, updated_at = ? WHERE id = ? AND status IN (${from})${
            details.currentRef === undefined
              ? ""
              : ` AND (status_ref = ?${details.orInStock ? " OR status = 'in_stock'" : ""})`
          };`,
          params: [
            rule.to,
            statusRef,
            details.at,
            details.pieceId,
            ...rule.from,
            ...(details.currentRef === undefined ? [] : [details.currentRef]),
          ],
        };
  if (rule.event === null) return [update];
  const values = [
    details.eventId,
    details.pieceId,
    details.at,
    rule.event,
    details.documentId ?? null,
    details.note ?? null,
    details.actor,
  ];
  const columns = "(id, stock_id, at, type, document_id, note, actor)";
  const event: StatementInput =
    mode === "strict"
      ? { sql: `INSERT INTO stock_events ${columns} VALUES (?, ?, ?, ?, ?, ?, ?);`, params: values }
      : {
          // Only when the update just before moved the piece.
          sql: `INSERT INTO stock_events ${columns} SELECT ?, ?, ?, ?, ?, ?, ? WHERE changes() = 1;`,
          params: values,
        };
  return [update, event];
}

/** The event row of something other than a move (creation, an edit). */
export function stockEventStatement(event: {
  id: string;
  pieceId: string;
  at: string;
  type: StockEventType;
  note: string;
  actor: string;
  documentId?: string | null;
}): StatementInput {
  return {
    sql: "INSERT INTO stock_events (id, stock_id, at, type, document_id, note, actor) VALUES (?, ?, ?, ?, ?, ?, ?);",
    params: [
      event.id,
      event.pieceId,
      event.at,
      event.type,
      event.documentId ?? null,
      event.note,
      event.actor,
    ],
  };
}

/** A stock piece as a move reads it before moving it. */
export interface PieceState {
  id: string;
  tag: string;
  status: string;
  status_ref: string | null;
}

/**
 * The pieces named by id or tag, by reference; a reference matching both an id and another
 * piece's tag takes the id. A reference that matches no piece is left out.
 */
export async function readPieces(
  driver: DbDriver,
  references: readonly string[],
): Promise<Map<string, PieceState>> {
  const pieces = new Map<string, PieceState>();
  for (const reference of new Set(references)) {
    if (!reference) continue;
    const [piece] = await driver.query<PieceState>(
      "SELECT id, tag, status, status_ref FROM stock_items WHERE id = ? OR tag = ? ORDER BY (id = ?) DESC LIMIT 1;",
      [reference, reference, reference],
    );
    if (piece) pieces.set(reference, piece);
  }
  return pieces;
}
