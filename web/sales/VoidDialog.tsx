import { AlertTriangle, Ban } from "lucide-react";
import { useState } from "react";
import type { StaffUser } from "../model/staff-user";
import type { DbDriver } from "../data/driver";
import { Modal } from "../shell/feedback/Modal";
import { useDialogSubmit } from "../shell/feedback/use-dialog-submit";
import { Button } from "../shell/ui/Button";
import { type VoidReasonChoice, VOID_REASONS, voidReasonOf, voidRefusal } from "./dialog-rules";
import { voidDocument } from "./void-document";

export interface VoidDialogProps {
  isOpen: boolean;
  onClose: () => void;
  documentId: string;
  number?: string | null;
  /** The ledger passes true when the row's paid amount is above 0. */
  hasActivePayments: boolean;
  /** Called once the document is void; the ledger says "Invoice voided" and reloads. */
  onVoided: () => void;
  driver?: DbDriver;
  actor?: StaffUser;
}

const fieldClasses =
  "mt-1.5 w-full rounded-lg border border-line-strong bg-white px-3 py-2 text-[13px] outline-none focus:border-gold focus:ring-3 focus:ring-gold/20";

export function VoidDialog(props: VoidDialogProps) {
  // Mounted afresh each time it opens, so the reason starts at its default every time.
  return props.isOpen ? <OpenVoidDialog {...props} /> : null;
}

function OpenVoidDialog({
  onClose,
  documentId,
  number,
  hasActivePayments,
  onVoided,
  driver,
  actor,
}: VoidDialogProps) {
  const [choice, setChoice] = useState<VoidReasonChoice>("Entered in error");
  const [otherText, setOtherText] = useState("");
  const { busy: working, error, setError, submit } = useDialogSubmit();
  const reason = voidReasonOf(choice, otherText);

  const confirm = async () => {
    const refusal = voidRefusal(hasActivePayments, reason);
    if (refusal) return setError(refusal);
    await submit(async () => {
      await voidDocument(documentId, reason, { driver, actor });
      onVoided();
      onClose();
    });
  };

  return (
    <Modal
      isOpen
      onClose={onClose}
      title={`Void Invoice — ${number || "Document"}`}
      footer={
        <>
          <Button variant="secondary" onClick={onClose} disabled={working}>
            Cancel
          </Button>
          <Button
            variant="destructive"
            icon={<Ban className="size-3.5" aria-hidden="true" />}
            onClick={() => void confirm()}
            disabled={working || hasActivePayments || (choice === "Other" && otherText.trim() === "")}
          >
            {working ? "Voiding..." : "Confirm Void"}
          </Button>
        </>
      }
    >
      <div className="space-y-4">
        <div className="rounded-lg border border-gold-sand bg-warning-wash p-3 text-[12.5px] text-amber-text">
          <p className="font-semibold">Permanent Cancellation</p>
          <p>
            Voiding preserves the document and its number for legal audit compliance, renders a permanent VOID
            watermark, and releases any active balance.
          </p>
        </div>
        {hasActivePayments && (
          <div
            role="alert"
            className="flex gap-2 rounded-lg border border-danger-line bg-danger-wash p-3 text-[12.5px] text-danger"
          >
            <AlertTriangle className="mt-0.5 size-4 shrink-0" aria-hidden="true" />
            <div>
              <p className="font-semibold">Active Payments Detected</p>
              <p>
                This invoice has recorded payments. Invoices with active payments cannot be voided. Please
                refund all payments before voiding.
              </p>
            </div>
          </div>
        )}
        <label className="block text-[12px] font-semibold text-ink">
          Select Reason
          <select
            className={fieldClasses}
            value={choice}
            onChange={(event) => setChoice(event.target.value as VoidReasonChoice)}
          >
            {VOID_REASONS.map((option) => (
              <option key={option} value={option}>
                {option}
              </option>
            ))}
          </select>
        </label>
        {choice === "Other" && (
          <label className="block text-[12px] font-semibold text-ink">
            Please specify reason <span className="text-danger">*</span>
            <textarea
              className={fieldClasses}
              rows={3}
              required
              placeholder="Detailed reason for voiding..."
              value={otherText}
              onChange={(event) => setOtherText(event.target.value)}
            />
          </label>
        )}
        {error && (
          <p role="alert" className="rounded-lg bg-danger-wash p-2 text-[12.5px] text-danger">
            {error}
          </p>
        )}
      </div>
    </Modal>
  );
}
