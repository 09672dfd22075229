// The designer's undo history as plain state and pure steps, so the merging of keystrokes into one
// undo step can be tested without a screen. The hook in use-template-history.ts holds it in React.

import type { TemplateDefinition } from "../model/template-definition";

export const HISTORY_LIMIT = 50;
/** Edits with the same key closer together than this are one undo step. */
export const MERGE_WINDOW_MS = 600;

export interface TemplateHistory {
  states: readonly TemplateDefinition[];
  index: number;
  savedDef: TemplateDefinition;
  lastPushTime: number;
  lastPushKey: string;
}

export function startHistory(def: TemplateDefinition): TemplateHistory {
  return { states: [def], index: 0, savedDef: def, lastPushTime: 0, lastPushKey: "" };
}

export function pushDef(
  history: TemplateHistory,
  def: TemplateDefinition,
  key: string,
  now: number,
): TemplateHistory {
  const merges = key !== "" && key === history.lastPushKey && now - history.lastPushTime < MERGE_WINDOW_MS;
  const stamped = { ...history, lastPushTime: now, lastPushKey: key };
  if (merges) {
    const states = [...history.states];
    states[history.index] = def;
    return { ...stamped, states };
  }
  const states = [...history.states.slice(0, history.index + 1), def];
  if (states.length > HISTORY_LIMIT) states.shift();
  return { ...stamped, states, index: Math.min(history.index + 1, HISTORY_LIMIT - 1) };
}

export function currentDef(history: TemplateHistory): TemplateDefinition {
  return history.states[history.index]!;
}

export const canUndo = (history: TemplateHistory) => history.index > 0;
export const canRedo = (history: TemplateHistory) => history.index < history.states.length - 1;

export function undo(history: TemplateHistory): TemplateHistory {
  return canUndo(history) ? { ...history, index: history.index - 1 } : history;
}

export function redo(history: TemplateHistory): TemplateHistory {
  return canRedo(history) ? { ...history, index: history.index + 1 } : history;
}

/** Saving moves only the clean mark; undoing back to it makes the editor clean again. */
export function markSaved(history: TemplateHistory, saved: TemplateDefinition): TemplateHistory {
  const states = [...history.states];
  states[history.index] = saved;
  return { ...history, states, savedDef: saved };
}

export function isDirty(history: TemplateHistory): boolean {
  return JSON.stringify(currentDef(history)) !== JSON.stringify(history.savedDef);
}

/** The merge key of a change to one block's members: one undo step per block and member set. */
export function blockEditKey(blockId: string, changedMembers: readonly string[]): string {
  return ["block", blockId, ...changedMembers].join("_");
}
