import { ChevronLeft, ChevronRight } from "lucide-react";
import { errorText } from "../model/error-text";
import { useEffect, useState } from "react";
import {
  type DocumentListRow,
  DocumentRepository,
  type DocumentRecord,
  type DocumentStats,
} from "../data/document-repository";
import { today } from "../engine/dates";
import type { DbDriver } from "../data/driver";
import type { Payment } from "../data/payment-repository";
import { formatMinor } from "../engine/money";
import type { BoutiqueProfile } from "../model/boutique-profile";
import { useConfirm } from "../shell/feedback/ConfirmProvider";
import { EmptyState } from "../shell/feedback/EmptyState";
import { useToast } from "../shell/feedback/ToastProvider";
import { useLatestGate } from "../shell/latest-gate";
import { Button } from "../shell/ui/Button";
import { CreditNoteDialog } from "./CreditNoteDialog";
import { deleteDraft } from "./delete-draft";
import type { SalesDocument } from "../model/sales-document";
import { DocumentDetailDrawer } from "./DocumentDetailDrawer";
import { duplicateAsDraft } from "./duplicate";
import { filterActive, INITIAL_FILTERS, LedgerFilters, type LedgerFilterState } from "./LedgerFilters";
import {
  LEDGER_PAGE_SIZE,
  type LedgerSort,
  datePresetRange,
  ledgerEmptyText,
  ledgerPageCount,
  nextSort,
} from "./ledger-rules";
import { LedgerTable } from "./LedgerTable";
import { PaymentReceipt } from "./PaymentReceipt";
import { RecordPaymentDialog } from "./RecordPaymentDialog";
import { RefundDialog } from "./RefundDialog";
import { BillPrint } from "./BillPrint";
import { type BillPrintJob, prepareBillPrint } from "./bill-print";
import type { TemplateDefinition } from "../model/template-definition";
import { VoidDialog } from "./VoidDialog";
import { shopCurrency } from "../model/boutique-profile";

export interface SalesLedgerScreenProps {
  profile: BoutiqueProfile;
  onOpenDraft: (document: SalesDocument) => void;
  onDuplicateToEditor: (document: SalesDocument) => void;
  driver?: DbDriver;
}

type Dialog =
  | { kind: "none" }
  | { kind: "payment" | "refund" | "void"; row: DocumentRecord }
  | { kind: "creditNote"; id: string }
  | { kind: "receipt"; payment: Payment; number: string | null; balanceMinor: number; customerName: string };

const NO_STATS: DocumentStats = { outstandingMinor: 0, overdueMinor: 0, thisMonthMinor: 0 };

export default function SalesLedgerScreen({
  profile,
  onOpenDraft,
  onDuplicateToEditor,
  driver,
}: SalesLedgerScreenProps) {
  const currency = shopCurrency(profile);
  const [filters, setFilters] = useState<LedgerFilterState>(INITIAL_FILTERS);
  const [page, setPage] = useState(1);
  const [sort, setSort] = useState<LedgerSort>({ column: "date", direction: "desc" });
  const { column, direction } = sort;
  const [stats, setStats] = useState<DocumentStats>(NO_STATS);
  const [rows, setRows] = useState<DocumentListRow[]>([]);
  const [total, setTotal] = useState(0);
  const [answered, setAnswered] = useState<string | null>(null);
  const [reloads, setReloads] = useState(0);
  const [openId, setOpenId] = useState<string | null>(null);
  const [dialog, setDialog] = useState<Dialog>({ kind: "none" });
  const [printJob, setPrintJob] = useState<BillPrintJob | null>(null);
  const toast = useToast();
  const confirm = useConfirm();
  const gate = useLatestGate();

  const range = datePresetRange(filters.preset, new Date(), {
    from: filters.customFrom,
    to: filters.customTo,
  });
  const from = range?.from ?? "";
  const to = range?.to ?? "";
  const { tab, status, search } = filters;
  const request = JSON.stringify([tab, status, search, from, to, sort, page, reloads]);

  useEffect(() => {
    const isLatest = gate.begin();
    const documents = new DocumentRepository(driver);
    const answered = JSON.stringify([tab, status, search, from, to, { column, direction }, page, reloads]);
    (async () => {
      const figures = await documents.getStats(today());
      const list = await documents.list({
        tab,
        status,
        search,
        ...(from || to ? { dateRange: { ...(from ? { from } : {}), ...(to ? { to } : {}) } } : {}),
        sortBy: column,
        sortOrder: direction,
        limit: LEDGER_PAGE_SIZE,
        offset: (page - 1) * LEDGER_PAGE_SIZE,
      });
      return { figures, list };
    })().then(
      ({ figures, list }) => {
        if (!isLatest()) return;
        setStats(figures);
        setRows(list.items);
        setTotal(list.total);
        setAnswered(answered);
      },
      (error: unknown) => {
        // The rows shown stay; the failure goes to the console only.
        console.error("Failed to load the ledger:", error);
        if (isLatest()) setAnswered(answered);
      },
    );
  }, [tab, status, search, from, to, column, direction, page, reloads, driver, gate]);

  const reload = () => setReloads((count) => count + 1);
  const changeFilters = (patch: Partial<LedgerFilterState>) => {
    setFilters((current) => ({ ...current, ...patch }));
    setPage(1);
  };
  const closeDialog = () => setDialog({ kind: "none" });
  const done = (message: string) => {
    toast(message);
    reload();
  };

  const duplicate = (document: SalesDocument, closeAfter: boolean) => {
    if (document.status === "draft") onOpenDraft(document);
    else {
      onDuplicateToEditor(duplicateAsDraft(document));
      toast("Draft duplicated to editor");
    }
    if (closeAfter) setOpenId(null);
  };

  const removeDraft = async (id: string) => {
    const yes = await confirm({
      title: "Delete Draft?",
      body: "Are you sure you want to permanently delete this draft invoice?",
      confirmLabel: "Delete",
      tone: "danger",
    });
    if (!yes) return;
    try {
      await deleteDraft(id, { driver });
      toast("Draft deleted");
      setOpenId(null);
      reload();
    } catch (error) {
      toast(errorText(error, "Failed to delete draft"));
    }
  };

  const print = async (id: string, template?: TemplateDefinition) => {
    try {
      // The bill goes on paper through its template; the drawing prints once it is laid out.
      setPrintJob(await prepareBillPrint(id, { profile, template }, { driver }));
      toast("Document ready to print");
      reload();
    } catch (error) {
      toast(errorText(error, "Reprint failed"));
    }
  };

  const loading = answered !== request;
  const pages = ledgerPageCount(total);
  const empty = ledgerEmptyText(filters.tab, filterActive(filters));

  return (
    <div className="space-y-5 p-6">
      <section aria-label="Key figures" className="grid grid-cols-1 gap-3 md:grid-cols-3">
        {(
          [
            ["Outstanding (Unpaid Balance)", stats.outstandingMinor],
            ["Overdue Balance", stats.overdueMinor],
            ["This Month's Invoiced Volume", stats.thisMonthMinor],
          ] as const
        ).map(([label, minor]) => (
          <div
            key={label}
            role="group"
            aria-label={label}
            className="rounded-xl border border-line bg-white p-4"
          >
            <p className="text-[11px] font-semibold tracking-wide text-muted-3 uppercase">{label}</p>
            <p className="mt-1 font-serif text-xl font-bold text-ink">{formatMinor(minor, currency)}</p>
          </div>
        ))}
      </section>
      <LedgerFilters filters={filters} total={total} onChange={changeFilters} />
      <div className="overflow-hidden rounded-xl border border-line bg-white">
        {!loading && rows.length === 0 ? (
          <EmptyState headline={empty.headline} text={empty.text} />
        ) : (
          <LedgerTable
            rows={rows}
            loading={loading}
            currency={currency}
            sort={sort}
            onSort={(column) => {
              setSort((current) => nextSort(current, column));
              setPage(1);
            }}
            onOpen={setOpenId}
          />
        )}
      </div>
      <nav aria-label="Pages" className="flex items-center justify-end gap-2 text-[12.5px]">
        <span>
          Page {page} of {pages}
        </span>
        <Button
          size="sm"
          variant="secondary"
          aria-label="Previous page"
          disabled={page <= 1}
          onClick={() => setPage(page - 1)}
        >
          <ChevronLeft className="size-4" aria-hidden="true" />
        </Button>
        <Button
          size="sm"
          variant="secondary"
          aria-label="Next page"
          disabled={page >= pages}
          onClick={() => setPage(page + 1)}
        >
          <ChevronRight className="size-4" aria-hidden="true" />
        </Button>
      </nav>

      <DocumentDetailDrawer
        isOpen={openId !== null}
        onClose={() => setOpenId(null)}
        documentId={openId}
        currency={currency}
        reloadKey={reloads}
        driver={driver}
        onOpenPaymentDialog={(row) => setDialog({ kind: "payment", row })}
        onOpenRefundDialog={(row) => setDialog({ kind: "refund", row })}
        onOpenCreditNoteDialog={(id) => setDialog({ kind: "creditNote", id })}
        onOpenVoidModal={(row) => setDialog({ kind: "void", row })}
        onOpenReceiptModal={(payment, number, balanceMinor, customerName) =>
          setDialog({ kind: "receipt", payment, number, balanceMinor, customerName })
        }
        onPrintDocument={(id, template) => void print(id, template)}
        onDuplicateDocument={duplicate}
        onDeleteDraft={(id) => void removeDraft(id)}
        onQuoteConverted={(draft) => {
          setOpenId(null);
          onOpenDraft(draft);
        }}
      />
      {dialog.kind === "payment" && (
        <RecordPaymentDialog
          isOpen
          onClose={closeDialog}
          documentId={dialog.row.id}
          documentNumber={dialog.row.number}
          totalMinor={dialog.row.total_minor}
          paidMinor={dialog.row.paid_minor}
          balanceDueMinor={dialog.row.balance_due_minor}
          currency={currency}
          profile={profile}
          driver={driver}
          onPaymentRecorded={() => done("Payment recorded successfully")}
        />
      )}
      {dialog.kind === "refund" && (
        <RefundDialog
          isOpen
          onClose={closeDialog}
          documentId={dialog.row.id}
          documentNumber={dialog.row.number}
          totalMinor={dialog.row.total_minor}
          paidMinor={dialog.row.paid_minor}
          currency={currency}
          driver={driver}
          onRefundRecorded={() => done("Refund recorded successfully")}
        />
      )}
      {dialog.kind === "void" && (
        <VoidDialog
          isOpen
          onClose={closeDialog}
          documentId={dialog.row.id}
          number={dialog.row.number}
          hasActivePayments={dialog.row.paid_minor > 0}
          driver={driver}
          onVoided={() => done("Invoice voided")}
        />
      )}
      {dialog.kind === "creditNote" && (
        <CreditNoteDialog
          isOpen
          onClose={closeDialog}
          invoiceId={dialog.id}
          currency={currency}
          driver={driver}
          onIssued={(creditNote) => done(`Credit note issued: ${creditNote.number ?? ""}`)}
        />
      )}
      <PaymentReceipt
        isOpen={dialog.kind === "receipt"}
        onClose={closeDialog}
        payment={dialog.kind === "receipt" ? dialog.payment : null}
        documentNumber={dialog.kind === "receipt" ? dialog.number : null}
        customerName={dialog.kind === "receipt" ? dialog.customerName : null}
        balanceAfterMinor={dialog.kind === "receipt" ? dialog.balanceMinor : 0}
        profile={profile}
        currency={currency}
      />
      {printJob && <BillPrint job={printJob} onNotice={toast} />}
    </div>
  );
}
