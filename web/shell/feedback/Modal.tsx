import { X } from "lucide-react";
import { useEffect, useId, useRef, useState, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { t } from "../i18n/locale";
import { Button } from "../ui/Button";
import { cn } from "../ui/class-names";
import { initialFocusTarget, trappedFocusTarget } from "./focusables";

export interface ModalProps {
  isOpen: boolean;
  onClose: () => void;
  title?: ReactNode;
  description?: ReactNode;
  /** A dirty form asks before it is thrown away. */
  isDirty?: boolean;
  /** "xl" is for wide previews: 880 px at most. */
  size?: "md" | "lg" | "xl";
  children?: ReactNode;
  footer?: ReactNode;
  className?: string;
}

/** The page's dialog frame. Renders nothing while closed. */
export function Modal(props: ModalProps) {
  if (!props.isOpen) return null;
  return createPortal(<OpenModal {...props} />, document.body);
}

function OpenModal({
  onClose,
  title,
  description,
  isDirty = false,
  size = "md",
  children,
  footer,
  className,
}: ModalProps) {
  const [askingDiscard, setAskingDiscard] = useState(false);
  const dialogRef = useRef<HTMLDivElement>(null);
  const closeButtonRef = useRef<HTMLButtonElement>(null);
  const titleId = useId();

  // The latest props, for the window listener that lives as long as the dialog.
  const latest = useRef({ onClose, isDirty, askingDiscard });
  useEffect(() => {
    latest.current = { onClose, isDirty, askingDiscard };
  });

  const requestClose = () => {
    if (latest.current.isDirty) setAskingDiscard(true);
    else latest.current.onClose();
  };
  const requestCloseRef = useRef(requestClose);
  useEffect(() => {
    requestCloseRef.current = requestClose;
  });

  useEffect(() => {
    const previouslyFocused = document.activeElement as HTMLElement | null;
    const timer = window.setTimeout(() => {
      const dialog = dialogRef.current;
      // A field that focused itself on mount keeps the focus.
      if (!dialog || dialog.contains(document.activeElement)) return;
      initialFocusTarget(dialog, closeButtonRef.current)?.focus();
    }, 50);
    return () => {
      window.clearTimeout(timer);
      previouslyFocused?.focus?.();
    };
  }, []);

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const dialog = dialogRef.current;
      if (event.key === "Escape") {
        if (latest.current.askingDiscard) setAskingDiscard(false);
        else requestCloseRef.current();
      } else if (event.key === "Tab" && dialog) {
        const target = trappedFocusTarget(dialog, document.activeElement, event.shiftKey);
        if (target) {
          event.preventDefault();
          target.focus();
        }
      }
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);

  return (
    <div
      className="fixed inset-0 z-[90] flex items-center justify-center bg-ink/45 p-4 backdrop-blur-[2px] animate-[fade-in_120ms_ease-out]"
      onClick={(event) => {
        if (event.target === event.currentTarget) requestClose();
      }}
    >
      <div
        ref={dialogRef}
        role="dialog"
        aria-modal="true"
        aria-labelledby={title ? titleId : undefined}
        className={cn(
          "relative flex max-h-[calc(100vh-32px)] w-full flex-col overflow-hidden rounded-xl border border-line bg-white shadow-2xl animate-[zoom-in_140ms_ease-out]",
          { md: "max-w-[480px]", lg: "max-w-[640px]", xl: "max-w-[880px]" }[size],
          className,
        )}
      >
        <button
          ref={closeButtonRef}
          type="button"
          aria-label={t("common.close")}
          onClick={requestClose}
          className="absolute end-3 top-3 rounded-md p-1.5 text-muted-2 transition-colors hover:bg-canvas hover:text-ink focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-gold"
        >
          <X aria-hidden="true" className="size-4" />
        </button>
        <div className="min-h-0 overflow-y-auto p-6">
          {(title || description) && (
            <header className="mb-4 pe-8">
              {title && (
                <h2 id={titleId} className="font-serif text-xl font-bold text-ink">
                  {title}
                </h2>
              )}
              {description && <p className="mt-1 text-[12.5px] text-muted">{description}</p>}
            </header>
          )}
          <div className="text-[13px] text-ink">{children}</div>
        </div>
        {footer && (
          <footer className="flex items-center justify-end gap-3 border-t border-line px-6 py-4">
            {footer}
          </footer>
        )}
        {askingDiscard && (
          <div className="absolute inset-0 z-10 flex flex-col items-center justify-center gap-3 bg-white/95 p-8 text-center">
            <h3 className="font-serif text-lg font-bold text-ink">{t("dialog.discardTitle")}</h3>
            <p className="max-w-[320px] text-[13px] text-muted">{t("dialog.discardBody")}</p>
            <div className="mt-2 flex gap-3">
              <Button variant="secondary" onClick={() => setAskingDiscard(false)}>
                {t("common.cancel")}
              </Button>
              <Button
                variant="destructive"
                onClick={() => {
                  setAskingDiscard(false);
                  latest.current.onClose();
                }}
              >
                {t("common.confirm")}
              </Button>
            </div>
          </div>
        )}
      </div>
    </div>
  );
}
