import { useState } from "react";
import type { DbDriver } from "../data/driver";
import { Modal } from "../shell/feedback/Modal";
import { Button } from "../shell/ui/Button";
import { errorBoxClasses, inputClasses, labelClasses } from "../shell/ui/form-look";
import { type DayEndReport, REOPEN_REASON_REQUIRED, cashDrawer, closeDay, reopenDay } from "./day-end";
import { moneyText } from "./views/report-parts";
import { errorText } from "../model/error-text";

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
  const [working, setWorking] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const { expectedCashMinor: expected, varianceMinor: variance } = cashDrawer(
    typedMinor(float),
    typedMinor(counted),
    report.payments,
  );

  const confirm = async () => {
    setWorking(true);
    setError(null);
    try {
      onClosed(await closeDay(driver, report.date, typedMinor(float), typedMinor(counted), notes));
    } catch (failure) {
      setError(errorText(failure, "Failed to close day."));
    } finally {
      setWorking(false);
    }
  };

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
  const [working, setWorking] = useState(false);
  const [error, setError] = useState<string | null>(null);

  const confirm = async () => {
    if (reason.trim() === "") return setError(REOPEN_REASON_REQUIRED);
    setWorking(true);
    setError(null);
    try {
      await reopenDay(driver, date, reason);
      onReopened();
    } catch (failure) {
      setError(errorText(failure, "Failed to reopen day."));
    } finally {
      setWorking(false);
    }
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
