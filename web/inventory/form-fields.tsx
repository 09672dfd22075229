import { useId, type InputHTMLAttributes, type ReactNode, type SelectHTMLAttributes } from "react";
import { fieldClasses } from "../shell/ui/field-look";
import { NumberInput } from "../shell/ui/NumberInput";
import { cn } from "../shell/ui/class-names";

const LABEL = "mb-1 block text-[11px] font-semibold tracking-wide text-muted uppercase";
const CONTROL = "h-9 px-3 text-[12.5px]";

/** A labelled control; `children` receives the id that ties label and control together. */
function Labelled({
  label,
  className,
  children,
}: {
  label: ReactNode;
  className?: string;
  children: (id: string) => ReactNode;
}) {
  const id = useId();
  return (
    <div className={className}>
      <label htmlFor={id} className={LABEL}>
        {label}
      </label>
      {children(id)}
    </div>
  );
}

interface TextFieldProps extends Omit<InputHTMLAttributes<HTMLInputElement>, "onChange" | "value"> {
  label: ReactNode;
  value: string;
  onValueChange: (value: string) => void;
  upperCase?: boolean;
}

export function TextField({ label, value, onValueChange, upperCase, className, ...rest }: TextFieldProps) {
  return (
    <Labelled label={label} className={className}>
      {(id) => (
        <input
          id={id}
          value={value}
          onChange={(event) =>
            onValueChange(upperCase ? event.target.value.toUpperCase() : event.target.value)
          }
          className={cn(fieldClasses({ border: "strong" }), CONTROL)}
          {...rest}
        />
      )}
    </Labelled>
  );
}

export function TextAreaField({
  label,
  value,
  onValueChange,
  placeholder,
  className,
}: {
  label: ReactNode;
  value: string;
  onValueChange: (value: string) => void;
  placeholder?: string;
  className?: string;
}) {
  return (
    <Labelled label={label} className={className}>
      {(id) => (
        <textarea
          id={id}
          rows={2}
          value={value}
          placeholder={placeholder}
          onChange={(event) => onValueChange(event.target.value)}
          className={cn(fieldClasses({ border: "strong" }), "px-3 py-2 text-[12.5px]")}
        />
      )}
    </Labelled>
  );
}

export function NumberField({
  label,
  value,
  onValueChange,
  disabled,
  className,
  emptyAs = 0,
}: {
  label: ReactNode;
  value: number;
  onValueChange: (value: number) => void;
  disabled?: boolean;
  className?: string;
  /** What a cleared field counts as. */
  emptyAs?: number;
}) {
  return (
    <Labelled label={label} className={className}>
      {(id) => (
        <NumberInput
          id={id}
          value={value}
          disabled={disabled}
          onValueChange={(next) => onValueChange(next ?? emptyAs)}
          className={CONTROL}
        />
      )}
    </Labelled>
  );
}

interface SelectFieldProps extends Omit<SelectHTMLAttributes<HTMLSelectElement>, "onChange" | "value"> {
  label: ReactNode;
  value: string;
  onValueChange: (value: string) => void;
  options: readonly (string | { value: string; label: string })[];
}

export function SelectField({ label, value, onValueChange, options, className, ...rest }: SelectFieldProps) {
  return (
    <Labelled label={label} className={className}>
      {(id) => (
        <select
          id={id}
          value={value}
          onChange={(event) => onValueChange(event.target.value)}
          className={cn(fieldClasses({ border: "strong" }), CONTROL)}
          {...rest}
        >
          {options.map((option) => {
            const { value: optionValue, label: optionLabel } =
              typeof option === "string" ? { value: option, label: option } : option;
            return (
              <option key={optionValue} value={optionValue}>
                {optionLabel}
              </option>
            );
          })}
        </select>
      )}
    </Labelled>
  );
}

export function Section({
  title,
  badge,
  aside,
  children,
}: {
  title: string;
  badge?: ReactNode;
  aside?: ReactNode;
  children: ReactNode;
}) {
  return (
    <section className="border-b border-line px-6 py-5">
      <header className="mb-3 flex items-center justify-between gap-3">
        <h3 className="flex items-center gap-2 font-serif text-[14px] font-bold text-ink">
          {title}
          {badge && (
            <span className="rounded-full bg-gold-mist px-2 py-0.5 font-sans text-[10px] font-semibold text-gold-dark">
              {badge}
            </span>
          )}
        </h3>
        {aside}
      </header>
      {children}
    </section>
  );
}
