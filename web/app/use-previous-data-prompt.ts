import { useCallback, useLayoutEffect, useRef, useState } from "react";
import type { DbDriver } from "../data/driver";
import { getDriver } from "../data/get-driver";
import { archiveLegacyKeys, importLegacyData } from "../data/legacy-import-repository";
import { useToast } from "../shell/feedback/ToastProvider";
import { importSummary } from "./startup";

export interface PreviousDataOptions {
  /** Reloads the shell's data after an import; it keeps the user who is working. */
  onImported: () => Promise<void>;
  driverSource?: () => Promise<DbDriver>;
  /** The web view's storage; the page's own when not given. */
  storage?: Storage | null;
}

export interface PreviousDataPrompt {
  isOpen: boolean;
  importing: boolean;
  offer(): void;
  importPreviousData(): Promise<void>;
  skipPreviousData(): void;
}

/** The one-time offer to move the earlier version's data into the database. */
export function usePreviousDataPrompt(options: PreviousDataOptions): PreviousDataPrompt {
  const toast = useToast();
  const [isOpen, setOpen] = useState(false);
  const [importing, setImporting] = useState(false);
  const latest = useRef(options);
  useLayoutEffect(() => {
    latest.current = options;
  });

  const offer = useCallback(() => setOpen(true), []);

  const importPreviousData = useCallback(async () => {
    const { driverSource = getDriver, storage, onImported } = latest.current;
    setImporting(true);
    try {
      const result = await importLegacyData(await driverSource(), storage);
      setOpen(false);
      await onImported();
      toast(importSummary(result));
    } catch (error) {
      // The prompt stays open: nothing was imported and the user may try again or skip.
      console.error("Failed to import legacy data:", error);
      toast("Failed to import previous version data.");
    } finally {
      setImporting(false);
    }
  }, [toast]);

  const skipPreviousData = useCallback(() => {
    try {
      archiveLegacyKeys(latest.current.storage);
    } catch (error) {
      // Storage that refuses the archive leaves the keys; the offer simply comes again next start.
      console.error("Failed to archive the earlier version's data:", error);
    }
    setOpen(false);
  }, []);

  return { isOpen, importing, offer, importPreviousData, skipPreviousData };
}
