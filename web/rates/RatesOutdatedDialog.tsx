import { AlertTriangle, CloudDownload } from "lucide-react";
import { useState } from "react";
import { Modal } from "../shell/feedback/Modal";
import { useToast } from "../shell/feedback/ToastProvider";
import { Button } from "../shell/ui/Button";
import { fetchLiveRates } from "./live-rates";
import { rateOf, type MetalRates } from "../model/metal-rates";
import { promptRateText, savedRatesDateText } from "./rate-prompts";
import type { LiveRatesFetcher } from "./shop-rates";

export interface RatesOutdatedDialogProps {
  isOpen: boolean;
  onClose: () => void;
  cachedRates: MetalRates;
  /** Currency code of a live fetch. */
  currency: string;
  currencySymbol: string;
  onRatesUpdated: (rates: MetalRates) => void;
  onOpenManualEditor: () => void;
  fetchRates?: LiveRatesFetcher;
}

const fetchFromServices: LiveRatesFetcher = (code, symbol) => fetchLiveRates(code, symbol);

/** Asked at start when the saved rates are stale and could not be refreshed on their own. */
export function RatesOutdatedDialog(props: RatesOutdatedDialogProps) {
  if (!props.isOpen) return null;
  return <OpenRatesOutdatedDialog {...props} />;
}

function OpenRatesOutdatedDialog({
  onClose,
  cachedRates,
  currency,
  currencySymbol,
  onRatesUpdated,
  onOpenManualEditor,
  fetchRates = fetchFromServices,
}: RatesOutdatedDialogProps) {
  const toast = useToast();
  const [fetching, setFetching] = useState(false);
  const [failed, setFailed] = useState(false);

  const fetchLatest = async () => {
    setFailed(false);
    setFetching(true);
    try {
      const result = await fetchRates(currency, currencySymbol);
      if (result.success) {
        toast("Market rates successfully refreshed from live exchange.");
        onRatesUpdated(result.rates);
        onClose();
      } else {
        setFailed(true);
      }
    } finally {
      setFetching(false);
    }
  };

  return (
    <Modal
      isOpen
      onClose={onClose}
      title="Market Rates May Be Outdated"
      footer={
        <>
          <Button
            variant="secondary"
            onClick={() => {
              onClose();
              onOpenManualEditor();
            }}
          >
            Enter Rates Manually
          </Button>
          <Button variant="ghost" onClick={onClose}>
            Continue with Saved
          </Button>
        </>
      }
    >
      <p className="text-muted">Saved metal board rates were last updated on:</p>
      <p className="mt-1 font-semibold">{savedRatesDateText(cachedRates)}</p>
      <p className="mt-3 text-muted">
        Connect to the internet to retrieve current precious metal spot prices, or continue using the cached
        rates.
      </p>

      <dl className="mt-4 grid grid-cols-2 gap-3">
        <RateFigure label="24K Pure Gold" text={promptRateText(currencySymbol, rateOf(cachedRates, "24K"))} />
        <RateFigure
          label="22K Standard Gold (916)"
          text={promptRateText(currencySymbol, rateOf(cachedRates, "22K"))}
        />
      </dl>

      {failed && (
        <div
          role="alert"
          className="mt-4 flex gap-2.5 rounded-lg border border-danger-line bg-danger-wash p-3"
        >
          <AlertTriangle aria-hidden="true" className="mt-0.5 size-4 shrink-0 text-danger" />
          <div>
            <p className="font-semibold text-danger">Connection Failed</p>
            <p className="mt-0.5 text-[12px] text-danger-dark">
              Unable to reach live market rates provider. Please verify your internet connection or enter
              daily rates manually.
            </p>
          </div>
        </div>
      )}

      <Button
        className="mt-4 w-full"
        variant="accent"
        loading={fetching}
        icon={<CloudDownload aria-hidden="true" className="size-4" />}
        onClick={() => void fetchLatest()}
      >
        Fetch Latest Rates Online
      </Button>
    </Modal>
  );
}

function RateFigure({ label, text }: { label: string; text: string }) {
  return (
    <div className="rounded-lg border border-line-warm bg-surface-2 px-3 py-2">
      <dt className="text-[10.5px] font-semibold tracking-wide text-faint uppercase">{label}</dt>
      <dd dir="ltr" className="mt-0.5 text-start font-mono text-[15px] font-semibold">
        {text}
      </dd>
    </div>
  );
}
