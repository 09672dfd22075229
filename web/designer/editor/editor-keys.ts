// The designer's keyboard table. The Ctrl (or Cmd) keys act in text fields too, so a shop owner
// typing a terms line can still undo or save; only "?" stays a character there.

export type EditorKeyAction =
  "save" | "undo" | "redo" | "zoomIn" | "zoomOut" | "zoomFit" | "showShortcuts" | "clearSelection";

export interface EditorKeyPress {
  key: string;
  ctrlKey: boolean;
  metaKey: boolean;
  shiftKey: boolean;
}

export function matchEditorKey(press: EditorKeyPress, typingInField: boolean): EditorKeyAction | null {
  if (press.key === "Escape") return "clearSelection";
  if (press.ctrlKey || press.metaKey) {
    const key = press.key.toLowerCase();
    if (key === "s") return "save";
    if (key === "z") return press.shiftKey ? "redo" : "undo";
    if (key === "y") return "redo";
    if (key === "+" || key === "=") return "zoomIn";
    if (key === "-") return "zoomOut";
    if (key === "0") return "zoomFit";
    return null;
  }
  if (press.key === "?" && !typingInField) return "showShortcuts";
  return null;
}

/** The rows of the shortcuts dialog, in order. */
export const EDITOR_SHORTCUTS: ReadonlyArray<{ label: string; keys: string }> = [
  { label: "Undo", keys: "Ctrl + Z" },
  { label: "Redo", keys: "Ctrl + Shift + Z" },
  { label: "Save Template", keys: "Ctrl + S" },
  { label: "Move Block Up / Down", keys: "Alt + ↑ / ↓" },
  { label: "Zoom In / Out", keys: "Ctrl + / -" },
  { label: "Fit Canvas", keys: "Ctrl + 0" },
  { label: "Deselect Block", keys: "Escape" },
  { label: "Shortcuts Help", keys: "?" },
];
