import { useState, type FocusEvent, type InputHTMLAttributes, type Ref } from "react";
import { cn } from "./class-names";
import { fieldClasses } from "./field-look";
import { initialText, readTypedNumber, settleOnBlur, textForOutsideValue } from "./number-text";

export interface NumberInputProps extends Omit<
  InputHTMLAttributes<HTMLInputElement>,
  "value" | "onChange" | "type" | "defaultValue"
> {
  value: number | null | undefined;
  /** A number, or undefined when the field is emptied. */
  onValueChange: (value: number | undefined) => void;
  hasError?: boolean;
  ref?: Ref<HTMLInputElement>;
}

/** A decimal field that keeps what the user typed apart from the number it reports. */
export function NumberInput({
  value,
  onValueChange,
  hasError,
  onFocus,
  onBlur,
  className,
  ref,
  ...rest
}: NumberInputProps) {
  const [text, setText] = useState(() => initialText(value));
  const [shownValue, setShownValue] = useState(value);
  if (!Object.is(value, shownValue)) {
    setShownValue(value);
    setText(textForOutsideValue(text, value));
  }

  const report = (next: number | undefined) => {
    setShownValue(next);
    onValueChange(next);
  };

  const handleChange = (typed: string) => {
    setText(typed);
    const read = readTypedNumber(typed);
    if (read.kind === "empty") report(undefined);
    else if (read.kind === "number") report(read.value);
  };

  const handleFocus = (event: FocusEvent<HTMLInputElement>) => {
    event.currentTarget.select();
    onFocus?.(event);
  };

  const handleBlur = (event: FocusEvent<HTMLInputElement>) => {
    const settled = settleOnBlur(text);
    setText(settled.text);
    report(settled.value);
    onBlur?.(event);
  };

  return (
    <input
      ref={ref}
      type="text"
      inputMode="decimal"
      autoComplete="off"
      aria-invalid={hasError || undefined}
      className={cn(
        fieldClasses({ hasError, border: "strong" }),
        "h-9 px-3 text-right font-mono text-[13px]",
        className,
      )}
      value={text}
      onChange={(event) => handleChange(event.target.value)}
      onFocus={handleFocus}
      onBlur={handleBlur}
      {...rest}
    />
  );
}
