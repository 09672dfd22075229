import { useState } from "react";
import type { StaffUser } from "../model/staff-user";
import type { UserRepository } from "../data/user-repository";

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
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState("");

  const submit = async (text: string) => {
    const code = text.trim();
    if (!code) return setError("Please enter your recovery code.");
    setBusy(true);
    setError("");
    try {
      if (!(await users.verifyAndResetWithRecoveryCode(code))) {
        setError("Invalid recovery code. Please check your printed key and re-try.");
        return;
      }
      const owner = await users.getOwner();
      setOpen(false);
      onReset(owner);
    } catch {
      setError("Verification failed. Please retry.");
    } finally {
      setBusy(false);
    }
  };

  return {
    open,
    busy,
    error,
    show: () => setOpen(true),
    close: () => {
      setOpen(false);
      setError("");
    },
    submit,
  };
}
