// Saving an export and saying truthfully how it went. In the browser preview the browser keeps
// the download and shows it itself. On the desktop the file lands in Downloads and the host
// reports each landing; only that report says "saved", and a failure says why.

import { isDesktopHost } from "../host/bridge";
import { type DownloadOutcome, onDownload, saveBytes } from "../host/downloads";

/** What the screen tells the user; none in the preview, whose browser shows its own downloads. */
export type SaveReport = { ok: true; message: string } | { ok: false; message: string } | null;

/** How long to wait for the host to report a landing before calling the save failed. */
export const LANDING_WAIT_MS = 60_000;

/** Whether a landing belongs to `fileName`: the same name, or the host's numbered twin of it. */
export function isLandingOf(outcome: DownloadOutcome, fileName: string): boolean {
  if (outcome.fileName === "" || outcome.fileName === fileName) return true;
  const dot = fileName.lastIndexOf(".");
  const stem = dot > 0 ? fileName.slice(0, dot) : fileName;
  const extension = dot > 0 ? fileName.slice(dot) : "";
  return outcome.fileName.startsWith(`${stem} (`) && outcome.fileName.endsWith(`)${extension}`);
}

export function savedMessage(outcome: DownloadOutcome): string {
  return outcome.status === "finished"
    ? `Saved ${outcome.fileName} to Downloads`
    : `Could not save ${outcome.fileName}: ${outcome.error}`;
}

/** Offers the file for download and, on the desktop, answers once the host says where it landed. */
export function saveExport(fileName: string, contents: BlobPart, type: string): Promise<SaveReport> {
  if (!isDesktopHost()) {
    saveBytes(fileName, contents, type);
    return Promise.resolve(null);
  }
  return new Promise((resolve) => {
    const finish = (report: SaveReport) => {
      stop();
      clearTimeout(timer);
      resolve(report);
    };
    const stop = onDownload((outcome) => {
      if (!isLandingOf(outcome, fileName)) return;
      finish({ ok: outcome.status === "finished", message: savedMessage(outcome) });
    });
    const timer = setTimeout(
      () => finish({ ok: false, message: `Could not save ${fileName}: the download did not finish` }),
      LANDING_WAIT_MS,
    );
    saveBytes(fileName, contents, type);
  });
}
