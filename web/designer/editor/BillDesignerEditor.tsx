import { useEffect, useMemo, useState } from "react";
import type { SettingsRepository } from "../../data/settings-repository";
import type { TemplateDefinition } from "../../model/template-definition";
import { getBuiltinTemplate, isBuiltinTemplateId } from "../../print/builtin-templates";
import { summarizeTemplateCompliance } from "../../print/compliance";
import { useToast } from "../../shell/feedback/ToastProvider";
import { useDialogSubmit } from "../../shell/feedback/use-dialog-submit";
import { BROKEN_DRAFT_NOTICE } from "../template-drafts";
import { getSamplePrintModel, type SampleModelId } from "../sample-print-models";
import { type CopyMode, DesignerCanvas } from "./DesignerCanvas";
import {
  DesignerSidePanel,
  type DesignerSidePanelProps,
  LEFT_TABS,
  type LeftTabKey,
  RIGHT_TABS,
  type RightTabKey,
} from "./DesignerSidePanels";
import type { BillDesignerEditorProps } from "./editor-contract";
import { FIT_ZOOM, stepZoom } from "./editor-edits";
import type { EditorKeyAction } from "./editor-keys";
import {
  NARROW_WINDOW_PX,
  NarrowWindowNotice,
  RecoveredDraftBar,
  ShortcutsDialog,
  UnsavedChangesDialog,
} from "./EditorDialogs";
import { type EditorMenuItem, EditorHeader } from "./EditorHeader";
import { useEditorKeys } from "./use-editor-keys";
import { useEditorOperations } from "./use-editor-operations";
import { useTemplateHistory } from "./use-template-history";
import { ComplianceChecklist } from "./style/ComplianceChecklist";

export const RESET_TO_ORIGINAL_NOTICE = "Reset back to the pristine built-in template.";

function useNarrowWindow(): boolean {
  const [narrow, setNarrow] = useState(() => window.innerWidth < NARROW_WINDOW_PX);
  useEffect(() => {
    const measure = () => setNarrow(window.innerWidth < NARROW_WINDOW_PX);
    window.addEventListener("resize", measure);
    return () => window.removeEventListener("resize", measure);
  }, []);
  return narrow;
}

/**
 * Edits one template as a working copy. The opening inputs are read once: the screen mounts a new
 * editor (keyed by the template's id) to open another template.
 */
export interface BillDesignerEditorOptions {
  /** Where recovery drafts live; the active database's settings when left out. */
  draftSettings?: SettingsRepository;
}

export function BillDesignerEditor(props: BillDesignerEditorProps & BillDesignerEditorOptions) {
  const toast = useToast();
  const [openedDef] = useState(props.initialDef);
  // The template the screen holds for the editor: the opened one until a save stores the user's own.
  const [holdsBuiltin, setHoldsBuiltin] = useState(props.isBuiltin);
  const [storedDef, setStoredDef] = useState<TemplateDefinition>(props.initialDef);
  const referenceDef =
    holdsBuiltin && isBuiltinTemplateId(openedDef.id) ? getBuiltinTemplate(openedDef.id) : storedDef;

  const history = useTemplateHistory(openedDef, {
    settings: props.draftSettings,
    onBrokenDraft: () => toast(BROKEN_DRAFT_NOTICE),
  });
  const def = history.currentDef;

  const [leftTab, setLeftTab] = useState<LeftTabKey>("layers");
  const [rightTab, setRightTab] = useState<RightTabKey>("block");
  const [selectedBlockId, setSelectedBlockId] = useState<string | null>(null);
  const [zoom, setZoom] = useState(FIT_ZOOM);
  const [sampleId, setSampleId] = useState<SampleModelId>("b2c_intra");
  const [copyMode, setCopyMode] = useState<CopyMode>("original");
  const [checklistOpen, setChecklistOpen] = useState(false);
  const [shortcutsOpen, setShortcutsOpen] = useState(false);
  const [leaving, setLeaving] = useState(false);
  const { busy: isSaving, submit } = useDialogSubmit();
  const narrow = useNarrowWindow();

  const selectBlock = (blockId: string | null) => {
    setSelectedBlockId(blockId);
    if (blockId) setRightTab("block");
  };
  const { ops, renameTemplate } = useEditorOperations({
    history,
    holdsBuiltin,
    referenceDef,
    selectedBlockId,
    selectBlock,
    toast,
  });

  const model = useMemo(
    () => getSamplePrintModel(sampleId, props.lastInvoiceModel),
    [sampleId, props.lastInvoiceModel],
  );
  const compliance = useMemo(
    () => summarizeTemplateCompliance(def, props.activePack, "invoice"),
    [def, props.activePack],
  );

  /** Stores the working definition through the screen, which reports the outcome; true when stored. */
  const save = async (): Promise<boolean> => {
    if (!history.isDirty) return false;
    let stored = false;
    await submit(async () => {
      try {
        const saved = await props.onSaveTemplate(history.latestDef());
        history.save(saved);
        setStoredDef(saved);
        setHoldsBuiltin(false);
        stored = true;
      } catch {
        // The screen has told the user why; the editor stays dirty and the draft stays.
      }
    });
    return stored;
  };

  const requestLeave = () => {
    if (history.isDirty) setLeaving(true);
    else props.onBackToGallery();
  };

  const onKey = (action: EditorKeyAction) => {
    if (action === "save") void save();
    else if (action === "undo") history.undo();
    else if (action === "redo") history.redo();
    else if (action === "zoomIn") setZoom((z) => stepZoom(z, 1));
    else if (action === "zoomOut") setZoom((z) => stepZoom(z, -1));
    else if (action === "zoomFit") setZoom(FIT_ZOOM);
    else if (action === "showShortcuts") setShortcutsOpen(true);
    else setSelectedBlockId(null);
  };
  useEditorKeys(onKey, !leaving && !shortcutsOpen);

  const menu: EditorMenuItem[] = [
    { label: "Duplicate", onSelect: () => void props.onDuplicateTemplate(history.latestDef()) },
    { label: "Export .ovtemplate", onSelect: () => void props.onExportTemplate(history.latestDef()) },
  ];
  if (holdsBuiltin) {
    menu.push({
      label: "Reset to Original",
      onSelect: () => {
        history.resetToDef(openedDef);
        toast(RESET_TO_ORIGINAL_NOTICE);
      },
    });
  } else {
    menu.push({
      label: "Delete Template",
      danger: true,
      onSelect: () => {
        void props.onDeleteTemplate(storedDef.id).then((deleted) => deleted && props.onBackToGallery());
      },
    });
  }

  const panelProps: DesignerSidePanelProps = {
    def,
    referenceDef,
    selectedBlockId,
    activePack: props.activePack,
    ops,
    allTemplates: props.allTemplates,
  };

  return (
    <div className="flex h-full min-h-0 flex-col bg-canvas">
      {narrow && <NarrowWindowNotice />}
      {history.recoveredDraft && (
        <RecoveredDraftBar
          savedAt={history.recoveredDraft.savedAt}
          onDiscard={history.discardDraft}
          onRestore={history.restoreDraft}
        />
      )}
      <EditorHeader
        name={def.name}
        onNameChange={renameTemplate}
        isBuiltin={holdsBuiltin}
        canUndo={history.canUndo}
        canRedo={history.canRedo}
        onUndo={history.undo}
        onRedo={history.redo}
        zoom={zoom}
        onZoomStep={(direction) => setZoom((z) => stepZoom(z, direction))}
        onZoomFit={() => setZoom(FIT_ZOOM)}
        sampleId={sampleId}
        onSampleChange={setSampleId}
        copyMode={copyMode}
        onCopyModeChange={setCopyMode}
        compliance={compliance}
        onOpenChecklist={() => setChecklistOpen(true)}
        onShowShortcuts={() => setShortcutsOpen(true)}
        isDirty={history.isDirty}
        isSaving={isSaving}
        onSave={() => void save()}
        onBack={requestLeave}
        menu={menu}
      />
      <div className="flex min-h-0 flex-1">
        <DesignerSidePanel<LeftTabKey>
          label="Template structure"
          tabs={LEFT_TABS}
          activeTab={leftTab}
          onTabChange={setLeftTab}
          panelProps={panelProps}
          className="w-[300px] shrink-0 border-e"
        />
        <DesignerCanvas
          def={def}
          model={model}
          zoom={zoom}
          selectedBlockId={selectedBlockId}
          copyMode={copyMode}
          onSelectBlock={selectBlock}
        />
        <DesignerSidePanel<RightTabKey>
          label="Template settings"
          tabs={RIGHT_TABS}
          activeTab={rightTab}
          onTabChange={setRightTab}
          panelProps={panelProps}
          className="w-[320px] shrink-0 border-s"
        />
      </div>
      <UnsavedChangesDialog
        isOpen={leaving}
        isSaving={isSaving}
        onCancel={() => setLeaving(false)}
        onDiscard={() => {
          setLeaving(false);
          props.onBackToGallery();
        }}
        onSaveAndExit={() => {
          void save().then((stored) => {
            if (!stored) return;
            setLeaving(false);
            props.onBackToGallery();
          });
        }}
      />
      <ComplianceChecklist
        def={def}
        activePack={props.activePack}
        open={checklistOpen}
        onClose={() => setChecklistOpen(false)}
        ops={ops}
        onOpenTab={setRightTab}
      />
      <ShortcutsDialog isOpen={shortcutsOpen} onClose={() => setShortcutsOpen(false)} />
    </div>
  );
}
