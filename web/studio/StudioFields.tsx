import type { InputHTMLAttributes, KeyboardEvent, ReactNode, SelectHTMLAttributes } from "react";
import { cn } from "../shell/ui/class-names";

export const studioFieldClasses =
  "mt-1 w-full rounded-lg border border-line-strong bg-white px-3 py-2 text-[13px] text-ink outline-none focus:border-gold focus:ring-3 focus:ring-gold/20";

/**
 * A field of a fixed height that holds its own layout: a key typed in it lays out the field alone,
 * not the screen around it, which over a long bill holds thousands of boxes.
 */
export const selfContainedField = "block [contain:size_layout]";

type InputProps = Omit<InputHTMLAttributes<HTMLInputElement>, "onChange" | "value"> & {
  label: ReactNode;
  value: string;
  onText: (text: string) => void;
  /** Enter moves on to the next field instead of doing nothing. */
  enterMovesOn?: boolean;
};

/**
 * Fields grouped in a form of their own, which never submits. On each key the browser's form
 * helpers (Chromium's autofill) look over the field's form, and a field outside any form makes
 * them look over every field and button of the screen, hundreds on a long bill.
 */
export function FieldGroup({ className, children }: { className?: string; children: ReactNode }) {
  return (
    <form className={className} onSubmit={(event) => event.preventDefault()}>
      {children}
    </form>
  );
}

/** Moves the focus to the next field of the surrounding dialog or panel. */
export function focusNextField(from: HTMLElement): void {
  const scope = from.closest<HTMLElement>("[role=dialog]") ?? document.body;
  const fields = Array.from(
    scope.querySelectorAll<HTMLElement>(
      "input:not([disabled]), select:not([disabled]), textarea:not([disabled])",
    ),
  );
  fields[fields.indexOf(from) + 1]?.focus();
}

function onEnterMoveOn(event: KeyboardEvent<HTMLInputElement>): void {
  if (event.key !== "Enter" || event.ctrlKey || event.metaKey) return;
  event.preventDefault();
  focusNextField(event.currentTarget);
}

/** A labelled text or number field holding exactly what was typed. */
export function StudioInput({ label, value, onText, enterMovesOn, className, ...rest }: InputProps) {
  return (
    <label className={cn("block text-[12px] font-semibold text-ink-soft", className)}>
      {label}
      <input
        {...rest}
        className={cn(studioFieldClasses, selfContainedField, "h-9.5")}
        value={value}
        onChange={(event) => onText(event.target.value)}
        onKeyDown={enterMovesOn ? onEnterMoveOn : rest.onKeyDown}
      />
    </label>
  );
}

type SelectProps = Omit<SelectHTMLAttributes<HTMLSelectElement>, "onChange" | "value"> & {
  label: ReactNode;
  value: string;
  onValue: (value: string) => void;
  options: readonly { value: string; label: string }[];
};

export function StudioSelect({ label, value, onValue, options, className, ...rest }: SelectProps) {
  return (
    <label className={cn("block text-[12px] font-semibold text-ink-soft", className)}>
      {label}
      <select
        {...rest}
        className={studioFieldClasses}
        value={value}
        onChange={(e) => onValue(e.target.value)}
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
