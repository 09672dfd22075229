// The page behind the route "templates": the gallery of bill templates, or the editor on one.

import type { BoutiqueProfile } from "../model/boutique-profile";
import type { PrintableDocument } from "../print/print-model";
import { BillDesignerEditor } from "./editor/BillDesignerEditor";
import { activePackOf, galleryTemplates } from "./gallery/gallery-rules";
import { TemplateGallery } from "./gallery/TemplateGallery";
import { useDesignerTemplates } from "./use-designer-templates";
import { useLastInvoiceModel } from "./use-last-invoice-model";

export interface BillDesignerScreenProps {
  profile: BoutiqueProfile;
  /** The document shown as "My Last Invoice"; the shop's newest one when not given. */
  sampleInvoice?: PrintableDocument;
  /** A template to open in the editor at once. */
  initialTemplateId?: string;
  /** Where the editor's back action leads when the studio sent the user here. */
  onBackToStudio?(): void;
}

export default function BillDesignerScreen(props: BillDesignerScreenProps) {
  const activePack = activePackOf(props.profile);
  const designer = useDesignerTemplates(activePack, props.initialTemplateId);
  const lastInvoiceModel = useLastInvoiceModel(props.profile, props.sampleInvoice);

  if (designer.editing) {
    return (
      <BillDesignerEditor
        key={designer.editorKey}
        initialDef={designer.editing.def}
        isBuiltin={designer.editing.isBuiltin}
        activePack={activePack}
        lastInvoiceModel={lastInvoiceModel}
        allTemplates={galleryTemplates(designer.userTemplates)}
        onBackToGallery={props.onBackToStudio ?? designer.closeEditor}
        onSaveTemplate={designer.saveTemplate}
        onDuplicateTemplate={designer.duplicateTemplate}
        onDeleteTemplate={designer.confirmAndDeleteTemplate}
        onExportTemplate={designer.exportTemplate}
      />
    );
  }
  return (
    <TemplateGallery
      userTemplates={designer.userTemplates}
      defaultTemplateIds={designer.defaults}
      activePack={activePack}
      onCustomize={designer.openEditor}
      onCreateTemplate={(source) => void designer.createTemplate(source)}
      onDuplicateTemplate={(def) => void designer.duplicateTemplate(def)}
      onRenameTemplate={(id, name) => void designer.renameTemplate(id, name)}
      onDeleteTemplate={(id) => void designer.deleteTemplate(id)}
      onSetDefault={designer.setDefault}
      onImportTemplate={(file) => void designer.importTemplate(file)}
      onExportTemplate={(def) => void designer.exportTemplate(def)}
    />
  );
}
