import type { InputHTMLAttributes } from "react";
import { MAX_PIN_DIGITS } from "./pin-entry";

export interface PinFieldProps extends Omit<
  InputHTMLAttributes<HTMLInputElement>,
  "value" | "onChange" | "type"
> {
  value: string;
  onChange: (digits: string) => void;
}

/** A hidden PIN entry that keeps only digits, at most eight. */
export function PinField({ value, onChange, className, ...rest }: PinFieldProps) {
  return (
    <input
      type="password"
      inputMode="numeric"
      autoComplete="off"
      value={value}
      onChange={(event) => onChange(event.target.value.replace(/[^0-9]/g, "").slice(0, MAX_PIN_DIGITS))}
      className={
        className ??
        "h-10 w-full rounded-lg border border-line-strong px-3 font-mono text-[15px] tracking-[0.3em] outline-none focus:border-gold focus:ring-3 focus:ring-gold/20"
      }
      {...rest}
    />
  );
}
