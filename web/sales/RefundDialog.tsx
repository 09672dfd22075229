import { useState } from "react";
import type { StaffUser } from "../model/staff-user";
import { today } from "../engine/dates";
import type { DbDriver } from "../data/driver";
import { formatMinor } from "../engine/money";
import { Modal } from "../shell/feedback/Modal";
import { useDialogSubmit } from "../shell/feedback/use-dialog-submit";
import { Button } from "../shell/ui/Button";
import { errorBoxClasses, inputClasses, labelClasses } from "../shell/ui/form-look";
import { majorText, SummaryFigure } from "./money-dialog-parts";
import { refundDocumentPayment } from "./payment-operations";
import { REFUND_METHODS, refundNote, refundRefusal, rowMinor } from "./payment-rules";

export interface RefundDialogProps {
  isOpen: boolean;
  onClose: () => void;
  documentId: string;
  documentNumber?: string | null;
  totalMinor: number;
  /** What the row says was paid; the repository checks it again when the refund is written. */
  paidMinor: number;
  currency: string;
  onRefundRecorded: () => void;
  driver?: DbDriver;
  actor?: StaffUser;
}

/** Gives money back on a document, never more than was paid on it. */
export function RefundDialog(props: RefundDialogProps) {
  return props.isOpen ? <OpenRefund {...props} /> : null;
}

function OpenRefund({
  onClose,
  documentId,
  documentNumber,
  paidMinor,
  currency,
  onRefundRecorded,
  driver,
  actor,
}: RefundDialogProps) {
  const [date, setDate] = useState(today);
  const [method, setMethod] = useState("CARD");
  const [amount, setAmount] = useState(() => majorText(paidMinor));
  const [reason, setReason] = useState("");
  const { busy: working, error, setError, submit } = useDialogSubmit();
  const refundMinor = rowMinor({ amount });
  const refusal = refundRefusal({ refundMinor, paidMinor, currency });

  const confirm = async () => {
    if (refusal) return setError(refusal);
    await submit(async () => {
      await refundDocumentPayment(
        { document_id: documentId, date, amount_minor: refundMinor, method, notes: refundNote(reason) },
        { driver, actor },
      );
      onRefundRecorded();
      onClose();
    });
  };

  const shownError =
    error ??
    (refundMinor > paidMinor
      ? `Refund amount cannot exceed the paid balance of ${formatMinor(paidMinor, currency)}.`
      : null);

  return (
    <Modal
      isOpen
      onClose={onClose}
      title={`Issue Refund — ${documentNumber || "Invoice"}`}
      footer={
        <>
          <Button variant="secondary" onClick={onClose} disabled={working}>
            Cancel
          </Button>
          <Button variant="destructive" onClick={() => void confirm()} disabled={working || refusal !== null}>
            {working ? "Processing..." : "Confirm Refund"}
          </Button>
        </>
      }
    >
      <div className="space-y-4">
        <div className="grid grid-cols-2 gap-3">
          <label className={labelClasses}>
            Refund Date
            <input
              type="date"
              className={inputClasses}
              value={date}
              onChange={(event) => setDate(event.target.value)}
            />
          </label>
          <label className={labelClasses}>
            Refund Method
            <select
              className={inputClasses}
              value={method}
              onChange={(event) => setMethod(event.target.value)}
            >
              {REFUND_METHODS.map((option) => (
                <option key={option.value} value={option.value}>
                  {option.label}
                </option>
              ))}
            </select>
          </label>
        </div>
        <label className={labelClasses}>
          Refund Amount
          <input
            type="number"
            min={0}
            step={0.01}
            className={inputClasses}
            value={amount}
            onChange={(event) => setAmount(event.target.value)}
          />
        </label>
        <button
          type="button"
          className="text-[12px] font-semibold text-gold-bronze underline"
          onClick={() => setAmount(majorText(paidMinor))}
        >
          Full Paid Balance ({formatMinor(paidMinor, currency)})
        </button>
        <label className={labelClasses}>
          Reason / Note
          <input
            className={inputClasses}
            placeholder="e.g. Return of unworn jewelry / pricing correction"
            value={reason}
            onChange={(event) => setReason(event.target.value)}
          />
        </label>
        <dl className="grid grid-cols-3 gap-2">
          <SummaryFigure label="Paid So Far" value={formatMinor(paidMinor, currency)} />
          <SummaryFigure label="This Refund" value={`-${formatMinor(refundMinor, currency)}`} />
          <SummaryFigure
            label="Remaining Paid"
            value={formatMinor(Math.max(0, paidMinor - refundMinor), currency)}
          />
        </dl>
        {shownError && (
          <p role="alert" className={errorBoxClasses}>
            {shownError}
          </p>
        )}
      </div>
    </Modal>
  );
}
