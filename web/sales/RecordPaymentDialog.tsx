import { AlertTriangle, Plus, Trash2 } from "lucide-react";
import { useEffect, useState } from "react";
import type { StaffUser } from "../model/staff-user";
import { today } from "../engine/dates";
import type { DbDriver } from "../data/driver";
import { PaymentRepository } from "../data/payment-repository";
import { formatMinor } from "../engine/money";
import type { BoutiqueProfile } from "../model/boutique-profile";
import { Modal } from "../shell/feedback/Modal";
import { useDialogSubmit } from "../shell/feedback/use-dialog-submit";
import { Button } from "../shell/ui/Button";
import { Checkbox } from "../shell/ui/Checkbox";
import { cn } from "../shell/ui/class-names";
import { recordDocumentPayment } from "./payment-operations";
import {
  MAX_TENDERS,
  PAYMENT_METHODS,
  type TenderRow,
  cashAlertThreshold,
  paymentFigures,
  paymentRefusal,
  quickFillMinor,
  tendersOf,
} from "./payment-rules";
import { errorBoxClasses, inputClasses as fieldClasses, labelClasses } from "../shell/ui/form-look";
import { majorText, SummaryFigure } from "./money-dialog-parts";

export interface RecordPaymentDialogProps {
  isOpen: boolean;
  onClose: () => void;
  documentId: string;
  documentNumber?: string | null;
  totalMinor: number;
  paidMinor: number;
  balanceDueMinor: number;
  currency: string;
  profile: BoutiqueProfile;
  onPaymentRecorded: () => void;
  driver?: DbDriver;
  actor?: StaffUser;
}

/** Takes one payment on a document, split over up to four tenders. */
export function RecordPaymentDialog(props: RecordPaymentDialogProps) {
  // Mounted afresh each time it opens, so every opening starts from the balance due.
  return props.isOpen ? <OpenRecordPayment {...props} /> : null;
}

let rowCounter = 0;
const newRow = (method: string, amount: string): TenderRow => ({
  id: `tender_${++rowCounter}`,
  method,
  amount,
  reference: "",
  notes: "",
});

function OpenRecordPayment({
  onClose,
  documentId,
  documentNumber,
  totalMinor,
  paidMinor,
  balanceDueMinor,
  currency,
  profile,
  onPaymentRecorded,
  driver,
  actor,
}: RecordPaymentDialogProps) {
  const [date, setDate] = useState(today);
  const [rows, setRows] = useState<TenderRow[]>(() => [newRow("CASH", majorText(balanceDueMinor))]);
  const [idConfirmed, setIdConfirmed] = useState(false);
  const [cumulativeCash, setCumulativeCash] = useState(0);
  const { busy: recording, error, setError, submit } = useDialogSubmit();
  const threshold = cashAlertThreshold(profile);
  const figures = paymentFigures(rows, balanceDueMinor, cumulativeCash, threshold.thresholdMinor);
  const refusal = paymentRefusal({
    paymentMinor: figures.paymentMinor,
    balanceDueMinor,
    alertRaised: figures.alertRaised,
    idConfirmed,
    currency,
  });

  useEffect(() => {
    let current = true;
    new PaymentRepository(driver).getCumulativeCash(documentId).then(
      (cash) => current && setCumulativeCash(cash),
      (failure: unknown) => console.error("Failed to read the cash taken so far:", failure),
    );
    return () => {
      current = false;
    };
  }, [documentId, driver]);

  const update = (id: string, patch: Partial<TenderRow>) =>
    setRows((current) => current.map((row) => (row.id === id ? { ...row, ...patch } : row)));
  const quickFill = (fraction: number) =>
    setRows((current) =>
      current.map((row, index) => ({
        ...row,
        amount: index === 0 ? majorText(quickFillMinor(balanceDueMinor, fraction)) : "0",
      })),
    );

  const record = async () => {
    if (refusal) return setError(refusal);
    await submit(async () => {
      await recordDocumentPayment(
        documentId,
        tendersOf(rows),
        {
          date,
          cashAlert: figures.alertRaised,
          cashAlertAcceptedAt: figures.alertRaised ? new Date().toISOString() : null,
        },
        { driver, actor },
      );
      onPaymentRecorded();
      onClose();
    });
  };

  const shownError =
    error ??
    (figures.overMinor > 0
      ? `Payment exceeds the balance by ${formatMinor(figures.overMinor, currency)}.`
      : null);

  return (
    <Modal
      isOpen
      onClose={onClose}
      size="lg"
      title={`Record Payment — ${documentNumber || "Invoice"}`}
      footer={
        <>
          <Button variant="secondary" onClick={onClose} disabled={recording}>
            Cancel
          </Button>
          <Button onClick={() => void record()} disabled={recording || refusal !== null}>
            {recording ? "Recording..." : "Record Payment"}
          </Button>
        </>
      }
    >
      <div className="space-y-4">
        <label className={labelClasses}>
          Payment Date
          <input
            type="date"
            className={fieldClasses}
            value={date}
            onChange={(event) => setDate(event.target.value)}
          />
        </label>
        <div className="flex flex-wrap items-center justify-between gap-2">
          <h3 className="text-[13px] font-bold text-ink">Payment Methods</h3>
          <div className="flex items-center gap-1.5 text-[11.5px]">
            <span className="text-muted-3">Quick Fill:</span>
            {(
              [
                ["Full balance", 1],
                ["50%", 0.5],
                ["25%", 0.25],
              ] as const
            ).map(([label, fraction]) => (
              <Button key={label} size="sm" variant="secondary" onClick={() => quickFill(fraction)}>
                {label}
              </Button>
            ))}
          </div>
        </div>
        <ul className="space-y-3">
          {rows.map((row, index) => (
            <li
              key={row.id}
              aria-label={`Tender ${index + 1}`}
              className="grid grid-cols-2 gap-2 rounded-lg border border-line p-3"
            >
              <label className={labelClasses}>
                Method
                <select
                  className={fieldClasses}
                  value={row.method}
                  onChange={(event) => update(row.id, { method: event.target.value })}
                >
                  {PAYMENT_METHODS.map((method) => (
                    <option key={method.value} value={method.value}>
                      {method.label}
                    </option>
                  ))}
                </select>
              </label>
              <label className={labelClasses}>
                Amount
                <input
                  type="number"
                  min={0}
                  step={0.01}
                  placeholder="0.00"
                  className={fieldClasses}
                  value={row.amount}
                  onChange={(event) => update(row.id, { amount: event.target.value })}
                />
              </label>
              <input
                aria-label="Reference"
                className={fieldClasses}
                placeholder="Reference (e.g. Auth ID / Cheque #)"
                value={row.reference}
                onChange={(event) => update(row.id, { reference: event.target.value })}
              />
              <div className="flex items-center gap-2">
                <input
                  aria-label="Internal note"
                  className={fieldClasses}
                  placeholder="Internal note (optional)"
                  value={row.notes}
                  onChange={(event) => update(row.id, { notes: event.target.value })}
                />
                {rows.length > 1 && (
                  <button
                    type="button"
                    title="Remove method"
                    aria-label="Remove method"
                    className="mt-1 rounded-md p-1.5 text-danger hover:bg-danger-wash"
                    onClick={() => setRows((current) => current.filter((other) => other.id !== row.id))}
                  >
                    <Trash2 className="size-4" aria-hidden="true" />
                  </button>
                )}
              </div>
            </li>
          ))}
        </ul>
        {rows.length < MAX_TENDERS && (
          <Button
            size="sm"
            variant="ghost"
            icon={<Plus className="size-3.5" aria-hidden="true" />}
            onClick={() => setRows((current) => [...current, newRow("CARD", "0")])}
          >
            Add another method (Split Payment)
          </Button>
        )}
        {figures.alertRaised && (
          <div
            role="alert"
            className="space-y-2 rounded-lg border border-gold-sand bg-warning-wash p-3 text-[12.5px] text-amber-text"
          >
            <p className="flex items-center gap-2 font-semibold">
              <AlertTriangle className="size-4" aria-hidden="true" /> AML Compliance Notice: High-Value Cash
              Threshold
            </p>
            <p>
              {threshold.text} (Cumulative cash: {formatMinor(cumulativeCash + figures.cashMinor, currency)})
            </p>
            <Checkbox
              label="I have collected ID and checked local reporting rules"
              checked={idConfirmed}
              onChange={(event) => setIdConfirmed(event.target.checked)}
            />
          </div>
        )}
        <dl className="grid grid-cols-4 gap-2">
          <SummaryFigure label="Total Bill" value={formatMinor(totalMinor, currency)} />
          <SummaryFigure label="Paid So Far" value={formatMinor(paidMinor, currency)} />
          <SummaryFigure
            label="This Payment"
            value={formatMinor(figures.paymentMinor, currency)}
            className={cn(figures.overMinor > 0 && "text-danger")}
          />
          <SummaryFigure label="Remaining" value={formatMinor(figures.remainingMinor, currency)} />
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
