import { AlertTriangle, CheckCircle2, Download, KeyRound, ShieldAlert } from "lucide-react";
import { useState } from "react";
import { getDriver } from "../data/get-driver";
import { isDesktopHost } from "../host/bridge";
import { onDownload } from "../host/downloads";
import { PermissionDeniedError } from "../model/permissions";
import type { StaffUser } from "../model/staff-user";
import { useToast } from "../shell/feedback/ToastProvider";
import { Button } from "../shell/ui/Button";
import { cn } from "../shell/ui/class-names";
import { BACKUP_HEADINGS, exportFileName, type BackupHealth } from "./backup-rules";
import { CreateBackupDialog } from "./CreateBackupDialog";
import { buildCompleteDataExport, exportText } from "./data-export";
import { RestoreBackupDialog } from "./RestoreBackupDialog";
import { useBackupStatus } from "./use-vault-operations";
import { saveBytes } from "../host/downloads";

const STATUS_LOOK: Record<BackupHealth, { box: string; icon: typeof CheckCircle2 }> = {
  green: { box: "border-success-line bg-success-wash text-success", icon: CheckCircle2 },
  amber: { box: "border-warning-line bg-warning-wash text-warning-text", icon: AlertTriangle },
  red: { box: "border-danger-line bg-danger-wash text-danger", icon: ShieldAlert },
};

/** Settles when the desktop reports where the download landed, or that it failed. */
function downloadOutcome(fileName: string): Promise<void> {
  return new Promise((resolve, reject) => {
    const stop = onDownload((outcome) => {
      if (!outcome.fileName.startsWith(fileName.replace(/\.json$/, ""))) return;
      stop();
      if (outcome.status === "finished") resolve();
      else reject(new Error(outcome.error));
    });
  });
}

/** The backups: how old the last one is, making, verifying and restoring them, and the data export. */
export function VaultBackupPanel({ currentUser }: { currentUser: StaffUser }) {
  const toast = useToast();
  const { status, keyLabel, reload } = useBackupStatus();
  const [creating, setCreating] = useState(false);
  const [restoring, setRestoring] = useState(false);
  const [exporting, setExporting] = useState(false);
  const look = STATUS_LOOK[status.status];

  const exportAll = async () => {
    setExporting(true);
    try {
      const now = new Date();
      const data = await buildCompleteDataExport(await getDriver(), currentUser, now);
      const fileName = exportFileName(now);
      const landed = isDesktopHost() ? downloadOutcome(fileName) : Promise.resolve();
      saveBytes(fileName, exportText(data), "application/json");
      await landed;
      toast("Complete data export downloaded.");
    } catch (error) {
      console.error("Data export failed:", error);
      toast(error instanceof PermissionDeniedError ? error.message : "Data export failed.");
    } finally {
      setExporting(false);
    }
  };

  return (
    <div className="space-y-4">
      <section className={cn("flex flex-wrap items-center gap-4 rounded-lg border p-4", look.box)}>
        <look.icon size={22} aria-hidden />
        <div className="min-w-0 flex-1">
          <h3 className="text-[14px] font-semibold">{BACKUP_HEADINGS[status.status]}</h3>
          <p className="text-[12px]">{status.message}</p>
        </div>
        <Button variant="secondary" onClick={() => setRestoring(true)}>
          Restore Vault
        </Button>
        <Button onClick={() => setCreating(true)}>Back Up Now</Button>
      </section>
      <section className="space-y-1 rounded-lg border border-line bg-surface p-4 text-[12px] text-ink-soft">
        <h4 className="flex items-center gap-1.5 text-[13px] font-semibold text-ink">
          <KeyRound size={14} aria-hidden /> Active Encryption &amp; Key Storage Infrastructure
        </h4>
        <p>
          Key Origin: <strong className="font-mono">{keyLabel}</strong>
        </p>
        <p>
          Cipher: <strong>AES-256-GCM</strong> (Authenticated Encryption) · Passphrase Derivation:{" "}
          <strong>PBKDF2-SHA256 (600,000 iterations)</strong>
        </p>
      </section>
      <div className="grid gap-4 md:grid-cols-2">
        <section className="space-y-2 rounded-lg border border-line p-4">
          <h4 className="text-[13px] font-semibold text-ink">Backups</h4>
          <p className="text-[12px] text-muted">Backups are made only with Back Up Now.</p>
        </section>
        <section className="space-y-2 rounded-lg border border-line p-4">
          <h4 className="text-[13px] font-semibold text-ink">Data Portability &amp; Statutory Export</h4>
          <p className="text-[12px] text-muted">
            Export all client profiles, issued documents, stock items, and scrap records as a portable,
            unencrypted JSON archive.
          </p>
          <Button
            variant="secondary"
            className="w-full"
            onClick={() => void exportAll()}
            loading={exporting}
            icon={<Download size={14} aria-hidden />}
          >
            Export All Store Data (JSON)
          </Button>
        </section>
      </div>
      <CreateBackupDialog
        isOpen={creating}
        onClose={() => setCreating(false)}
        currentUser={currentUser}
        onCreated={() => void reload()}
      />
      <RestoreBackupDialog isOpen={restoring} onClose={() => setRestoring(false)} currentUser={currentUser} />
    </div>
  );
}
