// The designer screen's state for one visit (the shop's templates, the default map, the template
// open in the editor) and its template operations, each reporting in a toast.

import { useCallback, useEffect, useMemo, useRef, useState } from "react";
import { requirePermission } from "../model/permissions";
import type { TemplateDefinition, TemplateDocType } from "../model/template-definition";
import { DEFAULT_TEMPLATE_IDS, getBuiltinTemplate, isBuiltinTemplateId } from "../print/builtin-templates";
import { saveExport } from "../reports/save-export";
import { useConfirm } from "../shell/feedback/ConfirmProvider";
import { useToast } from "../shell/feedback/ToastProvider";
import type { DesignerTemplate } from "./editor/editor-contract";
import { defaultRefusal, type TemplateDefaults } from "./default-templates";
import { docTypeText, putFirst, replaceEntry } from "./gallery/gallery-rules";
import { exportTemplateFile, fileSizeRefusal, importTemplateFile } from "./template-file";
import { TemplateOperations } from "./template-operations";
import { errorText } from "../model/error-text";

/** "{prefix}: {message}", or the fallback text when the failure carries no message. */
function failureText(prefix: string, error: unknown, fallback: string): string {
  const message = errorText(error, "");
  return message === "" ? fallback : `${prefix}: ${message}`;
}

export interface DesignerTemplates {
  userTemplates: TemplateDefinition[];
  defaults: TemplateDefaults;
  /** The template open in the editor, or null while the gallery shows. */
  editing: DesignerTemplate | null;
  /** Changes with every opening, so each opening gets a fresh editor. */
  editorKey: number;
  openEditor(def: TemplateDefinition): void;
  closeEditor(): void;
  createTemplate(source: TemplateDefinition | null): Promise<void>;
  duplicateTemplate(def: TemplateDefinition): Promise<void>;
  renameTemplate(id: string, name: string): Promise<void>;
  /** Archives without asking (the gallery has asked). */
  deleteTemplate(id: string): Promise<boolean>;
  /** Asks "Delete custom template ..." first, as the editor's menu does. */
  confirmAndDeleteTemplate(id: string): Promise<boolean>;
  setDefault(def: TemplateDefinition, docType: TemplateDocType): Promise<boolean>;
  importTemplate(file: File): Promise<void>;
  exportTemplate(def: TemplateDefinition): Promise<void>;
  saveTemplate(def: TemplateDefinition): Promise<TemplateDefinition>;
}

export function useDesignerTemplates(activePack: string, initialTemplateId?: string): DesignerTemplates {
  const toast = useToast();
  const confirm = useConfirm();
  const operations = useMemo(() => new TemplateOperations(), []);
  const [userTemplates, setUserTemplates] = useState<TemplateDefinition[]>([]);
  const [defaults, setDefaults] = useState<TemplateDefaults>({ ...DEFAULT_TEMPLATE_IDS });
  // A built-in handed over on entry opens at once; a user template once the list has loaded.
  const [editing, setEditing] = useState<DesignerTemplate | null>(() =>
    initialTemplateId && isBuiltinTemplateId(initialTemplateId)
      ? { def: getBuiltinTemplate(initialTemplateId), isBuiltin: true }
      : null,
  );
  const [editorKey, setEditorKey] = useState(0);
  const initialPending = useRef(Boolean(initialTemplateId) && editing === null);
  // The id of the template the editor holds, which its recovery draft is kept under: the opened
  // template's, then, after a save stored a copy, the copy's. The editor keeps its own working
  // definition, so a save does not hand it a new one.
  const heldId = useRef<string | null>(editing?.def.id ?? null);

  const openEditor = useCallback((def: TemplateDefinition) => {
    heldId.current = def.id;
    setEditing({ def, isBuiltin: isBuiltinTemplateId(def.id) });
    setEditorKey((key) => key + 1);
  }, []);
  const closeEditor = useCallback(() => {
    setEditing(null);
    // The editor's Defaults tab writes the settings itself: the gallery's badges read them again.
    operations
      .loadDefaults()
      .then(setDefaults)
      .catch((error: unknown) => console.error("Failed to load templates from repository:", error));
  }, [operations]);

  useEffect(() => {
    let live = true;
    Promise.all([operations.listUserTemplates(), operations.loadDefaults()])
      .then(([templates, storedDefaults]) => {
        if (!live) return;
        setUserTemplates(templates);
        setDefaults(storedDefaults);
        const handedOver = templates.find((def) => def.id === initialTemplateId);
        if (initialPending.current && handedOver) openEditor(handedOver);
        initialPending.current = false;
      })
      .catch((error: unknown) => console.error("Failed to load templates from repository:", error));
    return () => {
      live = false;
    };
  }, [initialTemplateId, openEditor, operations]);

  const createTemplate = async (source: TemplateDefinition | null) => {
    try {
      const created = await operations.createFrom(source);
      setUserTemplates((list) => putFirst(list, created));
      openEditor(created);
      toast(`Created "${created.name}". Ready for customization.`);
    } catch (error) {
      toast(failureText("Creation Failed", error, "Could not create new template."));
    }
  };

  const duplicateTemplate = async (def: TemplateDefinition) => {
    try {
      const copy = await operations.duplicate(def);
      setUserTemplates((list) => putFirst(list, copy));
      toast(`Created copy "${copy.name}".`);
    } catch (error) {
      toast(failureText("Duplicate Failed", error, "Could not duplicate template."));
    }
  };

  const renameTemplate = async (id: string, name: string) => {
    try {
      const renamed = await operations.rename(id, name);
      setUserTemplates((list) => replaceEntry(list, renamed));
      toast(`Template renamed to "${renamed.name}".`);
    } catch (error) {
      toast(failureText("Rename Failed", error, "Could not rename template."));
    }
  };

  const deleteTemplate = async (id: string): Promise<boolean> => {
    try {
      const { defaultsReset } = await operations.archive(id);
      setUserTemplates((list) => list.filter((def) => def.id !== id));
      if (defaultsReset) setDefaults(await operations.loadDefaults());
      if (heldId.current === id) setEditing(null);
      toast(
        defaultsReset
          ? "Custom template removed. Defaults that used it are back to the built-in ones."
          : "Custom template removed.",
      );
      return true;
    } catch (error) {
      toast(failureText("Delete Failed", error, "Could not remove template."));
      return false;
    }
  };

  const confirmAndDeleteTemplate = async (id: string): Promise<boolean> => {
    const name = userTemplates.find((def) => def.id === id)?.name ?? editing?.def.name ?? id;
    const yes = await confirm({
      title: "Delete template",
      body: `Delete custom template "${name}"?`,
      confirmLabel: "Delete",
      tone: "danger",
    });
    return yes ? deleteTemplate(id) : false;
  };

  const setDefault = async (def: TemplateDefinition, docType: TemplateDocType): Promise<boolean> => {
    const refusal = defaultRefusal(def, docType, activePack);
    if (refusal) {
      toast(`Template Not GST-Compliant: ${refusal}`);
      return false;
    }
    try {
      setDefaults(await operations.setDefault(docType, def.id));
      toast(`Set "${def.name}" as default for ${docTypeText(docType)}.`);
      return true;
    } catch (error) {
      toast(failureText("Error", error, "Could not save default template."));
      return false;
    }
  };

  const importTemplate = async (file: File) => {
    // The size is known before the file is read: an oversized file is never loaded.
    const sizeRefusal = fileSizeRefusal(file.size);
    if (sizeRefusal) {
      toast(`Import Failed: ${sizeRefusal}`);
      return;
    }
    try {
      requirePermission("manageTemplates");
      const result = await importTemplateFile(await file.text(), file.size);
      if (!result.ok || !result.def) {
        toast(`Import Failed: ${result.error || "The file is invalid."}`);
        return;
      }
      if (result.checksumMismatch) toast("Checksum altered: Template was safely imported and sanitized.");
      const stored = await operations.importDefinition(result.def);
      setUserTemplates((list) => putFirst(list, stored));
      toast(`Successfully imported "${stored.name}".`);
    } catch (error) {
      toast(failureText("Import Error", error, "Could not parse template file."));
    }
  };

  const exportTemplate = async (def: TemplateDefinition) => {
    try {
      requirePermission("manageTemplates");
      const { jsonString, filename } = await exportTemplateFile(def);
      const report = await saveExport(filename, jsonString, "application/json");
      toast(report && !report.ok ? `Export Failed: ${report.message}` : `Template exported: ${filename}`);
    } catch (error) {
      toast(`Export Failed: ${errorText(error, "") || "the file could not be written"}`);
    }
  };

  const saveTemplate = async (def: TemplateDefinition): Promise<TemplateDefinition> => {
    try {
      const saved = await operations.save(def, heldId.current ?? def.id);
      heldId.current = saved.def.id;
      setUserTemplates((list) => (saved.created ? putFirst(list, saved.def) : replaceEntry(list, saved.def)));
      toast(
        saved.created ? `Saved user copy "${saved.def.name}".` : `All changes saved for "${saved.def.name}".`,
      );
      return saved.def;
    } catch (error) {
      toast(`Failed to save template: ${errorText(error, "") || "the template could not be stored"}`);
      throw error;
    }
  };

  return {
    userTemplates,
    defaults,
    editing,
    editorKey,
    openEditor,
    closeEditor,
    createTemplate,
    duplicateTemplate,
    renameTemplate,
    deleteTemplate,
    confirmAndDeleteTemplate,
    setDefault,
    importTemplate,
    exportTemplate,
    saveTemplate,
  };
}
