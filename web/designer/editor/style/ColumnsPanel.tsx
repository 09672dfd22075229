import { AlertTriangle, ChevronDown, GripVertical, Lock } from "lucide-react";
import { useState, type KeyboardEvent } from "react";
import type { ColumnDef } from "../../../model/template-definition";
import { isIndiaPack } from "../../../print/compliance";
import { Button } from "../../../shell/ui/Button";
import { cn } from "../../../shell/ui/class-names";
import { autoFitColumns, visibleWidthSum, widthsFit } from "../../column-widths";
import { COLUMN_WIDTH_RANGE } from "../../template-ranges";
import type { DesignerPanelProps } from "../editor-contract";
import {
  COLUMN_ALIGNS,
  MANDATORY_COLUMN_ID,
  changeColumn,
  columnName,
  columnTooNarrow,
  listColumns,
  moveColumn,
  type ListedColumn,
} from "./column-rules";
import { RangeNumberField } from "./panel-fields";

interface RowProps {
  entry: ListedColumn;
  onChange(changes: Partial<Pick<ColumnDef, "visible" | "widthPct" | "align">>): void;
  onMove(direction: -1 | 1): void;
}

function ColumnRow({ entry, onChange, onMove }: RowProps) {
  const { column } = entry;
  const name = columnName(column);
  const mandatory = column.id === MANDATORY_COLUMN_ID;
  const onKeyDown = (event: KeyboardEvent<HTMLLIElement>) => {
    if (!event.altKey || (event.key !== "ArrowUp" && event.key !== "ArrowDown")) return;
    event.preventDefault();
    onMove(event.key === "ArrowUp" ? -1 : 1);
  };
  return (
    <li
      tabIndex={0}
      aria-label={`Column ${name}`}
      onKeyDown={onKeyDown}
      className={cn(
        "flex items-center gap-2 rounded-md border border-line bg-white px-2 py-2 outline-none focus:border-gold",
        !column.visible && "opacity-50",
      )}
    >
      <GripVertical aria-hidden="true" className="size-3.5 shrink-0 text-faint" />
      <input
        type="checkbox"
        aria-label={`Show ${name}`}
        checked={column.visible}
        disabled={mandatory}
        onChange={(event) => onChange({ visible: event.target.checked })}
        className="size-4 accent-gold"
      />
      {mandatory && (
        <span title="Mandatory column" className="text-muted">
          <Lock aria-label="Mandatory column" className="size-3" />
        </span>
      )}
      <span className="flex min-w-0 flex-1 flex-col">
        <span className="truncate text-[12px] font-medium text-ink">{name}</span>
        <span className="truncate font-mono text-[10px] text-faint">{column.id}</span>
      </span>
      {columnTooNarrow(column) && (
        <span title="Numbers may not fit; widen this column or hide another" className="text-warning">
          <AlertTriangle aria-label="Numbers may not fit" className="size-3.5" />
        </span>
      )}
      <span className="flex items-center gap-0.5 text-[11px] text-muted">
        <RangeNumberField
          label={`${name} width`}
          value={column.widthPct}
          range={COLUMN_WIDTH_RANGE}
          onChange={(widthPct) => onChange({ widthPct })}
          className="w-[58px]"
        />
        %
      </span>
      <span className="flex">
        {COLUMN_ALIGNS.map(({ value, short }) => (
          <button
            key={value}
            type="button"
            title={`Align ${value}`}
            aria-label={`Align ${name} ${value}`}
            aria-pressed={(column.align ?? "left") === value}
            onClick={() => onChange({ align: value })}
            className={cn(
              "size-6 border border-line-strong text-[10.5px] font-semibold first:rounded-l-md last:rounded-r-md",
              (column.align ?? "left") === value ? "bg-ink text-white" : "bg-white text-muted",
            )}
          >
            {short}
          </button>
        ))}
      </span>
    </li>
  );
}

function WidthTotal({ columns, onAutoFit }: { columns: readonly ColumnDef[]; onAutoFit(): void }) {
  const fits = widthsFit(columns);
  return (
    <div className="flex items-center justify-between rounded-lg border border-line bg-surface p-3">
      <div className="flex flex-col">
        <span className="text-[11px] font-semibold text-muted uppercase">Total Width</span>
        <span className={cn("font-mono text-[13px] font-semibold", fits ? "text-success" : "text-warning")}>
          Sum: {visibleWidthSum(columns)}%
        </span>
      </div>
      <Button size="sm" variant="outline" disabled={fits} onClick={onAutoFit}>
        Auto-fit 100%
      </Button>
    </div>
  );
}

/** The "Columns" tab: which item columns print, how wide, aligned how and in what order. */
export function ColumnsPanel({ def, activePack, ops }: DesignerPanelProps) {
  const [gstOpen, setGstOpen] = useState(false);
  const columns = def.columns;
  const { main, gst } = listColumns(columns, isIndiaPack(activePack));
  const row = (entry: ListedColumn) => (
    <ColumnRow
      key={entry.key}
      entry={entry}
      onChange={(changes) => ops.onUpdateColumns(changeColumn(columns, entry.index, changes))}
      onMove={(direction) => {
        const moved = moveColumn(columns, entry.index, direction);
        if (moved) ops.onUpdateColumns(moved);
      }}
    />
  );
  return (
    <div className="flex flex-col gap-3 p-4">
      <WidthTotal columns={columns} onAutoFit={() => ops.onUpdateColumns(autoFitColumns(columns))} />
      <div className="flex items-baseline justify-between">
        <h3 className="text-[12.5px] font-semibold text-ink">Table Columns ({columns.length})</h3>
        <span className="text-[10.5px] text-muted">Alt + ↑/↓ to reorder</span>
      </div>
      <ul className="flex flex-col gap-1.5">{main.map(row)}</ul>
      {gst.length > 0 && (
        <section className="rounded-lg border border-line">
          <button
            type="button"
            aria-expanded={gstOpen}
            onClick={() => setGstOpen((open) => !open)}
            className="flex w-full items-center justify-between px-3 py-2 text-[12px] font-semibold text-ink"
          >
            GST Columns (India only)
            <ChevronDown
              aria-hidden="true"
              className={cn("size-4 transition-transform", gstOpen && "rotate-180")}
            />
          </button>
          {gstOpen && <ul className="flex flex-col gap-1.5 px-2 pb-2">{gst.map(row)}</ul>}
        </section>
      )}
      <Button variant="ghost" size="sm" onClick={() => ops.onResetColumns()}>
        Reset columns to template defaults
      </Button>
    </div>
  );
}
