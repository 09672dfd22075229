import { t } from "../i18n/locale";
import { cn } from "../ui/class-names";

export type BadgeStatus = "paid" | "unpaid" | "partial" | "void" | "draft" | "issued" | "overdue";

const STATUS_CLASSES: Record<BadgeStatus, { chip: string; dot: string }> = {
  paid: { chip: "bg-success-wash text-success border-success-line", dot: "bg-success" },
  issued: { chip: "bg-success-wash text-success border-success-line", dot: "bg-success" },
  unpaid: { chip: "bg-danger-wash text-danger border-[#FFCDD2]", dot: "bg-danger" },
  overdue: { chip: "bg-danger-wash text-danger border-[#FFCDD2]", dot: "bg-danger" },
  partial: { chip: "bg-[#FFF8E1] text-[#854D0E] border-[#FFE082]", dot: "bg-[#854D0E]" },
  void: { chip: "bg-[#F3F4F6] text-[#4B5563] border-[#E5E7EB]", dot: "bg-[#4B5563]" },
  draft: { chip: "bg-[#F3F4F6] text-[#4B5563] border-dashed border-line-strong", dot: "bg-muted-2" },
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
