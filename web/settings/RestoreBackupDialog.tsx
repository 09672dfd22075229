import { FolderOpen } from "lucide-react";
import { useState, type FormEvent } from "react";
import type { BackupVerification } from "../host/backup-commands";
import { isDesktopHost } from "../host/bridge";
import type { StaffUser } from "../model/staff-user";
import { Modal } from "../shell/feedback/Modal";
import { useToast } from "../shell/feedback/ToastProvider";
import { Button } from "../shell/ui/Button";
import { isRestoreConfirmed } from "./backup-rules";
import { BusyProgress } from "./BusyProgress";
import { errorText } from "../model/error-text";
import { TextField } from "./FormFields";
import { chooseBackupFile, restoreBackup, verifyBackup } from "./use-vault-operations";

const RELOAD_DELAY_MS = 1_500;

export interface RestoreBackupDialogProps {
  isOpen: boolean;
  onClose: () => void;
  currentUser: StaffUser;
}

/** Picks a backup, verifies it with its passphrase, then restores it once RESTORE is typed. */
export function RestoreBackupDialog({ isOpen, onClose, currentUser }: RestoreBackupDialogProps) {
  const toast = useToast();
  const [path, setPath] = useState("");
  const [passphrase, setPassphrase] = useState("");
  const [verification, setVerification] = useState<BackupVerification | null>(null);
  // The notice names the safety copy by the time the archive was verified.
  const [verifiedAt, setVerifiedAt] = useState(0);
  const [typed, setTyped] = useState("");
  const [verifying, setVerifying] = useState(false);
  const [restoring, setRestoring] = useState(false);
  const busy = verifying || restoring;

  const browse = async () => {
    try {
      const chosen = await chooseBackupFile();
      if (chosen) setPath(chosen);
    } catch (error) {
      toast(errorText(error, "Could not open the file dialog."));
    }
  };

  const verify = async (event: FormEvent) => {
    event.preventDefault();
    if (!path) return toast("Please select a .ovbackup file to verify.");
    if (!passphrase) return toast("Please enter the vault decryption passphrase.");
    setVerifying(true);
    try {
      setVerification(await verifyBackup(currentUser, path, passphrase));
      setVerifiedAt(Date.now());
    } catch (error) {
      setVerification(null);
      toast(errorText(error, "Verification failed: incorrect passphrase or corrupt file."));
    } finally {
      setVerifying(false);
    }
  };

  const restore = async () => {
    if (!isRestoreConfirmed(typed)) return toast("Type RESTORE exactly to confirm replacement.");
    setRestoring(true);
    try {
      const safetyCopy = await restoreBackup(currentUser, path, passphrase);
      toast(
        isDesktopHost()
          ? `Vault restored successfully! Safety rollback saved at: ${safetyCopy}`
          : "Demo vault restored. Reloading app...",
        { duration: 10_000 },
      );
      window.setTimeout(() => window.location.reload(), RELOAD_DELAY_MS);
    } catch (error) {
      toast(errorText(error, "Restore failed."));
    } finally {
      setRestoring(false);
    }
  };

  return (
    <Modal isOpen={isOpen} onClose={busy ? () => {} : onClose} title="Restore Vault from .ovbackup Archive">
      {verification ? (
        <div className="space-y-3">
          <div className="rounded-md border border-success-line bg-success-wash p-3 text-[12px] text-success">
            <p className="font-semibold">Archive Integrity Verified (PRAGMA quick_check: ok)</p>
            <p>Boutique: {verification.boutique_name}</p>
            <p>Invoices: {verification.invoice_count}</p>
            <p>Stock Pieces: {verification.stock_count}</p>
            <p>Customers: {verification.customer_count}</p>
          </div>
          <p className="rounded-md border border-danger-line bg-danger-wash p-3 text-[12px] text-danger">
            <strong>Safety Notice:</strong> Restoring will replace the current active database. A safety
            rollback snapshot (<code>.pre-restore-{verifiedAt}.bak</code>) will be created automatically
            before replacement.
          </p>
          <TextField
            label="Type RESTORE to confirm:"
            value={typed}
            onChange={setTyped}
            placeholder="RESTORE"
            inputClassName="font-mono"
          />
          {restoring && <BusyProgress label="Restoring the vault..." />}
          <div className="flex justify-end gap-2">
            <Button variant="secondary" onClick={() => setVerification(null)} disabled={restoring}>
              Back
            </Button>
            <Button
              variant="destructive"
              onClick={() => void restore()}
              disabled={restoring || !isRestoreConfirmed(typed)}
            >
              {restoring ? "Restoring Database..." : "Confirm & Restore Vault"}
            </Button>
          </div>
        </div>
      ) : (
        <form onSubmit={(event) => void verify(event)} className="space-y-3">
          <div className="flex items-end gap-2">
            <TextField
              className="flex-1"
              label="Backup File (.ovbackup)"
              value={path}
              onChange={() => {}}
              readOnly
              placeholder="Select backup file..."
            />
            <Button
              variant="secondary"
              onClick={() => void browse()}
              icon={<FolderOpen size={14} aria-hidden />}
            >
              Browse
            </Button>
          </div>
          <TextField
            label="Decryption Passphrase"
            type="password"
            value={passphrase}
            onChange={setPassphrase}
            placeholder="Enter archive passphrase..."
            required
          />
          {verifying && <BusyProgress label="Checking the archive..." />}
          <div className="flex justify-end gap-2">
            <Button variant="secondary" onClick={onClose} disabled={verifying}>
              Cancel
            </Button>
            <Button type="submit" disabled={verifying}>
              {verifying ? "Verifying Integrity..." : "Verify Archive"}
            </Button>
          </div>
        </form>
      )}
    </Modal>
  );
}
