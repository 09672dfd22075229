import { Command, FilePlus2, Keyboard, Lock, Search, X, type LucideIcon } from "lucide-react";
import { Modal } from "../../shell/feedback/Modal";
import { SHORTCUT_SHEET } from "../../shell/shortcuts";

const ROW_ICONS: readonly LucideIcon[] = [Search, FilePlus2, Lock, Keyboard, X];

export interface KeyboardShortcutsDialogProps {
  isOpen: boolean;
  onClose: () => void;
}

/** The cheat-sheet; the keys themselves are handled by the application root. */
export function KeyboardShortcutsDialog({ isOpen, onClose }: KeyboardShortcutsDialogProps) {
  return (
    <Modal
      isOpen={isOpen}
      onClose={onClose}
      title="Keyboard Shortcuts"
      description="Use keyboard shortcuts across the app for rapid boutique counter workflows."
    >
      <ul className="divide-y divide-line-faint rounded-lg border border-line">
        {SHORTCUT_SHEET.map(({ keys, label }, index) => {
          const Icon = ROW_ICONS[index] ?? Command;
          return (
            <li key={label} className="flex items-center gap-3 px-3.5 py-2.5">
              <Icon aria-hidden="true" className="size-4 shrink-0 text-gold" />
              <span className="flex-1 text-[12.5px] text-ink">{label}</span>
              <span className="flex gap-1">
                {keys.map((key) => (
                  <kbd
                    key={key}
                    className="min-w-6 rounded-md border border-b-2 border-line-strong bg-surface px-1.5 py-0.5 text-center font-mono text-[11px] text-ink"
                  >
                    {key}
                  </kbd>
                ))}
              </span>
            </li>
          );
        })}
      </ul>
      <p className="mt-3 flex items-center gap-1.5 text-[11.5px] text-faint">
        <Command aria-hidden="true" className="size-3.5" /> On a Mac keyboard, Cmd works wherever Ctrl is
        shown.
      </p>
    </Modal>
  );
}
