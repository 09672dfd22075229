// How far an installer download has come, as the update dialogs show it.

const BYTES_PER_MB = 1_048_576;

export interface DownloadProgress {
  received: number;
  total: number | null;
}

/** Whole percent, at most 100; without a known total the bar stands half way. */
export function progressPercent({ received, total }: DownloadProgress): number {
  if (total === null || total <= 0) return 50;
  return Math.min(100, Math.round((received / total) * 100));
}

const megabytes = (bytes: number) => (bytes / BYTES_PER_MB).toFixed(1);

/** "<received> MB / <total> MB", or nothing while the total is unknown. */
export function progressMegabytes({ received, total }: DownloadProgress): string | null {
  return total === null || total <= 0 ? null : `${megabytes(received)} MB / ${megabytes(total)} MB`;
}
