import { FileSearch, Plus, Upload } from "lucide-react";
import { useRef, useState } from "react";
import type { TemplateDefinition, TemplateDocType } from "../../model/template-definition";
import { EmptyState } from "../../shell/feedback/EmptyState";
import { useConfirm } from "../../shell/feedback/ConfirmProvider";
import { Button } from "../../shell/ui/Button";
import { cn } from "../../shell/ui/class-names";
import { inputClasses } from "../../shell/ui/form-look";
import { SAMPLE_B2B_INTER_MODEL } from "../sample-print-models";
import type { TemplateDefaults } from "../default-templates";
import {
  GALLERY_DOC_FILTERS,
  cardDocType,
  filterTemplates,
  galleryTemplates,
  type GalleryDocFilter,
} from "./gallery-rules";
import { NewTemplateDialog } from "./NewTemplateDialog";
import { RenameTemplateDialog } from "./RenameTemplateDialog";
import { TemplateCard, type UserTemplateActions } from "./TemplateCard";
import { TemplatePreviewModal } from "./TemplatePreviewModal";

export interface TemplateGalleryProps {
  userTemplates: readonly TemplateDefinition[];
  defaultTemplateIds: TemplateDefaults;
  activePack: string;
  /** Opens the editor; without it the gallery offers no editing. */
  onCustomize?(def: TemplateDefinition): void;
  /** Creates from a built-in (null: the blank template); without it there is no "New template". */
  onCreateTemplate?(source: TemplateDefinition | null): void;
  onDuplicateTemplate(def: TemplateDefinition): void;
  onRenameTemplate(id: string, name: string): void;
  onDeleteTemplate(id: string): void;
  onSetDefault(def: TemplateDefinition, docType: TemplateDocType): Promise<boolean>;
  onImportTemplate(file: File): void;
  onExportTemplate(def: TemplateDefinition): void;
}

/** The built-in and the shop's own templates as cards, with the filter, import and new template. */
export function TemplateGallery(props: TemplateGalleryProps) {
  const [filter, setFilter] = useState<GalleryDocFilter>("all");
  const [previewing, setPreviewing] = useState<TemplateDefinition | null>(null);
  const [renaming, setRenaming] = useState<TemplateDefinition | null>(null);
  const [choosingSource, setChoosingSource] = useState(false);
  const fileInput = useRef<HTMLInputElement>(null);
  const confirm = useConfirm();

  const docType = cardDocType(filter);
  const userIds = new Set(props.userTemplates.map((def) => def.id));
  const shown = filterTemplates(galleryTemplates(props.userTemplates), filter);
  const userActions: UserTemplateActions = {
    onDuplicate: props.onDuplicateTemplate,
    onExport: props.onExportTemplate,
    onRename: setRenaming,
    onDelete: (def) =>
      void confirm({
        title: "Delete template",
        body: `Are you sure you want to delete "${def.name}"?`,
        confirmLabel: "Delete",
        tone: "danger",
      }).then((yes) => yes && props.onDeleteTemplate(def.id)),
  };

  return (
    <div className="mx-auto max-w-[1600px] space-y-5 p-6">
      <header className="flex flex-wrap items-end gap-4">
        <div className="min-w-0 flex-1">
          <h2 className="font-serif text-2xl font-bold text-ink">Bill Designer</h2>
          <p className="mt-1 text-[12.5px] text-muted">
            Pick a ready-made bill style, then customise it to match your shop.
          </p>
        </div>
        <label className="flex items-center gap-2 text-[12px] font-semibold text-ink">
          Document:
          <select
            value={filter}
            onChange={(event) => setFilter(event.target.value as GalleryDocFilter)}
            className={cn(inputClasses, "mt-0 w-44")}
          >
            {GALLERY_DOC_FILTERS.map(({ id, label }) => (
              <option key={id} value={id}>
                {label}
              </option>
            ))}
          </select>
        </label>
        <Button
          variant="secondary"
          icon={<Upload aria-hidden="true" className="size-4" />}
          onClick={() => fileInput.current?.click()}
        >
          Import template
        </Button>
        <input
          ref={fileInput}
          type="file"
          accept=".ovtemplate,.json"
          aria-label="Template file"
          className="hidden"
          onChange={(event) => {
            const file = event.target.files?.[0];
            // Cleared at once, so the same file can be chosen again.
            event.target.value = "";
            if (file) props.onImportTemplate(file);
          }}
        />
        {props.onCreateTemplate && (
          <Button
            icon={<Plus aria-hidden="true" className="size-4" />}
            onClick={() => setChoosingSource(true)}
          >
            New template
          </Button>
        )}
      </header>

      {shown.length === 0 ? (
        <EmptyState
          icon={<FileSearch aria-hidden="true" />}
          headline="No templates match"
          text="Try choosing a different document type."
          action={{ label: "Show all documents", onClick: () => setFilter("all"), variant: "secondary" }}
        />
      ) : (
        <ul
          aria-label="Templates"
          className="grid grid-cols-1 gap-4 sm:grid-cols-2 lg:grid-cols-3 xl:grid-cols-4 2xl:grid-cols-5"
        >
          {shown.map((def) => (
            <TemplateCard
              key={def.id}
              def={def}
              docType={docType}
              isDefault={props.defaultTemplateIds[docType] === def.id}
              activePack={props.activePack}
              thumbnailModel={SAMPLE_B2B_INTER_MODEL}
              onPreview={setPreviewing}
              onCustomize={props.onCustomize}
              userActions={userIds.has(def.id) ? userActions : undefined}
            />
          ))}
        </ul>
      )}

      {previewing && (
        <TemplatePreviewModal
          def={previewing}
          docType={docType}
          isDefault={props.defaultTemplateIds[docType] === previewing.id}
          activePack={props.activePack}
          onClose={() => setPreviewing(null)}
          onCustomize={props.onCustomize}
          onSetDefault={props.onSetDefault}
        />
      )}
      {renaming && (
        <RenameTemplateDialog
          currentName={renaming.name}
          onCancel={() => setRenaming(null)}
          onSave={(name) => {
            props.onRenameTemplate(renaming.id, name);
            setRenaming(null);
          }}
        />
      )}
      {choosingSource && props.onCreateTemplate && (
        <NewTemplateDialog
          onClose={() => setChoosingSource(false)}
          onChoose={(source) => {
            setChoosingSource(false);
            props.onCreateTemplate?.(source);
          }}
        />
      )}
    </div>
  );
}
