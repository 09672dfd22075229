import { AlertTriangle, Check, ChevronDown, Palette } from "lucide-react";
import { memo, useState } from "react";
import type { TemplateDefinition } from "../model/template-definition";
import { Button } from "../shell/ui/Button";
import { cn } from "../shell/ui/class-names";
import { usePressOutside } from "../shell/ui/use-press-outside";
import { complianceChip, missingRequirements, offeredTemplates } from "./bill-template-rules";

export interface TemplatePickerProps {
  list: readonly TemplateDefinition[];
  current: TemplateDefinition;
  /** The kind of document the bill's templates are chosen for. */
  kind: string;
  packCode: string;
  defaultId: string | undefined;
  onPick: (id: string) => void;
  onCustomize: () => void;
  onOpenDesigner: () => void;
}

function swatch(def: TemplateDefinition) {
  const colors: Partial<TemplateDefinition["theme"]["colors"]> = def.theme?.colors ?? {};
  return { page: colors.pageBg || "#FFFFFF", bar: colors.primary || "#B39252" };
}

/** The header's choice of bill look among the templates the bill may use. */
export function TemplatePicker(props: TemplatePickerProps) {
  // The drop-down opens on its search field: the style is found by typing.
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState("");
  const close = () => setOpen(false);
  const box = usePressOutside(open, close);
  const offered = offeredTemplates(props.list, props.kind, props.packCode, search);
  return (
    <div ref={box} className="relative">
      <Button
        variant="secondary"
        aria-haspopup="listbox"
        aria-expanded={open}
        title="Bill template"
        icon={<Palette aria-hidden="true" className="size-3.5" />}
        onClick={() => setOpen((o) => !o)}
      >
        {props.current.name}
        <ChevronDown aria-hidden="true" className="size-3.5" />
      </Button>
      {open && (
        <div className="absolute end-0 top-full z-30 mt-1 w-80 rounded-lg border border-line bg-white p-2 shadow-lg">
          <input
            autoFocus
            aria-label="Search styles"
            className="w-full rounded-md border border-line-strong px-2 py-1.5 text-[12.5px]"
            placeholder="Search styles (classic, modern, luxury...)"
            value={search}
            onChange={(event) => setSearch(event.target.value)}
          />
          <ul role="listbox" aria-label="Bill templates" className="mt-2 max-h-72 overflow-y-auto">
            {offered.length === 0 && (
              <li className="p-2 text-[12px] text-muted">No compatible templates found for {props.kind}.</li>
            )}
            {offered.map((def) => {
              const colors = swatch(def);
              const inUse = def.id === props.current.id;
              return (
                <li
                  key={def.id}
                  role="option"
                  aria-selected={inUse}
                  tabIndex={0}
                  onClick={() => {
                    close();
                    props.onPick(def.id);
                  }}
                  onKeyDown={(event) => {
                    if (event.key !== "Enter" && event.key !== " ") return;
                    event.preventDefault();
                    close();
                    props.onPick(def.id);
                  }}
                  className={cn(
                    "flex cursor-pointer items-start gap-2 rounded-md p-2 text-[12.5px] hover:bg-canvas",
                    inUse && "bg-gold-mist",
                  )}
                >
                  <span
                    aria-hidden="true"
                    className="mt-0.5 h-8 w-6 shrink-0 rounded border border-line"
                    style={{ background: colors.page, borderTop: `4px solid ${colors.bar}` }}
                  />
                  <span className="min-w-0 flex-1">
                    <span className="font-semibold">{def.name}</span>
                    {def.id === props.defaultId && (
                      <span className="ms-1 rounded bg-canvas px-1 text-[10px] font-bold">Default</span>
                    )}
                    <span className="block truncate text-[11.5px] text-muted">
                      {def.description || (def.styleTags ?? []).join(", ")}
                    </span>
                  </span>
                  {inUse && <Check aria-label="In use" className="size-4 text-gold-deep" />}
                </li>
              );
            })}
          </ul>
          <div className="mt-2 flex justify-between border-t border-line pt-2">
            <Button size="sm" variant="ghost" onClick={() => (close(), props.onCustomize())}>
              Customize this template
            </Button>
            <Button size="sm" variant="ghost" onClick={() => (close(), props.onOpenDesigner())}>
              Open Bill Designer
            </Button>
          </div>
        </div>
      )}
    </div>
  );
}

/** Warns when an Indian tax invoice's template cannot print an element the law requires. */
// Memoised: checking the template is not redone on every key typed in the bill.
export const ComplianceChip = memo(function ComplianceChip(props: {
  template: TemplateDefinition;
  packCode: string;
  kind: string;
}) {
  const chip = complianceChip(missingRequirements(props.template, props.packCode, props.kind));
  if (!chip) return null;
  return (
    <span
      role="status"
      title={chip.tooltip}
      className="inline-flex items-center gap-1 rounded-full bg-gold-mist px-2 py-1 text-[11.5px] font-semibold text-gold-dark"
    >
      <AlertTriangle aria-hidden="true" className="size-3.5" />
      {chip.text}
    </span>
  );
});
