import { errorText } from "../model/error-text";
import { useState } from "react";
import type { StatusHistoryEntry } from "../model/sales-document";
import { useToast } from "../shell/feedback/ToastProvider";
import { inputClasses, labelClasses } from "../shell/ui/form-look";
import { Section, Timeline } from "./JobParts";
import { moveJob } from "./job-operations";
import { type MovedJob, pipelineMoveRefusal } from "./move-rules";
import { type PipelineStatus, statusLabel } from "./pipeline-statuses";
import { StatusMoveDialog } from "./StatusMoveDialog";

/** A panel's timeline with the select that moves the job, through the note dialog. */
export function StatusSelect({
  title,
  dialogTitle,
  job,
  statuses,
  current,
  history,
  selectable,
  onMoved,
}: {
  title: string;
  dialogTitle: string;
  job: MovedJob & { id: string };
  statuses: readonly PipelineStatus[];
  current: string;
  history: readonly StatusHistoryEntry[];
  selectable: boolean;
  onMoved: () => void;
}) {
  const toast = useToast();
  const [target, setTarget] = useState<string | null>(null);
  const choose = (status: string) => {
    if (status === current) return;
    const refusal = pipelineMoveRefusal(job, status);
    if (refusal) toast(refusal);
    else setTarget(status);
  };
  return (
    <Section title={title}>
      <Timeline docType={job.docType} history={history} />
      {selectable && (
        <label className={labelClasses}>
          Status
          <select className={inputClasses} value={current} onChange={(e) => choose(e.target.value)}>
            {statuses.map((status) => (
              <option key={status.id} value={status.id}>
                {status.label}
              </option>
            ))}
          </select>
        </label>
      )}
      <StatusMoveDialog
        isOpen={target !== null}
        onClose={() => setTarget(null)}
        title={dialogTitle}
        targetStatusLabel={statusLabel(job.docType, target ?? "")}
        onConfirm={async (note) => {
          if (!target) return;
          try {
            await moveJob(job.id, target, note);
          } catch (failure) {
            toast(errorText(failure, "Failed to update status."));
            throw failure;
          }
          toast(`Status updated to ${statusLabel(job.docType, target)}`);
          setTarget(null);
          onMoved();
        }}
      />
    </Section>
  );
}
