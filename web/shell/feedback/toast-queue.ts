// The toast stack as plain data: how a toast is built and which toasts stay on screen.
import { randomBase36 } from "../../model/record-ids";

export interface ToastOptions {
  /** Milliseconds until the toast disappears; 6,000 with an action, else 3,000. */
  duration?: number;
  /** The action of the toast's button; without it the toast has no button. */
  onUndo?: () => void;
  undoLabel?: string;
}

export interface ToastRecord {
  id: string;
  message: string;
  action?: () => void;
  actionLabel: string;
  duration: number;
}

/** More than three toasts bury each other; the oldest goes first. */
export const MAX_TOASTS = 3;

export function makeToastId(now: number, random: () => number = Math.random): string {
  return `toast_${now}_${randomBase36(5, random)}`;
}

export function buildToast(
  message: string,
  options: ToastOptions = {},
  now: number = Date.now(),
  random: () => number = Math.random,
): ToastRecord {
  return {
    id: makeToastId(now, random),
    message,
    action: options.onUndo,
    actionLabel: options.undoLabel ?? "Undo",
    duration: options.duration ?? (options.onUndo ? 6000 : 3000),
  };
}

export function pushToast(stack: readonly ToastRecord[], toast: ToastRecord): ToastRecord[] {
  return [...stack, toast].slice(-MAX_TOASTS);
}

/** Removing a toast that was already pushed out changes nothing. */
export function removeToast(stack: readonly ToastRecord[], id: string): ToastRecord[] {
  return stack.some((toast) => toast.id === id) ? stack.filter((toast) => toast.id !== id) : [...stack];
}
