import { FileUp, Plus, Printer, ScanLine } from "lucide-react";
import { errorText } from "../model/error-text";
import { lazy, Suspense, useCallback, useEffect, useState } from "react";
import { StockRepository, type StockItem, type StockListItem } from "../data/stock-repository";
import type { MetalRates } from "../model/metal-rates";
import type { BoutiqueProfile } from "../model/boutique-profile";
import { isAllowed } from "../model/permissions";
import {
  holdersOfReservedPieces,
  releaseReservation,
  reservationHolderText,
} from "../sales/draft-reservations";
import { useConfirm } from "../shell/feedback/ConfirmProvider";
import { useToast } from "../shell/feedback/ToastProvider";
import { useLatestGate } from "../shell/latest-gate";
import { useBarcodeScan } from "../shell/scan/use-barcode-scan";
import { Button } from "../shell/ui/Button";
import { StockFilterBar } from "./StockFilterBar";
import { StockList, type StockView } from "./StockList";
import { StockPager } from "./StockPager";
import { ALL_FILTERS, stockListQuery, STOCK_PAGE_SIZE, type StockFilters } from "./stock-list-query";
import { shopCurrency } from "../model/boutique-profile";

/** Who holds each reserved piece of the page, by piece id. */
async function holdersOf(items: readonly StockListItem[]): Promise<Map<string, string>> {
  const reserved = items.filter((item) => item.status === "reserved").map((item) => item.id);
  const holders = await holdersOfReservedPieces(reserved);
  return new Map(holders.map((holder) => [holder.piece_id, reservationHolderText(holder)]));
}

const StockPieceEditor = lazy(() => import("./StockPieceEditor"));
const StockTakeModal = lazy(() => import("./StockTakeModal"));
const LabelPrintModal = lazy(() => import("./LabelPrintModal"));
const StockCsvImportWizard = lazy(() => import("./StockCsvImportWizard"));

type Overlay =
  | { kind: "editor"; item: StockItem | null }
  | { kind: "stockTake" }
  | { kind: "labels"; items: StockItem[] }
  | { kind: "import" };

const OVERLAY_KINDS = ["editor", "stockTake", "labels", "import"] as const;

interface StockPiecesTabProps {
  active: boolean;
  rates: MetalRates;
  profile: BoutiqueProfile;
}

/** The list of pieces with its filters, and the entry to every stock operation. */
export function StockPiecesTab({ active, rates, profile }: StockPiecesTabProps) {
  const toast = useToast();
  const confirm = useConfirm();
  const currency = shopCurrency(profile);
  const [filters, setFilters] = useState<StockFilters>(ALL_FILTERS);
  const [page, setPage] = useState(1);
  const [view, setView] = useState<StockView>("table");
  const [items, setItems] = useState<StockListItem[]>([]);
  const [holders, setHolders] = useState<ReadonlyMap<string, string>>(new Map());
  const [total, setTotal] = useState(0);
  const [overlay, setOverlay] = useState<Overlay | null>(null);
  // Every overlay once opened stays mounted, so the label settings and the import's step survive closing.
  const [opened, setOpened] = useState<ReadonlySet<Overlay["kind"]>>(new Set());
  const [editorItem, setEditorItem] = useState<StockItem | null>(null);
  const [labelItems, setLabelItems] = useState<StockItem[]>([]);
  const gate = useLatestGate();
  // Bumped after every change to a piece, and on each return to the tab, to read the page again.
  const [reloads, setReloads] = useState(0);
  const reload = useCallback(() => setReloads((count) => count + 1), []);
  const request = JSON.stringify([filters, page, reloads]);
  // Which request the rows answer; while it differs from the current one, a load is under way.
  const [answeredRequest, setAnsweredRequest] = useState<string | null>(null);
  const loading = answeredRequest !== request;

  const [wasActive, setWasActive] = useState(active);
  if (wasActive !== active) {
    setWasActive(active);
    if (active) reload();
  }

  useEffect(() => {
    if (!active) return;
    const isLatest = gate.begin();
    new StockRepository()
      .list(stockListQuery(filters, page))
      .then(async (result) => ({ ...result, holders: await holdersOf(result.items) }))
      .then(
        (result) => {
          // A newer search has been asked for meanwhile: its answer is the one to show.
          if (!isLatest()) return;
          setItems(result.items);
          setTotal(result.total);
          setHolders(result.holders);
          setAnsweredRequest(request);
        },
        (error: unknown) => {
          console.error("Failed to load stock items:", error);
          if (!isLatest()) return;
          toast("Failed to load stock items.");
          setAnsweredRequest(request);
        },
      );
  }, [active, filters, page, request, gate, toast]);

  const open = (next: Overlay) => {
    if (next.kind === "editor") setEditorItem(next.item);
    if (next.kind === "labels") setLabelItems(next.items);
    setOpened((current) => new Set(current).add(next.kind));
    setOverlay(next);
  };
  const close = () => setOverlay(null);

  const changeFilters = (next: StockFilters) => {
    setFilters(next);
    setPage(1);
  };

  useBarcodeScan(
    (code) => {
      changeFilters({ ...filters, search: code });
      toast(`Scanned barcode: ${code}`);
    },
    // The dialogs listen for themselves; the list answers only while nothing covers it.
    { enabled: active && overlay === null },
  );

  const sendOnMemo = async (item: StockItem) => {
    const answer = window.prompt(`Consignee name for piece ${item.tag}:`);
    const consignee = answer?.trim();
    if (!consignee) return;
    try {
      await new StockRepository().memoOut(item.id, consignee, new Date().toISOString().slice(0, 10));
      toast(`Piece ${item.tag} marked on memo to ${consignee}.`);
      reload();
    } catch (error) {
      console.error("Failed to update memo status:", error);
      toast("Failed to update memo status.");
    }
  };

  const returnFromMemo = async (item: StockItem) => {
    try {
      await new StockRepository().returnFromMemo(item.id);
      toast(`Piece ${item.tag} returned to active stock.`);
      reload();
    } catch (error) {
      console.error("Failed to update memo return:", error);
      toast("Failed to update memo return.");
    }
  };

  const releasePiece = async (item: StockItem) => {
    const holder = holders.get(item.id);
    const yes = await confirm({
      title: `Release piece ${item.tag}?`,
      body: `${holder ? `${holder}. ` : ""}Released, "${item.name}" is back in stock for any bill to take.`,
      confirmLabel: "Release piece",
      tone: "default",
    });
    if (!yes) return;
    try {
      await releaseReservation(item.id);
      toast(`Piece ${item.tag} released back to stock.`);
      reload();
    } catch (error) {
      console.error("Failed to release the reservation:", error);
      toast(errorText(error, "Failed to release the reservation."));
    }
  };

  const deletePiece = async (item: StockItem) => {
    const yes = await confirm({
      title: `Delete piece ${item.tag}?`,
      body: `Are you sure you want to delete "${item.name}" (${item.tag})? This action cannot be undone.`,
      confirmLabel: "Delete piece",
      tone: "danger",
    });
    if (!yes) return;
    try {
      await new StockRepository().delete(item.id);
      toast(`Stock piece ${item.tag} deleted.`);
      reload();
    } catch (error) {
      console.error("Failed to delete item:", error);
      toast("Failed to delete item.");
    }
  };

  const pageItems: StockItem[] = items.map(({ thumb: _thumb, ...item }) => item);

  return (
    <div className="flex h-full flex-col gap-4 p-6">
      <div className="no-print flex flex-wrap items-center justify-end gap-2">
        <Button
          variant="secondary"
          icon={<FileUp className="size-4" />}
          onClick={() => open({ kind: "import" })}
        >
          Import CSV
        </Button>
        <Button
          variant="secondary"
          icon={<Printer className="size-4" />}
          onClick={() => open({ kind: "labels", items: pageItems })}
        >
          Print Labels
        </Button>
        <Button
          variant="secondary"
          icon={<ScanLine className="size-4" />}
          onClick={() => open({ kind: "stockTake" })}
        >
          Stock Take
        </Button>
        <Button icon={<Plus className="size-4" />} onClick={() => open({ kind: "editor", item: null })}>
          Add Item
        </Button>
      </div>
      <StockFilterBar filters={filters} onChange={changeFilters} view={view} onViewChange={setView} />
      <StockList
        view={view}
        items={items}
        loading={loading}
        currency={currency}
        onAdd={() => open({ kind: "editor", item: null })}
        onEdit={(item) => open({ kind: "editor", item })}
        onPrint={(item) => open({ kind: "labels", items: [item] })}
        onMemoOut={(item) => void sendOnMemo(item)}
        onMemoReturn={(item) => void returnFromMemo(item)}
        onDelete={(item) => void deletePiece(item)}
        holders={holders}
        {...(isAllowed("manageStock") ? { onRelease: (item: StockItem) => void releasePiece(item) } : {})}
      />
      {total > STOCK_PAGE_SIZE && <StockPager page={page} total={total} onPageChange={setPage} />}
      <Suspense fallback={null}>
        {OVERLAY_KINDS.filter((kind) => opened.has(kind)).map((kind) => {
          const isOpen = overlay?.kind === kind;
          switch (kind) {
            case "editor":
              return (
                <StockPieceEditor
                  key={kind}
                  isOpen={isOpen}
                  onClose={close}
                  onSaved={reload}
                  editItem={editorItem}
                  rates={rates}
                  currency={currency}
                  defaultUnit={profile.defaultWeightUnit || "g"}
                />
              );
            case "stockTake":
              return <StockTakeModal key={kind} isOpen={isOpen} onClose={close} />;
            case "labels":
              return (
                <LabelPrintModal
                  key={kind}
                  isOpen={isOpen}
                  onClose={close}
                  items={labelItems}
                  currency={currency}
                />
              );
            case "import":
              return <StockCsvImportWizard key={kind} isOpen={isOpen} onClose={close} onSuccess={reload} />;
          }
        })}
      </Suspense>
    </div>
  );
}
