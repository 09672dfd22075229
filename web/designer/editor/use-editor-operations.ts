// The edit operations the editor hands its panels. Each goes through one edit rule: the first
// change of a built-in turns the working copy into the user's own template, then the change is
// pushed to the history with its merge key.

import { useRef } from "react";
import type { TemplateDefinition } from "../../model/template-definition";
import type { EditorOperations } from "./editor-contract";
import {
  insertBlock,
  makeUserCopy,
  resetBlock,
  updateBlock,
  updateOptions,
  userCopyId,
  userCopyNotice,
} from "./editor-edits";
import { blockEditKey } from "../template-history";
import type { TemplateHistoryApi } from "./use-template-history";

export const RESET_BLOCK_NOTICE = "Reset block settings to original default.";

export interface EditorOperationInputs {
  history: TemplateHistoryApi;
  /** Whether the template the editor holds is still the built-in it was opened as. */
  holdsBuiltin: boolean;
  referenceDef: TemplateDefinition;
  selectedBlockId: string | null;
  selectBlock(blockId: string | null): void;
  toast(message: string): void;
}

export interface EditorEdits {
  ops: EditorOperations;
  renameTemplate(name: string): void;
}

export function useEditorOperations(inputs: EditorOperationInputs): EditorEdits {
  const copyMade = useRef(false);
  const { history, toast } = inputs;

  const edit = (change: (def: TemplateDefinition) => TemplateDefinition | null, key = ""): boolean => {
    let next = change(history.latestDef());
    if (!next) return false;
    if (inputs.holdsBuiltin && !copyMade.current) {
      copyMade.current = true;
      toast(userCopyNotice(next.name));
      next = makeUserCopy(next, userCopyId(Date.now()));
    }
    history.pushDef(next, key);
    return true;
  };

  const ops: EditorOperations = {
    onUpdateBlock: (blockId, changes) =>
      edit((def) => updateBlock(def, blockId, changes), blockEditKey(blockId, Object.keys(changes))),
    onResetBlock: (blockId) => {
      if (edit((def) => resetBlock(def, inputs.referenceDef, blockId))) toast(RESET_BLOCK_NOTICE);
    },
    onAddBlock: (block) => {
      edit((def) => insertBlock(def, block, inputs.selectedBlockId));
      inputs.selectBlock(block.id);
    },
    onUpdateBlocks: (blocks) => edit((def) => ({ ...def, blocks })),
    onUpdateTheme: (changes) => edit((def) => ({ ...def, theme: { ...def.theme, ...changes } })),
    onUpdateColumns: (columns) => edit((def) => ({ ...def, columns })),
    onResetColumns: () => edit((def) => ({ ...def, columns: structuredClone(inputs.referenceDef.columns) })),
    onUpdatePage: (changes) => edit((def) => ({ ...def, page: { ...def.page, ...changes } })),
    onUpdateOptions: (changes) => edit((def) => updateOptions(def, changes)),
    onSelectBlock: inputs.selectBlock,
  };
  return {
    ops,
    renameTemplate: (name) => edit((def) => ({ ...def, name }), "name"),
  };
}
