import { useCallback, useEffect, useReducer, useRef, useState } from "react";
import { DocumentRepository } from "../data/document-repository";
import type { SalesDocument } from "../model/sales-document";
import { registerFlushBeforeClose } from "../shell/flush-before-close";
import { DraftAutosaver } from "./draft-autosaver";
import { DraftStock } from "./draft-stock";
import {
  type InvoiceDraftAction,
  type InvoiceDraftState,
  invoiceDraftReducer,
  piecesToRelease,
  savedText,
} from "./invoice-draft";

/** The latest value of something, readable from callbacks that outlive a render. */
class Latest<T> {
  constructor(public value: T) {}
  set(value: T): void {
    this.value = value;
  }
}

export interface StudioDraft {
  state: InvoiceDraftState;
  /** The latest state, also between renders (keyboard handlers read it). */
  latest: () => InvoiceDraftState;
  dispatch: (action: InvoiceDraftAction) => void;
  pieces: DraftStock;
  autosaver: DraftAutosaver;
}

/**
 * The draft and its dispatch. The reducer stays pure (React may run it twice); the stock
 * releases an action calls for run here, once, after the state moved on.
 */
export function useStudioDraft(initial: () => InvoiceDraftState): StudioDraft {
  const [state, rawDispatch] = useReducer(invoiceDraftReducer, undefined, initial);
  // Kept in step by the dispatch itself, so it is current even before React renders again.
  const [current] = useState(() => new Latest(state));
  const [pieces] = useState(() => new DraftStock());

  const [dispatchRef] = useState(() => new Latest<(action: InvoiceDraftAction) => void>(() => {}));
  const dispatch = useCallback(
    (action: InvoiceDraftAction) => {
      const before = current.value;
      const released = piecesToRelease(before, action);
      current.set(invoiceDraftReducer(before, action));
      rawDispatch(action);
      if (released.length > 0) void pieces.release(released, before.draftId);
    },
    [pieces, current],
  );

  const [autosaver] = useState(
    () =>
      new DraftAutosaver({
        save: (document) => new DocumentRepository().saveDraft(document),
        saved: (at, upToDate, draftId) => {
          if (upToDate && current.value.draftId === draftId)
            dispatchRef.value({ type: "MARK_SAVED", payload: savedText(at) });
        },
        failed: (error) => console.warn("Autosave draft failed:", error),
      }),
  );
  useEffect(() => {
    dispatchRef.set(dispatch);
  }, [dispatchRef, dispatch]);

  const latest = useCallback(() => current.value, [current]);
  return { state, latest, dispatch, pieces, autosaver };
}

/**
 * Saves the dirty draft three seconds after the last change, and at once when the screen goes
 * (route change, a new bill, the terminal locked), the page is hidden or the window closes.
 * `changeKey` changes whenever the document being built changes.
 */
export function useDraftAutosave(options: {
  draft: StudioDraft;
  build: () => SalesDocument;
  changeKey: unknown;
  enabled: boolean;
  held: boolean;
}): void {
  const { draft, build, changeKey, enabled, held } = options;
  const { autosaver, state } = draft;
  const buildRef = useRef(build);
  useEffect(() => {
    buildRef.current = build;
  });

  useEffect(() => {
    if (enabled && state.isDirty) autosaver.schedule(state.draftId, () => buildRef.current());
  }, [autosaver, enabled, state, changeKey]);

  const flush = useCallback(() => autosaver.flush().catch(() => undefined), [autosaver]);

  useEffect(() => {
    if (held) void flush();
  }, [held, flush]);

  useEffect(() => {
    const onHidden = () => {
      if (document.visibilityState === "hidden") void flush();
    };
    window.addEventListener("pagehide", flush);
    document.addEventListener("visibilitychange", onHidden);
    const unregister = registerFlushBeforeClose(flush);
    return () => {
      window.removeEventListener("pagehide", flush);
      document.removeEventListener("visibilitychange", onHidden);
      unregister();
      // Leaving the screen keeps what was typed.
      void flush().finally(() => autosaver.dispose());
    };
  }, [autosaver, flush]);
}
