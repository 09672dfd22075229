// What a piece's card in the pieces panel says about it.

import type { PricedLine } from "../engine/pricing";

export function pieceTitle(item: Pick<PricedLine, "name">, index: number): string {
  return item.name || `Piece #${index + 1}`;
}

/** Purity, metal, net weight and certificate, those that exist, joined by " · ". */
export function pieceDetailLine(item: Partial<PricedLine>): string {
  const parts: string[] = [];
  if (item.purity) parts.push(item.purity);
  if (item.metalType) parts.push(item.metalType.charAt(0).toUpperCase() + item.metalType.slice(1));
  if (typeof item.netGrams === "number" && Number.isFinite(item.netGrams) && item.netGrams > 0)
    parts.push(`${item.netGrams.toFixed(3)}g net`);
  if (item.certificate?.number) parts.push(`Cert: ${item.certificate.number}`);
  return parts.length > 0 ? parts.join(" · ") : "Jewellery piece details";
}

/** The line base, else net grams at the rate. */
export function pieceAmount(item: Partial<PricedLine>): number {
  if (typeof item.lineBase === "number" && Number.isFinite(item.lineBase)) return item.lineBase;
  const grams = Number.isFinite(item.netGrams) ? (item.netGrams as number) : 0;
  const rate = Number.isFinite(item.ratePerGram) ? (item.ratePerGram as number) : 0;
  return grams * rate;
}

export type PieceIcon = "watch" | "coin" | "gem";

export function pieceIcon(category: string | undefined): PieceIcon {
  if (category === "Watch") return "watch";
  if (category === "Coin / Bullion") return "coin";
  return "gem";
}
