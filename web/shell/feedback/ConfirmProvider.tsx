import { createContext, useCallback, useContext, useRef, useState, type ReactNode } from "react";
import { t } from "../i18n/locale";
import { Button } from "../ui/Button";
import { Modal } from "./Modal";

export interface ConfirmOptions {
  title?: ReactNode;
  body?: ReactNode;
  confirmLabel?: string;
  cancelLabel?: string;
  /** "danger" makes the yes button red. */
  tone?: string;
}

type Confirm = (options: ConfirmOptions) => Promise<boolean>;

const ConfirmContext = createContext<Confirm | null>(null);

interface PendingQuestion {
  options: ConfirmOptions;
  answer: (yes: boolean) => void;
}

/** Holds the one yes-or-no question of the page. */
export function ConfirmProvider({ children }: { children: ReactNode }) {
  const [pending, setPending] = useState<PendingQuestion | null>(null);
  const pendingRef = useRef<PendingQuestion | null>(null);

  const confirm = useCallback<Confirm>((options) => {
    // A newer question replaces the shown one; the replaced one answers no, so its caller goes on.
    pendingRef.current?.answer(false);
    return new Promise<boolean>((resolve) => {
      const question: PendingQuestion = {
        options,
        answer: (yes) => {
          if (pendingRef.current === question) {
            pendingRef.current = null;
            setPending(null);
          }
          resolve(yes);
        },
      };
      pendingRef.current = question;
      setPending(question);
    });
  }, []);

  const options = pending?.options;
  return (
    <ConfirmContext.Provider value={confirm}>
      {children}
      <Modal
        isOpen={pending !== null}
        onClose={() => pending?.answer(false)}
        title={options?.title ?? t("dialog.confirmTitle")}
        footer={
          <>
            <Button variant="secondary" onClick={() => pending?.answer(false)}>
              {options?.cancelLabel ?? t("common.cancel")}
            </Button>
            <Button
              variant={options?.tone === "danger" ? "destructive" : "primary"}
              onClick={() => pending?.answer(true)}
            >
              {options?.confirmLabel ?? t("common.confirm")}
            </Button>
          </>
        }
      >
        {options?.body}
      </Modal>
    </ConfirmContext.Provider>
  );
}

/** Asks a yes-or-no question; answers true for yes and false for every other way out. */
export function useConfirm(): Confirm {
  const confirm = useContext(ConfirmContext);
  if (!confirm) throw new Error("useConfirm must be used within a ConfirmProvider");
  return confirm;
}
