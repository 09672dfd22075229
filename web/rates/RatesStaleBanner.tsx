import { AlertTriangle, X } from "lucide-react";
import { useState } from "react";
import { today as businessToday } from "../engine/dates";
import type { MetalRates } from "../model/metal-rates";
import { BANNER_DISMISSED_KEY, isStaleBannerShown, ratesDay, staleBannerText } from "./rate-prompts";

export interface RatesStaleBannerProps {
  rates: MetalRates;
  onOpenRateEditor: () => void;
}

function readDismissedOn(): string | null {
  try {
    return window.localStorage.getItem(BANNER_DISMISSED_KEY);
  } catch {
    return null;
  }
}

function writeDismissedOn(day: string): void {
  try {
    window.localStorage.setItem(BANNER_DISMISSED_KEY, day);
  } catch {
    // The banner stays hidden while the studio is open; it may come back next time.
  }
}

/** The invoice studio's reminder, shown until the rates are set on the shop's current day. */
export function RatesStaleBanner({ rates, onOpenRateEditor }: RatesStaleBannerProps) {
  const [hiddenOn, setHiddenOn] = useState<string | null>(null);
  const today = businessToday();
  const day = ratesDay(rates);
  if (hiddenOn === today || !isStaleBannerShown(day, today, readDismissedOn())) return null;

  const dismiss = () => {
    writeDismissedOn(today);
    setHiddenOn(today);
  };

  return (
    <div
      role="status"
      className="no-print flex items-center gap-3 border-b border-warning-line bg-amber-wash px-4 py-2 text-[12.5px] text-amber-text"
    >
      <AlertTriangle aria-hidden="true" className="size-4 shrink-0 text-amber" />
      <span className="min-w-0 flex-1">{staleBannerText(day)}</span>
      <button
        type="button"
        onClick={onOpenRateEditor}
        className="rounded-md bg-amber px-3 py-1 text-[11.5px] font-semibold text-white hover:bg-amber-dark focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-gold"
      >
        Update
      </button>
      <button
        type="button"
        title="Dismiss for today"
        aria-label="Dismiss for today"
        onClick={dismiss}
        className="rounded-md p-1 text-gold-antique hover:bg-gold-cream focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-gold"
      >
        <X aria-hidden="true" className="size-4" />
      </button>
    </div>
  );
}
