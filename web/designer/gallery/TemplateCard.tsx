import { MoreVertical } from "lucide-react";
import { useState } from "react";
import type { TemplateDefinition, TemplateDocType } from "../../model/template-definition";
import type { PrintModel } from "../../print/print-model";
import { summarizeTemplateCompliance } from "../../print/compliance";
import { cn } from "../../shell/ui/class-names";
import { leadStyleTag, thumbnailScale } from "./gallery-rules";
import { ScaledPages } from "./ScaledPages";
import { usePressOutside } from "../../shell/ui/use-press-outside";

export interface UserTemplateActions {
  onDuplicate(def: TemplateDefinition): void;
  onExport(def: TemplateDefinition): void;
  onRename(def: TemplateDefinition): void;
  onDelete(def: TemplateDefinition): void;
}

interface TemplateCardProps {
  def: TemplateDefinition;
  docType: TemplateDocType;
  isDefault: boolean;
  activePack: string;
  thumbnailModel: PrintModel;
  onPreview(def: TemplateDefinition): void;
  onCustomize?(def: TemplateDefinition): void;
  /** Only the shop's own templates have a menu. */
  userActions?: UserTemplateActions;
}

const badgeClasses = "rounded px-1.5 py-0.5 text-[10px] font-semibold uppercase tracking-wide";

/** One template in the gallery: its first page, name, badges and actions. */
export function TemplateCard(props: TemplateCardProps) {
  const { def, docType, isDefault, activePack, userActions } = props;
  const gstReady = summarizeTemplateCompliance(def, activePack, docType).isCompliant;
  const tag = leadStyleTag(def);
  return (
    <li
      aria-label={def.name}
      className="group relative flex cursor-pointer flex-col overflow-hidden rounded-xl border border-line bg-white transition-shadow hover:shadow-md"
      onClick={() => props.onPreview(def)}
    >
      <div className="relative flex h-[240px] justify-center overflow-hidden bg-canvas pt-3">
        <ScaledPages def={def} model={props.thumbnailModel} scale={thumbnailScale(def.page)} maxPages={1} />
        <div className="absolute inset-0 flex items-center justify-center gap-2 bg-ink/30 opacity-0 transition-opacity group-hover:opacity-100 focus-within:opacity-100">
          <OverlayButton label="Preview" onClick={() => props.onPreview(def)} />
          {props.onCustomize && <OverlayButton label="Customize" onClick={() => props.onCustomize?.(def)} />}
        </div>
      </div>
      <div className="flex flex-1 flex-col gap-1.5 p-3">
        <div className="flex items-center gap-2">
          <h3 title={def.name} className="min-w-0 flex-1 truncate text-[13px] font-bold text-ink">
            {def.name}
          </h3>
          {isDefault && <span className={cn(badgeClasses, "bg-gold-mist text-gold-dark")}>Default</span>}
          {userActions && <CardMenu def={def} actions={userActions} />}
        </div>
        <p className="line-clamp-2 text-[11.5px] text-muted">{def.description}</p>
        <div className="mt-auto flex flex-wrap items-center gap-1.5 pt-1">
          {gstReady && <span className={cn(badgeClasses, "bg-success-wash text-success")}>GST-ready</span>}
          <span className={cn(badgeClasses, "bg-slate-wash text-slate")}>
            {String(def.page?.size ?? "").toUpperCase()}
          </span>
          {userActions && <span className={cn(badgeClasses, "bg-gold-wash text-gold-dark")}>Yours</span>}
          {tag && <span className="ml-auto text-[11px] text-muted-3">{tag}</span>}
        </div>
      </div>
    </li>
  );
}

function OverlayButton({ label, onClick }: { label: string; onClick(): void }) {
  return (
    <button
      type="button"
      onClick={(event) => {
        event.stopPropagation();
        onClick();
      }}
      className="rounded-lg bg-white px-3 py-1.5 text-[12px] font-semibold text-ink shadow hover:bg-canvas focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-gold"
    >
      {label}
    </button>
  );
}

function CardMenu({ def, actions }: { def: TemplateDefinition; actions: UserTemplateActions }) {
  const [open, setOpen] = useState(false);
  const menuRef = usePressOutside(open, () => setOpen(false));
  const entries: Array<[string, (def: TemplateDefinition) => void, boolean]> = [
    ["Duplicate", actions.onDuplicate, false],
    ["Export", actions.onExport, false],
    ["Rename", actions.onRename, false],
    ["Delete", actions.onDelete, true],
  ];
  return (
    <div ref={menuRef} className="relative" onClick={(event) => event.stopPropagation()}>
      <button
        type="button"
        aria-label={`Actions for ${def.name}`}
        aria-haspopup="menu"
        aria-expanded={open}
        onClick={() => setOpen((shown) => !shown)}
        className="rounded-md p-1 text-muted-2 hover:bg-canvas hover:text-ink focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-gold"
      >
        <MoreVertical aria-hidden="true" className="size-4" />
      </button>
      {open && (
        <div
          role="menu"
          className="absolute right-0 z-20 mt-1 w-36 overflow-hidden rounded-lg border border-line bg-white py-1 shadow-lg"
        >
          {entries.map(([label, run, danger]) => (
            <button
              key={label}
              type="button"
              role="menuitem"
              onClick={() => {
                setOpen(false);
                run(def);
              }}
              className={cn(
                "block w-full px-3 py-1.5 text-left text-[12.5px] hover:bg-canvas",
                danger ? "text-danger" : "text-ink",
              )}
            >
              {label}
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
