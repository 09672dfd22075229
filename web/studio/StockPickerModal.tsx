import { Gem, ScanLine } from "lucide-react";
import { errorText } from "../model/error-text";
import { useCallback, useEffect, useRef, useState } from "react";
import { StockRepository, type StockListItem } from "../data/stock-repository";
import type { PricedLine } from "../engine/pricing";
import type { MetalRates } from "../model/metal-rates";
import { Modal } from "../shell/feedback/Modal";
import { useToast } from "../shell/feedback/ToastProvider";
import { useLatestGate } from "../shell/latest-gate";
import { useBarcodeScan } from "../shell/scan/use-barcode-scan";
import { Button } from "../shell/ui/Button";
import { cn } from "../shell/ui/class-names";
import { studioFieldClasses } from "./StudioFields";
import { type ScanLookup, scanOutcome, stockLineOf, stockPriceText, stockStatusText } from "./stock-pick";
import { currencyOrDefault } from "../engine/money";

export interface StockPickerModalProps {
  isOpen: boolean;
  onClose: () => void;
  draftId: string;
  rates: MetalRates;
  currency?: string;
  /** The bill's lines, so a piece already on it is named as such. */
  lines: readonly PricedLine[];
  onSelectStockItem: (line: PricedLine) => void;
}

/** The field takes the focus a moment after the dialog opens, once the dialog's own focus has settled. */
const FOCUS_DELAY_MS = 100;

/** "Add Piece from Stock": a piece searched for or scanned is reserved for the bill and priced. */
export function StockPickerModal(props: StockPickerModalProps) {
  if (!props.isOpen) return null;
  return <OpenStockPicker {...props} />;
}

function OpenStockPicker(props: StockPickerModalProps) {
  const currency = currencyOrDefault(props.currency);
  const toast = useToast();
  const gate = useLatestGate();
  const [search, setSearch] = useState("");
  const [items, setItems] = useState<StockListItem[]>([]);
  const [loading, setLoading] = useState(true);
  const [scanMessage, setScanMessage] = useState<string | null>(null);
  const field = useRef<HTMLInputElement>(null);
  const dialog = useRef<HTMLDivElement>(null);

  useEffect(() => {
    const isNewest = gate.begin();
    const text = search.trim();
    new StockRepository()
      .list({ status: "all", ...(text ? { search: text } : {}), limit: 50 })
      .then((page) => isNewest() && setItems(page.items))
      .catch((error: unknown) => console.error("Failed to load stock items:", error))
      .finally(() => isNewest() && setLoading(false));
    const timer = window.setTimeout(() => field.current?.focus(), FOCUS_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [search, gate]);

  const { onSelectStockItem, onClose, draftId, rates } = props;
  const pick = useCallback(
    async (item: StockListItem | Parameters<typeof stockLineOf>[0]) => {
      if (item.status !== "in_stock") {
        toast(`Item ${item.tag} is not available (${item.status})`);
        return;
      }
      try {
        await new StockRepository().reserve(item.tag, draftId);
      } catch (error) {
        toast(errorText(error, "Failed to add piece from stock"));
        return;
      }
      onSelectStockItem(stockLineOf(item, rates, currency));
      onClose();
      toast(`Added piece from stock: ${item.tag} (${item.name})`);
    },
    [toast, draftId, onSelectStockItem, onClose, rates, currency],
  );

  const { lines } = props;
  const onScan = useCallback(
    async (code: string) => {
      setSearch("");
      let lookup: ScanLookup;
      try {
        const item = await new StockRepository().getByTag(code);
        lookup = item ? { kind: "found", item } : { kind: "missing" };
      } catch (error) {
        lookup = { kind: "failed", message: errorText(error) };
      }
      const outcome = scanOutcome(code, lookup, lines);
      if ("pick" in outcome) await pick(outcome.pick);
      else setScanMessage(outcome.message);
    },
    [pick, lines],
  );

  // Every key pressed in the dialog (its field, or its buttons) may be part of a scan.
  useBarcodeScan((code) => void onScan(code), {
    enabled: true,
    accepts: (event) => {
      const box = dialog.current?.closest("[role=dialog]");
      return box ? box.contains(event.target as Node) : false;
    },
  });

  return (
    <Modal
      isOpen
      onClose={onClose}
      title="Add Piece from Stock"
      description="Select an in-stock piece or scan barcode/QR tag."
      footer={
        <Button variant="secondary" onClick={onClose}>
          Cancel
        </Button>
      }
    >
      <div ref={dialog}>
        <span className="inline-flex items-center gap-1 rounded-full bg-gold-mist px-2 py-0.5 text-[11px] font-bold text-gold-dark">
          <ScanLine aria-hidden="true" className="size-3" /> Scanner active
        </span>
        <input
          ref={field}
          aria-label="Search stock"
          className={studioFieldClasses}
          placeholder="Search tag (TAG-00001), name, or certificate..."
          value={search}
          onChange={(event) => {
            setSearch(event.target.value);
            setLoading(true);
          }}
          onKeyDown={() => setScanMessage(null)}
        />
        {scanMessage && (
          <p role="alert" className="mt-2 rounded-md bg-gold-mist px-3 py-2 text-[12.5px] text-gold-dark">
            {scanMessage}
          </p>
        )}
        <StockRows
          items={items}
          loading={loading}
          rates={rates}
          currency={currency}
          onPick={(i) => void pick(i)}
        />
      </div>
    </Modal>
  );
}

function StockRows(props: {
  items: readonly StockListItem[];
  loading: boolean;
  rates: MetalRates;
  currency: string;
  onPick: (item: StockListItem) => void;
}) {
  if (props.loading && props.items.length === 0) {
    return <p className="mt-3 text-[12.5px] text-muted">Loading inventory...</p>;
  }
  if (props.items.length === 0) {
    return <p className="mt-3 text-[12.5px] text-muted">No stock pieces matched your search.</p>;
  }
  return (
    <ul aria-label="Stock pieces" className="mt-3 max-h-[50vh] space-y-1.5 overflow-y-auto">
      {props.items.map((item) => {
        const available = item.status === "in_stock";
        return (
          <li key={item.id}>
            <button
              type="button"
              disabled={!available}
              onClick={() => props.onPick(item)}
              className={cn(
                "flex w-full items-center gap-3 rounded-lg border border-line p-2 text-start text-[12.5px]",
                available ? "hover:bg-canvas" : "cursor-not-allowed opacity-60",
              )}
            >
              {item.thumb ? (
                <img src={item.thumb} alt="" className="size-10 rounded object-cover" />
              ) : (
                <Gem aria-hidden="true" className="size-10 p-2 text-muted" />
              )}
              <span className="min-w-0 flex-1">
                <span className="block font-bold">{item.tag}</span>
                <span className="block text-muted">
                  {item.purity} {item.metal_type} · {(item.net_grams ?? 0).toFixed(3)}g
                </span>
                <span className="block">{item.name}</span>
              </span>
              <span className="text-end">
                <span className="block font-semibold">
                  {stockPriceText(item, props.rates, props.currency)}
                </span>
                <span className="block text-[11px] text-muted">{stockStatusText(item)}</span>
              </span>
            </button>
          </li>
        );
      })}
    </ul>
  );
}
