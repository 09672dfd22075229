import { useState } from "react";
import { Modal } from "../shell/feedback/Modal";
import { useDialogSubmit } from "../shell/feedback/use-dialog-submit";
import { Button } from "../shell/ui/Button";
import { errorBoxClasses, inputClasses, labelClasses } from "../shell/ui/form-look";

export interface StatusMoveDialogProps {
  isOpen: boolean;
  onClose: () => void;
  title: string;
  targetStatusLabel: string;
  /** Carries the move out; a failure keeps the dialog open with its message and the note. */
  onConfirm: (note: string) => Promise<void>;
}

/** Asks for the optional note of a pipeline move. */
export function StatusMoveDialog(props: StatusMoveDialogProps) {
  return props.isOpen ? <OpenStatusMove {...props} /> : null;
}

function OpenStatusMove({ onClose, title, targetStatusLabel, onConfirm }: StatusMoveDialogProps) {
  const [note, setNote] = useState("");
  const { busy, error, submit } = useDialogSubmit();
  const confirm = () => submit(() => onConfirm(note), "Failed to update status.");
  return (
    <Modal
      isOpen
      onClose={onClose}
      title={title}
      footer={
        <>
          <Button variant="secondary" onClick={onClose} disabled={busy}>
            Cancel
          </Button>
          <Button onClick={() => void confirm()} disabled={busy}>
            {busy ? "Updating..." : "Update Status"}
          </Button>
        </>
      }
    >
      <div className="space-y-3">
        <p className="text-[13px] text-ink">{`Moving status to ${targetStatusLabel}.`}</p>
        <label className={labelClasses}>
          Status Note (Optional)
          <textarea
            className={inputClasses}
            rows={3}
            value={note}
            onChange={(e) => setNote(e.target.value)}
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
