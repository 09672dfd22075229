import { KeyRound } from "lucide-react";
import { useState } from "react";
import { Button } from "../shell/ui/Button";

export interface RecoveryKeyDialogProps {
  busy: boolean;
  error: string;
  onSubmit: (text: string) => void;
  onCancel: () => void;
}

/** The lock screen's own dialog for the owner's printed recovery key. */
export function RecoveryKeyDialog({ busy, error, onSubmit, onCancel }: RecoveryKeyDialogProps) {
  const [text, setText] = useState("");
  return (
    <div className="absolute inset-0 z-10 flex items-center justify-center bg-ink/50 p-4">
      <form
        role="dialog"
        aria-modal="true"
        aria-labelledby="recovery-key-title"
        className="w-full max-w-[400px] rounded-2xl border border-line bg-white p-6 shadow-2xl"
        onSubmit={(event) => {
          event.preventDefault();
          if (!busy) onSubmit(text);
        }}
        onKeyDown={(event) => {
          if (event.key === "Escape") onCancel();
        }}
      >
        <div className="mb-4 flex items-center gap-3">
          <span className="flex size-10 items-center justify-center rounded-full bg-gold-wash text-gold-deep">
            <KeyRound aria-hidden="true" className="size-5" />
          </span>
          <div>
            <h2 id="recovery-key-title" className="font-serif text-lg font-bold text-ink">
              Reset Owner PIN
            </h2>
            <p className="text-[12px] text-muted">Enter your 16-character recovery key</p>
          </div>
        </div>
        <label className="block text-[12px] font-semibold text-ink">
          Recovery Key (XXXX-XXXX-XXXX-XXXX)
          <input
            // The key is all there is to type here.
            autoFocus
            value={text}
            onChange={(event) => setText(event.target.value.toUpperCase())}
            placeholder="ABCD-EFGH-JKLM-NPQR"
            autoComplete="off"
            spellCheck={false}
            className="mt-1.5 h-10 w-full rounded-lg border border-line-strong px-3 font-mono text-[14px] tracking-wider uppercase outline-none focus:border-gold focus:ring-3 focus:ring-gold/20"
          />
        </label>
        {error && (
          <p
            role="alert"
            className="mt-3 rounded-lg border border-danger-line bg-danger-wash px-3 py-2 text-[12px] text-danger"
          >
            {error}
          </p>
        )}
        <div className="mt-5 flex justify-end gap-3">
          <Button variant="secondary" onClick={onCancel}>
            Cancel
          </Button>
          <Button type="submit" disabled={busy}>
            {busy ? "Verifying..." : "Reset PIN"}
          </Button>
        </div>
      </form>
    </div>
  );
}
