import { useState } from "react";
import { today } from "../engine/dates";
import { cn } from "../shell/ui/class-names";
import { money } from "./JobParts";
import { type PipelineCard, initialsOf, promisedDateTone } from "./pipeline-cards";

export interface PipelineBoardProps {
  columns: readonly { id: string; label: string }[];
  cards: readonly PipelineCard[];
  onCardClick: (card: PipelineCard) => void;
  onRequestMove: (card: PipelineCard, columnId: string) => void;
}

const TONE_CLASSES = {
  overdue: "bg-danger-wash text-danger",
  soon: "bg-warning-wash text-warning",
  neutral: "bg-canvas text-muted",
} as const;

/** The columns side by side; it changes nothing itself and asks its owner for every move. */
export function PipelineBoard({ columns, cards, onCardClick, onRequestMove }: PipelineBoardProps) {
  const [over, setOver] = useState<string | null>(null);
  const drop = (columnId: string, cardId: string) => {
    setOver(null);
    const card = cards.find((c) => c.id === cardId);
    if (card && card.status !== columnId) onRequestMove(card, columnId);
  };
  return (
    <div className="flex gap-3 overflow-x-auto pb-2">
      {columns.map((column) => {
        const inColumn = cards.filter((card) => card.status === column.id);
        return (
          <section
            key={column.id}
            aria-label={column.label}
            onDragOver={(e) => {
              e.preventDefault();
              e.dataTransfer.dropEffect = "move";
              setOver(column.id);
            }}
            onDragLeave={() => setOver((current) => (current === column.id ? null : current))}
            onDrop={(e) => {
              e.preventDefault();
              drop(column.id, e.dataTransfer.getData("text/plain"));
            }}
            className={cn(
              "flex min-w-44 flex-1 flex-col gap-2 rounded-xl border border-line bg-canvas p-2",
              over === column.id && "border-gold bg-gold-wash",
            )}
          >
            <h3 className="flex items-center justify-between px-1 text-[12px] font-bold text-ink">
              <span>{column.label}</span>
              <span className="rounded-full bg-white px-2 text-muted-3">{inColumn.length}</span>
            </h3>
            {inColumn.length === 0 && <p className="p-3 text-center text-[12px] text-faint">Empty stage</p>}
            {inColumn.map((card) => (
              <BoardCard
                key={card.id}
                card={card}
                columns={columns}
                onOpen={() => onCardClick(card)}
                onMove={(columnId) => onRequestMove(card, columnId)}
              />
            ))}
          </section>
        );
      })}
    </div>
  );
}

function BoardCard({
  card,
  columns,
  onOpen,
  onMove,
}: {
  card: PipelineCard;
  columns: readonly { id: string; label: string }[];
  onOpen: () => void;
  onMove: (columnId: string) => void;
}) {
  const [menuOpen, setMenuOpen] = useState(false);
  const label = card.number || card.id;
  return (
    <article
      draggable
      aria-label={`Job ${label}`}
      onDragStart={(e) => {
        e.dataTransfer.setData("text/plain", card.id);
        e.dataTransfer.effectAllowed = "move";
      }}
      className="relative rounded-lg border border-line bg-white p-3 text-[12.5px] shadow-sm"
    >
      <button type="button" className="block w-full text-start" onClick={onOpen}>
        <span className="font-mono text-[11px] font-bold text-gold-dark">{label}</span>
        <span className="block font-semibold text-ink">{card.customerName}</span>
        <span className="block truncate text-muted">{card.itemDescription}</span>
      </button>
      <div className="mt-2 flex items-center gap-2">
        {card.promisedDate && (
          <span
            className={cn(
              "rounded px-1.5 text-[11px]",
              TONE_CLASSES[promisedDateTone(card.promisedDate, today())],
            )}
          >
            {card.promisedDate}
          </span>
        )}
        <span className="ms-auto font-semibold text-ink">{money(card.totalMinor, card.currency)}</span>
        {card.assignedTo && (
          <span
            title={`Assigned to ${card.assignedTo}`}
            className="rounded-full bg-gold-mist px-1.5 text-[10px] font-bold text-gold-dark"
          >
            {initialsOf(card.assignedTo)}
          </span>
        )}
      </div>
      <button
        type="button"
        aria-haspopup="menu"
        aria-expanded={menuOpen}
        className="mt-2 text-[11px] font-semibold text-gold-dark hover:underline"
        onClick={() => setMenuOpen((open) => !open)}
      >
        Move to...
      </button>
      {menuOpen && (
        <ul
          role="menu"
          aria-label={`Move ${label}`}
          className="absolute z-10 mt-1 w-56 rounded-lg border border-line bg-white py-1 shadow-lg"
        >
          {columns.map((column) => (
            <li key={column.id} role="none">
              <button
                type="button"
                role="menuitem"
                disabled={column.id === card.status}
                className="block w-full px-3 py-1.5 text-start hover:bg-canvas disabled:text-faint"
                onClick={() => {
                  setMenuOpen(false);
                  onMove(column.id);
                }}
              >
                {column.id === card.status ? `${column.label} (current)` : column.label}
              </button>
            </li>
          ))}
        </ul>
      )}
    </article>
  );
}
