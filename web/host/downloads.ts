// Files the page saves (CSV, XLSX, ZIP, JSON and PDF exports, the preview's database backup) go
// out as downloads of a temporary blob URL: the browser's own download in the preview, the
// Downloads folder on the desktop under the suggested name, made unique. On the desktop the host
// then sends the window the event "orvelline-download" saying where each one landed, or why it
// failed.

/**
 * How long a saved file's URL stays valid. The web view reads it only when the download starts,
 * after the click has returned (later still on a busy machine); releasing it sooner can leave the
 * download failed or empty. A minute is ample for both web views.
 */
export const SAVED_URL_LIFETIME_MS = 60_000;

/** Offers `contents` as a download named `fileName`. */
export function saveBytes(fileName: string, contents: BlobPart, type: string): void {
  const url = URL.createObjectURL(new Blob([contents], { type }));
  const link = document.createElement("a");
  link.href = url;
  link.download = fileName;
  link.style.display = "none";
  document.body.appendChild(link);
  link.click();
  link.remove();
  window.setTimeout(() => URL.revokeObjectURL(url), SAVED_URL_LIFETIME_MS);
}

export const DOWNLOAD_EVENT = "orvelline-download";

export type DownloadOutcome =
  | { status: "finished"; path: string; fileName: string }
  | { status: "failed"; fileName: string; error: string };

export function isDownloadOutcome(value: unknown): value is DownloadOutcome {
  if (typeof value !== "object" || value === null) return false;
  const outcome = value as Record<string, unknown>;
  if (typeof outcome.fileName !== "string") return false;
  if (outcome.status === "finished") return typeof outcome.path === "string";
  return outcome.status === "failed" && typeof outcome.error === "string";
}

/** Calls `listener` for every download that ends; answers the function that stops listening. */
export function onDownload(
  listener: (outcome: DownloadOutcome) => void,
  target: EventTarget = window,
): () => void {
  const handle = (event: Event) => {
    const detail = (event as CustomEvent<unknown>).detail;
    if (isDownloadOutcome(detail)) listener(detail);
  };
  target.addEventListener(DOWNLOAD_EVENT, handle);
  return () => target.removeEventListener(DOWNLOAD_EVENT, handle);
}
