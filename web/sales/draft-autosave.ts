// The studio saves a draft a few seconds after the last change. A save still waiting (or on its
// way) when the draft is issued must never land after the issue, so whoever owns the autosave
// registers how to settle it here, and every lifecycle step that takes a draft over settles it
// first: the pending timer is cancelled and a save already sent is waited for.

type Settle = () => void | Promise<void>;

const pending = new Map<string, Set<Settle>>();

/**
 * Registers how to settle the pending autosave of a draft; answers the function that takes it
 * off again (call it when the save has run or the editor closes).
 */
export function registerPendingAutosave(documentId: string, settle: Settle): () => void {
  let forDocument = pending.get(documentId);
  if (!forDocument) {
    forDocument = new Set();
    pending.set(documentId, forDocument);
  }
  forDocument.add(settle);
  return () => {
    const current = pending.get(documentId);
    current?.delete(settle);
    if (current?.size === 0) pending.delete(documentId);
  };
}

/**
 * Cancels or finishes every pending autosave of the draft. A save that fails is no reason to
 * stop an issue (the issue writes the whole record itself), so failures are only logged.
 */
export async function settlePendingAutosave(documentId: string): Promise<void> {
  const forDocument = pending.get(documentId);
  if (!forDocument) return;
  pending.delete(documentId);
  await Promise.all(
    [...forDocument].map(async (settle) => {
      try {
        await settle();
      } catch (error) {
        console.warn(`The pending autosave of ${documentId} failed while it was settled:`, error);
      }
    }),
  );
}
