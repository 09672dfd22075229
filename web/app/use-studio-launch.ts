import { useCallback, useEffect, useRef, useState } from "react";
import type { SalesDocument } from "../model/sales-document";
import { useToast } from "../shell/feedback/ToastProvider";
import type { AppRoute } from "./routes";
import { draftFoundMessage } from "./startup";

/** A found draft stays on offer longer than an ordinary message: it is the work of a past session. */
export const DRAFT_OFFER_MS = 8000;

export interface StudioLaunch {
  /** The draft or document the Invoice Studio opens with; null starts a new invoice. */
  initialDocument: SalesDocument | null;
  /** Changes on every opening, so each one gets a fresh studio (a new bill, not the last one). */
  launchKey: number;
  openNewInvoice(): void;
  openDocument(document: SalesDocument): void;
  /** Offers the draft left open last time with a "Resume" button, once the terminal is open. */
  offerDraft(draft: SalesDocument): void;
}

/**
 * How the shell opens the Invoice Studio: blank, or on a given document. `held` is true while the
 * terminal is locked: a draft found meanwhile is offered to whoever unlocks, not over the lock
 * screen where its time would run out unseen.
 */
export function useStudioLaunch(setRoute: (route: AppRoute) => void, held: boolean): StudioLaunch {
  const toast = useToast();
  const [initialDocument, setInitialDocument] = useState<SalesDocument | null>(null);
  const [launchKey, setLaunchKey] = useState(0);
  // Each offer is its own object, so the same draft found again (on Retry) is offered again.
  const [pending, setPending] = useState<{ draft: SalesDocument } | null>(null);
  const offered = useRef<{ draft: SalesDocument } | null>(null);

  const openNewInvoice = useCallback(() => {
    setInitialDocument(null);
    setLaunchKey((key) => key + 1);
    setRoute("create");
  }, [setRoute]);

  const openDocument = useCallback(
    (document: SalesDocument) => {
      setInitialDocument(document);
      setLaunchKey((key) => key + 1);
      setRoute("create");
    },
    [setRoute],
  );

  useEffect(() => {
    if (held || !pending || offered.current === pending) return;
    offered.current = pending;
    const { draft } = pending;
    toast(draftFoundMessage(draft), {
      onUndo: () => openDocument(draft),
      undoLabel: "Resume",
      duration: DRAFT_OFFER_MS,
    });
  }, [held, pending, toast, openDocument]);

  const offerDraft = useCallback((draft: SalesDocument) => setPending({ draft }), []);

  return { initialDocument, launchKey, openNewInvoice, openDocument, offerDraft };
}
