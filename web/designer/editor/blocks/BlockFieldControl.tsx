import { Toggle } from "../../../shell/ui/Toggle";
import { cn } from "../../../shell/ui/class-names";
import type { BlockProps } from "../../../model/template-definition";
import { ChoiceButtons, FIELD_LABEL, RangeNumberField, SelectField } from "../style/panel-fields";
import {
  TEMPLATE_VARIABLES,
  chosenOption,
  numberRange,
  numberShown,
  selectedMembers,
  switchIsOn,
  textShown,
  withVariableAppended,
  type BlockField,
} from "./block-fields";

const TEXT_INPUT =
  "w-full rounded-md border border-line-strong bg-white px-2 text-[12px] text-ink outline-none focus:border-gold focus:ring-2 focus:ring-gold/20";

/** The longest text a template file carries; a longer one would be cut on import. */
const TEXT_LIMIT = 500;

export interface BlockFieldControlProps {
  field: BlockField;
  props: BlockProps;
  /** The raw new value: a switch's on, an option, a member to toggle, a number or a text. */
  onChange(value: unknown): void;
}

/** One content field of the inspector, drawn by its type. */
export function BlockFieldControl({ field, props, onChange }: BlockFieldControlProps) {
  const options = field.options ?? [];
  switch (field.type) {
    case "switch":
      return <Toggle label={field.label} checked={switchIsOn(field, props)} onChange={onChange} />;
    case "segmented":
      return (
        <ChoiceButtons
          label={field.label}
          value={chosenOption(field, props)}
          options={options}
          onChange={onChange}
        />
      );
    case "select":
      return (
        <SelectField
          label={field.label}
          value={chosenOption(field, props)}
          options={options}
          onChange={onChange}
        />
      );
    case "multiselect":
      return <MemberChips field={field} props={props} onChange={onChange} />;
    case "number":
      return (
        <label className="flex items-center justify-between gap-2">
          <span className={FIELD_LABEL}>{field.label}</span>
          <RangeNumberField
            label={field.label}
            value={numberShown(field, props)}
            range={{ ...numberRange(field), step: field.step ?? 1 }}
            onChange={onChange}
          />
        </label>
      );
    case "text":
      return (
        <label className="flex flex-col gap-1">
          <span className={FIELD_LABEL}>{field.label}</span>
          <input
            type="text"
            value={textShown(field, props)}
            placeholder={field.placeholder}
            maxLength={TEXT_LIMIT}
            onChange={(event) => onChange(event.target.value)}
            className={cn(TEXT_INPUT, "h-8")}
          />
        </label>
      );
    case "textarea":
      return <TextAreaField field={field} props={props} onChange={onChange} />;
  }
}

function TextAreaField({ field, props, onChange }: BlockFieldControlProps) {
  const text = textShown(field, props);
  return (
    <div className="flex flex-col gap-1">
      <div className="flex items-center justify-between gap-2">
        <label htmlFor={`block-field-${field.id}`} className={FIELD_LABEL}>
          {field.label}
        </label>
        <select
          aria-label={`Insert variable into ${field.label}`}
          value=""
          onChange={(event) => {
            if (event.target.value !== "") onChange(withVariableAppended(text, event.target.value));
          }}
          className="h-6 rounded border border-line bg-white px-1 text-[11px] text-muted"
        >
          <option value="">+ Insert variable</option>
          {TEMPLATE_VARIABLES.map((variable) => (
            <option key={variable.text} value={variable.text}>
              {variable.label}
            </option>
          ))}
        </select>
      </div>
      <textarea
        id={`block-field-${field.id}`}
        rows={3}
        value={text}
        maxLength={TEXT_LIMIT}
        onChange={(event) => onChange(event.target.value)}
        className={cn(TEXT_INPUT, "resize-y py-1.5 font-mono")}
      />
    </div>
  );
}

function MemberChips({ field, props, onChange }: BlockFieldControlProps) {
  const selected = selectedMembers(field, props);
  return (
    <div role="group" aria-label={field.label} className="flex flex-col gap-1">
      <span className={FIELD_LABEL}>{field.label}</span>
      <div className="flex flex-wrap gap-1.5">
        {(field.options ?? []).map((option) => {
          const on = selected.includes(option.value);
          return (
            <button
              key={option.value}
              type="button"
              aria-pressed={on}
              onClick={() => onChange(option.value)}
              className={cn(
                "rounded-full border px-2.5 py-1 text-[11px] font-medium",
                on ? "border-ink bg-ink text-white" : "border-line-strong bg-white text-muted hover:text-ink",
              )}
            >
              {option.label}
            </button>
          );
        })}
      </div>
    </div>
  );
}
