// The "My Last Invoice" sample: the document the studio handed over, else the shop's newest stored
// document, else the built-in sample invoice, drawn once for the shop's profile.

import { useEffect, useState } from "react";
import { DocumentRepository } from "../data/document-repository";
import { SAMPLE_INVOICE } from "../data/legacy-samples";
import type { BoutiqueProfile } from "../model/boutique-profile";
import { buildPrintModel, type PrintableDocument, type PrintModel } from "../print/print-model";

async function newestDocument(): Promise<PrintableDocument> {
  const documents = new DocumentRepository();
  const [newest] = await documents.listRows({ limit: 1, sortBy: "date", sortOrder: "desc" });
  return (newest && (await documents.getInvoiceDoc(newest.id))) || SAMPLE_INVOICE;
}

function modelOf(document: PrintableDocument, profile: BoutiqueProfile): PrintModel | null {
  try {
    return buildPrintModel(document, profile);
  } catch {
    // A document the print model cannot read leaves the designer without this sample.
    return null;
  }
}

export function useLastInvoiceModel(
  profile: BoutiqueProfile,
  sampleInvoice: PrintableDocument | undefined,
): PrintModel | null {
  const [model, setModel] = useState<PrintModel | null>(null);
  useEffect(() => {
    let live = true;
    const source = sampleInvoice ? Promise.resolve(sampleInvoice) : newestDocument();
    source.catch(() => SAMPLE_INVOICE).then((document) => live && setModel(modelOf(document, profile)));
    return () => {
      live = false;
    };
    // Built once per visit: a profile change while the designer is open does not redraw the sample.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [sampleInvoice]);
  return model;
}
