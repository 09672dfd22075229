import { Download, ScanLine } from "lucide-react";
import { memo, useEffect, useMemo, useRef, useState, type FormEvent } from "react";
import type { DbDriver } from "../data/driver";
import { getDriver } from "../data/get-driver";
import { StockRepository, type StockItem } from "../data/stock-repository";
import { Modal } from "../shell/feedback/Modal";
import { useToast } from "../shell/feedback/ToastProvider";
import { CSV_MIME } from "../engine/csv";
import { isTextEntryTarget } from "../shell/scan/barcode-scan-detector";
import { useBarcodeScan } from "../shell/scan/use-barcode-scan";
import { Button } from "../shell/ui/Button";
import { fieldClasses } from "../shell/ui/field-look";
import { cn } from "../shell/ui/class-names";
import {
  buildStockTakeCsv,
  expectedPiecesByTag,
  finishStockTake,
  missingStockPieces,
  scanStockTakeCode,
  stockTakeCounts,
  stockTakeReportFileName,
  type StockTakeResult,
} from "./stock-take";
import { saveBytes } from "../host/downloads";

export interface StockTakeModalProps {
  isOpen: boolean;
  onClose: () => void;
  driver?: DbDriver;
}

/** At most this many pieces are expected: the most recently updated ones. */
const EXPECTED_LIMIT = 10_000;

export default function StockTakeModal(props: StockTakeModalProps) {
  if (!props.isOpen) return null;
  return <StockTakeSession {...props} />;
}

const localTime = () =>
  new Date().toLocaleTimeString(undefined, { hour: "2-digit", minute: "2-digit", second: "2-digit" });

function StockTakeSession({ onClose, driver }: StockTakeModalProps) {
  const toast = useToast();
  const [expected, setExpected] = useState<StockItem[]>([]);
  const [results, setResults] = useState<StockTakeResult[]>([]);
  const [code, setCode] = useState("");
  const [list, setList] = useState<"scanned" | "missing">("scanned");
  const [loading, setLoading] = useState(true);
  const field = useRef<HTMLInputElement>(null);
  // The newest results, for scans that arrive before React has rendered the previous one.
  const resultsRef = useRef<StockTakeResult[]>([]);

  useEffect(() => {
    let live = true;
    new StockRepository(driver)
      .list({ status: "in_stock", limit: EXPECTED_LIMIT })
      .then(({ items }) => {
        if (!live) return;
        setExpected(items.map(({ thumb: _thumb, ...piece }) => piece));
        resultsRef.current = [];
        setResults([]);
        setCode("");
      })
      .catch((error: unknown) => {
        console.error("Failed to load inventory for stock take:", error);
        if (live) toast("Failed to load inventory for stock take.");
      })
      .finally(() => live && setLoading(false));
    const focus = window.setTimeout(() => field.current?.focus(), 150);
    return () => {
      live = false;
      window.clearTimeout(focus);
    };
  }, [driver, toast]);

  const byTag = useMemo(() => expectedPiecesByTag(expected), [expected]);
  const counts = stockTakeCounts(expected.length, results);
  const missing = useMemo(() => missingStockPieces(expected, results), [expected, results]);

  const processCode = (typed: string) => {
    const outcome = scanStockTakeCode(byTag, resultsRef.current, typed, localTime());
    if (outcome.kind === "empty") return;
    if (outcome.kind === "duplicate") {
      toast(`Tag ${outcome.code} is already scanned in this session.`);
    } else {
      resultsRef.current = [outcome.result, ...resultsRef.current];
      setResults(resultsRef.current);
      toast(
        outcome.kind === "verified"
          ? `Verified: ${outcome.result.tag} (${outcome.result.name})`
          : `Tag ${outcome.result.tag} was not found in expected active inventory.`,
      );
    }
    setCode("");
    field.current?.focus();
  };

  useBarcodeScan(processCode, {
    enabled: !loading,
    // Keys typed in other fields are typing; the scan field's own keys may be a scanner's burst.
    accepts: (event) => event.target === field.current || !isTextEntryTarget(event.target),
  });

  const submit = (event: FormEvent) => {
    event.preventDefault();
    processCode(code);
  };

  const exportCsv = () => {
    const csv = buildStockTakeCsv(new Date().toLocaleDateString(), results, missing);
    saveBytes(stockTakeReportFileName(new Date().toISOString().slice(0, 10)), csv, CSV_MIME);
    toast("Stock take report exported to CSV.");
  };

  const finish = async () => {
    try {
      await finishStockTake(counts, { driver: driver ?? (await getDriver()) });
    } catch (error) {
      console.warn("Failed to record the stock take in the activity log:", error);
    }
    toast("Stock take session finished.");
    onClose();
  };

  const title = `Stock Take — ${new Date().toLocaleDateString(undefined, { month: "short", day: "numeric", year: "numeric" })}`;
  return (
    <Modal
      isOpen
      onClose={onClose}
      size="lg"
      title={title}
      className="max-w-[860px]"
      footer={
        <>
          <Button variant="secondary" onClick={onClose}>
            Cancel Session
          </Button>
          <Button onClick={() => void finish()}>
            Finish Stock Take ({counts.verified} / {counts.expected})
          </Button>
        </>
      }
    >
      <div className="grid grid-cols-4 gap-3">
        <CountCard
          label="Expected"
          value={loading ? "..." : counts.expected}
          note="Total active stock"
          tone="text-ink"
        />
        <CountCard label="Verified" value={counts.verified} note="Scanned & found" tone="text-success-deep" />
        <CountCard label="Missing" value={counts.missing} note="Not yet scanned" tone="text-amber-brown" />
        <CountCard label="Unknown" value={counts.unknown} note="Unrecognized tags" tone="text-danger" />
      </div>
      <form onSubmit={submit} className="mt-4 flex gap-2">
        <input
          ref={field}
          aria-label="Scan tag"
          value={code}
          onChange={(event) => setCode(event.target.value)}
          placeholder="Scan barcode or type tag (e.g. TAG-00101) and press Enter..."
          className={cn(fieldClasses({ border: "strong" }), "h-9 flex-1 px-3 font-mono text-[12.5px]")}
        />
        <Button type="submit" icon={<ScanLine className="size-4" />}>
          Scan Tag
        </Button>
      </form>
      <div className="mt-4 flex items-center gap-2">
        <Button
          size="sm"
          variant={list === "scanned" ? "primary" : "secondary"}
          onClick={() => setList("scanned")}
        >
          Scanned Items ({results.length})
        </Button>
        <Button
          size="sm"
          variant={list === "missing" ? "primary" : "secondary"}
          onClick={() => setList("missing")}
        >
          Missing Items ({missing.length})
        </Button>
        <Button
          size="sm"
          variant="secondary"
          className="ms-auto"
          icon={<Download className="size-3.5" />}
          onClick={exportCsv}
        >
          Export CSV
        </Button>
      </div>
      <div className="mt-3 h-[300px] overflow-y-auto rounded-lg border border-line">
        {list === "scanned" ? <ScannedList results={results} /> : <MissingList pieces={missing} />}
      </div>
    </Modal>
  );
}

function CountCard({
  label,
  value,
  note,
  tone,
}: {
  label: string;
  value: number | string;
  note: string;
  tone: string;
}) {
  return (
    <div className="rounded-lg border border-line p-3" aria-label={label}>
      <div className="text-[11px] font-semibold tracking-wide text-muted uppercase">{label}</div>
      <div className={cn("font-serif text-2xl font-bold", tone)}>{value}</div>
      <div className="text-[11px] text-muted-2">{note}</div>
    </div>
  );
}

const CELL = "px-3 py-1.5 text-start";

function ScannedList({ results }: { results: readonly StockTakeResult[] }) {
  if (results.length === 0) {
    return (
      <div className="p-8 text-center text-[12.5px] text-muted-2">
        <p>No items scanned yet in this session.</p>
        <p>Use your handheld scanner or type above.</p>
      </div>
    );
  }
  return (
    <table className="w-full text-[12px]" aria-label="Scanned items">
      <thead className="sticky top-0 bg-surface text-[11px] text-muted uppercase">
        <tr>
          {["Time", "Tag", "Item Name", "Status"].map((column) => (
            <th key={column} className={CELL}>
              {column}
            </th>
          ))}
        </tr>
      </thead>
      <tbody>
        {results.map((result) => (
          <ScannedRow key={result.tag} result={result} />
        ))}
      </tbody>
    </table>
  );
}

/** A scanned row never changes, so a new scan renders only its own row. */
const ScannedRow = memo(function ScannedRow({ result }: { result: StockTakeResult }) {
  return (
    <tr className="border-t border-surface-4">
      <td className={CELL}>{result.scannedAt}</td>
      <td className={cn(CELL, "font-mono")}>{result.tag}</td>
      <td className={CELL}>{result.name}</td>
      <td className={CELL}>
        <span
          className={cn(
            "rounded-full px-2 py-0.5 text-[10.5px] font-semibold",
            result.isExpected ? "bg-success-wash text-success-deep" : "bg-surface-4 text-danger",
          )}
        >
          {result.isExpected ? "VERIFIED" : "UNKNOWN"}
        </span>
      </td>
    </tr>
  );
});

function MissingList({ pieces }: { pieces: readonly StockItem[] }) {
  if (pieces.length === 0) {
    return (
      <div className="p-8 text-center text-[12.5px] text-muted-2">
        <p>All inventory verified!</p>
        <p>Zero missing stock pieces.</p>
      </div>
    );
  }
  return (
    <table className="w-full text-[12px]" aria-label="Missing items">
      <thead className="sticky top-0 bg-surface text-[11px] text-muted uppercase">
        <tr>
          {["Tag", "Item Name", "Category", "Purity", "Weight", "Location"].map((column) => (
            <th key={column} className={CELL}>
              {column}
            </th>
          ))}
        </tr>
      </thead>
      <tbody>
        {pieces.map((piece) => (
          <tr key={piece.id} className="border-t border-surface-4">
            <td className={cn(CELL, "font-mono")}>{piece.tag}</td>
            <td className={CELL}>{piece.name}</td>
            <td className={CELL}>{piece.category}</td>
            <td className={CELL}>{piece.purity}</td>
            <td className={CELL}>{piece.gross_grams ?? 0} g</td>
            <td className={CELL}>{piece.location || "—"}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}
