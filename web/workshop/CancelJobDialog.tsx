import { useState } from "react";
import { Modal } from "../shell/feedback/Modal";
import { useDialogSubmit } from "../shell/feedback/use-dialog-submit";
import { Button } from "../shell/ui/Button";
import { errorBoxClasses, inputClasses, labelClasses } from "../shell/ui/form-look";
import { AmountField, money } from "./JobParts";
import { computeCancellationRefund, percentRefusal } from "./job-money";

export interface CancelJobTexts {
  title: string;
  intro: string;
  totalLabel: string;
  paidLabel: string;
  feeLabel: string;
  deductedLabel: string;
  keepLabel: string;
  confirmLabel: string;
  failure: string;
}

export const ORDER_CANCEL_TEXTS: CancelJobTexts = {
  title: "Cancel Custom Order & Process Refund",
  intro:
    "Cancelling this bespoke commission calculates refund entitlement based on the cancellation fee policy.",
  totalLabel: "Total Quoted Price:",
  paidLabel: "Total Deposits Paid:",
  feeLabel: "Cancellation Fee %:",
  deductedLabel: "Deducted Cancellation Fee:",
  keepLabel: "Keep Order",
  confirmLabel: "Confirm Cancellation & Refund",
  failure: "Failed to cancel order.",
};

export const LAYAWAY_CANCEL_TEXTS: CancelJobTexts = {
  title: "Cancel Layaway & Refund Customer",
  intro:
    "Cancelling this agreement releases held stock back to available inventory. Customer refund is calculated after deducting the agreed cancellation & restocking fee.",
  totalLabel: "Agreed Total Price:",
  paidLabel: "Total Paid to Date:",
  feeLabel: "Restocking Fee %:",
  deductedLabel: "Deducted Restocking Fee:",
  keepLabel: "Keep Layaway",
  confirmLabel: "Confirm Cancellation & Release Stock",
  failure: "Failed to cancel layaway.",
};

export interface CancelJobDialogProps {
  texts: CancelJobTexts;
  totalMinor: number;
  paidMinor: number;
  currency: string;
  initialFeePercent: number;
  onClose: () => void;
  onConfirm: (feePercent: number, reason: string) => Promise<void>;
}

/** The fee and refund of a cancellation, recomputed as the fee changes, with the reason. */
export function CancelJobDialog({
  texts,
  totalMinor,
  paidMinor,
  currency,
  initialFeePercent,
  onClose,
  onConfirm,
}: CancelJobDialogProps) {
  const [fee, setFee] = useState<number | null>(initialFeePercent);
  const [reason, setReason] = useState("");
  const { busy, error, setError, submit } = useDialogSubmit();
  const percent = fee ?? 0;
  const refund = computeCancellationRefund(paidMinor, totalMinor, percent);
  const confirm = async () => {
    const refusal = percentRefusal(percent);
    if (refusal) {
      setError(refusal);
      return;
    }
    await submit(() => onConfirm(percent, reason), texts.failure);
  };
  const row = (label: string, value: string) => (
    <p className="flex justify-between text-[13px]">
      <span>{label}</span>
      <strong>{value}</strong>
    </p>
  );
  return (
    <Modal
      isOpen
      onClose={onClose}
      title={texts.title}
      footer={
        <>
          <Button variant="secondary" onClick={onClose} disabled={busy}>
            {texts.keepLabel}
          </Button>
          <Button variant="destructive" onClick={() => void confirm()} disabled={busy}>
            {busy ? "Processing..." : texts.confirmLabel}
          </Button>
        </>
      }
    >
      <div className="space-y-3">
        <p className="text-[12.5px] text-muted">{texts.intro}</p>
        {row(texts.totalLabel, money(totalMinor, currency))}
        {row(texts.paidLabel, money(paidMinor, currency))}
        <AmountField label={texts.feeLabel} value={fee} onChange={setFee} />
        {row(texts.deductedLabel, money(refund.feeMinor, currency))}
        {row("Refund to Customer:", money(refund.refundMinor, currency))}
        <label className={labelClasses}>
          Cancellation Reason *
          <textarea
            className={inputClasses}
            rows={2}
            value={reason}
            onChange={(e) => setReason(e.target.value)}
          />
        </label>
        {error && (
          <p role="alert" className={errorBoxClasses}>
            {error}
          </p>
        )}
      </div>
    </Modal>
  );
}
