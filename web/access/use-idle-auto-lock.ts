import { useEffect, useRef } from "react";
import { FOCUS_LOSS_LOCK_MS, idleTimeoutMs } from "./idle-timeout";

export interface IdleAutoLockOptions {
  enabled: boolean;
  /** Minutes as text, or "never". */
  timeoutMinutes: string;
  onLock: () => void;
}

/** Input that proves someone is at the counter. */
const ACTIVITY_EVENTS = ["mousedown", "mousemove", "keydown", "wheel", "scroll", "touchstart"] as const;

function isLockKey(event: KeyboardEvent): boolean {
  return (event.ctrlKey || event.metaKey) && event.key.toLowerCase() === "l";
}

/**
 * Locks the terminal after `timeoutMinutes` without input and 120 s after the window loses the
 * focus, while enabled; and always at once on Ctrl+L or Cmd+L.
 */
export function useIdleAutoLock({ enabled, timeoutMinutes, onLock }: IdleAutoLockOptions): void {
  const lock = useRef(onLock);
  useEffect(() => {
    lock.current = onLock;
  });

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (!isLockKey(event)) return;
      event.preventDefault();
      lock.current();
    };
    window.addEventListener("keydown", onKeyDown);
    return () => window.removeEventListener("keydown", onKeyDown);
  }, []);

  useEffect(() => {
    const idleMs = idleTimeoutMs(timeoutMinutes);
    if (!enabled || idleMs === null) return;
    let idleTimer = 0;
    let focusTimer = 0;
    const restartIdle = () => {
      window.clearTimeout(idleTimer);
      idleTimer = window.setTimeout(() => lock.current(), idleMs);
    };
    const onBlur = () => {
      window.clearTimeout(focusTimer);
      focusTimer = window.setTimeout(() => lock.current(), FOCUS_LOSS_LOCK_MS);
    };
    const onFocus = () => {
      window.clearTimeout(focusTimer);
      restartIdle();
    };
    for (const name of ACTIVITY_EVENTS)
      window.addEventListener(name, restartIdle, { capture: true, passive: true });
    window.addEventListener("blur", onBlur);
    window.addEventListener("focus", onFocus);
    restartIdle();
    return () => {
      window.clearTimeout(idleTimer);
      window.clearTimeout(focusTimer);
      for (const name of ACTIVITY_EVENTS) window.removeEventListener(name, restartIdle, { capture: true });
      window.removeEventListener("blur", onBlur);
      window.removeEventListener("focus", onFocus);
    };
  }, [enabled, timeoutMinutes]);
}
