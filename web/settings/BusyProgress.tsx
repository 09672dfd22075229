import { useEffect, useState } from "react";

/**
 * A moving bar with the seconds elapsed, for host commands that take a while (the key derivation
 * of a backup takes seconds); the command runs off the window's thread, so this keeps moving.
 */
export function BusyProgress({ label }: { label: string }) {
  const [started] = useState(() => Date.now());
  const [seconds, setSeconds] = useState(0);
  useEffect(() => {
    const timer = window.setInterval(() => setSeconds(Math.floor((Date.now() - started) / 1000)), 250);
    return () => window.clearInterval(timer);
  }, [started]);
  return (
    <div className="space-y-1.5" role="status" aria-live="polite">
      <div className="flex justify-between text-[12px] font-semibold text-ink">
        <span>{label}</span>
        <span>{seconds} s</span>
      </div>
      <div
        role="progressbar"
        aria-label={label}
        className="relative h-2 overflow-hidden rounded-full bg-line"
      >
        <div className="absolute inset-y-0 w-1/3 animate-[busy-slide_1.2s_ease-in-out_infinite] rounded-full bg-gold" />
      </div>
    </div>
  );
}
