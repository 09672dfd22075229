// Downloads the page starts (blob or data links: CSV, XLSX, ZIP and JSON exports) land in the
// Downloads folder under the suggested name, made unique; the host then sends the window the event
// "orvelline-download" saying where each one landed, or why it failed.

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
