// The stock route's two tabs until the stock pieces screen exists: "Stock Pieces" is empty.

import { useState } from "react";
import type { MetalRates } from "../model/metal-rates";
import type { BoutiqueProfile } from "../model/boutique-profile";
import { cn } from "../shell/ui/class-names";
import { ScrapRegisterTab } from "./ScrapRegisterTab";

type StockTab = "pieces" | "scrap";
const TABS: readonly { id: StockTab; label: string }[] = [
  { id: "pieces", label: "Stock Pieces" },
  { id: "scrap", label: "Scrap Register" },
];

export default function StockTabsScreen({ profile, rates }: { profile: BoutiqueProfile; rates: MetalRates }) {
  const [tab, setTab] = useState<StockTab>("pieces");
  return (
    <div className="flex flex-col gap-5 p-6">
      <div role="tablist" aria-label="Stock" className="flex gap-1 border-b border-[#E8E4DA]">
        {TABS.map((entry) => (
          <button
            key={entry.id}
            type="button"
            role="tab"
            aria-selected={tab === entry.id}
            onClick={() => setTab(entry.id)}
            className={cn(
              "-mb-px border-b-2 px-4 py-2 text-[13px] font-semibold",
              tab === entry.id ? "border-[#C4A66A] text-[#252923]" : "border-transparent text-[#77786F]",
            )}
          >
            {entry.label}
          </button>
        ))}
      </div>
      <div role="tabpanel" aria-label={TABS.find((entry) => entry.id === tab)?.label}>
        {tab === "scrap" && <ScrapRegisterTab profile={profile} rates={rates} />}
      </div>
    </div>
  );
}
