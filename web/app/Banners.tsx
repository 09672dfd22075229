import { FlaskConical, Monitor } from "lucide-react";

/** The band above the header while the page runs in a plain browser. */
export function PreviewBanner() {
  return (
    <div
      role="note"
      className="no-print flex h-8 shrink-0 items-center justify-center gap-2 border-b border-warning-line bg-amber-wash px-4 text-[12px] font-medium text-amber-text"
    >
      <Monitor aria-hidden="true" className="size-3.5" />
      Running in browser preview mode - data saved to browser storage
    </div>
  );
}

/** The band above the header while the sample data is loaded, with the way to remove it. */
export function DemoBanner({ onRemove }: { onRemove: () => void }) {
  return (
    <div
      role="note"
      className="no-print flex h-8 shrink-0 items-center justify-center gap-2 border-b border-line-strong bg-surface-4 px-4 text-[12px] font-medium text-ink-soft"
    >
      <FlaskConical aria-hidden="true" className="size-3.5" />
      Demo mode active — sample data is visible.
      <button
        type="button"
        onClick={onRemove}
        className="rounded px-1 font-semibold text-gold-dark underline-offset-2 hover:underline focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-gold"
      >
        [Remove demo data]
      </button>
    </div>
  );
}
