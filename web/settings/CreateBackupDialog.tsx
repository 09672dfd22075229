import { useState, type FormEvent } from "react";
import { isDesktopHost } from "../host/bridge";
import type { StaffUser } from "../model/staff-user";
import { Modal } from "../shell/feedback/Modal";
import { useToast } from "../shell/feedback/ToastProvider";
import { useDialogSubmit } from "../shell/feedback/use-dialog-submit";
import { Button } from "../shell/ui/Button";
import { checkPassphrase } from "./backup-rules";
import { BusyProgress } from "./BusyProgress";
import { TextField } from "./FormFields";
import { createBackup } from "./use-vault-operations";

export interface CreateBackupDialogProps {
  isOpen: boolean;
  onClose: () => void;
  currentUser: StaffUser;
  onCreated: () => void;
}

export function CreateBackupDialog({ isOpen, onClose, currentUser, onCreated }: CreateBackupDialogProps) {
  const toast = useToast();
  const [passphrase, setPassphrase] = useState("");
  const [confirmation, setConfirmation] = useState("");
  const { busy, submit: run } = useDialogSubmit({ onError: toast });
  const warning = checkPassphrase(passphrase, confirmation).warning;

  const submit = async (event: FormEvent) => {
    event.preventDefault();
    const { refusal } = checkPassphrase(passphrase, confirmation);
    if (refusal) {
      toast(refusal);
      return;
    }
    await run(async () => {
      const created = await createBackup(currentUser, passphrase);
      if (!created) return;
      toast(
        isDesktopHost()
          ? "Encrypted backup (.ovbackup) created successfully."
          : "Demo backup file exported successfully.",
      );
      setPassphrase("");
      setConfirmation("");
      onClose();
      onCreated();
    }, "Failed to create backup.");
  };

  return (
    <Modal
      isOpen={isOpen}
      onClose={busy ? () => {} : onClose}
      title="Create Encrypted Vault Backup (.ovbackup)"
    >
      <form onSubmit={(event) => void submit(event)} className="space-y-3">
        <p className="rounded-md border border-warning-line bg-warning-wash p-3 text-[12px] text-warning-text">
          Your backup is encrypted with <strong>AES-256-GCM</strong> and PBKDF2 (600,000 rounds). Store your
          passphrase safely; without it, this backup file cannot be decrypted or restored.
        </p>
        <TextField
          label="Vault Passphrase (min 8 characters)"
          type="password"
          value={passphrase}
          onChange={setPassphrase}
          placeholder="Enter strong passphrase..."
          required
        />
        <TextField
          label="Confirm Passphrase"
          type="password"
          value={confirmation}
          onChange={setConfirmation}
          placeholder="Confirm passphrase..."
          required
        />
        {warning && (
          <p role="note" className="text-[12px] font-semibold text-warning">
            {warning}
          </p>
        )}
        {busy && <BusyProgress label="Encrypting the vault..." />}
        <div className="flex justify-end gap-2">
          <Button variant="secondary" onClick={onClose} disabled={busy}>
            Cancel
          </Button>
          <Button type="submit" disabled={busy}>
            {busy ? "Creating Archive..." : "Create Encrypted Backup"}
          </Button>
        </div>
      </form>
    </Modal>
  );
}
