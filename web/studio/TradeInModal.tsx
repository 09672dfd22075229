import { Check, Pencil, Plus, Trash2 } from "lucide-react";
import { useState } from "react";
import { currencyOrDefault, formatMoney } from "../engine/money";
import type { MetalRates } from "../model/metal-rates";
import type { TradeInEntry } from "../model/sales-document";
import { Modal } from "../shell/feedback/Modal";
import { useToast } from "../shell/feedback/ToastProvider";
import { Button } from "../shell/ui/Button";
import { fieldNumber } from "./studio-numbers";
import { StudioInput, StudioSelect } from "./StudioFields";
import {
  ASSAY_METHODS,
  TRADE_IN_PURITIES,
  type TradeInRow,
  appliedTradeIns,
  benchmarkOf,
  buyBackRate,
  editRow,
  entryOfRow,
  newTradeInRow,
  openingRows,
  repriceRows,
  tradeInTotal,
} from "./trade-in";

export interface TradeInModalProps {
  isOpen: boolean;
  onClose: () => void;
  onSave: (entries: TradeInEntry[]) => void;
  existingTradeIns: readonly TradeInEntry[];
  rates: MetalRates;
  currency?: string;
  /** The shop's buy-back benchmark in percent of the board rate. */
  benchmark: number;
  /** Stores a new benchmark; a rejection keeps the dialog editing it. */
  onSaveBenchmark: (percent: number) => Promise<void>;
}

/** "Trade-In & Old Gold Exchange": values the old gold brought in as credit against the bill. */
export function TradeInModal(props: TradeInModalProps) {
  if (!props.isOpen) return null;
  return <OpenTradeInModal {...props} />;
}

const PURITY_OPTIONS = TRADE_IN_PURITIES.map((p) => ({ value: p.value, label: `${p.label} (${p.badge})` }));
const ASSAY_OPTIONS = ASSAY_METHODS.map((m) => ({ value: m.value, label: m.label }));

function OpenTradeInModal(props: TradeInModalProps) {
  const currency = currencyOrDefault(props.currency);
  const toast = useToast();
  const [benchmark, setBenchmark] = useState(props.benchmark);
  const [benchmarkText, setBenchmarkText] = useState<string | null>(null);
  const [rows, setRows] = useState<TradeInRow[]>(() =>
    openingRows(props.existingTradeIns, props.rates, props.benchmark, currency),
  );
  const reprice = (percent: number) => (purity: string) =>
    buyBackRate(props.rates, purity, percent, currency);
  const total = tradeInTotal(rows, currency);

  const change = (index: number, patch: Partial<TradeInRow>) =>
    setRows((all) => all.map((row, i) => (i === index ? editRow(row, patch, reprice(benchmark)) : row)));

  const saveBenchmark = async () => {
    const percent = benchmarkOf(benchmarkText ?? "");
    try {
      await props.onSaveBenchmark(percent);
    } catch (error) {
      console.warn("Failed to save the buy-back benchmark:", error);
      return;
    }
    setBenchmark(percent);
    setBenchmarkText(null);
    setRows((all) => repriceRows(all, reprice(percent)));
    toast(`Buy-back benchmark updated to ${percent}%`);
  };

  const apply = () => {
    const entries = appliedTradeIns(rows, currency);
    props.onSave(entries);
    props.onClose();
    if (entries.length > 0) {
      const credit = tradeInTotal(rows, currency);
      toast(`${entries.length} trade-in item(s) applied (${formatMoney(credit, currency)} credit)`);
    }
  };

  return (
    <Modal
      isOpen
      size="lg"
      onClose={props.onClose}
      title="Trade-In & Old Gold Exchange"
      description="Acquire customer scrap metals and credit automatically against invoice total."
      footer={
        <div className="flex w-full items-center justify-between gap-3">
          <p className="text-[12.5px]">
            Total Trade-In Credit <strong data-testid="trade-in-total">{formatMoney(total, currency)}</strong>
          </p>
          <div className="flex gap-2">
            <Button variant="secondary" onClick={props.onClose}>
              Cancel
            </Button>
            <Button variant="accent" onClick={apply}>
              Apply Trade-In Credit ({formatMoney(total, currency)})
            </Button>
          </div>
        </div>
      }
    >
      <div className="mb-3 flex items-center gap-2 text-[12.5px]">
        <span className="font-semibold">Buy-back benchmark:</span>
        {benchmarkText === null ? (
          <>
            <span>{benchmark}% of spot</span>
            <button
              type="button"
              title="Configure buy-back % of spot rate"
              aria-label="Configure buy-back % of spot rate"
              onClick={() => setBenchmarkText(String(benchmark))}
            >
              <Pencil aria-hidden="true" className="size-3.5" />
            </button>
          </>
        ) : (
          <>
            <input
              aria-label="Buy-back benchmark (%)"
              type="number"
              min={50}
              max={120}
              className="w-20 rounded-md border border-line-strong px-2 py-1"
              value={benchmarkText}
              onChange={(event) => setBenchmarkText(event.target.value)}
            />
            <span>% of spot</span>
            <button
              type="button"
              title="Save benchmark"
              aria-label="Save benchmark"
              onClick={() => void saveBenchmark()}
            >
              <Check aria-hidden="true" className="size-3.5" />
            </button>
          </>
        )}
      </div>
      <div className="space-y-3">
        {rows.map((row, index) => (
          <TradeInCard
            key={row.id}
            row={row}
            index={index}
            currency={currency}
            removable={rows.length > 1}
            onChange={(patch) => change(index, patch)}
            onRemove={() => setRows((all) => all.filter((_, i) => i !== index))}
          />
        ))}
      </div>
      <Button
        className="mt-3"
        variant="secondary"
        icon={<Plus aria-hidden="true" className="size-3.5" />}
        onClick={() => setRows((all) => [...all, newTradeInRow(props.rates, benchmark, currency)])}
      >
        Add another scrap item
      </Button>
    </Modal>
  );
}

function TradeInCard(props: {
  row: TradeInRow;
  index: number;
  currency: string;
  removable: boolean;
  onChange: (patch: Partial<TradeInRow>) => void;
  onRemove: () => void;
}) {
  const { row, currency, onChange } = props;
  const priced = entryOfRow(row, currency);
  // Each weight field keeps its own text, so "0." or "" can be typed on the way to a number.
  const [texts, setTexts] = useState({
    gross: row.grossGrams ? String(row.grossGrams) : "",
    loss: row.impurityDeductionGrams ? String(row.impurityDeductionGrams) : "",
  });
  const number =
    (key: "gross" | "loss", field: "grossGrams" | "impurityDeductionGrams") => (text: string) => {
      setTexts((t) => ({ ...t, [key]: text }));
      onChange({ [field]: fieldNumber(text) });
    };
  return (
    <section
      aria-label={`Trade-in item ${props.index + 1}`}
      className="rounded-lg border border-line bg-surface-3 p-3"
    >
      <div className="mb-2 flex items-center gap-2">
        <span className="rounded-full bg-gold-mist px-2 text-[11px] font-bold">{props.index + 1}</span>
        <input
          aria-label="Description"
          className="flex-1 rounded-md border border-line-strong bg-white px-2 py-1 text-[13px]"
          placeholder="Scrap description (e.g. Broken 22K Bangle, Scrap Chain)"
          value={row.description}
          onChange={(event) => onChange({ description: event.target.value })}
        />
        {props.removable && (
          <button
            type="button"
            aria-label="Delete trade-in item"
            title="Delete trade-in item"
            onClick={props.onRemove}
          >
            <Trash2 aria-hidden="true" className="size-4" />
          </button>
        )}
      </div>
      <div className="grid grid-cols-4 gap-2">
        <StudioSelect
          label="Purity"
          value={row.purity}
          onValue={(purity) => onChange({ purity })}
          options={PURITY_OPTIONS}
        />
        <StudioInput
          label="Gross Wt (g)"
          type="number"
          step={0.001}
          min={0}
          value={texts.gross}
          onText={number("gross", "grossGrams")}
        />
        <StudioInput
          label="Melt / Loss (g)"
          type="number"
          step={0.001}
          min={0}
          value={texts.loss}
          onText={number("loss", "impurityDeductionGrams")}
        />
        <p className="text-[12px] font-semibold text-ink-soft">
          Net Wt (g)
          <span className="mt-1 block py-2 text-[13px] text-ink" data-testid="trade-in-net">
            {(priced.netGrams ?? 0).toFixed(3)}
          </span>
        </p>
        <RateField row={row} currency={currency} onRate={(ratePerGram) => onChange({ ratePerGram })} />
        <StudioSelect
          className="col-span-2"
          label="Assay / Test:"
          value={row.testMethod}
          onValue={(testMethod) => onChange({ testMethod })}
          options={ASSAY_OPTIONS}
        />
        <p className="text-[12px] font-semibold text-ink-soft">
          Credit Valuation:
          <span className="mt-1 block py-2 text-[13px] font-bold text-ink" data-testid="trade-in-valuation">
            {formatMoney(priced.valuation ?? 0, currency)}
          </span>
        </p>
      </div>
    </section>
  );
}

/** The rate follows the benchmark until typed; the field shows the row's rate when not being typed in. */
function RateField(props: { row: TradeInRow; currency: string; onRate: (rate: number) => void }) {
  const [typed, setTyped] = useState<string | null>(null);
  return (
    <StudioInput
      label={
        <>
          Rate / g ({props.currency})
          {props.row.rateOverridden && (
            <span className="ms-1 rounded bg-gold-mist px-1 text-[10px] text-gold-dark">Custom</span>
          )}
        </>
      }
      type="number"
      step={0.5}
      min={0}
      value={typed ?? String(props.row.ratePerGram)}
      onText={(text) => {
        setTyped(text);
        props.onRate(fieldNumber(text));
      }}
      onBlur={() => setTyped(null)}
    />
  );
}
