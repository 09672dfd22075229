// Issuing a valuation certificate: one transaction holds its number, its row written already
// locked and the lock's log entry, so certificate numbers have no gaps and no row is ever left
// unlocked.

import { businessDate, timestamp } from "../engine/dates";
import {
  DEFAULT_DOCUMENT_ACTOR,
  lockEntryStatement,
  lockedRowInsertStatement,
} from "../data/document-repository";
import type { DbDriver } from "../data/driver";
import { getActiveDriver } from "../data/get-driver";
import { NumberSeriesRepository } from "../data/number-series-repository";
import { currencyOrDefault, toMinor } from "../engine/money";
import { APPRAISAL_DISCLAIMER, APPRAISAL_VALIDITY, type Appraisal, appraisalRefusal } from "./appraisal";

export const APPRAISAL_SERIES = "APPRAISAL";
export const APPRAISAL_FAILURE = "Failed to issue appraisal";

export interface IssuedAppraisal {
  number: string;
  documentId: string;
  /** The certificate as stored, dated the day of issue. */
  appraisal: Appraisal;
}

/** The certificate as it is stored: trimmed texts, the fixed texts, the day of issue. */
function finalAppraisal(appraisal: Appraisal, now: Date): Appraisal {
  const stones = appraisal.stonesSummary?.trim();
  const final: Appraisal = {
    ...appraisal,
    pieceDescription: appraisal.pieceDescription.trim(),
    valuationDate: businessDate(now),
    validityText: APPRAISAL_VALIDITY,
    disclaimer: APPRAISAL_DISCLAIMER,
  };
  if (stones) final.stonesSummary = stones;
  else delete final.stonesSummary;
  if (!final.photoUrl) delete final.photoUrl;
  return final;
}

export async function issueAppraisal(
  appraisal: Appraisal,
  options: { currency?: string; now?: Date; userId?: string } = {},
  driver?: DbDriver,
): Promise<IssuedAppraisal> {
  const refusal = appraisalRefusal(appraisal);
  if (refusal) throw new Error(refusal);
  const db = await getActiveDriver(driver);
  const now = options.now ?? new Date();
  const at = timestamp(now);
  const documentId = `appr_${now.getTime()}`;
  const stored = finalAppraisal(appraisal, now);
  const totalMinor = toMinor(stored.estimatedReplacementValue);
  return new NumberSeriesRepository(db).withAllocation(
    APPRAISAL_SERIES,
    async ({ number, updateStatement }) => {
      const row = lockedRowInsertStatement(
        {
          id: documentId,
          number,
          type: APPRAISAL_SERIES,
          date: stored.valuationDate,
          currency: currencyOrDefault(options.currency),
          subtotal_minor: totalMinor,
          total_minor: totalMinor,
          discount_minor: 0,
          tax_minor: 0,
          balance_due_minor: 0,
          paid_minor: 0,
          status: "PAID",
          data: JSON.stringify(stored),
          items_json: JSON.stringify([
            {
              name: stored.pieceDescription,
              purity: stored.purity,
              metalType: stored.metalType,
              netWeight: stored.netWeightGrams,
              finalPrice: stored.estimatedReplacementValue,
            },
          ]),
          notes: `Appraisal Certificate for ${stored.valuationPurpose}`,
          is_demo: 0,
        },
        at,
      );
      const lockEntry = lockEntryStatement(documentId, at, options.userId ?? DEFAULT_DOCUMENT_ACTOR);
      await db.tx([updateStatement, row, lockEntry]);
      return { number, documentId, appraisal: stored };
    },
    now,
  );
}
