// The page-wide keyboard shortcuts, tested in this order.

export type ShortcutAction =
  "closeOverlays" | "togglePalette" | "newInvoice" | "lockTerminal" | "toggleShortcuts";

export interface KeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
}

/** Ctrl on Windows and Linux, Cmd on a Mac keyboard. */
function withCommandKey(press: KeyPress): boolean {
  return press.ctrlKey || press.metaKey;
}

/**
 * The action of a key press, or null. `typingInField` is true while the focus is in an input or a
 * text area, where "?" must stay a character; the Ctrl shortcuts act there too.
 */
export function matchShortcut(press: KeyPress, typingInField: boolean): ShortcutAction | null {
  if (press.key === "Escape") return "closeOverlays";
  const key = press.key.toLowerCase();
  if (withCommandKey(press)) {
    if (key === "k") return "togglePalette";
    if (key === "n") return "newInvoice";
    if (key === "l") return "lockTerminal";
    if (key === "/") return "toggleShortcuts";
    return null;
  }
  if (press.key === "?" && !typingInField) return "toggleShortcuts";
  return null;
}

/** Escape lets the browser act as usual; every other shortcut replaces the browser's own action. */
export function cancelsDefault(action: ShortcutAction): boolean {
  return action !== "closeOverlays";
}

export function isTypingTarget(target: EventTarget | null): boolean {
  if (!target || typeof (target as Element).tagName !== "string") return false;
  const tag = (target as Element).tagName;
  return tag === "INPUT" || tag === "TEXTAREA";
}

/** The rows of the keyboard cheat-sheet. */
export const SHORTCUT_SHEET: ReadonlyArray<{ keys: readonly string[]; label: string }> = [
  { keys: ["Ctrl", "K"], label: "Open Global Command Palette & Search" },
  { keys: ["Ctrl", "N"], label: "Create New Invoice Draft" },
  { keys: ["Ctrl", "L"], label: "Lock Terminal Screen Immediately" },
  { keys: ["?"], label: "Open Keyboard Shortcuts Cheatsheet" },
  { keys: ["Esc"], label: "Close Active Modal, Palette or Drawer" },
];
