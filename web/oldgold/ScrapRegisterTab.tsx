import { useState } from "react";
import type { MetalRates } from "../model/metal-rates";
import type { BoutiqueProfile } from "../model/boutique-profile";
import { PurchaseSlipModal } from "./PurchaseSlipModal";
import { ScrapRegisterScreen } from "./ScrapRegisterScreen";
import { shopCurrency } from "../model/boutique-profile";

/** The stock screen's "Scrap Register" tab: the register and the purchase slip it opens. */
export function ScrapRegisterTab({ profile, rates }: { profile: BoutiqueProfile; rates: MetalRates }) {
  const [slipOpen, setSlipOpen] = useState(false);
  const [reloadKey, setReloadKey] = useState(0);
  return (
    <>
      <ScrapRegisterScreen
        currency={shopCurrency(profile)}
        onOpenPurchaseSlip={() => setSlipOpen(true)}
        reloadKey={reloadKey}
      />
      <PurchaseSlipModal
        isOpen={slipOpen}
        onClose={() => setSlipOpen(false)}
        rates={rates}
        profile={profile}
        onIssued={() => setReloadKey((key) => key + 1)}
      />
    </>
  );
}
