import type { ReactNode } from "react";
import { Button, type ButtonVariant } from "../ui/Button";
import { cn } from "../ui/class-names";

export interface EmptyStateAction {
  label: string;
  onClick: () => void;
  icon?: ReactNode;
  variant?: ButtonVariant;
}

export interface EmptyStateProps {
  icon?: ReactNode;
  headline: ReactNode;
  text?: ReactNode;
  action?: EmptyStateAction;
  className?: string;
}

/** The panel an empty list shows in its place. */
export function EmptyState({ icon, headline, text, action, className }: EmptyStateProps) {
  return (
    <div className={cn("mx-auto flex max-w-96 flex-col items-center px-6 py-10 text-center", className)}>
      {icon && <div className="mb-3 text-gold [&>svg]:size-10">{icon}</div>}
      <h3 className="font-serif text-[15px] font-bold text-ink">{headline}</h3>
      {text && <p className="mt-1.5 max-w-[280px] text-[12.5px] text-muted-2">{text}</p>}
      {action && (
        <Button
          className="mt-4"
          variant={action.variant ?? "primary"}
          icon={action.icon}
          onClick={action.onClick}
        >
          {action.label}
        </Button>
      )}
    </div>
  );
}
