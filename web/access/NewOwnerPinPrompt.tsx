import { KeyRound } from "lucide-react";
import { useState } from "react";
import { createPortal } from "react-dom";
import { useToast } from "../shell/feedback/ToastProvider";
import { Button } from "../shell/ui/Button";
import { PinField } from "./PinField";
import type { StaffUser } from "../model/staff-user";
import { useOwnerPinActivation } from "./use-owner-pin-activation";
import type { UserRepository } from "../data/user-repository";

export interface NewOwnerPinPromptProps {
  owner: StaffUser;
  users: UserRepository;
  onDone: () => void;
}

/**
 * Asked at once after the recovery code cleared the owner's PIN: the owner chooses a new PIN and
 * gets a new recovery code with it. There is no way round it, since an owner without a PIN is not
 * offered on the lock screen.
 */
export function NewOwnerPinPrompt({ owner, users, onDone }: NewOwnerPinPromptProps) {
  const toast = useToast();
  const [pin, setPin] = useState("");
  const activation = useOwnerPinActivation(users, owner.id, onDone);

  return (
    <>
      {createPortal(
        <div className="fixed inset-0 z-[95] flex items-center justify-center bg-ink/60 p-4 backdrop-blur-[2px]">
          <form
            role="dialog"
            aria-modal="true"
            aria-labelledby="new-owner-pin-title"
            className="w-full max-w-[400px] rounded-2xl border border-line bg-white p-6 shadow-2xl"
            onSubmit={(event) => {
              event.preventDefault();
              if (!/^[0-9]{4,8}$/.test(pin))
                return toast("PIN must be between 4 and 8 digits (numbers only)");
              activation.begin(owner.id, pin);
            }}
          >
            <div className="mb-4 flex items-center gap-3">
              <span className="flex size-10 items-center justify-center rounded-full bg-gold-wash text-gold-deep">
                <KeyRound aria-hidden="true" className="size-5" />
              </span>
              <div>
                <h2 id="new-owner-pin-title" className="font-serif text-lg font-bold text-ink">
                  Set a New Owner PIN
                </h2>
                <p className="text-[12px] text-muted">
                  Master PIN reset successful. Please set a new PIN now.
                </p>
              </div>
            </div>
            <label className="block text-[12px] font-semibold text-ink">
              New PIN Code
              <PinField
                autoFocus
                required
                value={pin}
                onChange={setPin}
                placeholder="4 to 8 numeric digits"
                className="mt-1.5 h-10 w-full rounded-lg border border-line-strong px-3 font-mono text-[15px] tracking-[0.3em] outline-none focus:border-gold focus:ring-3 focus:ring-gold/20"
              />
            </label>
            <Button type="submit" className="mt-5 w-full">
              Continue
            </Button>
          </form>
        </div>,
        document.body,
      )}
      {activation.dialog}
    </>
  );
}
