import { useState } from "react";
import type { DbDriver } from "../data/driver";
import type { MetalRates } from "../model/metal-rates";
import { Modal } from "../shell/feedback/Modal";
import { useDialogSubmit } from "../shell/feedback/use-dialog-submit";
import { Button } from "../shell/ui/Button";
import type { SalesDocument } from "../model/sales-document";
import { convertAndSaveQuote } from "./quotations";

export interface ConvertQuoteDialogProps {
  isOpen: boolean;
  onClose: () => void;
  quote: SalesDocument;
  currentRates?: MetalRates | null;
  /** Called with the saved invoice draft, which the application opens in the studio. */
  onConverted: (draft: SalesDocument) => void;
  driver?: DbDriver;
}

type RateChoice = "locked" | "today";

const CHOICES: ReadonlyArray<{ value: RateChoice; label: string; text: string }> = [
  {
    value: "locked",
    label: "Lock Quoted Metal Prices (Recommended)",
    text: "Honours the exact per-gram metal rates locked when this quotation was issued.",
  },
  {
    value: "today",
    label: "Recalculate with Today's Spot Rates",
    text: "Re-evaluates metal value based on today's live benchmark spot rates.",
  },
];

export function ConvertQuoteDialog(props: ConvertQuoteDialogProps) {
  return props.isOpen ? <OpenConvertQuoteDialog {...props} /> : null;
}

function OpenConvertQuoteDialog({
  onClose,
  quote,
  currentRates,
  onConverted,
  driver,
}: ConvertQuoteDialogProps) {
  const [choice, setChoice] = useState<RateChoice>(quote.lockMetalPrices ? "locked" : "today");
  const { busy: working, error, submit } = useDialogSubmit();

  const convert = () =>
    submit(async () => {
      const draft = await convertAndSaveQuote(
        quote,
        { useTodayRates: choice === "today", currentRates },
        driver,
      );
      onClose();
      onConverted(draft);
    });

  return (
    <Modal
      isOpen
      onClose={onClose}
      title="Convert Quotation to Invoice"
      description={`Converting quote ${quote.number || quote.id} creates a new draft sales invoice pre-filled with all quoted items and customer details.`}
      footer={
        <>
          <Button variant="secondary" onClick={onClose} disabled={working}>
            Cancel
          </Button>
          <Button onClick={() => void convert()} disabled={working}>
            {working ? "Converting..." : "Convert to Draft Invoice"}
          </Button>
        </>
      }
    >
      <fieldset className="space-y-2">
        {CHOICES.map((option) => (
          <label
            key={option.value}
            className="flex cursor-pointer gap-3 rounded-lg border border-line-strong p-3 has-[:checked]:border-gold"
          >
            <input
              type="radio"
              name="rate-choice"
              value={option.value}
              checked={choice === option.value}
              onChange={() => setChoice(option.value)}
            />
            <span>
              <span className="block text-[13px] font-semibold text-ink">{option.label}</span>
              <span className="block text-[11.5px] text-slate-2">{option.text}</span>
            </span>
          </label>
        ))}
      </fieldset>
      {error && (
        <p role="alert" className="mt-3 rounded-lg bg-danger-wash p-2 text-[12.5px] text-danger">
          {error}
        </p>
      )}
    </Modal>
  );
}
