import { RefreshCw, TriangleAlert } from "lucide-react";
import { Button } from "../shell/ui/Button";

export interface StartupErrorCardProps {
  message: string;
  onRetry: () => void;
}

/** Shown instead of the shell when the database cannot be opened or migrated. */
export function StartupErrorCard({ message, onRetry }: StartupErrorCardProps) {
  return (
    <div className="flex h-full items-center justify-center p-6">
      <section
        role="alert"
        className="flex w-full max-w-[440px] flex-col gap-4 rounded-2xl border border-line bg-white p-8 shadow-sm"
      >
        <div className="flex size-11 items-center justify-center rounded-xl bg-danger-wash text-danger">
          <TriangleAlert aria-hidden="true" className="size-6" />
        </div>
        <h1 className="font-serif text-2xl font-bold text-ink">Database Failed to Start</h1>
        <pre className="max-h-40 overflow-auto rounded-lg border border-danger-blush bg-surface p-3 font-mono text-[12px] whitespace-pre-wrap text-danger">
          {message || "An unknown error occurred while opening the database."}
        </pre>
        <p className="text-[12.5px] text-muted">Check your disk permissions or contact Orvelline support.</p>
        <Button
          className="w-full"
          icon={<RefreshCw aria-hidden="true" className="size-4" />}
          onClick={onRetry}
        >
          Retry Connection
        </Button>
      </section>
    </div>
  );
}
