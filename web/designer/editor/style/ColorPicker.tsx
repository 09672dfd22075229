import { useCallback, useEffect, useRef, useState } from "react";
import { cn } from "../../../shell/ui/class-names";
import { SWATCH_COLORS } from "../../theme-colors";
import { contrastReading, readTypedColor } from "./color-text";

export interface ColorPickerProps {
  label: string;
  /** "#RRGGBB", or null/empty when the member is unset. */
  value: string | null | undefined;
  onChange(color: string): void;
  /** The colour this one is read against (text on its background); shows the contrast. */
  pairedColor?: string | null;
}

/**
 * A hex field that keeps what is typed until it names a whole colour, so half-typed text never
 * reaches the template.
 */
function HexField({
  value,
  onChange,
  label,
  className,
}: {
  value: string;
  onChange(color: string): void;
  label: string;
  className?: string;
}) {
  const [text, setText] = useState(value);
  const [shownValue, setShownValue] = useState(value);
  if (value !== shownValue) {
    setShownValue(value);
    setText(value);
  }
  return (
    <input
      type="text"
      aria-label={label}
      maxLength={7}
      placeholder="#000000"
      spellCheck={false}
      autoComplete="off"
      value={text.toUpperCase()}
      onChange={(event) => {
        setText(event.target.value);
        const color = readTypedColor(event.target.value);
        if (color !== undefined) onChange(color);
      }}
      className={cn(
        "h-8 w-[86px] rounded-md border border-line-strong bg-white px-2 font-mono text-[12px] uppercase text-ink",
        "outline-none focus:border-gold focus:ring-2 focus:ring-gold/20",
        className,
      )}
    />
  );
}

function SwatchPanel({
  label,
  value,
  onChange,
  contrastText,
  onClose,
}: {
  label: string;
  value: string;
  onChange(color: string): void;
  contrastText: string | undefined;
  onClose(): void;
}) {
  const panelRef = useRef<HTMLDivElement>(null);
  useEffect(() => {
    const closeOutside = (event: MouseEvent) => {
      if (!panelRef.current?.parentElement?.contains(event.target as Node)) onClose();
    };
    document.addEventListener("mousedown", closeOutside);
    return () => document.removeEventListener("mousedown", closeOutside);
  }, [onClose]);
  return (
    <div
      ref={panelRef}
      role="dialog"
      aria-label={`${label} swatches`}
      className="absolute top-full left-0 z-30 mt-1 w-[232px] rounded-lg border border-line bg-white p-3 shadow-lg"
    >
      <p className="mb-2 text-[10.5px] font-semibold tracking-wide text-muted uppercase">Curated Swatches</p>
      <div className="grid grid-cols-6 gap-1.5">
        {SWATCH_COLORS.map((swatch) => (
          <button
            key={swatch}
            type="button"
            aria-label={swatch}
            aria-pressed={swatch === value.toUpperCase()}
            title={swatch}
            onClick={() => onChange(swatch)}
            style={{ backgroundColor: swatch }}
            className={cn(
              "size-7 rounded-md border border-line-strong",
              swatch === value.toUpperCase() && "ring-2 ring-gold ring-offset-1",
            )}
          />
        ))}
      </div>
      <label className="mt-3 flex items-center gap-2 text-[11.5px] text-ink-soft">
        Hex:
        <HexField value={value} onChange={onChange} label={`${label} hex`} />
      </label>
      {contrastText !== undefined && <p className="mt-2 text-[11px] text-muted">{contrastText}</p>}
    </div>
  );
}

/** A colour field with the shop's curated swatches; the stored value is always "#RRGGBB" in capitals. */
export function ColorPicker({ label, value, onChange, pairedColor }: ColorPickerProps) {
  const [open, setOpen] = useState(false);
  const shown = value || "#000000";
  const contrast = contrastReading(shown, pairedColor ?? undefined);
  const close = useCallback(() => setOpen(false), []);
  return (
    <div className="flex flex-col gap-1">
      <span className="text-[11.5px] font-medium text-ink-soft">{label}</span>
      <div className="relative flex items-center gap-2">
        <button
          type="button"
          title="Open color swatches"
          aria-label={`Select color ${label}`}
          aria-expanded={open}
          onClick={() => setOpen((was) => !was)}
          style={{ backgroundColor: value || "#FFFFFF" }}
          className="size-8 shrink-0 rounded-md border border-line-strong shadow-inner"
        />
        <HexField value={shown} onChange={onChange} label={label} />
        {contrast !== undefined && (
          <span
            title={`Contrast ratio: ${contrast.ratio.toFixed(1)}:1 with paired color`}
            className={cn("text-[11px] font-semibold", contrast.passes ? "text-success" : "text-danger")}
          >
            {contrast.fieldText}
          </span>
        )}
        {open && (
          <SwatchPanel
            label={label}
            value={shown}
            onChange={onChange}
            contrastText={contrast?.panelText}
            onClose={close}
          />
        )}
      </div>
    </div>
  );
}
