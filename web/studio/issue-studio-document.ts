// Issuing the studio's bill. Before anything is numbered, every stock piece the bill names is
// read again: the draft's reservation may have lapsed (a release, another bill, a piece put on
// memo), and a piece must never be sold from under another bill. A piece still in stock is
// reserved by the issue's own transaction, so an issue refused or failed leaves it in stock.
// A quotation gives its pieces back to stock, since a quote sells nothing.

import { requirePermission } from "../model/permissions";
import type { DbDriver } from "../data/driver";
import { getActiveDriver } from "../data/get-driver";
import { StockRepository } from "../data/stock-repository";
import type { TemplateSnapshot } from "../model/template-definition";
import type { SalesDocument } from "../model/sales-document";
import { type PaymentAtIssue, issueDocument } from "../sales/issue-document";
import { type PieceState, readPieces } from "../data/stock-move-repository";

export interface StudioIssueOptions {
  paymentAtIssue?: PaymentAtIssue;
  templateSnapshot?: TemplateSnapshot;
}

export type PieceVerdict = "ready" | "reserveNow" | "refuse";

/** The stock pieces the bill's lines name, each once. */
export function linkedPieces(document: Pick<SalesDocument, "lines">): string[] {
  const references = document.lines.map((line) => line.stockItemId);
  return [...new Set(references.filter((r): r is string => typeof r === "string" && r !== ""))];
}

/**
 * Whether a piece may go on this bill: reserved for it, still in stock (reserved now), or held
 * for the layaway the bill completes. Anything else (another bill's, sold, out on memo) refuses.
 */
export function pieceVerdict(
  piece: Pick<PieceState, "status" | "status_ref">,
  document: Pick<SalesDocument, "id" | "relatedId">,
): PieceVerdict {
  if (piece.status === "reserved" && piece.status_ref === document.id) return "ready";
  if (piece.status === "in_stock") return "reserveNow";
  if (piece.status === "on_hold" && document.relatedId && piece.status_ref === document.relatedId)
    return "ready";
  return "refuse";
}

export function unavailableMessage(piece: Pick<PieceState, "tag" | "status">): string {
  return `Item ${piece.tag} is not available for billing (current status: ${piece.status}).`;
}

/** The discount as a share of the pieces, which a cashier's limit is set in. */
export function discountPercentOf(document: Pick<SalesDocument, "engineResult">): number {
  const subtotal = document.engineResult?.subtotal ?? 0;
  const discount = document.engineResult?.discountTotal ?? 0;
  return subtotal > 0 && discount > 0 ? (discount / subtotal) * 100 : 0;
}

/**
 * Refuses the issue, writing nothing, when a piece is not free for this bill. Answers the pieces
 * still in stock, which the issue reserves in its own transaction (a quotation reserves none).
 */
async function checkPieces(db: DbDriver, document: SalesDocument): Promise<string[]> {
  const references = linkedPieces(document);
  if (references.length === 0) return [];
  const pieces = await readPieces(db, references);
  const toReserve: string[] = [];
  for (const reference of references) {
    const piece = pieces.get(reference);
    // A line naming a piece that no longer exists sells nothing; the issue leaves it alone.
    if (!piece) continue;
    const verdict = pieceVerdict(piece, document);
    if (verdict === "refuse") throw new Error(unavailableMessage(piece));
    if (verdict === "reserveNow" && document.docType !== "quote") toReserve.push(piece.id);
  }
  return toReserve;
}

/** Gives back the pieces still reserved for the document; answers their references. */
export async function releaseDraftPieces(
  document: Pick<SalesDocument, "id" | "lines">,
  driver?: DbDriver,
): Promise<string[]> {
  const stock = new StockRepository(await getActiveDriver(driver));
  const released: string[] = [];
  for (const reference of linkedPieces(document)) {
    if (await stock.releaseForDraft(reference, document.id)) released.push(reference);
  }
  return released;
}

/**
 * Issues the studio's bill: the discount checked against the user's limit, the pieces secured,
 * then `issueDocument`. A quotation's pieces go back to stock before this returns.
 */
export async function issueStudioDocument(
  document: SalesDocument,
  options: StudioIssueOptions = {},
  driver?: DbDriver,
): Promise<SalesDocument> {
  requirePermission("applyDiscount", undefined, { discountPercent: discountPercentOf(document) });
  const db = await getActiveDriver(driver);
  const reserveInStock = await checkPieces(db, document);
  let issued: SalesDocument;
  try {
    issued = await issueDocument(
      document,
      {
        ...(options.paymentAtIssue ? { paymentAtIssue: options.paymentAtIssue } : {}),
        ...(options.templateSnapshot ? { templateSnapshot: options.templateSnapshot } : {}),
        reserveInStock,
      },
      db,
    );
  } catch (error) {
    // A piece another bill took while the issue was under way: say which, not the SQL's words.
    if (reserveInStock.length > 0) await checkPieces(db, document);
    throw error;
  }
  if (issued.docType === "quote") await releaseDraftPieces(document, db);
  return issued;
}
