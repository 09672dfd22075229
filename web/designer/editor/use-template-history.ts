// The editor's undo history held in React, with the recovery draft of the working definition:
// offered once at opening, written 5 s after the last change while unsaved, removed on save.

import { useCallback, useEffect, useRef, useState } from "react";
import { SettingsRepository } from "../../data/settings-repository";
import type { TemplateDefinition } from "../../model/template-definition";
import {
  type TemplateDraft,
  findDraft,
  readTemplateDrafts,
  removeTemplateDrafts,
  writeTemplateDraft,
} from "../template-drafts";
import * as steps from "../template-history";

/** The pause after the last change before the working definition is written as a draft. */
export const DRAFT_DELAY_MS = 5000;

export interface TemplateHistoryOptions {
  /** Where drafts live; the active database's settings when left out. */
  settings?: SettingsRepository;
  /** Called when the stored draft was unreadable and has been dropped. */
  onBrokenDraft?: () => void;
}

export interface TemplateHistoryApi {
  currentDef: TemplateDefinition;
  /** The newest working definition, also between a push and the next render. */
  latestDef(): TemplateDefinition;
  isDirty: boolean;
  canUndo: boolean;
  canRedo: boolean;
  recoveredDraft: TemplateDraft | null;
  pushDef(def: TemplateDefinition, key?: string): void;
  undo(): void;
  redo(): void;
  /** After the store took `stored`: it becomes the clean state and the drafts of both ids go. */
  save(stored: TemplateDefinition): void;
  resetToDef(def: TemplateDefinition): void;
  restoreDraft(): void;
  discardDraft(): void;
}

export function useTemplateHistory(
  openedDef: TemplateDefinition,
  options: TemplateHistoryOptions = {},
): TemplateHistoryApi {
  const [settings] = useState(() => options.settings ?? new SettingsRepository());
  const onBrokenDraft = useRef(options.onBrokenDraft);
  useEffect(() => {
    onBrokenDraft.current = options.onBrokenDraft;
  });

  const [history, setHistory] = useState(() => steps.startHistory(openedDef));
  const historyRef = useRef(history);
  const update = useCallback((next: steps.TemplateHistory) => {
    historyRef.current = next;
    setHistory(next);
  }, []);

  // Drafts are keyed by the template the editor holds: the opened one, then the one a save created.
  const draftKey = useRef(openedDef.id);
  // Draft reads and writes run one after another, so a removal after a save cannot be overtaken
  // by a write that started before it. Failures are ignored: the editor works on without drafts.
  const draftQueue = useRef<Promise<void>>(Promise.resolve());
  const queueDraftWork = useCallback((work: () => Promise<void>) => {
    draftQueue.current = draftQueue.current.then(work).catch(() => undefined);
  }, []);

  const [recoveredDraft, setRecoveredDraft] = useState<TemplateDraft | null>(null);
  useEffect(() => {
    let live = true;
    const key = openedDef.id;
    queueDraftWork(async () => {
      const finding = findDraft(await readTemplateDrafts(settings), key, openedDef);
      if (!live) return;
      if (finding.kind === "offer") setRecoveredDraft(finding.draft);
      if (finding.kind === "broken") {
        onBrokenDraft.current?.();
        await removeTemplateDrafts(settings, [key]);
      }
    });
    return () => {
      live = false;
    };
  }, [openedDef, queueDraftWork, settings]);

  const currentDef = steps.currentDef(history);
  const isDirty = steps.isDirty(history);
  useEffect(() => {
    if (!isDirty) return;
    const timer = window.setTimeout(() => {
      const key = draftKey.current;
      queueDraftWork(() => writeTemplateDraft(settings, key, currentDef));
    }, DRAFT_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [currentDef, isDirty, queueDraftWork, settings]);

  const pushDef = useCallback(
    (def: TemplateDefinition, key = "") => update(steps.pushDef(historyRef.current, def, key, Date.now())),
    [update],
  );

  return {
    currentDef,
    latestDef: () => steps.currentDef(historyRef.current),
    isDirty,
    canUndo: steps.canUndo(history),
    canRedo: steps.canRedo(history),
    recoveredDraft,
    pushDef,
    undo: () => update(steps.undo(historyRef.current)),
    redo: () => update(steps.redo(historyRef.current)),
    save: (stored) => {
      update(steps.markSaved(historyRef.current, stored));
      const keys = [draftKey.current, stored.id];
      draftKey.current = stored.id;
      queueDraftWork(() => removeTemplateDrafts(settings, keys));
    },
    resetToDef: (def) => update(steps.startHistory(def)),
    restoreDraft: () => {
      if (recoveredDraft) pushDef(recoveredDraft.def, "");
      setRecoveredDraft(null);
    },
    discardDraft: () => {
      setRecoveredDraft(null);
      const key = draftKey.current;
      queueDraftWork(() => removeTemplateDrafts(settings, [key]));
    },
  };
}
