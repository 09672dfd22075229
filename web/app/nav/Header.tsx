import { Plus, Search } from "lucide-react";
import { Button } from "../../shell/ui/Button";

export interface HeaderProps {
  pageTitle: string;
  onOpenSearch: () => void;
  onNewInvoice: () => void;
}

export function Header({ pageTitle, onOpenSearch, onNewInvoice }: HeaderProps) {
  return (
    <header className="no-print flex h-[52px] shrink-0 items-center gap-4 border-b border-line bg-white px-6">
      <h1 className="min-w-0 truncate font-serif text-xl font-bold text-ink">{pageTitle}</h1>
      <div className="ms-auto flex items-center gap-3">
        <button
          type="button"
          onClick={onOpenSearch}
          className="flex h-9 w-[380px] max-w-[38vw] items-center gap-2.5 rounded-lg border border-line bg-surface px-3 text-[12.5px] text-faint transition-colors hover:border-line-strong hover:bg-white focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-gold"
        >
          <Search aria-hidden="true" className="size-4 shrink-0" />
          <span className="min-w-0 flex-1 truncate text-start">Search invoices, customers, stock...</span>
          <kbd className="shrink-0 rounded border border-line bg-white px-1.5 py-px font-mono text-[10.5px] text-muted-2">
            Ctrl+K
          </kbd>
        </button>
        <Button size="sm" icon={<Plus aria-hidden="true" className="size-3.5" />} onClick={onNewInvoice}>
          New Invoice
        </Button>
      </div>
    </header>
  );
}
