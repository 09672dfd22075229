// A valuation certificate's content: what it starts from (a bill line or a sample piece), its
// fixed texts, and the size a photo of the piece is kept at.

import { mul, ratioOf, roundRatio } from "../engine/decimal";
import type { GemstoneDetail } from "../engine/pricing";
import type { BoutiqueProfile } from "../model/boutique-profile";

export const APPRAISAL_DISCLAIMER =
  "This appraisal represents the estimated retail replacement value for insurance or valuation purposes only " +
  "based on gemmological analysis and market precious metal benchmarks at the date of valuation. Values change " +
  "with metal markets; re-appraisal every 2-3 years is recommended.";

export const APPRAISAL_VALIDITY = "Values change; re-appraise every 2-3 years.";

export const VALUATION_PURPOSES = [
  { value: "Insurance", label: "Insurance Coverage" },
  { value: "Estate", label: "Estate Settlement / Probate" },
  { value: "Sale", label: "Private Sale / Resale" },
  { value: "Other", label: "Personal Record / Other" },
] as const;

export type ValuationPurpose = (typeof VALUATION_PURPOSES)[number]["value"];

export interface Appraisal {
  pieceDescription: string;
  metalType: string;
  purity: string;
  netWeightGrams: number;
  stonesSummary?: string;
  /** JPEG data URL of the piece. */
  photoUrl?: string;
  /** Estimated retail replacement value in the certificate's currency. */
  estimatedReplacementValue: number;
  valuationPurpose: ValuationPurpose;
  appraiserName: string;
  appraiserCredentials: string;
  /** The shop's local day of issue. */
  valuationDate: string;
  validityText: string;
  disclaimer: string;
}

/** What the dialog reads of a bill line. */
export interface AppraisedLine {
  name?: string;
  metalType?: string;
  purity?: string;
  netGrams?: number;
  stones?: readonly Pick<GemstoneDetail, "count" | "type" | "carats" | "clarityColor">[];
  lineBase?: number;
}

/** The stones in one line: "2x Diamond (0.5 cts, F VS1); 1x Ruby (1.2 cts)". */
export function stonesLine(stones: AppraisedLine["stones"]): string {
  return (stones ?? [])
    .map((stone) => {
      const grade = stone.clarityColor ? `, ${stone.clarityColor}` : "";
      return `${stone.count || 1}x ${stone.type ?? ""} (${stone.carats ?? 0} cts${grade})`;
    })
    .join("; ");
}

/** The replacement value a line suggests: a quarter over its price, else a round 1,000. */
function suggestedValue(lineBase: number | undefined): number {
  if (!lineBase || !Number.isFinite(lineBase)) return 1000;
  return roundRatio(mul(ratioOf(lineBase), ratioOf(1.25)), 0);
}

function startingPiece(item: AppraisedLine | null | undefined) {
  if (!item) {
    return {
      pieceDescription: "Fine Diamond Ring",
      metalType: "gold",
      purity: "18K",
      netWeightGrams: 4,
      stonesSummary: "1x Diamond (1.00 ct, E VVS1)",
      estimatedReplacementValue: 5000,
    };
  }
  return {
    pieceDescription: item.name || "Fine Jewellery Article",
    metalType: item.metalType || "gold",
    purity: item.purity || "18K",
    netWeightGrams: item.netGrams || 0,
    stonesSummary: stonesLine(item.stones),
    estimatedReplacementValue: suggestedValue(item.lineBase),
  };
}

/** The certificate's fields as the dialog opens on a line (or on none). */
export function appraisalPrefill(
  item: AppraisedLine | null | undefined,
  profile: Pick<BoutiqueProfile, "proprietorName" | "name"> | null | undefined,
  today: string,
): Appraisal {
  return {
    ...startingPiece(item),
    valuationPurpose: "Insurance",
    appraiserName: profile?.proprietorName || profile?.name || "Master Appraiser",
    appraiserCredentials: "FGA, GG (GIA)",
    valuationDate: today,
    validityText: APPRAISAL_VALIDITY,
    disclaimer: APPRAISAL_DISCLAIMER,
  };
}

/** Why the certificate cannot be issued yet, or null. */
export function appraisalRefusal(
  appraisal: Pick<Appraisal, "pieceDescription" | "estimatedReplacementValue">,
) {
  if (!appraisal.pieceDescription.trim()) return "Please describe the article being valued.";
  const value = appraisal.estimatedReplacementValue;
  if (!Number.isFinite(value) || value <= 0) return "Please enter a replacement value above zero.";
  return null;
}

export const PHOTO_MAX_SIDE = 800;

/** A photo's kept size: the longer side at most 800 px, in proportion; smaller photos as they are. */
export function photoFitSize(width: number, height: number, maxSide = PHOTO_MAX_SIDE) {
  const longer = Math.max(width, height);
  if (longer <= maxSide) return { width, height };
  const scale = maxSide / longer;
  return { width: Math.round(width * scale), height: Math.round(height * scale) };
}

export const purposeLabel = (purpose: string): string =>
  VALUATION_PURPOSES.find((entry) => entry.value === purpose)?.label ?? purpose;
