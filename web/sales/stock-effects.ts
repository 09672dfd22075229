// What a document does to the stock pieces it names when it is issued, and what voiding it
// undoes. A piece is named by its id or its tag; a name that matches no piece changes nothing.
// A void reverses only what the document's own issue did, and only for pieces still pointing at
// it, so a piece sold again since stays sold.

import type { StatementInput } from "../data/driver";
import {
  type PieceState,
  STOCK_MOVES,
  type StockMove,
  canMove,
  stockMoveStatements,
} from "../data/stock-move-repository";
import type { SalesDocument, SalesDocumentLine } from "../model/sales-document";
import type { IdBatch } from "./statement-ids";

export interface StockEffect {
  /** The piece as the document names it: its id or its tag. */
  reference: string;
  move: StockMove;
  statusRef: string | null;
  note: string;
  documentId: string | null;
  /** Moves only a piece whose reference is still this. */
  currentRef?: string;
  /** "strict" fails the whole transaction when the piece is not where the move starts. */
  mode: "strict" | "lenient";
}

function unique(references: readonly (string | undefined | null)[]): string[] {
  return [...new Set(references.filter((r): r is string => typeof r === "string" && r !== ""))];
}

function linePieces(lines: readonly Pick<SalesDocumentLine, "stockItemId">[] | undefined): string[] {
  return unique((lines ?? []).map((line) => line.stockItemId));
}

/**
 * The moves an issue makes. `creditedInvoiceNumber` is the number of the invoice a credit note
 * credits, when known: only pieces still sold on it come back.
 */
export function issueStockEffects(
  issued: SalesDocument,
  creditedInvoiceNumber?: string | null,
): StockEffect[] {
  const number = issued.number ?? issued.id;
  switch (issued.docType) {
    case "credit_note":
      return unique(
        issued.lines.filter((line) => line.returnToStock !== false).map((l) => l.stockItemId),
      ).map((reference) => ({
        reference,
        move: "creditReturn",
        statusRef: null,
        note: `Returned to stock from Credit Note #${number}`,
        documentId: null,
        ...(creditedInvoiceNumber ? { currentRef: creditedInvoiceNumber } : {}),
        mode: "lenient",
      }));
    case "layaway":
      return unique(issued.stockItemIds?.length ? issued.stockItemIds : linePieces(issued.lines)).map(
        (reference) => ({
          reference,
          move: "holdForLayaway",
          statusRef: issued.id,
          note: `Held for Layaway Agreement #${number}`,
          documentId: issued.id,
          // A piece held or sold meanwhile must fail the agreement, never be held twice.
          mode: "strict",
        }),
      );
    case "repair":
      return unique([issued.shopStockId]).map((reference) => ({
        reference,
        move: "sendToRepair",
        statusRef: issued.id,
        note: `Sent for repair on ticket #${number}`,
        documentId: issued.id,
        mode: "lenient",
      }));
    case "quote":
    case "order":
    case "day_end":
      return [];
    default:
      // Every other kind is an invoice.
      return linePieces(issued.lines).map((reference) => ({
        reference,
        move: "sellOnInvoice",
        statusRef: number,
        note: `Sold on invoice #${number}`,
        documentId: issued.id,
        mode: "strict",
      }));
  }
}

export interface VoidedRow {
  id: string;
  number: string | null;
  type: string;
  is_locked: number | null;
}

/**
 * The moves a void makes: the reverse of the issue, for pieces still pointing at the document.
 * A draft never moved anything; a credit note's returned pieces stay where they are now.
 */
export function voidStockEffects(
  row: VoidedRow,
  lines: readonly Pick<SalesDocumentLine, "stockItemId">[] | undefined,
  record: Pick<SalesDocument, "stockItemIds" | "shopStockId"> | undefined,
): StockEffect[] {
  if (row.is_locked !== 1) return [];
  const label = row.number || row.id;
  const back = (reference: string, currentRef: string, move: StockMove): StockEffect => ({
    reference,
    move,
    statusRef: null,
    note: `Invoice #${label} voided - returned to stock`,
    documentId: null,
    currentRef,
    mode: "lenient",
  });
  switch ((row.type || "").toUpperCase()) {
    case "INVOICE":
      return row.number ? linePieces(lines).map((ref) => back(ref, row.number as string, "voidReturn")) : [];
    case "LAYAWAY": {
      const held = record?.stockItemIds?.length ? unique(record.stockItemIds) : linePieces(lines);
      return held.map((ref) => back(ref, row.id, "returnToStock"));
    }
    case "REPAIR":
      return unique([record?.shopStockId]).map((ref) => back(ref, row.id, "returnToStock"));
    default:
      return [];
  }
}

/**
 * Refuses to sell a piece already sold: the shop would be selling it twice. Answers the text of
 * the refusal, or null when every piece may be sold.
 */
export function soldTwiceRefusal(
  effects: readonly StockEffect[],
  pieces: ReadonlyMap<string, PieceState>,
): string | null {
  for (const effect of effects) {
    if (effect.move !== "sellOnInvoice") continue;
    const piece = pieces.get(effect.reference);
    if (piece?.status === "sold") {
      const where = piece.status_ref ? ` on ${piece.status_ref}` : "";
      return `Item ${piece.tag} is already sold${where}; it cannot be sold again.`;
    }
  }
  return null;
}

/**
 * Refuses a piece the document may not take: one no longer in stock for a new layaway, and a
 * piece on hold for a layaway sold by any invoice but the one made from that layaway
 * (`relatedId`). Answers the text of the refusal, or null.
 */
export function unavailablePieceRefusal(
  effects: readonly StockEffect[],
  pieces: ReadonlyMap<string, PieceState>,
  relatedId: string | undefined,
): string | null {
  for (const effect of effects) {
    const piece = pieces.get(effect.reference);
    if (!piece) continue;
    if (effect.move === "holdForLayaway" && !canMove("holdForLayaway", piece.status)) {
      return STOCK_MOVES.holdForLayaway.refusal(piece.tag, piece.status);
    }
    if (effect.move === "sellOnInvoice" && piece.status === "on_hold" && piece.status_ref !== relatedId) {
      return `Item ${piece.tag} is held for layaway ${piece.status_ref ?? ""}; only the invoice of that layaway can sell it.`;
    }
  }
  return null;
}

/** The update and event statements of the effects, each piece once, with event ids unique in the batch. */
export function stockEffectStatements(
  effects: readonly StockEffect[],
  pieces: ReadonlyMap<string, PieceState>,
  context: { actor: string; at: string; ids: IdBatch },
): StatementInput[] {
  const moved = new Set<string>();
  const statements: StatementInput[] = [];
  for (const effect of effects) {
    const piece = pieces.get(effect.reference);
    if (!piece || moved.has(piece.id)) continue;
    moved.add(piece.id);
    statements.push(
      ...stockMoveStatements(
        effect.move,
        {
          pieceId: piece.id,
          statusRef: effect.statusRef,
          note: effect.note,
          documentId: effect.documentId,
          actor: context.actor,
          at: context.at,
          eventId: context.ids.next("ev_", 4),
          ...(effect.currentRef !== undefined ? { currentRef: effect.currentRef } : {}),
        },
        effect.mode,
      ),
    );
  }
  return statements;
}
