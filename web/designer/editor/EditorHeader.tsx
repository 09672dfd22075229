import {
  ArrowLeft,
  Keyboard,
  MoreVertical,
  Redo2,
  Save,
  ShieldAlert,
  ShieldCheck,
  Undo2,
  ZoomIn,
  ZoomOut,
} from "lucide-react";
import { useEffect, useRef, useState } from "react";
import type { ComplianceSummary } from "../../print/compliance";
import { Button } from "../../shell/ui/Button";
import { cn } from "../../shell/ui/class-names";
import { SAMPLE_PRINT_MODELS, type SampleModelId } from "../sample-print-models";
import { COPY_MODES, type CopyMode } from "./DesignerCanvas";
import { TEMPLATE_NAME_MAX } from "./editor-edits";

export interface EditorHeaderProps {
  name: string;
  onNameChange(name: string): void;
  isBuiltin: boolean;
  canUndo: boolean;
  canRedo: boolean;
  onUndo(): void;
  onRedo(): void;
  zoom: number;
  onZoomStep(direction: 1 | -1): void;
  onZoomFit(): void;
  sampleId: SampleModelId;
  onSampleChange(id: SampleModelId): void;
  copyMode: CopyMode;
  onCopyModeChange(mode: CopyMode): void;
  compliance: ComplianceSummary;
  onOpenChecklist(): void;
  onShowShortcuts(): void;
  isDirty: boolean;
  isSaving: boolean;
  onSave(): void;
  onBack(): void;
  menu: ReadonlyArray<EditorMenuItem>;
}

export interface EditorMenuItem {
  label: string;
  onSelect(): void;
  danger?: boolean;
}

const iconButton =
  "inline-flex size-8 items-center justify-center rounded-md text-ink-soft transition-colors hover:bg-canvas disabled:pointer-events-none disabled:opacity-40";
const selectLook =
  "h-8 max-w-40 rounded-md border border-line-strong bg-white px-1.5 text-[11.5px] text-ink focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-gold";

export function EditorHeader(props: EditorHeaderProps) {
  const { compliance } = props;
  return (
    <header className="flex shrink-0 flex-wrap items-center gap-2 border-b border-line bg-white px-3 py-2">
      <button
        type="button"
        className={iconButton}
        aria-label="Back to gallery"
        title="Back to gallery"
        onClick={props.onBack}
      >
        <ArrowLeft aria-hidden="true" className="size-4" />
      </button>
      <input
        aria-label="Template name"
        value={props.name}
        maxLength={TEMPLATE_NAME_MAX}
        onChange={(event) => props.onNameChange(event.target.value)}
        className="h-8 w-44 rounded-md border border-transparent px-2 font-serif text-[15px] font-bold text-ink hover:border-line focus:border-gold focus:outline-none"
      />
      {props.isBuiltin && (
        <span className="rounded-full bg-gold-wash px-2 py-0.5 text-[10.5px] font-semibold text-gold-dark">
          Built-in
        </span>
      )}
      <div className="ms-2 flex items-center">
        <button
          type="button"
          className={iconButton}
          aria-label="Undo"
          title="Undo (Ctrl+Z)"
          disabled={!props.canUndo}
          onClick={props.onUndo}
        >
          <Undo2 aria-hidden="true" className="size-4" />
        </button>
        <button
          type="button"
          className={iconButton}
          aria-label="Redo"
          title="Redo (Ctrl+Shift+Z)"
          disabled={!props.canRedo}
          onClick={props.onRedo}
        >
          <Redo2 aria-hidden="true" className="size-4" />
        </button>
      </div>
      <div className="flex items-center rounded-md border border-line">
        <button
          type="button"
          className={iconButton}
          aria-label="Zoom out"
          title="Zoom out"
          onClick={() => props.onZoomStep(-1)}
        >
          <ZoomOut aria-hidden="true" className="size-4" />
        </button>
        <button
          type="button"
          className="min-w-12 text-[12px] font-semibold text-ink tabular-nums"
          title="Fit to screen"
          aria-label="Fit to screen"
          onClick={props.onZoomFit}
        >
          {props.zoom}%
        </button>
        <button
          type="button"
          className={iconButton}
          aria-label="Zoom in"
          title="Zoom in"
          onClick={() => props.onZoomStep(1)}
        >
          <ZoomIn aria-hidden="true" className="size-4" />
        </button>
      </div>
      <select
        aria-label="Sample bill"
        className={selectLook}
        value={props.sampleId}
        onChange={(event) => props.onSampleChange(event.target.value as SampleModelId)}
      >
        {SAMPLE_PRINT_MODELS.map((sample) => (
          <option key={sample.id} value={sample.id}>
            {sample.label}
          </option>
        ))}
      </select>
      <select
        aria-label="Copy"
        className={selectLook}
        value={props.copyMode}
        onChange={(event) => props.onCopyModeChange(event.target.value as CopyMode)}
      >
        {COPY_MODES.map((mode) => (
          <option key={mode.id} value={mode.id}>
            {mode.label}
          </option>
        ))}
      </select>
      <button
        type="button"
        onClick={props.onOpenChecklist}
        className={cn(
          "inline-flex h-8 items-center gap-1.5 rounded-md border px-2.5 text-[11.5px] font-semibold",
          compliance.isCompliant
            ? "border-success-line bg-success-wash text-success"
            : "border-warning-line bg-warning-wash text-warning-text",
        )}
      >
        {compliance.isCompliant ? (
          <ShieldCheck aria-hidden="true" className="size-3.5" />
        ) : (
          <ShieldAlert aria-hidden="true" className="size-3.5" />
        )}
        {`${compliance.title} ${compliance.requiredPassed}/${compliance.requiredCount} required`}
      </button>
      <div className="ms-auto flex items-center gap-2">
        <button
          type="button"
          className={iconButton}
          aria-label="Keyboard shortcuts"
          title="Keyboard shortcuts (?)"
          onClick={props.onShowShortcuts}
        >
          <Keyboard aria-hidden="true" className="size-4" />
        </button>
        <Button
          size="sm"
          icon={<Save aria-hidden="true" className="size-3.5" />}
          disabled={!props.isDirty}
          loading={props.isSaving}
          onClick={props.onSave}
        >
          Save
        </Button>
        <EditorMenu items={props.menu} />
      </div>
    </header>
  );
}

function EditorMenu({ items }: { items: ReadonlyArray<EditorMenuItem> }) {
  const [open, setOpen] = useState(false);
  const rootRef = useRef<HTMLDivElement>(null);
  useEffect(() => {
    if (!open) return;
    const closeOutside = (event: PointerEvent) => {
      if (!rootRef.current?.contains(event.target as Node)) setOpen(false);
    };
    window.addEventListener("pointerdown", closeOutside);
    return () => window.removeEventListener("pointerdown", closeOutside);
  }, [open]);
  return (
    <div ref={rootRef} className="relative">
      <button
        type="button"
        className={iconButton}
        aria-label="More template actions"
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => setOpen((was) => !was)}
      >
        <MoreVertical aria-hidden="true" className="size-4" />
      </button>
      {open && (
        <div
          role="menu"
          className="absolute end-0 top-9 z-30 min-w-48 rounded-lg border border-line bg-white py-1 shadow-lg"
        >
          {items.map((item) => (
            <button
              key={item.label}
              type="button"
              role="menuitem"
              onClick={() => {
                setOpen(false);
                item.onSelect();
              }}
              className={cn(
                "block w-full px-3 py-2 text-start text-[12.5px] hover:bg-canvas",
                item.danger ? "text-danger" : "text-ink",
              )}
            >
              {item.label}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
