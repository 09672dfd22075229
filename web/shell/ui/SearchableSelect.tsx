import { Check, ChevronDown, Search, X } from "lucide-react";
import { useEffect, useId, useRef, useState, type KeyboardEvent } from "react";
import { cn } from "./class-names";
import { fieldClasses } from "./field-look";
import { filterOptions, isSearchable, normaliseOptions, type SelectOptionInput } from "./select-options";

export interface SearchableSelectProps {
  value: string | null | undefined;
  onChange: (value: string) => void;
  options: readonly SelectOptionInput[];
  placeholder?: string;
  /** Defaults to true when there are more than 8 options. */
  searchable?: boolean;
  disabled?: boolean;
  hasError?: boolean;
  size?: "md" | "sm";
  align?: "left" | "right";
  className?: string;
  triggerClassName?: string;
  listClassName?: string;
  id?: string;
  "aria-label"?: string;
}

export function SearchableSelect({
  value,
  onChange,
  options,
  placeholder = "Select...",
  searchable,
  disabled = false,
  hasError = false,
  size = "md",
  align = "left",
  className,
  triggerClassName,
  listClassName,
  id,
  "aria-label": ariaLabel,
}: SearchableSelectProps) {
  const [open, setOpen] = useState(false);
  const [search, setSearch] = useState("");
  const rootRef = useRef<HTMLDivElement>(null);
  const searchRef = useRef<HTMLInputElement>(null);
  const listId = useId();

  const records = normaliseOptions(options);
  const selected = records.find((option) => option.value === value);
  const withSearch = isSearchable(records.length, searchable);
  const shown = filterOptions(records, search);

  const close = () => {
    setOpen(false);
    setSearch("");
  };

  // A press anywhere outside closes the list.
  useEffect(() => {
    if (!open) return;
    const onPointerDown = (event: MouseEvent) => {
      if (!rootRef.current?.contains(event.target as Node)) {
        setOpen(false);
        setSearch("");
      }
    };
    document.addEventListener("mousedown", onPointerDown);
    return () => document.removeEventListener("mousedown", onPointerDown);
  }, [open]);

  useEffect(() => {
    if (!open || !withSearch) return;
    const timer = window.setTimeout(() => searchRef.current?.focus(), 50);
    return () => window.clearTimeout(timer);
  }, [open, withSearch]);

  const onKeyDown = (event: KeyboardEvent<HTMLDivElement>) => {
    if (disabled) return;
    if (event.key === "Escape") {
      if (open) event.stopPropagation();
      close();
    } else if (!open && (event.key === "Enter" || event.key === " " || event.key === "ArrowDown")) {
      event.preventDefault();
      setOpen(true);
    }
  };

  const choose = (next: string) => {
    onChange(next);
    close();
  };

  return (
    <div ref={rootRef} className={cn("relative", className)} onKeyDown={onKeyDown}>
      <button
        id={id}
        type="button"
        disabled={disabled}
        aria-haspopup="listbox"
        aria-expanded={open}
        aria-controls={open ? listId : undefined}
        aria-label={ariaLabel}
        aria-invalid={hasError || undefined}
        onClick={() => (open ? close() : setOpen(true))}
        className={cn(
          fieldClasses({ hasError, border: "soft" }),
          "flex items-center gap-2 px-3 text-start",
          size === "sm" ? "h-[30px] text-[12px]" : "h-9 text-[13px]",
          triggerClassName,
        )}
      >
        <span className={cn("min-w-0 flex-1 truncate", !selected && "text-faint-2")}>
          {selected ? selected.label : placeholder}
        </span>
        {selected?.badge && <OptionBadge text={selected.badge} />}
        <ChevronDown
          aria-hidden="true"
          className={cn("size-4 shrink-0 text-muted-2 transition-transform", open && "rotate-180")}
        />
      </button>
      {open && (
        <div
          className={cn(
            "absolute top-full z-40 mt-1.5 w-full max-w-[360px] min-w-[140px] overflow-hidden rounded-lg border border-line bg-white shadow-lg",
            align === "right" ? "end-0" : "start-0",
            listClassName,
          )}
        >
          {withSearch && (
            <div className="flex items-center gap-2 border-b border-line px-2.5 py-2">
              <Search aria-hidden="true" className="size-3.5 text-faint-2" />
              <input
                ref={searchRef}
                value={search}
                onChange={(event) => setSearch(event.target.value)}
                placeholder="Search options..."
                aria-label="Search options"
                className="min-w-0 flex-1 bg-transparent text-[12.5px] outline-none placeholder:text-faint-2"
              />
              {search !== "" && (
                <button
                  type="button"
                  aria-label="Clear search"
                  onClick={() => setSearch("")}
                  className="rounded p-0.5 text-muted-2 hover:bg-canvas"
                >
                  <X aria-hidden="true" className="size-3.5" />
                </button>
              )}
            </div>
          )}
          <ul id={listId} role="listbox" className="max-h-60 overflow-y-auto py-1">
            {shown.length === 0 && (
              <li className="px-3 py-2.5 text-[12px] text-muted-2">No matching options found</li>
            )}
            {shown.map((option) => {
              const isSelected = option.value === selected?.value;
              return (
                <li
                  key={option.value}
                  role="option"
                  aria-selected={isSelected}
                  onClick={() => choose(option.value)}
                  className={cn(
                    "flex cursor-pointer items-start gap-2 px-3 py-2 text-[12.5px] hover:bg-surface",
                    isSelected && "bg-amber-wash font-bold text-gold-dark hover:bg-amber-wash",
                  )}
                >
                  <span className="min-w-0 flex-1">
                    <span className="flex items-center gap-2">
                      <span className="truncate">{option.label}</span>
                      {option.badge && <OptionBadge text={option.badge} />}
                    </span>
                    {option.sublabel && (
                      <span className="block truncate text-[11px] font-normal text-muted-2">
                        {option.sublabel}
                      </span>
                    )}
                  </span>
                  {isSelected && <Check aria-hidden="true" className="mt-0.5 size-3.5 shrink-0" />}
                </li>
              );
            })}
          </ul>
        </div>
      )}
    </div>
  );
}

function OptionBadge({ text }: { text: string }) {
  return (
    <span className="shrink-0 rounded border border-line bg-surface px-1.5 py-px font-mono text-[10px] text-muted">
      {text}
    </span>
  );
}
