import { progressMegabytes, progressPercent, type DownloadProgress } from "./update-progress";

/** The download's bar, its percentage and, once the size is known, the megabytes so far. */
export function InstallProgress({
  label,
  progress,
  waitingLabel,
}: {
  label: string;
  progress: DownloadProgress;
  /** Shown, over a short bar, while nothing has arrived yet. */
  waitingLabel?: string;
}) {
  const percent = progressPercent(progress);
  const waiting = waitingLabel !== undefined && progress.received === 0;
  const megabytes = progressMegabytes(progress);
  return (
    <div className="space-y-1.5 rounded-md border border-line bg-surface p-3">
      <div className="flex justify-between text-[12px] font-semibold text-ink">
        <span>{waiting ? waitingLabel : label}</span>
        {!waiting && <span>{percent}%</span>}
      </div>
      <div
        role="progressbar"
        aria-label={label}
        aria-valuemin={0}
        aria-valuemax={100}
        aria-valuenow={percent}
        className="h-2 overflow-hidden rounded-full bg-line"
      >
        <div
          className="h-full rounded-full bg-gold transition-all"
          style={{ width: `${waiting ? 20 : percent}%` }}
        />
      </div>
      {megabytes && <p className="text-[11.5px] text-muted">{megabytes}</p>}
    </div>
  );
}
