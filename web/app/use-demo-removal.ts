import { useCallback, useLayoutEffect, useRef } from "react";
import type { DbDriver } from "../data/driver";
import { getDriver } from "../data/get-driver";
import { removeDemoData, type DemoRemoval } from "../data/demo-data-repository";
import { useConfirm } from "../shell/feedback/ConfirmProvider";
import { useToast } from "../shell/feedback/ToastProvider";

export interface DemoRemovalOptions {
  /** Clears the demo flag and reloads the shell's data once the sample rows are gone. */
  onRemoved: () => Promise<void>;
  driverSource?: () => Promise<DbDriver>;
}

const plural = (count: number, one: string, many: string) => `${count} ${count === 1 ? one : many}`;

/**
 * What the removal had to keep, or null: issued bills are never deleted, so a sample invoice the
 * shop issued stays, with the sample customers such bills name.
 */
export function keptDemoMessage({ keptIssuedDocuments, keptCustomers }: DemoRemoval): string | null {
  if (keptIssuedDocuments === 0 && keptCustomers === 0) return null;
  const kept = [
    keptIssuedDocuments > 0
      ? plural(keptIssuedDocuments, "issued sample invoice", "issued sample invoices")
      : "",
    keptCustomers > 0 ? plural(keptCustomers, "sample customer", "sample customers") : "",
  ].filter(Boolean);
  return `Kept ${kept.join(" and ")}: issued bills are never deleted.`;
}

/** The demo banner's button: asks, removes the sample rows and says how it went. */
export function useDemoRemoval(options: DemoRemovalOptions): () => Promise<void> {
  const confirm = useConfirm();
  const toast = useToast();
  const latest = useRef(options);
  useLayoutEffect(() => {
    latest.current = options;
  });

  return useCallback(async () => {
    const yes = await confirm({
      title: "Remove demo data?",
      body: "Remove demo data? This will delete all sample customers, items and invoices. Your real data will not be affected.",
      confirmLabel: "Remove sample data",
      tone: "danger",
    });
    if (!yes) return;
    const { driverSource = getDriver, onRemoved } = latest.current;
    try {
      const removal = await removeDemoData(await driverSource());
      await onRemoved();
      toast("Sample demo data removed.");
      const kept = keptDemoMessage(removal);
      if (kept) toast(kept);
    } catch (error) {
      console.error("Failed to remove demo data:", error);
      toast("Failed to remove demo data.");
    }
  }, [confirm, toast]);
}
