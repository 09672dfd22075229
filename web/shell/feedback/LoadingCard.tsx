/** The card shown while the database opens and the schema is checked. */
export function LoadingCard() {
  return (
    <div className="flex h-full items-center justify-center p-6">
      <section
        aria-busy="true"
        className="flex w-[360px] flex-col items-center gap-4 rounded-2xl border border-line bg-white px-10 py-12 shadow-sm"
      >
        <div className="relative flex size-16 items-center justify-center">
          <span
            aria-hidden="true"
            className="absolute inset-0 animate-ping rounded-2xl ring-2 ring-gold/50"
          />
          <img src="/logo.png" alt="Orvelline" className="relative size-16 rounded-2xl object-contain" />
        </div>
        <h1 className="font-serif text-xl font-bold text-ink">Orvelline POS</h1>
        <p className="text-center text-[13px] text-muted">
          Opening SQLite database &amp; verifying schema...
        </p>
        <span
          role="progressbar"
          aria-label="Loading"
          className="size-5 animate-spin rounded-full border-2 border-gold border-t-transparent"
        />
      </section>
    </div>
  );
}
