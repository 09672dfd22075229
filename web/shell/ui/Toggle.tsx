import type { ReactNode } from "react";
import { cn } from "./class-names";

export interface ToggleProps {
  checked: boolean;
  onChange: (checked: boolean) => void;
  disabled?: boolean;
  label?: ReactNode;
  id?: string;
  className?: string;
}

/** An on/off switch. */
export function Toggle({ checked, onChange, disabled = false, label, id, className }: ToggleProps) {
  return (
    <label
      className={cn(
        "inline-flex items-center gap-2.5 text-[12.5px] text-ink",
        disabled ? "cursor-not-allowed opacity-60" : "cursor-pointer",
        className,
      )}
    >
      <button
        id={id}
        type="button"
        role="switch"
        aria-checked={checked}
        disabled={disabled}
        onClick={() => onChange(!checked)}
        className={cn(
          "relative inline-flex h-5 w-9 shrink-0 rounded-full transition-colors",
          "focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-gold focus-visible:ring-offset-1",
          checked ? "bg-gold" : "bg-line-strong",
        )}
      >
        <span
          aria-hidden="true"
          className={cn(
            "absolute top-0.5 start-0.5 size-4 rounded-full bg-white shadow-sm transition-transform",
            checked && "translate-x-4 rtl:-translate-x-4",
          )}
        />
      </button>
      {label != null && <span>{label}</span>}
    </label>
  );
}
