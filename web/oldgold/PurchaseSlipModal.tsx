import { useEffect, useState } from "react";
import { businessDate } from "../engine/dates";
import { randomBase36 } from "../model/record-ids";
import { formatMoney, fromMinor } from "../engine/money";
import type { MetalRates } from "../model/metal-rates";
import type { BoutiqueProfile } from "../model/boutique-profile";
import { Modal } from "../shell/feedback/Modal";
import { useToast } from "../shell/feedback/ToastProvider";
import { Button } from "../shell/ui/Button";
import { Checkbox } from "../shell/ui/Checkbox";
import { issuePurchaseSlip, readScrapSettings, type ScrapSettings } from "./issue-purchase-slip";
import { PrintSheet, printCurrentPage, sheetPaper } from "./print-sheet";
import {
  type PurchaseSlipItem,
  SLIP_FAILURE,
  SLIP_REFUSALS,
  type SellerDetails,
  newSlipItem,
  priceSlipItem,
  rateForPurity,
  sellerContactOf,
  sellerDeclaration,
  slipTotals,
} from "./purchase-slip-rules";
import { type IssuedSlipView, PurchaseSlipPrintout } from "./PurchaseSlipPrintout";
import { SlipItemsSection } from "./SlipItemsSection";
import { SlipSellerSection } from "./SlipSellerSection";
import { useSingleFlight } from "./use-single-flight";
import { shopCurrency } from "../model/boutique-profile";

export interface PurchaseSlipModalProps {
  isOpen: boolean;
  onClose: () => void;
  rates: MetalRates;
  profile: BoutiqueProfile;
  onIssued?: () => void;
}

const EMPTY_SELLER: SellerDetails = {
  name: "",
  phone: "",
  address: "",
  idType: "Aadhaar / National ID",
  idNumber: "",
};
const DEFAULT_SETTINGS: ScrapSettings = { requireId: true, holdDays: 0 };

/**
 * The counter purchase of old gold. Stays mounted while the register shows, so a reopened slip
 * keeps the seller and rows it was closed with.
 */
export function PurchaseSlipModal({ isOpen, onClose, rates, profile, onIssued }: PurchaseSlipModalProps) {
  const toast = useToast();
  const currency = shopCurrency(profile);
  const shopName = profile.name || "the shop";
  const [seller, setSeller] = useState<SellerDetails>(EMPTY_SELLER);
  const [items, setItems] = useState<PurchaseSlipItem[]>(() => [newSlipItem(rates)]);
  const [declared, setDeclared] = useState(false);
  const [settings, setSettings] = useState<ScrapSettings>(DEFAULT_SETTINGS);
  const [issued, setIssued] = useState<IssuedSlipView | null>(null);
  const { busy, run } = useSingleFlight();

  // Each opening starts a new slip: no result, the declaration unticked, the settings read again.
  const [wasOpen, setWasOpen] = useState(isOpen);
  if (isOpen !== wasOpen) {
    setWasOpen(isOpen);
    if (isOpen) {
      setIssued(null);
      setDeclared(false);
    }
  }
  useEffect(() => {
    if (!isOpen) return;
    let current = true;
    readScrapSettings().then(
      (read) => current && setSettings(read),
      (error: unknown) => console.error("Could not load scrap settings:", error),
    );
    return () => {
      current = false;
    };
  }, [isOpen]);

  const priced = items.map((item) => priceSlipItem(item, currency));
  const totals = slipTotals(priced);

  const changeItem = (id: string, patch: Partial<PurchaseSlipItem>) =>
    setItems((rows) => rows.map((row) => (row.id === id ? { ...row, ...patch } : row)));
  const changePurity = (id: string, purity: string) =>
    changeItem(id, { purity, ratePerGram: rateForPurity(rates, purity) });
  const addItem = () =>
    setItems((rows) => [...rows, newSlipItem(rates, { added: true, suffix: randomBase36(4) })]);
  const removeItem = (id: string) => {
    if (items.length <= 1) {
      toast(SLIP_REFUSALS.lastRow);
      return;
    }
    setItems((rows) => rows.filter((row) => row.id !== id));
  };

  const issue = () =>
    run(async () => {
      try {
        const slip = { seller, items, declared };
        const result = await issuePurchaseSlip(slip, { currency, ...settings });
        setIssued({
          number: result.number,
          date: businessDate(),
          shopName,
          seller: { ...sellerContactOf(seller), idType: seller.idType },
          items: priced,
          payoutMinor: result.payoutMinor,
          currency,
          declaration: sellerDeclaration(shopName),
        });
        toast(`Purchase slip ${result.number} issued.`);
        onIssued?.();
      } catch (error) {
        toast(error instanceof Error ? error.message : SLIP_FAILURE);
      }
    });

  if (issued) {
    return (
      <Modal
        isOpen={isOpen}
        onClose={onClose}
        size="lg"
        title={`Purchase Slip Issued — ${issued.number}`}
        footer={
          <>
            <Button variant="secondary" onClick={() => void printCurrentPage()}>
              Print Purchase Slip
            </Button>
            <Button onClick={onClose}>Done</Button>
          </>
        }
      >
        <div className="flex flex-col items-center gap-2 py-4 text-center">
          <p className="font-serif text-xl font-bold">Slip #{issued.number} Created</p>
          <p className="text-muted">
            Scrap acquisition recorded in Scrap Register. Payout:{" "}
            {formatMoney(fromMinor(issued.payoutMinor), currency)}.
          </p>
        </div>
        <PrintSheet paper={sheetPaper(profile.paperSize)}>
          <PurchaseSlipPrintout slip={issued} />
        </PrintSheet>
      </Modal>
    );
  }

  return (
    <Modal
      isOpen={isOpen}
      onClose={onClose}
      size="lg"
      className="max-w-[960px]!"
      title="Buy Old Gold / Scrap Purchase Slip"
      footer={
        <>
          <Button variant="secondary" onClick={onClose}>
            Cancel
          </Button>
          <Button variant="accent" disabled={!declared || busy} loading={busy} onClick={() => void issue()}>
            Issue Purchase Slip &amp; Pay Seller
          </Button>
        </>
      }
    >
      <div className="flex flex-col gap-4">
        <SlipSellerSection seller={seller} requireId={settings.requireId} onChange={setSeller} />
        <SlipItemsSection
          items={priced}
          currency={currency}
          onChange={changeItem}
          onPurityChange={changePurity}
          onAdd={addItem}
          onRemove={removeItem}
        />
        <div className="flex flex-wrap justify-between gap-3 rounded-xl bg-canvas px-4 py-3 font-semibold">
          <p>
            Total Scrap Net Weight: <output className="font-mono">{totals.netGrams.toFixed(3)} g</output>
          </p>
          <p>
            Total Cash / Payout: <output className="font-mono">{formatMoney(totals.payout, currency)}</output>
          </p>
        </div>
        <Checkbox
          checked={declared}
          onChange={(event) => setDeclared(event.target.checked)}
          label={sellerDeclaration(shopName)}
          className="items-start"
        />
      </div>
    </Modal>
  );
}
