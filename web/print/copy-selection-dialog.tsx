import { useEffect, useState } from "react";
import { SettingsRepository } from "../data/settings-repository";
import { lastCopiesKey } from "../data/setting-keys";
import { Modal } from "../shell/feedback/Modal";
import { Button } from "../shell/ui/Button";
import { Checkbox } from "../shell/ui/Checkbox";
import {
  COPY_PRESETS,
  type CopySelection,
  DEFAULT_COPY_SELECTION,
  buildCopyLabels,
  clampOfficeCount,
  copiesToProduce,
  copiesTotalText,
  readCopySelection,
} from "./copies";
import { COPY_LABELS } from "./labels";

export interface CopySelectionDialogProps {
  isOpen: boolean;
  onClose: () => void;
  docType?: string;
  onConfirmPrint: (copies: string[], selection: CopySelection) => void;
  onConfirmPdf: (copies: string[], selection: CopySelection) => void;
  /** The settings store; the page's own database when not given. */
  settings?: SettingsRepository;
}

const STATUTORY_BOXES = [
  ["original", COPY_LABELS.original],
  ["duplicate", COPY_LABELS.duplicate],
  ["triplicate", COPY_LABELS.triplicate],
] as const;

/** Picks the statutory and office copies to print or export; remembers the last choice per document kind. */
export function CopySelectionDialog({
  isOpen,
  onClose,
  docType = "invoice",
  onConfirmPrint,
  onConfirmPdf,
  settings,
}: CopySelectionDialogProps) {
  const [selection, setSelection] = useState<CopySelection>(DEFAULT_COPY_SELECTION);
  const [countText, setCountText] = useState("1");

  useEffect(() => {
    if (!isOpen) return;
    let live = true;
    (settings ?? new SettingsRepository())
      .get(lastCopiesKey(docType))
      .then((stored) => {
        const read = readCopySelection(stored);
        if (live && read) {
          setSelection(read);
          setCountText(String(read.officeCount));
        }
      })
      // The dialog works with its own state when the store cannot be read.
      .catch(() => undefined);
    return () => {
      live = false;
    };
  }, [isOpen, docType, settings]);

  const change = (next: Partial<CopySelection>) => setSelection((current) => ({ ...current, ...next }));
  const confirm = (then: (copies: string[], selection: CopySelection) => void) => {
    const chosen = { ...selection, officeCount: clampOfficeCount(selection.officeCount) };
    // Remembering the choice is a convenience; a failed write must not stop the print.
    (settings ?? new SettingsRepository()).set(lastCopiesKey(docType), chosen).catch(() => undefined);
    then(buildCopyLabels(chosen), chosen);
    onClose();
  };

  return (
    <Modal
      isOpen={isOpen}
      onClose={onClose}
      title="Custom Copies"
      description="Select which statutory and internal copies to print or export."
      footer={
        <>
          <Button variant="ghost" onClick={onClose}>
            Cancel
          </Button>
          <Button variant="outline" onClick={() => confirm(onConfirmPdf)}>
            Export PDF
          </Button>
          <Button variant="primary" onClick={() => confirm(onConfirmPrint)}>
            Print
          </Button>
        </>
      }
    >
      <div className="flex flex-wrap gap-2">
        {COPY_PRESETS.map((preset) => (
          <Button
            key={preset.label}
            size="sm"
            variant="secondary"
            onClick={() => {
              setSelection(preset.selection);
              setCountText(String(preset.selection.officeCount));
            }}
          >
            {preset.label}
          </Button>
        ))}
      </div>
      <div className="mt-4 flex flex-col gap-2">
        {STATUTORY_BOXES.map(([key, label]) => (
          <Checkbox
            key={key}
            label={label}
            checked={selection[key]}
            onChange={(e) => change({ [key]: e.target.checked })}
          />
        ))}
        <Checkbox
          label="Office / Extra Copies"
          checked={selection.includeOffice}
          onChange={(e) => change({ includeOffice: e.target.checked })}
        />
        {selection.includeOffice && (
          <label className="ml-7 flex items-center gap-2 text-sm">
            Count:
            <input
              type="number"
              min={1}
              max={5}
              className="w-16 rounded border border-stone-300 px-2 py-1"
              value={countText}
              onChange={(e) => {
                setCountText(e.target.value);
                change({ officeCount: clampOfficeCount(e.target.value) });
              }}
              onBlur={() => setCountText(String(clampOfficeCount(countText)))}
            />
          </label>
        )}
      </div>
      <p className="mt-4 text-sm font-medium">{copiesTotalText(copiesToProduce(selection))}</p>
    </Modal>
  );
}
