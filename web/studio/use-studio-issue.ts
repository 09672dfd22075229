import { useCallback } from "react";
import { timestamp } from "../engine/dates";
import { netPaidMinor, PaymentRepository } from "../data/payment-repository";
import type { SalesDocument } from "../model/sales-document";
import type { TemplateSnapshot } from "../model/template-definition";
import type { PaymentAtIssue } from "../sales/issue-settlement";
import { useToast } from "../shell/feedback/ToastProvider";
import { printWindowTitle } from "./issue-payment";
import { issueStudioDocument } from "./issue-studio-document";
import type { StudioDraft } from "./use-studio-draft";

/** What the draft already received (deposits moved onto it), in minor units. */
export async function receivedOnDraft(draftId: string): Promise<number> {
  try {
    return netPaidMinor(await new PaymentRepository().listByDocument(draftId));
  } catch (error) {
    console.warn("Failed to read the draft's payments:", error);
    return 0;
  }
}

/** Prints the issued bill with the title a saved PDF should take, then puts the title back. */
function printIssued(issued: SalesDocument): void {
  const previous = document.title;
  document.title = printWindowTitle(issued.number ?? issued.id, issued.customerSnapshot?.name);
  window.setTimeout(() => {
    window.print();
    window.setTimeout(() => (document.title = previous), 1000);
  }, 0);
}

/**
 * The issue handler of the issue dialog: the autosave stands down for the draft, the bill is
 * issued, announced and printed when asked, the root is told, and a new bill begins.
 */
export function useStudioIssue(options: {
  draft: StudioDraft;
  build: () => SalesDocument;
  quoteMode: boolean;
  /** The template to freeze into the document, made at the moment of issue. */
  templateSnapshot: (at: string) => TemplateSnapshot;
  onInvoiceIssued: (document: SalesDocument, printed: boolean) => void;
}): (shouldPrint: boolean, payment?: PaymentAtIssue) => Promise<void> {
  const { draft, build, quoteMode, templateSnapshot, onInvoiceIssued } = options;
  const toast = useToast();
  return useCallback(
    async (shouldPrint: boolean, payment?: PaymentAtIssue) => {
      const document = build();
      await draft.autosaver.beginIssue(document.id);
      let issued: SalesDocument;
      try {
        issued = await issueStudioDocument(document, {
          templateSnapshot: templateSnapshot(timestamp()),
          ...(payment ? { paymentAtIssue: payment } : {}),
        });
      } catch (error) {
        draft.autosaver.issueFailed(document.id);
        throw error;
      }
      toast(`${quoteMode ? "Quotation" : "Invoice"} issued: ${issued.number ?? ""}`);
      if (shouldPrint) printIssued(issued);
      onInvoiceIssued(issued, shouldPrint);
      draft.dispatch({ type: "RESET_BILL" });
    },
    [draft, build, quoteMode, templateSnapshot, onInvoiceIssued, toast],
  );
}
