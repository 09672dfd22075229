import {
  ArrowRight,
  Award,
  BarChart3,
  Coins,
  FilePlus2,
  FileSignature,
  Gem,
  Hammer,
  Loader2,
  Palette,
  Receipt,
  Search,
  Settings,
  User,
  Users,
  type LucideIcon,
} from "lucide-react";
import { useEffect, useId, useRef, useState, type KeyboardEvent } from "react";
import type { AppRoute } from "../routes";
import { cn } from "../../shell/ui/class-names";
import { moveSelection, QUICK_ACTIONS, type PaletteRow, type QuickAction } from "./palette-rows";
import {
  LatestSearch,
  PALETTE_SEARCH_DELAY_MS,
  searchRecords,
  type PaletteSearchSource,
} from "./palette-search";

export interface CommandPaletteProps {
  isOpen: boolean;
  onClose: () => void;
  /** Opens a screen; a record row also names the record it was chosen from. */
  onNavigate: (route: AppRoute, recordId?: string) => void;
  onOpenRates: () => void;
  onNewInvoice: () => void;
  onNewQuote?: () => void;
  /** Opens the valuation certificate dialog without a bill line. */
  onCreateAppraisal?: () => void;
  /** Where the records come from; without one a search finds nothing. */
  searchSource?: PaletteSearchSource;
}

const ACTION_ICONS: Record<QuickAction, LucideIcon> = {
  newInvoice: FilePlus2,
  newQuote: FileSignature,
  orders: Hammer,
  stock: Gem,
  customers: Users,
  sales: Receipt,
  openRates: Coins,
  createAppraisal: Award,
  templates: Palette,
  settings: Settings,
};

const KIND_ICONS: Record<Exclude<PaletteRow["kind"], "action">, LucideIcon> = {
  invoice: Receipt,
  customer: User,
  stock: Gem,
};

const ACTION_ROUTES: Partial<Record<QuickAction, AppRoute>> = {
  orders: "orders",
  stock: "stock",
  customers: "customers",
  sales: "sales",
  templates: "templates",
  settings: "settings",
};

function rowIcon(row: PaletteRow): LucideIcon {
  if (row.target.type === "action") return ACTION_ICONS[row.target.action] ?? BarChart3;
  return KIND_ICONS[row.kind as keyof typeof KIND_ICONS];
}

export function CommandPalette(props: CommandPaletteProps) {
  if (!props.isOpen) return null;
  return <OpenPalette {...props} />;
}

function OpenPalette({
  onClose,
  onNavigate,
  onOpenRates,
  onNewInvoice,
  onNewQuote,
  onCreateAppraisal,
  searchSource,
}: CommandPaletteProps) {
  const [query, setQuery] = useState("");
  const [found, setFound] = useState<PaletteRow[]>([]);
  const [searching, setSearching] = useState(false);
  const [selected, setSelected] = useState(0);
  const fieldRef = useRef<HTMLInputElement>(null);
  const listRef = useRef<HTMLUListElement>(null);
  const searches = useRef(new LatestSearch());
  const listId = useId();

  const text = query.trim();
  const rows = text === "" ? QUICK_ACTIONS : found;

  useEffect(() => {
    const timer = window.setTimeout(() => fieldRef.current?.focus(), 50);
    return () => window.clearTimeout(timer);
  }, []);

  useEffect(() => {
    const tracker = searches.current;
    if (text === "") {
      tracker.cancel();
      return;
    }
    const timer = window.setTimeout(() => {
      const ticket = tracker.begin();
      setSearching(true);
      const run = searchSource ? searchRecords(searchSource, text) : Promise.resolve<PaletteRow[]>([]);
      run
        .then((next) => {
          if (!tracker.isCurrent(ticket)) return;
          setFound(next);
          setSelected(0);
        })
        .catch((error: unknown) => console.error("Search palette failed:", error))
        .finally(() => {
          if (tracker.isCurrent(ticket)) setSearching(false);
        });
    }, PALETTE_SEARCH_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [text, searchSource]);

  useEffect(() => {
    listRef.current
      ?.querySelector<HTMLElement>(`[data-index="${selected}"]`)
      ?.scrollIntoView?.({ block: "nearest" });
  }, [selected]);

  const changeQuery = (next: string) => {
    setQuery(next);
    if (next.trim() === "") {
      setFound([]);
      setSearching(false);
      setSelected(0);
    }
  };

  const run = (row: PaletteRow | undefined) => {
    if (!row) return;
    const target = row.target;
    if (target.type === "record") onNavigate(target.route, target.id);
    else if (target.action === "newInvoice") onNewInvoice();
    else if (target.action === "newQuote") (onNewQuote ?? onNewInvoice)();
    else if (target.action === "openRates") onOpenRates();
    else if (target.action === "createAppraisal") onCreateAppraisal?.();
    else {
      const route = ACTION_ROUTES[target.action];
      if (route) onNavigate(route);
    }
    onClose();
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === "ArrowDown" || event.key === "ArrowUp") {
      event.preventDefault();
      setSelected((index) => moveSelection(index, rows.length, event.key === "ArrowDown" ? 1 : -1));
    } else if (event.key === "Enter") {
      event.preventDefault();
      run(rows[selected]);
    } else if (event.key === "Escape") {
      onClose();
    }
  };

  return (
    <div
      className="no-print fixed inset-0 z-[80] bg-black/40 px-4 pt-24 backdrop-blur-[3px] animate-[fade-in_120ms_ease-out]"
      onClick={(event) => {
        if (event.target === event.currentTarget) onClose();
      }}
    >
      <div
        role="dialog"
        aria-modal="true"
        aria-label="Command search palette"
        className="mx-auto flex w-full max-w-[560px] flex-col overflow-hidden rounded-xl border border-line bg-white shadow-2xl animate-[zoom-in_140ms_ease-out]"
      >
        <div className="flex items-center gap-3 border-b border-line px-4">
          <Search aria-hidden="true" className="size-[18px] shrink-0 text-faint-2" />
          <input
            ref={fieldRef}
            value={query}
            onChange={(event) => changeQuery(event.target.value)}
            onKeyDown={onKeyDown}
            placeholder="Search invoices, clients, stock tags, or actions..."
            aria-label="Search invoices, clients, stock tags, or actions"
            role="combobox"
            aria-expanded="true"
            aria-controls={listId}
            aria-activedescendant={rows[selected] ? `${listId}-${selected}` : undefined}
            autoComplete="off"
            spellCheck={false}
            className="h-[52px] min-w-0 flex-1 bg-transparent text-[14px] text-ink outline-none placeholder:text-faint-2"
          />
          <kbd className="shrink-0 rounded border border-line bg-surface px-1.5 py-px font-mono text-[10px] text-muted-2">
            ESC
          </kbd>
        </div>

        <div className="max-h-80 overflow-y-auto p-2">
          {searching && (
            <p className="flex items-center gap-2 px-3 py-2 text-[12px] text-faint">
              <Loader2 aria-hidden="true" className="size-3.5 animate-spin" /> Searching catalog and
              records...
            </p>
          )}
          {!searching && rows.length === 0 && (
            <p className="px-3 py-6 text-center text-[12.5px] text-muted-2">No matches found for "{text}".</p>
          )}
          <ul ref={listRef} id={listId} role="listbox" aria-label="Results">
            {rows.map((row, index) => {
              const Icon = rowIcon(row);
              const isSelected = index === selected;
              return (
                <li
                  key={row.key}
                  id={`${listId}-${index}`}
                  data-index={index}
                  role="option"
                  aria-selected={isSelected}
                  onMouseEnter={() => setSelected(index)}
                  onClick={() => run(row)}
                  className={cn(
                    "flex cursor-pointer items-center gap-3 rounded-lg px-3 py-2",
                    isSelected ? "bg-gold-wash" : "hover:bg-surface",
                  )}
                >
                  <span
                    className={cn(
                      "flex size-8 shrink-0 items-center justify-center rounded-lg border",
                      isSelected
                        ? "border-gold bg-white text-gold-deep"
                        : "border-line bg-surface text-muted-2",
                    )}
                  >
                    <Icon aria-hidden="true" className="size-4" />
                  </span>
                  <span className="min-w-0 flex-1">
                    <span className="flex items-center gap-2">
                      <span className="truncate text-[13px] font-semibold text-ink">{row.title}</span>
                      {row.badge && (
                        <span className="shrink-0 rounded border border-line bg-surface px-1.5 py-px font-mono text-[10px] text-muted">
                          {row.badge}
                        </span>
                      )}
                    </span>
                    {row.subtitle && (
                      <span className="block truncate text-[11.5px] text-faint">{row.subtitle}</span>
                    )}
                  </span>
                  {isSelected && (
                    <ArrowRight
                      aria-hidden="true"
                      className="size-4 shrink-0 text-gold-deep rtl:-scale-x-100"
                    />
                  )}
                </li>
              );
            })}
          </ul>
        </div>

        <footer className="flex items-center gap-4 border-t border-line bg-surface px-4 py-2 text-[11px] text-faint">
          <span className="flex items-center gap-1.5">
            <KeyCap>↑</KeyCap>
            <KeyCap>↓</KeyCap> Navigate
          </span>
          <span className="flex items-center gap-1.5">
            <KeyCap>↵</KeyCap> Select
          </span>
          <span className="flex items-center gap-1.5">
            <KeyCap>Esc</KeyCap> Close
          </span>
        </footer>
      </div>
    </div>
  );
}

function KeyCap({ children }: { children: string }) {
  return (
    <kbd className="min-w-5 rounded border border-line-strong bg-white px-1 text-center font-mono text-[10px] text-ink-mid">
      {children}
    </kbd>
  );
}
