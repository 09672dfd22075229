import { createContext, useCallback, useContext, useEffect, useRef, useState, type ReactNode } from "react";
import { buildToast, pushToast, removeToast, type ToastOptions, type ToastRecord } from "./toast-queue";

export type { ToastOptions } from "./toast-queue";

type Toast = (message: string, options?: ToastOptions) => void;

const ToastContext = createContext<Toast | null>(null);

/** Renders the stack of short messages in the bottom corner. */
export function ToastProvider({ children }: { children: ReactNode }) {
  const [stack, setStack] = useState<ToastRecord[]>([]);
  const timers = useRef(new Set<number>());

  const dismiss = useCallback((id: string) => setStack((current) => removeToast(current, id)), []);

  const toast = useCallback<Toast>(
    (message, options) => {
      const record = buildToast(message, options);
      setStack((current) => pushToast(current, record));
      const timer = window.setTimeout(() => {
        timers.current.delete(timer);
        dismiss(record.id);
      }, record.duration);
      timers.current.add(timer);
    },
    [dismiss],
  );

  useEffect(() => {
    const pending = timers.current;
    return () => pending.forEach((timer) => window.clearTimeout(timer));
  }, []);

  return (
    <ToastContext.Provider value={toast}>
      {children}
      {stack.length > 0 && (
        <div className="no-print pointer-events-none fixed end-6 bottom-6 z-[120] flex flex-col items-end gap-2">
          {stack.map((record) => (
            <div
              key={record.id}
              role="status"
              className="pointer-events-auto flex max-w-[420px] items-center gap-3 rounded-full border border-gold/40 bg-ink py-2.5 ps-4 pe-4 text-[12.5px] text-white shadow-xl animate-[toast-in_180ms_ease-out]"
            >
              <span aria-hidden="true" className="size-2 shrink-0 rounded-full bg-gold" />
              <span className="min-w-0">{record.message}</span>
              {record.action && (
                <>
                  <span aria-hidden="true" className="h-4 w-px shrink-0 bg-white/20" />
                  <button
                    type="button"
                    onClick={() => {
                      record.action?.();
                      dismiss(record.id);
                    }}
                    className="shrink-0 rounded px-1 text-[11px] font-bold tracking-wider text-gold uppercase hover:text-gold-line focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-gold"
                  >
                    {record.actionLabel}
                  </button>
                </>
              )}
            </div>
          ))}
        </div>
      )}
    </ToastContext.Provider>
  );
}

/** Raises a short message, optionally with an action button. */
export function useToast(): Toast {
  const toast = useContext(ToastContext);
  if (!toast) throw new Error("useToast must be used within a ToastProvider");
  return toast;
}
