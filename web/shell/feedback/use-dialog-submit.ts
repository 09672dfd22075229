import { useCallback, useEffect, useRef, useState } from "react";
import { errorText } from "../../model/error-text";

export interface DialogSubmitOptions {
  /** Where a failure is told besides `error`, e.g. a toast; the dialog shows `error` itself otherwise. */
  onError?: (text: string) => void;
}

export interface DialogSubmit {
  /** True while the action runs: the dialog's buttons wait on it. */
  busy: boolean;
  /** The last failure's text, cleared when the next submit starts. */
  error: string | null;
  setError(text: string | null): void;
  /**
   * Runs `action` unless one is already running. A throw becomes `error`, read with `fallback`
   * standing in for a throw that has no text.
   */
  submit(action: () => Promise<void>, fallback?: string): Promise<void>;
}

/** The busy flag and error text every dialog's save or confirm button needs. */
export function useDialogSubmit({ onError }: DialogSubmitOptions = {}): DialogSubmit {
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  // A second click while the first is still saving must not save twice; state lags a render.
  const running = useRef(false);
  const mounted = useRef(true);
  useEffect(() => {
    mounted.current = true;
    return () => {
      mounted.current = false;
    };
  }, []);

  const submit = useCallback(
    async (action: () => Promise<void>, fallback?: string) => {
      if (running.current) return;
      running.current = true;
      setBusy(true);
      setError(null);
      try {
        await action();
      } catch (failure) {
        const text = errorText(failure, fallback);
        if (mounted.current) setError(text);
        onError?.(text);
      } finally {
        running.current = false;
        if (mounted.current) setBusy(false);
      }
    },
    [onError],
  );

  return { busy, error, setError, submit };
}
