import { cn } from "./class-names";

/** The look shared by the number input and the drop-down trigger. */
export function fieldClasses(options: { hasError?: boolean; border: "strong" | "soft" }): string {
  return cn(
    "w-full rounded-lg border bg-white text-[#252923] transition-shadow outline-none",
    options.border === "strong" ? "border-[#D9D4C7]" : "border-[#E8E4DA]",
    "focus:border-[#C4A66A] focus:ring-3 focus:ring-[#C4A66A]/20",
    "disabled:cursor-not-allowed disabled:bg-[#F3F1EA] disabled:text-[#A8A99F]",
    options.hasError &&
      "border-[#991B1B] ring-3 ring-[#991B1B]/15 focus:border-[#991B1B] focus:ring-[#991B1B]/20",
  );
}
