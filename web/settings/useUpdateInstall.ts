import { useCallback, useState } from "react";
import { getDriver } from "../data/get-driver";
import { downloadAndInstallUpdate, type InstallRequest } from "./install-update";
import { errorText } from "../model/error-text";
import type { DownloadProgress } from "./update-progress";

export type InstallPhase = "idle" | "downloading" | "launching" | "failed";

export interface UpdateInstall {
  phase: InstallPhase;
  progress: DownloadProgress;
  error: string | null;
  /** Resolves true once the installer was handed over; a failure is kept in `error`. */
  start: (request: InstallRequest) => Promise<boolean>;
}

/** One installation at a time, with its progress and its failure. */
export function useUpdateInstall(fallbackError: string): UpdateInstall {
  const [phase, setPhase] = useState<InstallPhase>("idle");
  const [progress, setProgress] = useState<DownloadProgress>({ received: 0, total: null });
  const [error, setError] = useState<string | null>(null);

  const start = useCallback(
    async (request: InstallRequest) => {
      setPhase("downloading");
      setError(null);
      setProgress({ received: 0, total: null });
      try {
        await downloadAndInstallUpdate(request, (received, total) => setProgress({ received, total }), {
          driver: await getDriver(),
        });
        // Everything arrived: the bar stands full whether or not the size was announced.
        setProgress((last) => ({ received: last.received, total: last.received }));
        setPhase("launching");
        return true;
      } catch (failure) {
        console.error("Update failed:", failure);
        setError(errorText(failure, fallbackError));
        setPhase("failed");
        return false;
      }
    },
    [fallbackError],
  );
  return { phase, progress, error, start };
}
