import { BadgeCheck } from "lucide-react";
import type { CustomerListRow } from "../data/customer-repository";
import { formatMinor } from "../engine/money";
import { Button } from "../shell/ui/Button";
import { rowClasses, tableHeadClasses } from "../shell/ui/form-look";

const COLUMNS = ["Client Name", "Phone", "Email", "Last Purchase", "Lifetime Spend", "Balance Due", "Action"];

export function ClientTable({
  rows,
  currency,
  onOpen,
}: {
  rows: readonly CustomerListRow[];
  currency: string;
  onOpen: (id: string) => void;
}) {
  return (
    <table className="w-full text-[12.5px]">
      <thead className={tableHeadClasses}>
        <tr>
          {COLUMNS.map((column) => (
            <th key={column} scope="col" className="px-3 py-2">
              {column}
            </th>
          ))}
        </tr>
      </thead>
      <tbody>
        {rows.map((row) => (
          <tr key={row.id} className={`${rowClasses} cursor-pointer`} onClick={() => onOpen(row.id)}>
            <td className="px-3 py-2">
              <span className="font-semibold text-ink">{row.name}</span>
              {row.has_id && (
                <span title="Government ID verified" className="ms-1 inline-flex align-middle">
                  <BadgeCheck className="size-3.5 text-success" aria-label="Government ID verified" />
                </span>
              )}
              {row.tax_id && <p className="text-[11px] text-muted-3">Tax ID: {row.tax_id}</p>}
            </td>
            <td className="px-3 py-2">{row.phone || "—"}</td>
            <td className="px-3 py-2">{row.email || "—"}</td>
            <td className="px-3 py-2">{row.last_purchase_date || "None"}</td>
            <td className="px-3 py-2">{formatMinor(row.lifetime_spend_minor ?? 0, currency)}</td>
            <td className="px-3 py-2">
              {row.balance_due_minor > 0 ? formatMinor(row.balance_due_minor, currency) : "—"}
            </td>
            <td className="px-3 py-2">
              <Button
                size="sm"
                variant="secondary"
                onClick={(event) => {
                  event.stopPropagation();
                  onOpen(row.id);
                }}
              >
                View & Edit
              </Button>
            </td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}
