import { cn } from "../shell/ui/class-names";

/** Minor units as the text a money field starts with: "1000.00". */
export function majorText(minor: number): string {
  return (minor / 100).toFixed(2);
}

export function SummaryFigure({
  label,
  value,
  className,
}: {
  label: string;
  value: string;
  className?: string;
}) {
  return (
    <div className="rounded-lg bg-canvas p-2">
      <dt className="text-[10.5px] font-semibold tracking-wide text-muted-3 uppercase">{label}</dt>
      <dd className={cn("text-[13px] font-bold text-ink", className)}>{value}</dd>
    </div>
  );
}
