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
  primary: "bg-ink text-white hover:bg-ink-hover active:bg-ink-active",
  accent: "bg-gold text-white hover:bg-gold-deep active:bg-gold-bronze",
  secondary: "border border-line-strong bg-white text-ink hover:bg-canvas active:bg-line-soft",
  outline: "border border-line-strong bg-white text-ink hover:bg-canvas active:bg-line-soft",
  destructive: "bg-danger text-white hover:bg-danger-dark active:bg-danger-deep",
  ghost: "bg-transparent text-ink hover:bg-line-soft active:bg-line-strong",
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
        "focus-visible:outline-none focus-visible:ring-2 focus-visible:ring-gold focus-visible:ring-offset-1",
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
