import { useState } from "react";
import { Modal } from "../../shell/feedback/Modal";
import { Button } from "../../shell/ui/Button";
import { inputClasses, labelClasses } from "../../shell/ui/form-look";

export const TEMPLATE_NAME_MAX = 40;

interface RenameTemplateDialogProps {
  currentName: string;
  onCancel(): void;
  /** Receives the trimmed name. */
  onSave(name: string): void;
}

export function RenameTemplateDialog({ currentName, onCancel, onSave }: RenameTemplateDialogProps) {
  const [name, setName] = useState(currentName);
  const trimmed = name.trim();
  return (
    <Modal
      isOpen
      onClose={onCancel}
      title="Rename Template"
      footer={
        <>
          <Button variant="secondary" onClick={onCancel}>
            Cancel
          </Button>
          <Button type="submit" form="rename-template" disabled={trimmed === ""}>
            Save Name
          </Button>
        </>
      }
    >
      <form
        id="rename-template"
        onSubmit={(event) => {
          event.preventDefault();
          if (trimmed !== "") onSave(trimmed);
        }}
      >
        <label className={labelClasses}>
          Template Name
          <input
            autoFocus
            value={name}
            maxLength={TEMPLATE_NAME_MAX}
            placeholder="e.g. My Festive Gold Invoice"
            onChange={(event) => setName(event.target.value)}
            className={inputClasses}
          />
        </label>
      </form>
    </Modal>
  );
}
