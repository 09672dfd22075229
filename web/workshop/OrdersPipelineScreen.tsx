import { shopCurrency } from "../model/boutique-profile";
import { useCallback, useEffect, useMemo, useState } from "react";
import { WorkshopRepository, type PipelineDocumentRow } from "../data/workshop-repository";
import type { BoutiqueProfile } from "../model/boutique-profile";
import type { SalesDocument } from "../model/sales-document";
import { RecordPaymentDialog } from "../sales/RecordPaymentDialog";
import { useToast } from "../shell/feedback/ToastProvider";
import { Button } from "../shell/ui/Button";
import { cn } from "../shell/ui/class-names";
import { inputClasses } from "../shell/ui/form-look";
import { CustomOrderDetail } from "./CustomOrderDetail";
import { CustomOrderEditor } from "./CustomOrderEditor";
import { LayawayCreateDialog } from "./LayawayCreateDialog";
import { LayawayDetail } from "./LayawayDetail";
import { moveJob } from "./job-operations";
import { pipelineMoveRefusal } from "./move-rules";
import { type PipelineCard, buildPipelineCards } from "./pipeline-cards";
import { PipelineBoard } from "./PipelineBoard";
import { PipelineList } from "./PipelineList";
import {
  PIPELINE_FILTERS,
  type PipelineFilter,
  columnsForFilter,
  statusForColumn,
} from "./pipeline-statuses";
import { RepairDetail } from "./RepairDetail";
import { RepairIntakeDialog } from "./RepairIntakeDialog";
import { StatusMoveDialog } from "./StatusMoveDialog";

export interface OrdersPipelineScreenProps {
  profile: BoutiqueProfile;
  onOpenDraftInvoice: (document: SalesDocument) => void;
}

type Editor = "order" | "repair" | "layaway" | null;

interface PendingMove {
  card: PipelineCard;
  status: string;
  columnLabel: string;
}

/** Bespoke orders, repairs and layaways on one board, with their editors and panels. */
export default function OrdersPipelineScreen({ profile, onOpenDraftInvoice }: OrdersPipelineScreenProps) {
  const toast = useToast();
  const [rows, setRows] = useState<PipelineDocumentRow[]>([]);
  const [loading, setLoading] = useState(true);
  const [reads, setReads] = useState(0);
  const [filter, setFilter] = useState<PipelineFilter>("all");
  const [search, setSearch] = useState("");
  const [view, setView] = useState<"board" | "list">("board");
  const [editor, setEditor] = useState<Editor>(null);
  const [panel, setPanel] = useState<{ docType: string; id: string } | null>(null);
  const [move, setMove] = useState<PendingMove | null>(null);
  const [paying, setPaying] = useState<PipelineDocumentRow | null>(null);
  // A payment taken for an open panel shows in it at once: the panel is read afresh.
  const [payments, setPayments] = useState(0);
  const currency = shopCurrency(profile);
  const reload = useCallback(() => setReads((count) => count + 1), []);

  useEffect(() => {
    let current = true;
    new WorkshopRepository().listPipeline().then(
      (loaded) => {
        if (!current) return;
        setRows(loaded);
        setLoading(false);
      },
      (error: unknown) => {
        console.error("Failed to load pipeline documents:", error);
        if (current) setLoading(false);
      },
    );
    return () => {
      current = false;
    };
  }, [reads]);

  const columns = columnsForFilter(filter);
  const cards = useMemo(
    () => buildPipelineCards(rows, filter, search, currency),
    [rows, filter, search, currency],
  );

  const requestMove = (card: PipelineCard, columnId: string) => {
    const status = statusForColumn(card.docType, columnId, filter === "all");
    const columnLabel = columns.find((column) => column.id === columnId)?.label ?? columnId;
    if (status === null) {
      toast(`${card.number || card.id} has no status under ${columnLabel}.`);
      return;
    }
    if (status === card.ownStatus) return;
    const refusal = pipelineMoveRefusal(card, status);
    if (refusal) toast(refusal);
    else setMove({ card, status, columnLabel });
  };

  const openPayment = (documentId: string) => {
    const row = rows.find((r) => r.id === documentId);
    if (row) setPaying(row);
  };

  const handOver = (document: SalesDocument) => {
    reload();
    onOpenDraftInvoice(document);
  };

  return (
    <div className="space-y-4 p-6">
      <header className="flex flex-wrap items-start gap-3">
        <div className="flex-1">
          <h1 className="font-serif text-2xl font-bold text-ink">Orders & Workshop Pipeline</h1>
          <p className="text-[13px] text-muted">
            Track bespoke jewellery commissions, workshop repairs, and layaway instalment agreements
          </p>
        </div>
        <Button onClick={() => setEditor("order")}>New Custom Order</Button>
        <Button variant="secondary" onClick={() => setEditor("repair")}>
          New Repair Intake
        </Button>
        <Button variant="secondary" onClick={() => setEditor("layaway")}>
          New Layaway
        </Button>
      </header>
      <div className="flex flex-wrap items-center gap-2">
        <div role="group" aria-label="Job type" className="flex gap-1">
          {PIPELINE_FILTERS.map((option) => (
            <button
              key={option.id}
              type="button"
              aria-pressed={filter === option.id}
              onClick={() => setFilter(option.id)}
              className={cn(
                "rounded-full border px-3 py-1 text-[12px] font-semibold",
                filter === option.id ? "border-ink bg-ink text-white" : "border-line bg-white text-muted",
              )}
            >
              {option.label}
            </button>
          ))}
        </div>
        <input
          type="search"
          aria-label="Search client, number..."
          placeholder="Search client, number..."
          className={cn(inputClasses, "mt-0 max-w-xs")}
          value={search}
          onChange={(e) => setSearch(e.target.value)}
        />
        <div role="group" aria-label="View" className="ms-auto flex gap-1">
          {(["board", "list"] as const).map((option) => (
            <Button
              key={option}
              size="sm"
              variant={view === option ? "primary" : "secondary"}
              aria-pressed={view === option}
              onClick={() => setView(option)}
            >
              {option === "board" ? "Board View" : "List View"}
            </Button>
          ))}
        </div>
      </div>
      {view === "board" ? (
        <PipelineBoard
          columns={columns}
          cards={cards}
          onCardClick={(card) => setPanel({ docType: card.docType, id: card.id })}
          onRequestMove={requestMove}
        />
      ) : (
        <PipelineList
          cards={cards}
          loading={loading}
          onOpen={(card) => setPanel({ docType: card.docType, id: card.id })}
        />
      )}

      <CustomOrderEditor
        isOpen={editor === "order"}
        onClose={() => setEditor(null)}
        onSaved={reload}
        profile={profile}
      />
      <RepairIntakeDialog
        isOpen={editor === "repair"}
        onClose={() => setEditor(null)}
        onSaved={reload}
        profile={profile}
      />
      <LayawayCreateDialog
        isOpen={editor === "layaway"}
        onClose={() => setEditor(null)}
        onSaved={reload}
        profile={profile}
      />

      <CustomOrderDetail
        key={`order_${panel?.id}_${payments}`}
        isOpen={panel?.docType === "order"}
        onClose={() => setPanel(null)}
        orderId={panel?.id ?? ""}
        profile={profile}
        onOpenPaymentDialog={openPayment}
        onInvoiceCreatedFromOrder={handOver}
        onOrderUpdated={reload}
      />
      <RepairDetail
        key={`repair_${panel?.id}_${payments}`}
        isOpen={panel?.docType === "repair"}
        onClose={() => setPanel(null)}
        repairId={panel?.id ?? ""}
        profile={profile}
        onOpenPaymentDialog={openPayment}
        onInvoiceCreatedFromRepair={handOver}
        onRepairUpdated={reload}
      />
      <LayawayDetail
        key={`layaway_${panel?.id}_${payments}`}
        isOpen={panel?.docType === "layaway"}
        onClose={() => setPanel(null)}
        layawayId={panel?.id ?? ""}
        profile={profile}
        onOpenPaymentDialog={openPayment}
        onInvoiceCreatedFromLayaway={handOver}
        onLayawayUpdated={reload}
      />

      <StatusMoveDialog
        isOpen={move !== null}
        onClose={() => setMove(null)}
        title={`Move ${move?.card.number || move?.card.id || ""}`}
        targetStatusLabel={move?.columnLabel ?? ""}
        onConfirm={async (note) => {
          if (!move) return;
          await moveJob(move.card.id, move.status, note);
          setMove(null);
          reload();
        }}
      />
      {paying && (
        <RecordPaymentDialog
          isOpen
          onClose={() => setPaying(null)}
          documentId={paying.id}
          documentNumber={paying.number}
          totalMinor={paying.total_minor}
          paidMinor={paying.paid_minor}
          balanceDueMinor={paying.balance_due_minor}
          currency={currency}
          profile={profile}
          onPaymentRecorded={() => {
            setPaying(null);
            setPayments((count) => count + 1);
            reload();
          }}
        />
      )}
    </div>
  );
}
