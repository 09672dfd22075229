// Small fields the theme, columns and page panels share.

import { ChevronDown } from "lucide-react";
import { useState, type ReactNode } from "react";
import { cn } from "../../../shell/ui/class-names";
import { readTypedNumber } from "../../../shell/ui/number-text";
import { clampToRange, type NumberRange } from "../../template-ranges";

export const FIELD_LABEL = "text-[11.5px] font-medium text-ink-soft";

const INPUT =
  "h-8 rounded-md border border-line-strong bg-white px-2 text-[12px] text-ink outline-none focus:border-gold focus:ring-2 focus:ring-gold/20";

/**
 * A number field held to its range. The typed text stays on screen while it is being typed (so
 * "4" on the way to "40" is not rewritten), the clamped number is what the template gets, and
 * leaving the field shows the stored number.
 */
export function RangeNumberField({
  label,
  value,
  range,
  onChange,
  className,
}: {
  label: string;
  value: number;
  range: NumberRange;
  onChange(value: number): void;
  className?: string;
}) {
  const [text, setText] = useState(String(value));
  const [reported, setReported] = useState(value);
  if (value !== reported) {
    setReported(value);
    setText(String(value));
  }
  const change = (typed: string) => {
    setText(typed);
    const read = readTypedNumber(typed);
    if (read.kind !== "number" || !Number.isFinite(read.value)) return;
    const clamped = clampToRange(read.value, range);
    setReported(clamped);
    if (clamped !== value) onChange(clamped);
  };
  return (
    <input
      type="number"
      aria-label={label}
      min={range.min}
      max={range.max}
      step={range.step}
      value={text}
      onChange={(event) => change(event.target.value)}
      onBlur={() => setText(String(value))}
      className={cn(INPUT, "w-[72px] font-mono", className)}
    />
  );
}

export function SelectField<Value extends string>({
  label,
  value,
  options,
  onChange,
}: {
  label: string;
  value: Value;
  options: ReadonlyArray<{ value: Value; label: string }>;
  onChange(value: Value): void;
}) {
  return (
    <label className="flex flex-col gap-1">
      <span className={FIELD_LABEL}>{label}</span>
      <select
        value={value}
        onChange={(event) => onChange(event.target.value as Value)}
        className={cn(INPUT, "w-full")}
      >
        {options.map((option) => (
          <option key={option.value} value={option.value}>
            {option.label}
          </option>
        ))}
      </select>
    </label>
  );
}

/** A labelled row of buttons of which one is pressed. */
export function ChoiceButtons<Value extends string>({
  label,
  value,
  options,
  onChange,
  disabled = false,
}: {
  label: string;
  value: Value;
  options: ReadonlyArray<{ value: Value; label: string }>;
  onChange(value: Value): void;
  disabled?: boolean;
}) {
  return (
    <div role="group" aria-label={label} className="flex flex-col gap-1">
      <span className={FIELD_LABEL}>{label}</span>
      <div className="flex gap-1.5">
        {options.map((option) => (
          <button
            key={option.value}
            type="button"
            aria-pressed={option.value === value}
            disabled={disabled}
            onClick={() => onChange(option.value)}
            className={cn(
              "flex-1 rounded-md border px-2 py-1.5 text-[11.5px] font-semibold transition-colors",
              "disabled:cursor-not-allowed disabled:opacity-50",
              option.value === value
                ? "border-gold bg-gold-wash text-ink"
                : "border-line-strong bg-white text-muted hover:text-ink",
            )}
          >
            {option.label}
          </button>
        ))}
      </div>
    </div>
  );
}

/** A folding section; the panel keeps at most one open. */
export function FoldingSection({
  title,
  open,
  onToggle,
  children,
}: {
  title: string;
  open: boolean;
  onToggle(): void;
  children: ReactNode;
}) {
  return (
    <section className="border-b border-line">
      <button
        type="button"
        aria-expanded={open}
        onClick={onToggle}
        className="flex w-full items-center justify-between px-4 py-3 text-left text-[12.5px] font-semibold text-ink hover:bg-canvas"
      >
        {title}
        <ChevronDown
          aria-hidden="true"
          className={cn("size-4 text-muted transition-transform", open && "rotate-180")}
        />
      </button>
      {open && <div className="flex flex-col gap-3 px-4 pb-4">{children}</div>}
    </section>
  );
}
