import { Check } from "lucide-react";
import type { InputHTMLAttributes, ReactNode, Ref } from "react";
import { cn } from "./class-names";

export interface CheckboxProps extends Omit<InputHTMLAttributes<HTMLInputElement>, "type"> {
  label?: ReactNode;
  hasError?: boolean;
  ref?: Ref<HTMLInputElement>;
}

/** The real checkbox stays invisible over the drawn square, so it keeps the keyboard focus. */
export function Checkbox({ label, hasError, disabled, checked, className, ref, ...rest }: CheckboxProps) {
  return (
    <label
      className={cn(
        "group inline-flex items-center gap-2 text-[13px] text-ink",
        disabled ? "cursor-not-allowed opacity-60" : "cursor-pointer",
        className,
      )}
    >
      <span className="relative inline-flex size-[18px] shrink-0">
        <input
          ref={ref}
          type="checkbox"
          checked={checked}
          disabled={disabled}
          aria-invalid={hasError || undefined}
          className="peer absolute inset-0 m-0 size-full cursor-[inherit] opacity-0"
          {...rest}
        />
        <span
          aria-hidden="true"
          className={cn(
            "pointer-events-none flex size-full items-center justify-center rounded border transition-colors",
            "peer-focus-visible:ring-2 peer-focus-visible:ring-gold peer-focus-visible:ring-offset-1",
            checked ? "border-gold bg-gold" : "border-line-strong bg-white group-hover:border-gold",
            hasError && "border-danger",
          )}
        >
          {checked && <Check className="size-3 text-white" strokeWidth={3} />}
        </span>
      </span>
      {label != null && <span>{label}</span>}
    </label>
  );
}
