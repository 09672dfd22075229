import { useState } from "react";
import { Modal } from "../shell/feedback/Modal";
import { Button } from "../shell/ui/Button";
import { PinField } from "./PinField";

export interface SetPinDialogProps {
  /** The account's name; the dialog is closed while null. */
  accountName: string | null;
  onClose: () => void;
  /** Called with a PIN of 4 to 8 digits. */
  onSave: (pin: string) => void;
  onInvalid: () => void;
  saving?: boolean;
}

/** Give it a `key` per account, so each opening starts empty. */
export function SetPinDialog({ accountName, onClose, onSave, onInvalid, saving = false }: SetPinDialogProps) {
  const [pin, setPin] = useState("");
  const close = () => {
    setPin("");
    onClose();
  };
  return (
    <Modal
      isOpen={accountName !== null}
      onClose={close}
      title={`Set PIN for ${accountName ?? ""}`}
      footer={
        <>
          <Button variant="secondary" onClick={close}>
            Cancel
          </Button>
          <Button type="submit" form="set-pin-form" loading={saving}>
            Save PIN
          </Button>
        </>
      }
    >
      <form
        id="set-pin-form"
        className="space-y-3"
        onSubmit={(event) => {
          event.preventDefault();
          if (!/^[0-9]{4,8}$/.test(pin)) return onInvalid();
          onSave(pin);
        }}
      >
        <p className="text-[12.5px] text-muted">
          Enter a new 4 to 8 digit numeric security PIN code for this account.
        </p>
        <label className="block text-[12px] font-semibold text-ink">
          New PIN Code
          <PinField
            required
            autoFocus
            value={pin}
            onChange={setPin}
            placeholder="4 to 8 numeric digits"
            className="mt-1.5 h-10 w-full rounded-lg border border-line-strong px-3 font-mono text-[15px] tracking-[0.3em] outline-none focus:border-gold focus:ring-3 focus:ring-gold/20"
          />
        </label>
      </form>
    </Modal>
  );
}
