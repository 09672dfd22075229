import { useState } from "react";
import type { MetalRates } from "../model/metal-rates";
import type { BoutiqueProfile } from "../model/boutique-profile";
import { ScrapRegisterTab } from "../oldgold/ScrapRegisterTab";
import { cn } from "../shell/ui/class-names";
import { StockPiecesTab } from "./StockPiecesTab";

export type StockScreenTab = "stock" | "scrap";

export interface StockPiecesScreenProps {
  rates: MetalRates;
  profile: BoutiqueProfile;
}

const TABS: readonly { value: StockScreenTab; label: string }[] = [
  { value: "stock", label: "Stock Pieces" },
  { value: "scrap", label: "Scrap Register" },
];

/** The stock route: the shop's pieces, and beside them the register of old gold bought. */
export default function StockPiecesScreen({ rates, profile }: StockPiecesScreenProps) {
  const [tab, setTab] = useState<StockScreenTab>("stock");
  return (
    <div className="flex h-full flex-col">
      <div role="tablist" aria-label="Stock" className="no-print flex gap-1 border-b border-line px-6 pt-4">
        {TABS.map(({ value, label }) => (
          <button
            key={value}
            type="button"
            role="tab"
            aria-selected={tab === value}
            onClick={() => setTab(value)}
            className={cn(
              "-mb-px rounded-t-lg border px-4 py-2 text-[12.5px] font-semibold",
              tab === value
                ? "border-line border-b-white bg-white text-ink"
                : "border-transparent text-muted-2 hover:text-ink",
            )}
          >
            {label}
          </button>
        ))}
      </div>
      {/* The stock tab stays mounted, so its filters, page and dialog settings outlive a visit to the register. */}
      <div role="tabpanel" aria-label="Stock Pieces" hidden={tab !== "stock"} className="min-h-0 flex-1">
        <StockPiecesTab active={tab === "stock"} rates={rates} profile={profile} />
      </div>
      {tab === "scrap" && (
        <div role="tabpanel" aria-label="Scrap Register" className="min-h-0 flex-1 p-6">
          <ScrapRegisterTab profile={profile} rates={rates} />
        </div>
      )}
    </div>
  );
}
