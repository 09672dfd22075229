import { Loader2 } from "lucide-react";
import type { ButtonHTMLAttributes, ReactNode, Ref } from "react";
import { cn } from "./class-names";

export type ButtonVariant = "primary" | "accent" | "secondary" | "outline" | "destructive" | "ghost";
export type ButtonSize = "md" | "sm";

export interface ButtonProps extends ButtonHTMLAttributes<HTMLButtonElement> {
  variant?: ButtonVariant;
  size?: ButtonSize;
  /** Disables the button and shows a spinner in the icon's place; the content stays. */
  loading?: boolean;
  /** Shown before the content. */
  icon?: ReactNode;
  ref?: Ref<HTMLButtonElement>;
}

const VARIANT_CLASSES: Record<ButtonVariant, string> = {
  primary: "bg-[#252923] text-white hover:bg-[#3E423B] active:bg-[#1A1D19]",
  accent: "bg-[#C4A66A] text-white hover:bg-[#B39252] active:bg-[#9E7E3F]",
  secondary: "border border-[#D9D4C7] bg-white text-[#252923] hover:bg-[#F7F5F0] active:bg-[#EAE6DC]",
  outline: "border border-[#D9D4C7] bg-white text-[#252923] hover:bg-[#F7F5F0] active:bg-[#EAE6DC]",
  destructive: "bg-[#991B1B] text-white hover:bg-[#7F1D1D] active:bg-[#681717]",
  ghost: "bg-transparent text-[#252923] hover:bg-[#EAE6DC] active:bg-[#D9D4C7]",
};

const SIZE_CLASSES: Record<ButtonSize, string> = {
  md: "h-9 px-4 text-[12.5px] gap-2",
  sm: "h-[30px] px-3 text-[11.5px] gap-1.5",
};

export function Button({
  variant = "primary",
  size = "md",
  loading = false,
  disabled,
  icon,
  type = "button",
  className,
  children,
  ref,
  ...rest
}: ButtonProps) {
  return (
    <button
      ref={ref}
      type={type}
      disabled={disabled || loading}
      aria-busy={loading || undefined}
      className={cn(
        "inline-flex shrink-0 items-center justify-center rounded-lg font-semibold whitespace-nowrap transition-colors select-none",
        "focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-[#C4A66A] focus-visible:ring-offset-1",
        "disabled:pointer-events-none disabled:opacity-50",
        VARIANT_CLASSES[variant],
        SIZE_CLASSES[size],
        className,
      )}
      {...rest}
    >
      {loading ? <Loader2 aria-hidden="true" className="size-3.5 animate-spin" /> : icon}
      {children}
    </button>
  );
}
