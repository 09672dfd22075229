import { t } from "../i18n/locale";
import { cn } from "../ui/class-names";

export type BadgeStatus = "paid" | "unpaid" | "partial" | "void" | "draft" | "issued" | "overdue";

const STATUS_CLASSES: Record<BadgeStatus, { chip: string; dot: string }> = {
  paid: { chip: "bg-[#E8F3EA] text-[#1E5E2B] border-[#C8E6C9]", dot: "bg-[#1E5E2B]" },
  issued: { chip: "bg-[#E8F3EA] text-[#1E5E2B] border-[#C8E6C9]", dot: "bg-[#1E5E2B]" },
  unpaid: { chip: "bg-[#FDF2F2] text-[#991B1B] border-[#FFCDD2]", dot: "bg-[#991B1B]" },
  overdue: { chip: "bg-[#FDF2F2] text-[#991B1B] border-[#FFCDD2]", dot: "bg-[#991B1B]" },
  partial: { chip: "bg-[#FFF8E1] text-[#854D0E] border-[#FFE082]", dot: "bg-[#854D0E]" },
  void: { chip: "bg-[#F3F4F6] text-[#4B5563] border-[#E5E7EB]", dot: "bg-[#4B5563]" },
  draft: { chip: "bg-[#F3F4F6] text-[#4B5563] border-dashed border-[#D9D4C7]", dot: "bg-[#77786F]" },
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
