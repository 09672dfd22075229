import { Modal } from "../shell/feedback/Modal";
import { Button } from "../shell/ui/Button";

export interface PreviousDataPromptProps {
  isOpen: boolean;
  importing: boolean;
  onImport: () => void;
  /** Closing the dialog any way counts as skipping. */
  onSkip: () => void;
}

/** Asks once whether the earlier version's data should come into the database. */
export function PreviousDataPrompt({ isOpen, importing, onImport, onSkip }: PreviousDataPromptProps) {
  return (
    <Modal
      isOpen={isOpen}
      // While the import runs its outcome decides; a close then would archive half-way.
      onClose={importing ? () => {} : onSkip}
      title="Import Previous Version Data"
      footer={
        <>
          <Button variant="ghost" onClick={onSkip} disabled={importing}>
            Skip
          </Button>
          <Button variant="primary" onClick={onImport} loading={importing}>
            Import my data
          </Button>
        </>
      }
    >
      <p>We found data from the earlier version of Orvelline. Import it now?</p>
    </Modal>
  );
}
