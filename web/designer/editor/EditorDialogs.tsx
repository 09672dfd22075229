import { History } from "lucide-react";
import { Modal } from "../../shell/feedback/Modal";
import { Button } from "../../shell/ui/Button";
import { EDITOR_SHORTCUTS } from "./editor-keys";

export function UnsavedChangesDialog(props: {
  isOpen: boolean;
  isSaving: boolean;
  onDiscard(): void;
  onCancel(): void;
  onSaveAndExit(): void;
}) {
  return (
    <Modal
      isOpen={props.isOpen}
      onClose={props.onCancel}
      title="Unsaved Changes"
      footer={
        <>
          <Button variant="destructive" onClick={props.onDiscard} className="me-auto">
            Discard Changes
          </Button>
          <Button variant="secondary" onClick={props.onCancel}>
            Cancel
          </Button>
          <Button loading={props.isSaving} onClick={props.onSaveAndExit}>
            Save &amp; Exit
          </Button>
        </>
      }
    >
      You have unsaved changes in this template. Do you want to save your progress before leaving?
    </Modal>
  );
}

export function ShortcutsDialog({ isOpen, onClose }: { isOpen: boolean; onClose(): void }) {
  return (
    <Modal
      isOpen={isOpen}
      onClose={onClose}
      title="Bill Designer Keyboard Shortcuts"
      footer={<Button onClick={onClose}>Close</Button>}
    >
      <dl className="grid grid-cols-[1fr_auto] gap-x-6 gap-y-2">
        {EDITOR_SHORTCUTS.map((shortcut) => (
          <div key={shortcut.label} className="contents">
            <dt className="text-ink-soft">{shortcut.label}</dt>
            <dd>
              <kbd className="rounded border border-line-strong bg-canvas px-1.5 py-0.5 font-mono text-[11px] text-ink">
                {shortcut.keys}
              </kbd>
            </dd>
          </div>
        ))}
      </dl>
    </Modal>
  );
}

/** The offer to bring back the last autosaved state of this template. */
export function RecoveredDraftBar(props: { savedAt: string; onDiscard(): void; onRestore(): void }) {
  const time = new Date(props.savedAt).toLocaleString(undefined, { dateStyle: "medium", timeStyle: "short" });
  return (
    <div
      role="status"
      className="flex shrink-0 items-center gap-3 border-b border-warning-line bg-warning-wash px-4 py-2"
    >
      <History aria-hidden="true" className="size-4 text-warning" />
      <span className="text-[12.5px] text-warning-text">{`Recovered unsaved changes from ${time}.`}</span>
      <div className="ms-auto flex gap-2">
        <Button size="sm" variant="secondary" onClick={props.onDiscard}>
          Discard
        </Button>
        <Button size="sm" variant="accent" onClick={props.onRestore}>
          Restore Draft
        </Button>
      </div>
    </div>
  );
}

export const NARROW_WINDOW_PX = 1180;

export function NarrowWindowNotice() {
  return (
    <div
      role="note"
      className="shrink-0 bg-warning-wash px-4 py-1.5 text-center text-[12px] text-warning-text"
    >
      Please enlarge the window to at least 1180px to use the Bill Designer comfortably.
    </div>
  );
}
