// When the studio's draft reaches the database. A change waits a few seconds for the next one;
// leaving the screen, hiding the page or closing the window saves at once. An issue takes the
// draft over: the waiting save is cancelled, one on its way is awaited, and no save of that
// draft starts again once the issue has begun (unless it fails), so a late save can never
// overwrite the issued row.

import type { SalesDocument } from "../model/sales-document";
import { registerPendingAutosave } from "../sales/draft-autosave";

export const AUTOSAVE_DELAY_MS = 3000;

export interface AutosaverHooks {
  save(document: SalesDocument): Promise<void>;
  /** A save of `draftId` finished; `current` is false when the draft changed again while it ran. */
  saved(at: Date, current: boolean, draftId: string): void;
  failed?(error: unknown): void;
}

export class DraftAutosaver {
  private timer: ReturnType<typeof setTimeout> | null = null;
  private build: (() => SalesDocument) | null = null;
  private draftId: string | null = null;
  private inFlight: Promise<void> | null = null;
  private version = 0;
  private unregister: (() => void) | null = null;
  /** Drafts being issued or issued: nothing saves them any more. */
  private readonly taken = new Set<string>();

  constructor(
    private readonly hooks: AutosaverHooks,
    private readonly delayMs: number = AUTOSAVE_DELAY_MS,
  ) {}

  /** A change to save after the pause; `build` is asked for the document only when it saves. */
  schedule(draftId: string, build: () => SalesDocument): void {
    if (this.taken.has(draftId)) return;
    this.version += 1;
    this.build = build;
    if (this.draftId !== draftId) {
      this.unregister?.();
      this.draftId = draftId;
      this.unregister = registerPendingAutosave(draftId, () => this.cancel());
    }
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = setTimeout(() => void this.flush().catch(() => undefined), this.delayMs);
  }

  /** Whether a change waits to be saved. */
  get pending(): boolean {
    return this.build !== null;
  }

  /** Saves the waiting change now (leaving the screen, hiding the page, closing the window). */
  async flush(): Promise<void> {
    this.clearTimer();
    const build = this.build;
    const draftId = this.draftId;
    if (!build || draftId === null || this.taken.has(draftId)) return;
    this.build = null;
    try {
      await this.run(build(), draftId, this.version);
    } catch (error) {
      // Kept for the next try: a failed save loses nothing.
      this.build ??= build;
      throw error;
    }
  }

  /** A save asked for by the user: the document as it is now, waiting for one already on its way. */
  async saveNow(document: SalesDocument): Promise<void> {
    if (this.taken.has(document.id)) throw new Error("This bill has been issued; it is no longer a draft.");
    this.clearTimer();
    this.build = null;
    await this.run(document, document.id, this.version);
  }

  /** Cancels the waiting save and waits for one on its way. */
  async cancel(): Promise<void> {
    this.clearTimer();
    this.build = null;
    await this.inFlight?.catch(() => undefined);
  }

  /** The draft is being issued: no save of it starts from now on. */
  async beginIssue(draftId: string): Promise<void> {
    this.taken.add(draftId);
    await this.cancel();
  }

  /** The issue failed: the draft is a draft again and saves as before. */
  issueFailed(draftId: string): void {
    this.taken.delete(draftId);
  }

  /** The screen closes: timers stop and the registration goes; call `flush` first to keep a change. */
  dispose(): void {
    this.clearTimer();
    this.unregister?.();
    this.unregister = null;
    this.draftId = null;
  }

  private clearTimer(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  private async run(document: SalesDocument, draftId: string, version: number): Promise<void> {
    await this.inFlight?.catch(() => undefined);
    if (this.taken.has(draftId)) return;
    const saving = this.hooks.save(document);
    this.inFlight = saving;
    try {
      await saving;
      this.hooks.saved(new Date(), version === this.version && this.build === null, draftId);
    } catch (error) {
      this.hooks.failed?.(error);
      throw error;
    } finally {
      if (this.inFlight === saving) this.inFlight = null;
    }
  }
}
