import { useState } from "react";
import type { StaffUser } from "../model/staff-user";
import type { UserRepository } from "../data/user-repository";
import { useDialogSubmit } from "../shell/feedback/use-dialog-submit";

export interface RecoveryKeyReset {
  open: boolean;
  busy: boolean;
  error: string;
  show(): void;
  close(): void;
  submit(text: string): Promise<void>;
}

/**
 * The lock screen's "Forgot Master PIN?": a right recovery key clears the owner's PIN and hands
 * over the owner account (null when none is active any more).
 */
export function useRecoveryKeyReset(
  users: UserRepository,
  onReset: (owner: StaffUser | null) => void,
): RecoveryKeyReset {
  const [open, setOpen] = useState(false);
  const dialog = useDialogSubmit();
  const { busy, setError } = dialog;

  const submit = async (text: string) => {
    const code = text.trim();
    if (!code) return setError("Please enter your recovery code.");
    await dialog.submit(async () => {
      let verified: boolean;
      try {
        verified = await users.verifyAndResetWithRecoveryCode(code);
        if (verified) {
          const owner = await users.getOwner();
          setOpen(false);
          onReset(owner);
        }
      } catch {
        // Whatever broke, the person at the lock screen can only retry.
        throw new Error("Verification failed. Please retry.");
      }
      if (!verified) throw new Error("Invalid recovery code. Please check your printed key and re-try.");
    });
  };

  return {
    open,
    busy,
    error: dialog.error ?? "",
    show: () => setOpen(true),
    close: () => {
      setOpen(false);
      setError(null);
    },
    submit,
  };
}
