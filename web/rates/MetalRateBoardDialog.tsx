import { CloudDownload, History, Sparkles } from "lucide-react";
import { useEffect, useState } from "react";
import { requirePermission } from "../model/permissions";
import { RateSnapshotRepository } from "../data/rate-snapshot-repository";
import { PURITIES } from "../engine/purities";
import { Modal } from "../shell/feedback/Modal";
import { useToast } from "../shell/feedback/ToastProvider";
import { Button } from "../shell/ui/Button";
import { NumberInput } from "../shell/ui/NumberInput";
import { fetchLiveRates } from "./live-rates";
import type { MetalRates } from "../model/metal-rates";
import {
  BOARD_PURITIES,
  boardUnit,
  deriveFrom24K,
  historyLine,
  inputsFromRates,
  lastUpdatedText,
  perGramText,
  snapshotRates,
  tableFromBoard,
  unitLabel,
  type BoardInputs,
  type BoardSnapshot,
} from "./rate-board";
import type { LiveRatesFetcher } from "./shop-rates";
import { errorText } from "../model/error-text";

/** How many recent snapshots the history offers. */
const HISTORY_LENGTH = 10;

export interface MetalRateBoardDialogProps {
  isOpen: boolean;
  onClose: () => void;
  rates: MetalRates;
  onSave: (rates: MetalRates) => void | Promise<unknown>;
  /** Symbol a live fetch labels its table with. */
  currencySymbol?: string;
  /** Currency code of the "Rate / gram" column and of a live fetch. */
  currency?: string;
  fetchRates?: LiveRatesFetcher;
  loadHistory?: () => Promise<BoardSnapshot[]>;
}

const fetchFromServices: LiveRatesFetcher = (code, symbol) => fetchLiveRates(code, symbol);
const loadRecentSnapshots = () => new RateSnapshotRepository().listHistory(HISTORY_LENGTH);

/** The daily rate board: the rate of every purity per display unit, set by hand or fetched live. */
export function MetalRateBoardDialog(props: MetalRateBoardDialogProps) {
  if (!props.isOpen) return null;
  return <OpenRateBoard {...props} />;
}

function OpenRateBoard({
  onClose,
  rates,
  onSave,
  currencySymbol = "$",
  currency = "USD",
  fetchRates = fetchFromServices,
  loadHistory = loadRecentSnapshots,
}: MetalRateBoardDialogProps) {
  const toast = useToast();
  const unit = boardUnit(rates);
  const label = unitLabel(unit);
  const [inputs, setInputs] = useState<BoardInputs>(() => inputsFromRates(rates.rates, unit));
  const [fetching, setFetching] = useState(false);
  const [history, setHistory] = useState<BoardSnapshot[]>([]);
  const [historyShown, setHistoryShown] = useState(false);

  useEffect(() => {
    let current = true;
    loadHistory().then(
      (snapshots) => current && setHistory(snapshots),
      () => current && setHistory([]),
    );
    return () => {
      current = false;
    };
  }, [loadHistory]);

  const fetchLive = async () => {
    setFetching(true);
    try {
      const result = await fetchRates(currency, currencySymbol);
      if (result.success) {
        setInputs(inputsFromRates(result.rates.rates, unit));
        toast("Live market rates fetched successfully.");
      } else {
        toast("Could not connect to live market rates provider. Please check internet connection.");
      }
    } finally {
      setFetching(false);
    }
  };

  const restore = (snapshot: BoardSnapshot) => {
    const restored = snapshotRates(snapshot);
    if (restored) setInputs(inputsFromRates(restored, unit));
  };

  const save = () => {
    try {
      requirePermission("editRates");
    } catch (error) {
      toast(errorText(error));
      return;
    }
    void onSave(tableFromBoard(rates, inputs));
    onClose();
  };

  return (
    <Modal
      isOpen
      onClose={onClose}
      size="lg"
      title="Daily Metal Rate Board"
      description={`Set current benchmark rates per ${label}. All line items auto-compute from these rates.`}
      footer={
        <>
          <span className="me-auto font-mono text-[11px] text-faint">{lastUpdatedText(rates)}</span>
          <Button variant="secondary" onClick={onClose}>
            Cancel
          </Button>
          <Button onClick={save}>Save rates</Button>
        </>
      }
    >
      <div className="mb-3 flex flex-wrap gap-2">
        <Button
          variant="accent"
          size="sm"
          loading={fetching}
          icon={<CloudDownload aria-hidden="true" className="size-3.5" />}
          onClick={() => void fetchLive()}
        >
          Fetch Live Rates Online
        </Button>
        <Button
          variant="secondary"
          size="sm"
          icon={<Sparkles aria-hidden="true" className="size-3.5" />}
          onClick={() => setInputs(deriveFrom24K)}
        >
          Derive from 24K
        </Button>
        <Button
          variant="ghost"
          size="sm"
          aria-expanded={historyShown}
          icon={<History aria-hidden="true" className="size-3.5" />}
          onClick={() => setHistoryShown((shown) => !shown)}
        >
          History ({history.length})
        </Button>
      </div>

      {historyShown && <SnapshotHistory history={history} onRestore={restore} />}

      <table className="w-full border-collapse text-[12.5px]">
        <thead>
          <tr className="border-b border-line text-start text-[10.5px] tracking-wide text-faint uppercase">
            <th className="py-2 text-start font-semibold">Purity &amp; Metal</th>
            <th className="py-2 text-start font-semibold">Fineness</th>
            <th className="py-2 text-end font-semibold">Rate per {label}</th>
            <th className="py-2 text-end font-semibold">Rate / gram</th>
          </tr>
        </thead>
        <tbody>
          {BOARD_PURITIES.map((purity) => (
            <tr key={purity} className="border-b border-surface-4">
              <td className="py-1.5 font-medium">{PURITIES[purity].label}</td>
              <td className="py-1.5 font-mono text-muted">{PURITIES[purity].fineness}‰</td>
              <td className="py-1.5 ps-2">
                <NumberInput
                  aria-label={`${PURITIES[purity].label} rate per ${label}`}
                  placeholder="0.00"
                  value={inputs[purity]}
                  onValueChange={(value) => setInputs((current) => ({ ...current, [purity]: value }))}
                  className="ms-auto w-36"
                />
              </td>
              <td dir="ltr" className="py-1.5 text-end font-mono text-muted">
                {perGramText(inputs[purity], unit, currency)}
              </td>
            </tr>
          ))}
        </tbody>
      </table>
    </Modal>
  );
}

function SnapshotHistory({
  history,
  onRestore,
}: {
  history: BoardSnapshot[];
  onRestore: (snapshot: BoardSnapshot) => void;
}) {
  return (
    <section
      aria-label="Recent Rate Snapshots"
      className="mb-3 rounded-lg border border-line-warm bg-surface-2 p-3"
    >
      <h3 className="mb-2 text-[11px] font-bold tracking-wide text-faint uppercase">Recent Rate Snapshots</h3>
      {history.length === 0 ? (
        <p className="text-[12px] text-faint">No snapshots recorded yet.</p>
      ) : (
        <ul className="space-y-1">
          {history.map((snapshot) => (
            <li key={snapshot.id} className="flex items-center gap-2 font-mono text-[11.5px]">
              <span className="flex-1">{historyLine(snapshot)}</span>
              <Button variant="ghost" size="sm" onClick={() => onRestore(snapshot)}>
                Restore
              </Button>
            </li>
          ))}
        </ul>
      )}
    </section>
  );
}
