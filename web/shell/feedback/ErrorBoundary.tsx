import { AlertTriangle, Check, Copy, RotateCcw } from "lucide-react";
import { Component, useState, type ErrorInfo, type ReactNode } from "react";
import { Button } from "../ui/Button";
import {
  appendToErrorLog,
  describeFailure,
  diagnosticReport,
  formatErrorEntry,
  type FailureDetails,
} from "./error-log";

interface BoundaryState {
  failure: FailureDetails | null;
  componentStack: string | null;
}

/** Replaces the whole page with a recovery screen when rendering fails, and logs the failure. */
export class ErrorBoundary extends Component<{ children: ReactNode }, BoundaryState> {
  override state: BoundaryState = { failure: null, componentStack: null };

  static getDerivedStateFromError(thrown: unknown): Partial<BoundaryState> {
    return { failure: describeFailure(thrown) };
  }

  override componentDidCatch(thrown: unknown, info: ErrorInfo): void {
    const componentStack = info.componentStack ?? null;
    this.setState({ componentStack });
    const storage = typeof window === "undefined" ? undefined : safeLocalStorage();
    appendToErrorLog(storage, formatErrorEntry(describeFailure(thrown), componentStack, new Date()));
  }

  override render(): ReactNode {
    if (!this.state.failure) return this.props.children;
    return <ErrorScreen failure={this.state.failure} componentStack={this.state.componentStack} />;
  }
}

function safeLocalStorage(): Storage | undefined {
  try {
    return window.localStorage;
  } catch {
    return undefined;
  }
}

function ErrorScreen({
  failure,
  componentStack,
}: {
  failure: FailureDetails;
  componentStack: string | null;
}) {
  const [copied, setCopied] = useState(false);

  const copyReport = () => {
    const report = diagnosticReport(failure, componentStack, new Date());
    navigator.clipboard?.writeText(report).then(
      () => {
        setCopied(true);
        window.setTimeout(() => setCopied(false), 2500);
      },
      () => {
        // The button simply stays as it was.
      },
    );
  };

  return (
    <div className="flex min-h-screen items-center justify-center bg-canvas p-6">
      <section
        role="alert"
        className="w-full max-w-[520px] rounded-2xl border border-line bg-white p-8 shadow-sm"
      >
        <div className="mb-4 flex size-11 items-center justify-center rounded-xl bg-danger-wash text-danger">
          <AlertTriangle aria-hidden="true" className="size-6" />
        </div>
        <h1 className="font-serif text-2xl font-bold text-ink">Something went wrong</h1>
        <p className="mt-2 text-[13px] text-muted">
          An unexpected exception occurred. Your local database and invoice records remain safe on disk.
        </p>
        <pre className="mt-4 max-h-32 overflow-auto rounded-lg border border-line bg-surface p-3 font-mono text-[11.5px] whitespace-pre-wrap text-danger">
          {failure.message}
        </pre>
        <div className="mt-5 flex justify-end gap-3">
          <Button
            variant="outline"
            size="sm"
            icon={copied ? <Check className="size-3.5" /> : <Copy className="size-3.5" />}
            onClick={copyReport}
          >
            {copied ? "Copied!" : "Copy Diagnostic Report"}
          </Button>
          <Button
            size="sm"
            icon={<RotateCcw className="size-3.5" />}
            onClick={() => window.location.reload()}
          >
            Reload App
          </Button>
        </div>
      </section>
    </div>
  );
}
