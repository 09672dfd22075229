import { Download, FileSpreadsheet } from "lucide-react";
import { errorText } from "../model/error-text";
import { useRef, useState } from "react";
import type { DbDriver } from "../data/driver";
import { StockRepository } from "../data/stock-repository";
import { Modal } from "../shell/feedback/Modal";
import { useToast } from "../shell/feedback/ToastProvider";
import { CSV_MIME } from "../engine/csv";
import { Button } from "../shell/ui/Button";
import { SelectField } from "./form-fields";
import {
  STOCK_CSV_FIELDS,
  STOCK_CSV_TEMPLATE,
  STOCK_CSV_TEMPLATE_FILE,
  autoMapCsvColumns,
  convertStockCsvRows,
  invalidRowsReport,
  mappedTags,
  parseStockCsv,
  type ConvertedStockCsv,
  type StockCsvFieldKey,
  type StockCsvMapping,
  type StockCsvRow,
} from "./stock-csv";
import { saveBytes } from "../host/downloads";

export interface StockCsvImportWizardProps {
  isOpen: boolean;
  onClose: () => void;
  onSuccess: () => void;
  driver?: DbDriver;
}

type Step = "upload" | "map" | "preview";

interface WizardFile {
  headers: string[];
  rows: StockCsvRow[];
}

const NO_COLUMN = "";

export default function StockCsvImportWizard({
  isOpen,
  onClose,
  onSuccess,
  driver,
}: StockCsvImportWizardProps) {
  const toast = useToast();
  // The wizard stays mounted with the stock screen: closing it keeps its step and data.
  const [step, setStep] = useState<Step>("upload");
  const [file, setFile] = useState<WizardFile>({ headers: [], rows: [] });
  const [mapping, setMapping] = useState<StockCsvMapping>({});
  const [converted, setConverted] = useState<ConvertedStockCsv>({ valid: [], invalid: [] });
  const [importing, setImporting] = useState(false);
  const chooser = useRef<HTMLInputElement>(null);

  const startOver = () => {
    setStep("upload");
    setFile({ headers: [], rows: [] });
    setMapping({});
    setConverted({ valid: [], invalid: [] });
  };

  const chooseFile = async (chosen: File | undefined) => {
    if (!chosen) return;
    try {
      const parsed = parseStockCsv(await chosen.text());
      if (parsed.headers.length === 0) {
        toast("CSV file appears empty or missing headers");
        return;
      }
      setFile(parsed);
      setMapping(autoMapCsvColumns(parsed.headers));
      setStep("map");
    } catch (error) {
      toast(`CSV parse error: ${errorText(error)}`);
    } finally {
      if (chooser.current) chooser.current.value = "";
    }
  };

  const toPreview = async () => {
    try {
      const held = await new StockRepository(driver).tagsInStock(mappedTags(file.rows, mapping));
      setConverted(convertStockCsvRows(file.rows, mapping, held));
      setStep("preview");
    } catch (error) {
      console.error("Failed to check the file's tags against stock:", error);
      toast("Failed to check the file's tags against stock.");
    }
  };

  const runImport = async () => {
    if (converted.valid.length === 0) {
      toast("No valid items to import");
      return;
    }
    setImporting(true);
    try {
      const { count } = await new StockRepository(driver).importCsv(converted.valid);
      toast(`Successfully imported ${count} stock item(s)`);
      onSuccess();
      onClose();
      startOver();
    } catch (error) {
      toast(errorText(error, "Import failed"));
    } finally {
      setImporting(false);
    }
  };

  const footer =
    step === "preview" ? (
      <>
        <Button variant="secondary" onClick={() => setStep("map")}>
          Back
        </Button>
        <Button disabled={importing || converted.valid.length === 0} onClick={() => void runImport()}>
          {importing ? "Importing..." : `Import ${converted.valid.length} Items`}
        </Button>
      </>
    ) : step === "map" ? (
      <Button disabled={mapping.name === undefined} onClick={() => void toPreview()}>
        Continue to Preview
      </Button>
    ) : undefined;

  return (
    <Modal
      isOpen={isOpen}
      onClose={onClose}
      size="lg"
      title="Import Stock from CSV"
      description="Batch upload jewellery inventory in a single atomic transaction."
      className="max-w-[820px]"
      footer={footer}
    >
      <div className="mb-4">
        <Button
          size="sm"
          variant="secondary"
          icon={<Download className="size-3.5" />}
          onClick={() => saveBytes(STOCK_CSV_TEMPLATE_FILE, STOCK_CSV_TEMPLATE, CSV_MIME)}
        >
          Download template CSV
        </Button>
      </div>
      {step === "upload" && (
        <div className="flex flex-col items-center gap-2 rounded-xl border border-dashed border-line-strong p-8 text-center">
          <FileSpreadsheet aria-hidden="true" className="size-8 text-gold" />
          <p className="font-semibold">Choose your stock spreadsheet (.csv)</p>
          <p className="text-[12px] text-muted-2">
            Columns will be mapped automatically. You can review first 10 rows before committing to SQLite.
          </p>
          <Button onClick={() => chooser.current?.click()}>Select CSV File</Button>
          <input
            ref={chooser}
            type="file"
            accept=".csv,text/csv"
            aria-label="CSV file"
            className="hidden"
            onChange={(event) => void chooseFile(event.target.files?.[0])}
          />
        </div>
      )}
      {step === "map" && (
        <MappingStep file={file} mapping={mapping} onChange={setMapping} onChangeFile={startOver} />
      )}
      {step === "preview" && <PreviewStep converted={converted} onBack={() => setStep("map")} />}
    </Modal>
  );
}

function MappingStep({
  file,
  mapping,
  onChange,
  onChangeFile,
}: {
  file: WizardFile;
  mapping: StockCsvMapping;
  onChange: (mapping: StockCsvMapping) => void;
  onChangeFile: () => void;
}) {
  const options = [
    { value: NO_COLUMN, label: "-- Don't import --" },
    ...file.headers.map((header) => ({ value: header, label: header })),
  ];
  const setField = (key: StockCsvFieldKey, header: string) => {
    const next = { ...mapping };
    if (header === NO_COLUMN) delete next[key];
    else next[key] = header;
    onChange(next);
  };
  return (
    <div>
      <div className="mb-3 flex items-center justify-between">
        <h3 className="font-semibold">Map CSV Columns ({file.rows.length} rows found)</h3>
        <button
          type="button"
          className="text-[12px] font-semibold text-gold-dark underline"
          onClick={onChangeFile}
        >
          Change file
        </button>
      </div>
      <div className="grid grid-cols-2 gap-3">
        {STOCK_CSV_FIELDS.map((field) => (
          <SelectField
            key={field.key}
            label={field.label}
            value={mapping[field.key] ?? NO_COLUMN}
            options={options}
            onValueChange={(header) => setField(field.key, header)}
          />
        ))}
      </div>
    </div>
  );
}

function PreviewStep({ converted, onBack }: { converted: ConvertedStockCsv; onBack: () => void }) {
  const { valid, invalid } = converted;
  return (
    <div>
      <div className="mb-3 flex items-center justify-between">
        <h3 className="font-semibold">
          Validation Preview ({valid.length} valid, {invalid.length} invalid)
        </h3>
        <button type="button" className="text-[12px] font-semibold text-gold-dark underline" onClick={onBack}>
          Back to mapping
        </button>
      </div>
      {invalid.length > 0 && (
        <div role="alert" className="mb-3 rounded-lg border border-gold-sand bg-gold-wash p-3 text-[12px]">
          <p className="font-semibold">
            {invalid.length} rows have missing required data and will be skipped:
          </p>
          <ul className="mt-1 list-disc ps-5">
            {invalid.slice(0, 5).map((entry) => (
              <li key={entry.row}>{entry.message}</li>
            ))}
          </ul>
          <button
            type="button"
            className="mt-2 font-semibold text-gold-dark underline"
            onClick={() =>
              saveBytes(
                "stock_import_skipped_rows.txt",
                invalidRowsReport(invalid),
                "text/plain;charset=utf-8;",
              )
            }
          >
            Download all skipped rows
          </button>
        </div>
      )}
      <table className="w-full text-[12px]" aria-label="Rows to import">
        <thead className="bg-surface text-[11px] text-muted uppercase">
          <tr>
            {["#", "Tag", "Name", "Category", "Net (g)", "Price Mode"].map((column) => (
              <th key={column} className="px-2 py-1.5 text-start">
                {column}
              </th>
            ))}
          </tr>
        </thead>
        <tbody>
          {valid.slice(0, 10).map((piece, index) => (
            <tr key={index} className="border-t border-surface-4">
              <td className="px-2 py-1">{index + 1}</td>
              <td className="px-2 py-1 font-mono">{piece.tag ?? "Auto (TAG-)"}</td>
              <td className="px-2 py-1">{piece.name}</td>
              <td className="px-2 py-1">{piece.category}</td>
              <td className="px-2 py-1">{(piece.net_grams ?? 0).toFixed(3)}g</td>
              <td className="px-2 py-1">{String(piece.pricing_mode).toUpperCase()}</td>
            </tr>
          ))}
        </tbody>
      </table>
    </div>
  );
}
