import { useEffect, useState } from "react";
import { errorText, invokeHost, isDesktopHost } from "../data/host";
import { LoadingCard } from "./LoadingCard";

type Status = { kind: "loading" } | { kind: "ready"; engine: string } | { kind: "error"; message: string };

async function describeEngine(): Promise<string> {
  if (!isDesktopHost()) return "Browser preview (no desktop host)";
  const rows = await invokeHost<Array<{ version: string }>>("db_query", {
    sql: "SELECT sqlite_version() AS version",
    params: [],
  });
  return `SQLite ${rows[0]?.version ?? "unknown"}`;
}

export function App() {
  const [status, setStatus] = useState<Status>({ kind: "loading" });

  useEffect(() => {
    describeEngine().then(
      (engine) => setStatus({ kind: "ready", engine }),
      (error: unknown) => setStatus({ kind: "error", message: errorText(error) }),
    );
  }, []);

  if (status.kind === "loading") return <LoadingCard />;
  return (
    <main className="flex min-h-screen items-center justify-center">
      <section className="w-[420px] rounded-2xl border border-[#E6E0D4] bg-white p-8 shadow-sm">
        <h1 className="text-lg font-semibold">Orvelline POS</h1>
        {status.kind === "ready" ? (
          <p data-testid="engine" className="mt-2 text-sm">
            {status.engine}
          </p>
        ) : (
          <p role="alert" className="mt-2 font-mono text-sm text-red-700">
            {status.message}
          </p>
        )}
      </section>
    </main>
  );
}
