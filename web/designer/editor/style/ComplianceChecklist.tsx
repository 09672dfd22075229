import { Check, Circle, X } from "lucide-react";
import { createPortal } from "react-dom";
import { summarizeTemplateCompliance, type ComplianceCheck } from "../../../print/compliance";
import type { TemplateDefinition } from "../../../model/template-definition";
import { Button } from "../../../shell/ui/Button";
import { cn } from "../../../shell/ui/class-names";
import type { EditorOperations } from "../editor-contract";
import { planComplianceFix } from "./compliance-fix";

export interface ComplianceChecklistProps {
  def: TemplateDefinition;
  activePack: string;
  open: boolean;
  onClose(): void;
  ops: EditorOperations;
  /** Turns the editor's right-hand panel to the tab where the fix is made. */
  onOpenTab(tab: "columns" | "page"): void;
}

function CheckRow({
  check,
  onFix,
}: {
  check: ComplianceCheck;
  onFix: ((check: ComplianceCheck) => void) | undefined;
}) {
  const required = check.level === "required";
  return (
    <li
      className={cn(
        "flex items-center gap-2 rounded-md px-2 py-1.5 text-[12px]",
        !check.ok && required && "bg-danger-wash",
        !check.ok && !required && "bg-surface-4",
      )}
    >
      {check.ok ? (
        <Check aria-label="Passed" className="size-4 shrink-0 text-success" />
      ) : required ? (
        <X aria-label="Missing" className="size-4 shrink-0 text-danger" />
      ) : (
        <Circle aria-label="Not shown" className="size-3.5 shrink-0 text-faint" />
      )}
      <span className="flex-1 text-ink">{check.label}</span>
      {!check.ok && check.fixAction && onFix && (
        <Button size="sm" variant="outline" aria-label={`Fix ${check.label}`} onClick={() => onFix(check)}>
          Fix
        </Button>
      )}
    </li>
  );
}

function CheckGroup({
  title,
  checks,
  onFix,
}: {
  title: string;
  checks: ComplianceCheck[];
  onFix(check: ComplianceCheck): void;
}) {
  const passed = checks.filter((check) => check.ok).length;
  return (
    <section aria-label={title} className="flex flex-col gap-1.5">
      <h3 className="flex justify-between text-[11.5px] font-semibold tracking-wide text-muted uppercase">
        {title}
        <span className="font-mono">
          {passed} / {checks.length}
        </span>
      </h3>
      <ul className="flex flex-col gap-1">
        {checks.map((check) => (
          <CheckRow key={check.id} check={check} onFix={onFix} />
        ))}
      </ul>
    </section>
  );
}

/**
 * The statutory checklist of the working template. It reads the definition as it is now, so a
 * fix shows its tick at once and the panel stays open for the next one.
 */
export function ComplianceChecklist({
  def,
  activePack,
  open,
  onClose,
  ops,
  onOpenTab,
}: ComplianceChecklistProps) {
  if (!open) return null;
  const summary = summarizeTemplateCompliance(def, activePack, "invoice");
  const required = summary.items.filter((check) => check.level === "required");
  const recommended = summary.items.filter((check) => check.level === "recommended");
  const fix = ({ fixAction }: ComplianceCheck) => {
    if (!fixAction) return;
    const step = planComplianceFix(def, fixAction, Date.now());
    switch (step.kind) {
      case "showBlock":
        ops.onUpdateBlock(step.blockId, { visible: true });
        ops.onSelectBlock(step.blockId);
        return;
      case "addBlock":
        ops.onAddBlock(step.block);
        return;
      case "showColumn":
        ops.onUpdateColumns(step.columns);
        onOpenTab("columns");
        return;
      case "openPage":
        onOpenTab("page");
    }
  };
  return createPortal(
    <div className="fixed inset-0 z-40 flex justify-end bg-ink/30" onMouseDown={onClose}>
      <div
        role="dialog"
        aria-modal="true"
        aria-label={summary.title}
        onMouseDown={(event) => event.stopPropagation()}
        className="flex h-full w-[400px] flex-col bg-white shadow-2xl"
      >
        <header className="flex items-start justify-between border-b border-line p-4">
          <div>
            <h2 className="text-[15px] font-semibold text-ink">{summary.title}</h2>
            <p className="text-[11.5px] text-muted">Verification of mandatory statutory fields.</p>
          </div>
          <button
            type="button"
            aria-label="Close"
            onClick={onClose}
            className="rounded-md p-1 text-muted hover:bg-line-soft"
          >
            <X className="size-4" />
          </button>
        </header>
        <div className="flex flex-1 flex-col gap-5 overflow-y-auto p-4">
          <CheckGroup title="Mandatory Statutory Items" checks={required} onFix={fix} />
          {recommended.length > 0 && (
            <CheckGroup title="Recommended Commercial Details" checks={recommended} onFix={fix} />
          )}
        </div>
        <footer className="border-t border-line p-4 text-[10.5px] text-muted">
          This is a helper based on commonly required invoice details. It is not legal or tax advice. Confirm
          with your chartered accountant.
        </footer>
      </div>
    </div>,
    document.body,
  );
}
