import { useState, type ReactNode } from "react";
import { useToast } from "../shell/feedback/ToastProvider";
import { useDialogSubmit } from "../shell/feedback/use-dialog-submit";
import { generateRecoveryCode } from "../vault/recovery-code";
import { RecoveryCodeDialog } from "./RecoveryCodeDialog";
import type { UserRepository } from "../data/user-repository";

interface PendingActivation {
  ownerId: string;
  pin: string;
  code: string;
}

export interface OwnerPinActivation {
  /** Issues a new recovery code for the PIN and shows it; nothing is stored until it is confirmed. */
  begin(ownerId: string, pin: string): void;
  dialog: ReactNode;
}

/**
 * The owner's PIN never goes in without a new recovery code: the code is shown first, and the PIN
 * and the code are stored together once the owner confirms having written it down.
 */
export function useOwnerPinActivation(
  users: UserRepository,
  actingUserId: string,
  onActivated: () => void,
): OwnerPinActivation {
  const toast = useToast();
  const [pending, setPending] = useState<PendingActivation | null>(null);
  const { busy, submit } = useDialogSubmit({ onError: toast });

  const activate = async () => {
    if (!pending) return;
    await submit(async () => {
      await users.setOwnerPin(pending.ownerId, pending.pin, pending.code, actingUserId);
      toast("Master owner PIN and recovery code safely activated");
      setPending(null);
      onActivated();
    }, "Failed to activate PIN with recovery code");
  };

  return {
    begin: (ownerId, pin) => setPending({ ownerId, pin, code: generateRecoveryCode() }),
    dialog: (
      <RecoveryCodeDialog
        isOpen={pending !== null}
        recoveryCode={pending?.code ?? ""}
        busy={busy}
        onConfirm={() => void activate()}
      />
    ),
  };
}
