import { Monitor } from "lucide-react";

/** The band above the header while the page runs in a plain browser. */
export function PreviewBanner() {
  return (
    <div
      role="note"
      className="no-print flex h-8 shrink-0 items-center justify-center gap-2 border-b border-[#EAD9B0] bg-[#FBF4E2] px-4 text-[12px] font-medium text-[#7A5B1E]"
    >
      <Monitor aria-hidden="true" className="size-3.5" />
      Running in browser preview mode - data saved to browser storage
    </div>
  );
}
