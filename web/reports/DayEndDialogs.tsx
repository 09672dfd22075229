import { useState } from "react";
import type { DbDriver } from "../data/driver";
import { Modal } from "../shell/feedback/Modal";
import { useDialogSubmit } from "../shell/feedback/use-dialog-submit";
import { Button } from "../shell/ui/Button";
import { errorBoxClasses, inputClasses, labelClasses } from "../shell/ui/form-look";
import { type DayEndReport, REOPEN_REASON_REQUIRED, cashDrawer, closeDay, reopenDay } from "./day-end";
import { moneyText } from "./views/report-parts";

/** A typed amount as hundredths; an empty field is 0. */
export function typedMinor(text: string): number {
  const value = Number(text);
  return text.trim() === "" || !Number.isFinite(value) ? 0 : Math.round(value * 100);
}

export function CloseDayDialog({
  report,
  driver,
  currency,
  symbol,
  onClose,
  onClosed,
}: {
  report: DayEndReport;
  driver: DbDriver;
  currency: string;
  symbol: string;
  onClose: () => void;
  onClosed: (report: DayEndReport) => void;
}) {
  const [float, setFloat] = useState((report.openingFloatMinor / 100).toFixed(2));
  const [counted, setCounted] = useState((report.expectedCashMinor / 100).toFixed(2));
  const [notes, setNotes] = useState("");
  const { busy: working, error, submit } = useDialogSubmit();
  const { expectedCashMinor: expected, varianceMinor: variance } = cashDrawer(
    typedMinor(float),
    typedMinor(counted),
    report.payments,
  );

  const confirm = () =>
    submit(async () => {
      onClosed(await closeDay(driver, report.date, typedMinor(float), typedMinor(counted), notes));
    }, "Failed to close day.");

  return (
    <Modal
      isOpen
      onClose={onClose}
      title={`Close Day ${report.date}`}
      description="Confirm opening float and physical counted cash in till. A locked Z-Report document with series ZR- will be allocated."
      footer={
        <>
          <Button variant="secondary" onClick={onClose}>
            Cancel
          </Button>
          <Button variant="primary" disabled={working} onClick={() => void confirm()}>
            {working ? "Locking..." : "Confirm & Lock Day-End"}
          </Button>
        </>
      }
    >
      <div className="space-y-3">
        <label className={labelClasses}>
          Opening Cash Float ({symbol})
          <input
            type="number"
            step="0.01"
            value={float}
            onChange={(e) => setFloat(e.target.value)}
            className={inputClasses}
          />
        </label>
        <label className={labelClasses}>
          Physical Counted Cash ({symbol})
          <input
            type="number"
            step="0.01"
            value={counted}
            onChange={(e) => setCounted(e.target.value)}
            className={inputClasses}
          />
        </label>
        <div role="status" className="rounded-lg bg-surface-4 p-3 text-[12.5px]">
          <p>
            Expected Cash: <strong>{moneyText(expected, currency)}</strong>
          </p>
          <p>
            Variance: <strong>{moneyText(variance, currency)}</strong>
          </p>
        </div>
        <label className={labelClasses}>
          Closing Notes (Optional)
          <textarea
            value={notes}
            onChange={(e) => setNotes(e.target.value)}
            placeholder="Notes on register variance, shift change, or float rollover..."
            className={inputClasses}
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

export function ReopenDayDialog({
  date,
  driver,
  onClose,
  onReopened,
}: {
  date: string;
  driver: DbDriver;
  onClose: () => void;
  onReopened: () => void;
}) {
  const [reason, setReason] = useState("");
  const { busy: working, error, setError, submit } = useDialogSubmit();

  const confirm = async () => {
    if (reason.trim() === "") return setError(REOPEN_REASON_REQUIRED);
    await submit(async () => {
      await reopenDay(driver, date, reason);
      onReopened();
    }, "Failed to reopen day.");
  };

  return (
    <Modal
      isOpen
      onClose={onClose}
      title={`Reopen Closed Day ${date}`}
      description="Warning: Reopening an issued day-end report breaks the locked audit seal. A required reason must be entered and will be saved permanently in the audit log."
      footer={
        <>
          <Button variant="secondary" onClick={onClose}>
            Cancel
          </Button>
          <Button
            variant="destructive"
            disabled={working || reason.trim() === ""}
            onClick={() => void confirm()}
          >
            {working ? "Reopening..." : "Confirm Reopen"}
          </Button>
        </>
      }
    >
      <label className={labelClasses}>
        Audit Reason for Reopening *
        <textarea
          value={reason}
          onChange={(e) => setReason(e.target.value)}
          placeholder="e.g. Correcting misplaced cash envelope found in safe..."
          className={inputClasses}
        />
      </label>
      {error && (
        <p role="alert" className={`${errorBoxClasses} mt-3`}>
          {error}
        </p>
      )}
    </Modal>
  );
}
