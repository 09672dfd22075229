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
  type LucideIcon,
} from "lucide-react";
import { useState } from "react";
import type { ComplianceSummary } from "../../print/compliance";
import { Button } from "../../shell/ui/Button";
import { cn } from "../../shell/ui/class-names";
import { SAMPLE_PRINT_MODELS, type SampleModelId } from "../sample-print-models";
import { COPY_MODES, type CopyMode } from "./DesignerCanvas";
import { TEMPLATE_NAME_MAX } from "./editor-edits";
import { TEMPLATE_NAME_REQUIRED } from "../template-operations";
import { usePressOutside } from "../../shell/ui/use-press-outside";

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

/** A header button showing only its icon; its label is its accessible name. */
function IconButton(props: {
  label: string;
  tip?: string;
  icon: LucideIcon;
  disabled?: boolean;
  onClick(): void;
}) {
  const Icon = props.icon;
  return (
    <button
      type="button"
      className={iconButton}
      aria-label={props.label}
      title={props.tip ?? props.label}
      disabled={props.disabled}
      onClick={props.onClick}
    >
      <Icon aria-hidden="true" className="size-4" />
    </button>
  );
}

function HeaderSelect<Id extends string>(props: {
  label: string;
  value: Id;
  options: ReadonlyArray<{ id: Id; label: string }>;
  onChange(id: Id): void;
}) {
  return (
    <select
      aria-label={props.label}
      className={selectLook}
      value={props.value}
      onChange={(event) => props.onChange(event.target.value as Id)}
    >
      {props.options.map((option) => (
        <option key={option.id} value={option.id}>
          {option.label}
        </option>
      ))}
    </select>
  );
}

export function EditorHeader(props: EditorHeaderProps) {
  const { compliance } = props;
  // As in the rename dialog, a template without a name cannot be saved.
  const nameMissing = props.name.trim() === "";
  return (
    <header className="flex shrink-0 flex-wrap items-center gap-2 border-b border-line bg-white px-3 py-2">
      <IconButton label="Back to gallery" icon={ArrowLeft} onClick={props.onBack} />
      <input
        aria-label="Template name"
        aria-invalid={nameMissing}
        title={nameMissing ? TEMPLATE_NAME_REQUIRED : undefined}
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
        <IconButton
          label="Undo"
          tip="Undo (Ctrl+Z)"
          icon={Undo2}
          disabled={!props.canUndo}
          onClick={props.onUndo}
        />
        <IconButton
          label="Redo"
          tip="Redo (Ctrl+Shift+Z)"
          icon={Redo2}
          disabled={!props.canRedo}
          onClick={props.onRedo}
        />
      </div>
      <div className="flex items-center rounded-md border border-line">
        <IconButton label="Zoom out" icon={ZoomOut} onClick={() => props.onZoomStep(-1)} />
        <button
          type="button"
          className="min-w-12 text-[12px] font-semibold text-ink tabular-nums"
          title="Fit to screen"
          aria-label="Fit to screen"
          onClick={props.onZoomFit}
        >
          {props.zoom}%
        </button>
        <IconButton label="Zoom in" icon={ZoomIn} onClick={() => props.onZoomStep(1)} />
      </div>
      <HeaderSelect
        label="Sample bill"
        value={props.sampleId}
        options={SAMPLE_PRINT_MODELS}
        onChange={props.onSampleChange}
      />
      <HeaderSelect
        label="Copy"
        value={props.copyMode}
        options={COPY_MODES}
        onChange={props.onCopyModeChange}
      />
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
        <IconButton
          label="Keyboard shortcuts"
          tip="Keyboard shortcuts (?)"
          icon={Keyboard}
          onClick={props.onShowShortcuts}
        />
        <Button
          size="sm"
          icon={<Save aria-hidden="true" className="size-3.5" />}
          disabled={!props.isDirty || nameMissing}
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
  const rootRef = usePressOutside(open, () => setOpen(false));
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
