// A bill printed again from the ledger: the reprint counted, then the bill drawn through its
// template (the one frozen into it at issue, else the one its kind prints with today, or the one
// the caller names), carrying the copy notice when the shop marks reprints.

import type { DbDriver } from "../data/driver";
import { DocumentRepository } from "../data/document-repository";
import { getActiveDriver } from "../data/get-driver";
import type { BoutiqueProfile } from "../model/boutique-profile";
import type { TemplateDefinition } from "../model/template-definition";
import { buildPrintModel, type PrintModel } from "../print/print-model";
import { reprintDocument } from "./reprint";
import { currentTemplate } from "./template-choice";

export interface BillPrintJob {
  documentId: string;
  model: PrintModel;
  template: TemplateDefinition;
  /** The copy notice drawn on every page, when the shop marks reprints. */
  copy?: string;
}

export interface BillPrintOptions {
  profile: BoutiqueProfile;
  /** A template to print with instead of the bill's own ("Reprint with current template"). */
  template?: TemplateDefinition;
}

/** Counts the reprint and answers what to draw and print; a row without a record prints from its columns. */
export async function prepareBillPrint(
  documentId: string,
  { profile, template }: BillPrintOptions,
  options: { driver?: DbDriver } = {},
): Promise<BillPrintJob> {
  const driver = await getActiveDriver(options.driver);
  const { doc, copyNotice } = await reprintDocument(documentId, profile.markReprintsAsCopy ?? true, {
    driver,
  });
  const printed = doc ?? (await new DocumentRepository(driver).getById(documentId));
  if (!printed) throw new Error("Document not found");
  const model = buildPrintModel(printed, profile, { paperSize: profile.paperSize ?? "a4" });
  const kind = (
    "type" in printed && typeof printed.type === "string" ? printed.type : "invoice"
  ).toLowerCase();
  const drawnWith = template ?? model.templateSnapshot?.def ?? (await currentTemplate(driver, kind)).def;
  return { documentId, model, template: drawnWith, ...(copyNotice ? { copy: copyNotice } : {}) };
}
