import { ArrowDown, ArrowUp } from "lucide-react";
import type { DocumentListRow } from "../data/document-repository";
import { formatMinor } from "../engine/money";
import { StatusBadge } from "../shell/feedback/StatusBadge";
import { rowClasses, tableHeadClasses } from "../shell/ui/form-look";
import { cn } from "../shell/ui/class-names";
import { isVoidRow, type LedgerSort, ledgerRowChip, showsBalance, type SortColumn } from "./ledger-rules";

const SORTABLE: Readonly<Record<string, SortColumn>> = { Number: "number", Date: "date", Total: "total" };
const COLUMNS = ["Number", "Date", "Customer", "Status", "Total", "Paid", "Balance"];

export function LedgerTable({
  rows,
  loading,
  currency,
  sort,
  onSort,
  onOpen,
}: {
  rows: readonly DocumentListRow[];
  loading: boolean;
  currency: string;
  sort: LedgerSort;
  onSort: (column: SortColumn) => void;
  onOpen: (id: string) => void;
}) {
  const money = (minor: number) => formatMinor(minor, currency);
  return (
    <table className="w-full text-[12.5px]">
      <thead className={tableHeadClasses}>
        <tr>
          {COLUMNS.map((column) => {
            const key = SORTABLE[column];
            const active = key && sort.column === key;
            return (
              <th
                key={column}
                scope="col"
                className="px-3 py-2"
                aria-sort={active ? (sort.direction === "asc" ? "ascending" : "descending") : undefined}
              >
                {key ? (
                  <button
                    type="button"
                    className="inline-flex items-center gap-1 uppercase"
                    onClick={() => onSort(key)}
                  >
                    {column}
                    {active &&
                      (sort.direction === "asc" ? (
                        <ArrowUp className="size-3" aria-hidden="true" />
                      ) : (
                        <ArrowDown className="size-3" aria-hidden="true" />
                      ))}
                  </button>
                ) : (
                  column
                )}
              </th>
            );
          })}
        </tr>
      </thead>
      <tbody>
        {loading ? (
          <tr>
            <td colSpan={COLUMNS.length} className="px-3 py-6 text-center text-muted-3">
              Loading documents...
            </td>
          </tr>
        ) : (
          rows.map((row) => {
            const chip = ledgerRowChip(row);
            const balance = showsBalance(row.type);
            return (
              <tr key={row.id} className={cn(rowClasses, "cursor-pointer")} onClick={() => onOpen(row.id)}>
                <td className="px-3 py-2 font-semibold">{row.number || "— (Draft)"}</td>
                <td className="px-3 py-2">{row.date}</td>
                <td className="px-3 py-2">
                  {row.customer_name || "Walk-in Client"}
                  {row.customer_phone && <p className="text-[11px] text-muted-3">{row.customer_phone}</p>}
                </td>
                <td className="px-3 py-2">
                  <StatusBadge status={chip.style} label={chip.label} />
                </td>
                <td className={cn("px-3 py-2", isVoidRow(row) && "line-through")}>
                  {money(row.total_minor)}
                </td>
                <td className="px-3 py-2">{balance ? money(row.paid_minor) : "—"}</td>
                <td className="px-3 py-2">{balance ? money(row.balance_due_minor) : "—"}</td>
              </tr>
            );
          })
        )}
      </tbody>
    </table>
  );
}
