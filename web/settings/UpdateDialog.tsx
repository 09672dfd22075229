import { Download } from "lucide-react";
import { useState } from "react";
import { useToast } from "../shell/feedback/ToastProvider";
import { Modal } from "../shell/feedback/Modal";
import { Button } from "../shell/ui/Button";
import { InstallProgress } from "./InstallProgress";
import type { UpdateInfo } from "./update-check";
import { skipVersion } from "./update-offer";
import { useUpdateInstall } from "./useUpdateInstall";

export interface UpdateDialogProps {
  isOpen: boolean;
  onClose: () => void;
  updateInfo: UpdateInfo;
}

/** The start-up's offer of a newer release: skip it, be reminded later, or install it now. */
export function UpdateDialog({ isOpen, onClose, updateInfo }: UpdateDialogProps) {
  const toast = useToast();
  const install = useUpdateInstall("Failed to download or apply update.");
  const [missingUrl, setMissingUrl] = useState(false);
  const busy = install.phase === "downloading" || install.phase === "launching";
  const latest = updateInfo.latestVersion;

  const updateNow = async () => {
    if (!updateInfo.downloadUrl) {
      setMissingUrl(true);
      return;
    }
    setMissingUrl(false);
    const handedOver = await install.start({
      downloadUrl: updateInfo.downloadUrl,
      version: latest,
      sizeBytes: updateInfo.sizeBytes,
      sha256: updateInfo.sha256,
      signature: updateInfo.signature,
    });
    if (handedOver) toast("Update package verified. Launching installer...");
  };
  const skip = () => {
    skipVersion(latest, window.localStorage);
    toast(`Version ${latest} will not be notified again.`);
    onClose();
  };
  const error = missingUrl ? "No download URL available in release manifest." : install.error;

  return (
    <Modal
      isOpen={isOpen}
      onClose={busy ? () => {} : onClose}
      title="Application Update Available"
      footer={
        <>
          <Button variant="ghost" onClick={skip} disabled={busy}>
            Skip this version
          </Button>
          <Button variant="secondary" onClick={onClose} disabled={busy}>
            Remind Me Later
          </Button>
          <Button
            onClick={() => void updateNow()}
            loading={install.phase === "downloading"}
            disabled={install.phase === "launching"}
            icon={<Download size={14} aria-hidden />}
          >
            {install.phase === "launching" ? "Launching Installer..." : "Update Now"}
          </Button>
        </>
      }
    >
      <div className="space-y-4">
        <div className="rounded-md border border-line bg-surface p-3">
          <p className="text-[13px] font-semibold text-ink">Orvelline POS Release</p>
          <p className="text-[12px] text-muted">
            v{updateInfo.currentVersion} → v{latest}
            {updateInfo.sizeMb !== undefined && <span> · ~{updateInfo.sizeMb} MB</span>}
          </p>
        </div>
        <div>
          <h4 className="mb-1 text-[12.5px] font-semibold text-ink">What&apos;s New in Version {latest}</h4>
          <p className="max-h-48 overflow-y-auto whitespace-pre-line text-[12px] text-ink-soft">
            {updateInfo.notes}
          </p>
        </div>
        {install.phase !== "idle" && install.phase !== "failed" && (
          <InstallProgress
            label={install.phase === "launching" ? "Launching installer..." : "Downloading update..."}
            progress={install.progress}
          />
        )}
        {error && (
          <p role="alert" className="text-[12px] font-semibold text-danger">
            {error}
          </p>
        )}
      </div>
    </Modal>
  );
}
