import { t } from "../i18n/locale";
import { cn } from "../ui/class-names";

export type BadgeStatus = "paid" | "unpaid" | "partial" | "void" | "draft" | "issued" | "overdue";

const STATUS_CLASSES: Record<BadgeStatus, { chip: string; dot: string }> = {
  paid: { chip: "bg-success-wash text-success border-success-line", dot: "bg-success" },
  issued: { chip: "bg-success-wash text-success border-success-line", dot: "bg-success" },
  unpaid: { chip: "bg-danger-wash text-danger border-danger-pale", dot: "bg-danger" },
  overdue: { chip: "bg-danger-wash text-danger border-danger-pale", dot: "bg-danger" },
  partial: { chip: "bg-amber-wash text-amber-deep border-highlight-soft", dot: "bg-amber-deep" },
  void: { chip: "bg-slate-wash text-slate border-slate-line", dot: "bg-slate" },
  draft: { chip: "bg-slate-wash text-slate border-dashed border-line-strong", dot: "bg-muted-2" },
};

export interface StatusBadgeProps {
  status: BadgeStatus;
  label?: string;
  className?: string;
}

export function StatusBadge({ status, label, className }: StatusBadgeProps) {
  const look = STATUS_CLASSES[status];
  return (
    <span
      className={cn(
        "inline-flex items-center gap-1.5 rounded-full border px-2 py-0.5 text-[11px] leading-4 font-semibold whitespace-nowrap",
        look.chip,
        className,
      )}
    >
      <span aria-hidden="true" className={cn("size-1.5 rounded-full", look.dot)} />
      {label ?? t(`status.${status}`)}
    </span>
  );
}
