import { rowClasses, tableHeadClasses } from "../shell/ui/form-look";
import { money } from "./JobParts";
import type { PipelineCard } from "./pipeline-cards";
import { codeLabel } from "../model/code-labels";

export function PipelineList({
  cards,
  loading,
  onOpen,
}: {
  cards: readonly PipelineCard[];
  loading: boolean;
  onOpen: (card: PipelineCard) => void;
}) {
  if (loading) return <p className="p-6 text-center text-[13px] text-muted">Loading pipeline items...</p>;
  if (cards.length === 0) {
    return (
      <p className="p-6 text-center text-[13px] text-muted">
        No pipeline records found matching current filters.
      </p>
    );
  }
  return (
    <table className="w-full overflow-hidden rounded-xl border border-line bg-white text-[12.5px]">
      <thead className={tableHeadClasses}>
        <tr>
          {[
            "Number",
            "Type",
            "Customer",
            "Job / Brief",
            "Promised Date",
            "Status",
            "Quoted Price",
            "Deposits Paid",
          ].map((heading) => (
            <th key={heading} className="px-3 py-2">
              {heading}
            </th>
          ))}
        </tr>
      </thead>
      <tbody>
        {cards.map((card) => (
          <tr key={card.id} className={`${rowClasses} cursor-pointer`} onClick={() => onOpen(card)}>
            <td className="px-3 py-2 font-mono">{card.number || card.id}</td>
            <td className="px-3 py-2">{codeLabel("docType", card.docType)}</td>
            <td className="px-3 py-2">{card.customerName}</td>
            <td className="px-3 py-2">{card.itemDescription}</td>
            <td className="px-3 py-2">{card.promisedDate || "—"}</td>
            <td className="px-3 py-2">{card.status.toUpperCase()}</td>
            <td className="px-3 py-2">{money(card.totalMinor, card.currency)}</td>
            <td className="px-3 py-2">{money(card.paidMinor, card.currency)}</td>
          </tr>
        ))}
      </tbody>
    </table>
  );
}
