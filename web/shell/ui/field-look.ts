import { cn } from "./class-names";

/** The look shared by the number input and the drop-down trigger. */
export function fieldClasses(options: { hasError?: boolean; border: "strong" | "soft" }): string {
  return cn(
    "w-full rounded-lg border bg-white text-ink transition-shadow outline-none",
    options.border === "strong" ? "border-line-strong" : "border-line",
    "focus:border-gold focus:ring-3 focus:ring-gold/20",
    "disabled:cursor-not-allowed disabled:bg-surface-4 disabled:text-faint-3",
    options.hasError && "border-danger ring-3 ring-danger/15 focus:border-danger focus:ring-danger/20",
  );
}
