import { Copy, FileText, Printer, X } from "lucide-react";
import { useEffect, useState } from "react";
import { isAllowed } from "../model/permissions";
import { DocumentRepository, type DocumentRecord } from "../data/document-repository";
import type { DbDriver } from "../data/driver";
import type { Payment } from "../data/payment-repository";
import { StatusBadge } from "../shell/feedback/StatusBadge";
import { useToast } from "../shell/feedback/ToastProvider";
import { Button } from "../shell/ui/Button";
import { ConvertQuoteDialog } from "./ConvertQuoteDialog";
import { detailBadge } from "./detail-badge";
import type { SalesDocument } from "../model/sales-document";
import type { TemplateDefinition } from "../model/template-definition";
import { AuditLog, DetailSummary, LineItems, PaymentsTimeline } from "./DocumentDetailSections";
import { type DocumentAction, documentActions, showsBalance } from "./ledger-rules";
import { type DocumentDetail, loadDocumentDetail } from "./load-document-detail";
import { quoteStatusOf } from "./quotations";
import { reprintWithCurrentTemplate } from "./reprint";

export interface DocumentDetailDrawerProps {
  isOpen: boolean;
  onClose: () => void;
  documentId: string | null;
  currency: string;
  /** Changed by the ledger after a payment, refund, credit note or void, to read the document again. */
  reloadKey?: number;
  onOpenPaymentDialog: (row: DocumentRecord) => void;
  onOpenRefundDialog: (row: DocumentRecord) => void;
  onOpenCreditNoteDialog: (id: string) => void;
  onOpenVoidModal: (row: DocumentRecord) => void;
  onOpenReceiptModal: (
    payment: Payment,
    number: string | null,
    balanceMinor: number,
    customerName: string,
  ) => void;
  /** Prints the bill, with `template` in place of its own when given. */
  onPrintDocument: (id: string, template?: TemplateDefinition) => void;
  onDuplicateDocument: (document: SalesDocument, closeAfter: boolean) => void;
  onDeleteDraft: (id: string) => void;
  onQuoteConverted: (draft: SalesDocument) => void;
  driver?: DbDriver;
}

/** The side panel of one document: summary, lines, payments, audit trail and its actions. */
export function DocumentDetailDrawer(props: DocumentDetailDrawerProps) {
  if (!props.isOpen || !props.documentId) return null;
  return <OpenDrawer key={props.documentId} {...props} documentId={props.documentId} />;
}

function OpenDrawer(props: DocumentDetailDrawerProps & { documentId: string }) {
  const { documentId, currency, driver, onClose, reloadKey = 0 } = props;
  const [detail, setDetail] = useState<DocumentDetail | null>(null);
  const [reads, setReads] = useState(0);
  const [converting, setConverting] = useState(false);
  const toast = useToast();

  useEffect(() => {
    let current = true;
    loadDocumentDetail(documentId, driver).then(
      (loaded) => current && setDetail(loaded),
      (error: unknown) => {
        console.error("Failed to load document details:", error);
        if (current) toast(error instanceof Error ? error.message : "Failed to load document");
      },
    );
    return () => {
      current = false;
    };
  }, [documentId, driver, reloadKey, reads, toast]);
  const reload = () => setReads((count) => count + 1);

  const markQuote = async (status: "accepted" | "declined") => {
    try {
      await new DocumentRepository(driver).updatePipelineStatus(
        documentId,
        status,
        `Quotation marked ${status}`,
      );
      toast(`Quotation marked ${status}`);
      reload();
    } catch (error) {
      toast(error instanceof Error ? error.message : "Failed to update status");
    }
  };

  const reprintCurrent = async () => {
    try {
      const { copyNotice, templateDef } = await reprintWithCurrentTemplate(documentId, { driver });
      if (copyNotice) toast(copyNotice);
      reload();
      props.onPrintDocument(documentId, templateDef);
    } catch (error) {
      toast(error instanceof Error ? error.message : "Reprint failed");
    }
  };

  const title = detail
    ? detail.row.number ||
      (detail.isDraft ? (detail.isQuotation ? "Draft Quote" : "Draft Invoice") : "Document")
    : "Document";

  return (
    <div className="fixed inset-0 z-[70] flex justify-end bg-ink/35">
      <aside
        role="dialog"
        aria-modal="true"
        aria-label={title}
        className="flex h-full w-full max-w-[560px] flex-col bg-surface shadow-2xl"
      >
        <header className="flex items-center gap-3 border-b border-line bg-white p-5">
          <FileText className="size-5 text-gold" aria-hidden="true" />
          <h2 className="flex-1 truncate font-serif text-lg font-bold text-ink">{title}</h2>
          {detail && <StatusBadge status={detailBadge(detail).style} label={detailBadge(detail).label} />}
          <button
            type="button"
            aria-label="Close"
            onClick={onClose}
            className="rounded-md p-1.5 hover:bg-canvas"
          >
            <X className="size-4" aria-hidden="true" />
          </button>
        </header>
        <div className="min-h-0 flex-1 space-y-4 overflow-y-auto p-5">
          {!detail ? (
            <p className="text-center text-[12.5px] text-muted-3">Loading document details...</p>
          ) : (
            <>
              <DetailSummary detail={detail} currency={currency} />
              <LineItems record={detail.record} currency={currency} />
              {showsBalance(detail.row.type) && !detail.isQuotation && (
                <PaymentsTimeline
                  detail={detail}
                  currency={currency}
                  canRefund={isAllowed("refund")}
                  onRefund={() => props.onOpenRefundDialog(detail.row)}
                  onReceipt={(payment) =>
                    props.onOpenReceiptModal(
                      payment,
                      detail.row.number,
                      detail.row.balance_due_minor,
                      detail.customerName,
                    )
                  }
                />
              )}
              <AuditLog entries={detail.audit} staff={detail.staff} />
            </>
          )}
        </div>
        {detail && (
          <footer className="flex flex-wrap justify-end gap-2 border-t border-line bg-white p-4">
            {documentActions({
              type: detail.row.type,
              status: detail.row.status,
              is_locked: detail.row.is_locked,
              isQuotation: detail.isQuotation,
              quoteStatus: detail.isQuotation
                ? detail.record
                  ? quoteStatusOf(detail.record)
                  : detail.row.pipeline_status || "sent"
                : null,
              allowed: (action) => isAllowed(action),
            }).map((action) => (
              <ActionButton
                key={action}
                action={action}
                onClick={() => {
                  const { row, record } = detail;
                  const handlers: Record<DocumentAction, () => void> = {
                    deleteDraft: () => props.onDeleteDraft(documentId),
                    openInEditor: () => record && props.onDuplicateDocument(record, true),
                    convertQuote: () => setConverting(true),
                    markAccepted: () => void markQuote("accepted"),
                    markDeclined: () => void markQuote("declined"),
                    print: () => props.onPrintDocument(documentId),
                    printVoid: () => props.onPrintDocument(documentId),
                    duplicate: () => record && props.onDuplicateDocument(record, false),
                    duplicateToDraft: () => record && props.onDuplicateDocument(record, false),
                    recordPayment: () => props.onOpenPaymentDialog(row),
                    reprintCurrent: () => void reprintCurrent(),
                    creditNote: () => props.onOpenCreditNoteDialog(documentId),
                    void: () => props.onOpenVoidModal(row),
                  };
                  handlers[action]();
                }}
              />
            ))}
          </footer>
        )}
      </aside>
      {detail?.record && (
        <ConvertQuoteDialog
          isOpen={converting}
          onClose={() => setConverting(false)}
          quote={detail.record}
          currentRates={detail.rates}
          onConverted={props.onQuoteConverted}
          driver={driver}
        />
      )}
    </div>
  );
}

const ACTION_LOOKS: Record<
  DocumentAction,
  { label: string; title?: string; variant?: "destructive" | "secondary" | "primary" }
> = {
  deleteDraft: { label: "Delete Draft", variant: "destructive" },
  openInEditor: { label: "Open in Editor", variant: "primary" },
  convertQuote: { label: "Convert to invoice", variant: "primary" },
  markAccepted: { label: "Mark Accepted" },
  markDeclined: { label: "Mark Declined" },
  print: { label: "Print" },
  printVoid: { label: "Print VOID Document" },
  duplicate: { label: "Duplicate", title: "Duplicate to new draft" },
  duplicateToDraft: { label: "Duplicate to Draft" },
  recordPayment: { label: "Record payment", variant: "primary" },
  reprintCurrent: {
    label: "Reprint with current template",
    title: "Reprint using the current store default template with COPY watermark",
  },
  creditNote: { label: "Credit note", title: "Issue Credit Note" },
  void: { label: "Void", title: "Void Invoice", variant: "destructive" },
};

function ActionButton({ action, onClick }: { action: DocumentAction; onClick: () => void }) {
  const look = ACTION_LOOKS[action];
  const icon =
    action === "print" || action === "printVoid" ? (
      <Printer className="size-3.5" aria-hidden="true" />
    ) : action === "duplicate" ? (
      <Copy className="size-3.5" aria-hidden="true" />
    ) : undefined;
  return (
    <Button size="sm" variant={look.variant ?? "secondary"} title={look.title} icon={icon} onClick={onClick}>
      {look.label}
    </Button>
  );
}
