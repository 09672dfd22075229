import { Check, Copy, Printer, ShieldCheck } from "lucide-react";
import { useEffect, useState } from "react";
import { createPortal } from "react-dom";
import { Button } from "../shell/ui/Button";
import { Checkbox } from "../shell/ui/Checkbox";

export interface RecoveryCodeDialogProps {
  isOpen: boolean;
  /** The code as shown: four groups of four joined by "-". */
  recoveryCode: string;
  onConfirm: () => void;
  /** The PIN and code are being stored. */
  busy?: boolean;
}

const COPIED_FOR_MS = 2500;

/**
 * Shows the owner's new recovery code once. The only way out is to confirm that it has been
 * written down, which is what activates the new PIN.
 */
export function RecoveryCodeDialog(props: RecoveryCodeDialogProps) {
  if (!props.isOpen) return null;
  // A fresh code starts with the acknowledgement unticked.
  return createPortal(<OpenRecoveryCodeDialog key={props.recoveryCode} {...props} />, document.body);
}

function OpenRecoveryCodeDialog({ recoveryCode, onConfirm, busy = false }: RecoveryCodeDialogProps) {
  const [acknowledged, setAcknowledged] = useState(false);
  const [copied, setCopied] = useState(false);

  useEffect(() => {
    if (!copied) return;
    const timer = window.setTimeout(() => setCopied(false), COPIED_FOR_MS);
    return () => window.clearTimeout(timer);
  }, [copied]);

  const copy = async () => {
    try {
      await navigator.clipboard.writeText(recoveryCode);
      setCopied(true);
    } catch (error) {
      console.error("Failed to copy the recovery code:", error);
    }
  };

  return (
    <div className="fixed inset-0 z-[100] flex items-center justify-center bg-ink/60 p-4 backdrop-blur-[2px]">
      <div
        role="dialog"
        aria-modal="true"
        aria-labelledby="owner-recovery-code-title"
        className="w-full max-w-[520px] rounded-2xl border border-line bg-white p-7 shadow-2xl"
      >
        <header className="mb-4 flex items-center gap-3">
          <span className="flex size-11 items-center justify-center rounded-full bg-gold-wash text-gold-deep">
            <ShieldCheck aria-hidden="true" className="size-6" />
          </span>
          <div>
            <h2 id="owner-recovery-code-title" className="font-serif text-xl font-bold text-ink">
              Owner Recovery Code
            </h2>
            <p className="text-[12px] text-muted">Store this key in a secure physical location</p>
          </div>
        </header>
        <p className="rounded-lg border border-warning-line bg-warning-wash px-4 py-3 text-[12.5px] text-amber-text">
          If you forget your master owner PIN or your staff locks the terminal, this recovery code is the{" "}
          <strong>only way</strong> to unlock your terminal without contacting technical support.
        </p>
        <div className="mt-5 rounded-xl border border-dashed border-gold bg-surface-2 px-4 py-4 text-center">
          <p className="text-[10.5px] font-semibold tracking-wider text-faint uppercase">
            Emergency Master Recovery Key
          </p>
          <p
            data-testid="recovery-code"
            className="mt-2 font-mono text-[24px] font-bold tracking-[0.12em] text-ink uppercase select-all"
          >
            {recoveryCode}
          </p>
        </div>
        <div className="mt-4 flex justify-center gap-3">
          <Button
            variant="secondary"
            icon={
              copied ? (
                <Check aria-hidden="true" className="size-3.5" />
              ) : (
                <Copy aria-hidden="true" className="size-3.5" />
              )
            }
            onClick={() => void copy()}
          >
            {copied ? "Copied" : "Copy Key"}
          </Button>
          <Button
            variant="secondary"
            icon={<Printer aria-hidden="true" className="size-3.5" />}
            onClick={() => window.print()}
          >
            Print
          </Button>
        </div>
        <Checkbox
          className="mt-6 items-start"
          checked={acknowledged}
          onChange={(event) => setAcknowledged(event.target.checked)}
          label="I have printed or securely written down this 16-character recovery code in a safe physical vault."
        />
        <Button
          className="mt-5 w-full"
          variant="accent"
          disabled={!acknowledged}
          loading={busy}
          onClick={onConfirm}
        >
          Activate Security PIN
        </Button>
      </div>
    </div>
  );
}
