/** The card shown while the database opens and the schema is checked. */
export function LoadingCard() {
  return (
    <div className="flex min-h-screen items-center justify-center">
      <div className="flex w-[360px] flex-col items-center gap-4 rounded-2xl border border-[#E6E0D4] bg-white p-10 shadow-sm">
        <div className="relative flex h-16 w-16 items-center justify-center">
          <span className="absolute inset-0 animate-ping rounded-2xl ring-2 ring-[#B39252]/40" />
          <img src="/logo.png" alt="Orvelline" className="h-16 w-16 rounded-2xl" />
        </div>
        <h1 className="text-lg font-semibold">Orvelline POS</h1>
        <p className="text-center text-sm text-[#6B6F66]">
          Opening SQLite database &amp; verifying schema...
        </p>
        <span
          role="progressbar"
          aria-label="Loading"
          className="h-5 w-5 animate-spin rounded-full border-2 border-[#B39252] border-t-transparent"
        />
      </div>
    </div>
  );
}
