import { useId, type ReactNode } from "react";
import { cn } from "../shell/ui/class-names";

export const labelClasses = "block text-[12px] font-semibold text-ink";
export const inputClasses =
  "mt-1.5 h-10 w-full rounded-lg border border-line-strong bg-white px-3 text-[13px] outline-none focus:border-gold focus:ring-3 focus:ring-gold/20";

interface FieldShellProps {
  label: ReactNode;
  hint?: ReactNode;
  className?: string;
  children: (id: string) => ReactNode;
}

/** A label over its control, tied together so the control is found by its label. */
export function FieldShell({ label, hint, className, children }: FieldShellProps) {
  const id = useId();
  return (
    <div className={className}>
      <label htmlFor={id} className={labelClasses}>
        {label}
      </label>
      {children(id)}
      {hint && <p className="mt-1 text-[11px] text-muted">{hint}</p>}
    </div>
  );
}

export interface TextFieldProps {
  label: ReactNode;
  value: string;
  onChange: (value: string) => void;
  placeholder?: string;
  hint?: ReactNode;
  type?: "text" | "email" | "url" | "password" | "tel";
  required?: boolean;
  invalid?: boolean;
  inputMode?: "numeric" | "text";
  maxLength?: number;
  className?: string;
  inputClassName?: string;
  readOnly?: boolean;
  autoComplete?: string;
}

export function TextField({
  label,
  value,
  onChange,
  hint,
  className,
  inputClassName,
  invalid,
  type = "text",
  ...input
}: TextFieldProps) {
  return (
    <FieldShell label={label} hint={hint} className={className}>
      {(id) => (
        <input
          id={id}
          type={type}
          value={value}
          aria-invalid={invalid || undefined}
          onChange={(event) => onChange(event.target.value)}
          className={cn(inputClasses, invalid && "border-danger", inputClassName)}
          {...input}
        />
      )}
    </FieldShell>
  );
}

export interface ChoiceFieldProps<T extends string> {
  label: ReactNode;
  value: T;
  onChange: (value: T) => void;
  options: readonly { value: T; label: string }[];
  className?: string;
}

export function ChoiceField<T extends string>({
  label,
  value,
  onChange,
  options,
  className,
}: ChoiceFieldProps<T>) {
  return (
    <FieldShell label={label} className={className}>
      {(id) => (
        <select
          id={id}
          value={value}
          onChange={(event) => onChange(event.target.value as T)}
          className={inputClasses}
        >
          {options.map((option) => (
            <option key={option.value} value={option.value}>
              {option.label}
            </option>
          ))}
        </select>
      )}
    </FieldShell>
  );
}

/** A titled group of fields. */
export function Section({
  title,
  hint,
  children,
}: {
  title: ReactNode;
  hint?: ReactNode;
  children: ReactNode;
}) {
  return (
    <section className="space-y-3">
      <div>
        <h3 className="text-[13.5px] font-semibold text-ink">{title}</h3>
        {hint && <p className="text-[11.5px] text-muted">{hint}</p>}
      </div>
      {children}
    </section>
  );
}
