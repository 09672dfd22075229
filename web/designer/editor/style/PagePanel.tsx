import { Link2, Unlink2 } from "lucide-react";
import { useState } from "react";
import { isRollPageSize, type TemplateOptions } from "../../../model/template-definition";
import { cn } from "../../../shell/ui/class-names";
import { Toggle } from "../../../shell/ui/Toggle";
import { MARGIN_RANGE } from "../../template-ranges";
import type { DesignerPanelProps } from "../editor-contract";
import { ChoiceButtons, FIELD_LABEL, RangeNumberField, SelectField } from "./panel-fields";
import {
  MARGIN_SIDES,
  PAPER_SIZE_OPTIONS,
  PRINT_OPTION_SWITCHES,
  marginChange,
  optionIsOn,
  paperSizeChange,
} from "./page-rules";

const ORIENTATIONS = [
  { value: "portrait", label: "Portrait" },
  { value: "landscape", label: "Landscape" },
] as const;

function MarginFields({ def, ops }: Pick<DesignerPanelProps, "def" | "ops">) {
  const [linked, setLinked] = useState(true);
  const margins = def.page.marginMm;
  return (
    <div className="flex flex-col gap-2">
      <div className="flex items-center justify-between">
        <span className={FIELD_LABEL}>Page Margins (mm)</span>
        <button
          type="button"
          title={linked ? "Margins linked (Equal)" : "Margins unlinked"}
          aria-label={linked ? "Margins linked (Equal)" : "Margins unlinked"}
          aria-pressed={linked}
          onClick={() => setLinked((was) => !was)}
          className={cn(
            "rounded-md border p-1.5",
            linked ? "border-gold bg-gold-wash text-ink" : "border-line-strong text-muted",
          )}
        >
          {linked ? <Link2 className="size-3.5" /> : <Unlink2 className="size-3.5" />}
        </button>
      </div>
      <div className="grid grid-cols-4 gap-2">
        {MARGIN_SIDES.map((side) => (
          <label key={side} className="flex flex-col items-center gap-1 text-[10.5px] text-muted">
            <RangeNumberField
              label={side}
              value={margins[side]}
              range={MARGIN_RANGE}
              onChange={(mm) => ops.onUpdatePage(marginChange(margins, side, mm, linked))}
              className="w-full"
            />
            {side}
          </label>
        ))}
      </div>
    </div>
  );
}

function PrintOptions({ def, ops }: Pick<DesignerPanelProps, "def" | "ops">) {
  // The city is only a reminder here: the printed jurisdiction comes from the shop's profile.
  const [city, setCity] = useState("Mumbai");
  const set = (key: keyof TemplateOptions, on: boolean) => ops.onUpdateOptions({ [key]: on });
  return (
    <div className="flex flex-col gap-3">
      <span className={FIELD_LABEL}>Legal & Print Options</span>
      {PRINT_OPTION_SWITCHES.map(({ key, label, hint }) => (
        <div key={key} className="flex flex-col gap-1">
          <Toggle label={label} checked={optionIsOn(def.options, key)} onChange={(on) => set(key, on)} />
          {hint && <span className="ps-11 text-[10.5px] text-muted">{hint}</span>}
          {key === "footerJurisdiction" && optionIsOn(def.options, key) && (
            <label className="flex items-center gap-2 ps-11 text-[11.5px] text-ink-soft">
              City:
              <input
                type="text"
                value={city}
                placeholder="e.g. Mumbai"
                onChange={(event) => setCity(event.target.value)}
                className="h-7 flex-1 rounded-md border border-line-strong px-2 text-[12px] outline-none focus:border-gold"
              />
            </label>
          )}
        </div>
      ))}
    </div>
  );
}

/** The "Page" tab: paper, orientation, margins and the legal lines every bill prints. */
export function PagePanel({ def, ops }: DesignerPanelProps) {
  const roll = isRollPageSize(def.page.size);
  return (
    <div className="flex flex-col gap-5 p-4">
      <SelectField
        label="Paper Size"
        value={def.page.size}
        options={PAPER_SIZE_OPTIONS}
        onChange={(size) => ops.onUpdatePage(paperSizeChange(size))}
      />
      <div className="flex flex-col gap-1">
        <ChoiceButtons
          label="Orientation"
          value={def.page.orientation}
          options={ORIENTATIONS}
          disabled={roll}
          onChange={(orientation) => ops.onUpdatePage({ orientation })}
        />
        {roll && (
          <span className="text-[10.5px] text-muted">Continuous roll paper is fixed to portrait mode.</span>
        )}
      </div>
      <MarginFields def={def} ops={ops} />
      <PrintOptions def={def} ops={ops} />
    </div>
  );
}
