import type { TemplateDefinition } from "../../model/template-definition";
import { BUILTIN_TEMPLATES } from "../../print/builtin-templates";
import { Modal } from "../../shell/feedback/Modal";

interface NewTemplateDialogProps {
  onClose(): void;
  /** A built-in to clone, or null for the blank template. */
  onChoose(source: TemplateDefinition | null): void;
}

const cardClasses =
  "flex flex-col gap-1 rounded-lg border border-line bg-white p-3 text-left hover:border-gold hover:bg-gold-wash focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-gold";

export function NewTemplateDialog({ onClose, onChoose }: NewTemplateDialogProps) {
  return (
    <Modal
      isOpen
      onClose={onClose}
      size="xl"
      title="Start From Template"
      description="Choose an existing bill layout to clone, or start with a clean minimal blank template."
    >
      <ul className="grid grid-cols-1 gap-3 sm:grid-cols-2 md:grid-cols-3">
        <li>
          <button
            type="button"
            className={`${cardClasses} h-full w-full border-dashed`}
            onClick={() => onChoose(null)}
          >
            <span className="text-[13px] font-bold text-ink">+ Blank (Minimal)</span>
            <span className="text-[11.5px] text-muted">
              Pristine minimal canvas with essential required GST blocks.
            </span>
            <span className="mt-auto text-[10.5px] font-semibold uppercase tracking-wide text-gold-dark">
              Blank A4
            </span>
          </button>
        </li>
        {BUILTIN_TEMPLATES.map((def) => (
          <li key={def.id}>
            <button type="button" className={`${cardClasses} h-full w-full`} onClick={() => onChoose(def)}>
              <span className="text-[13px] font-bold text-ink">{def.name}</span>
              <span className="line-clamp-2 text-[11.5px] text-muted">{def.description}</span>
              <span className="mt-auto flex items-center justify-between pt-1 text-[10.5px] font-semibold uppercase tracking-wide">
                <span className="text-slate">{def.page.size}</span>
                <span className="text-gold-dark">Clone &amp; Edit →</span>
              </span>
            </button>
          </li>
        ))}
      </ul>
    </Modal>
  );
}
