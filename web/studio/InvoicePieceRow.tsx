import { Coins, Gem, MoreVertical, Watch } from "lucide-react";
import { useState } from "react";
import { formatMoney } from "../engine/money";
import type { PricedLine } from "../engine/pricing";
import { pieceAmount, pieceDetailLine, pieceIcon, pieceTitle } from "./piece-row";
import { usePressOutside } from "../shell/ui/use-press-outside";

export interface InvoicePieceRowProps {
  item: PricedLine;
  index: number;
  /** The last piece on the bill cannot move down. */
  isLast: boolean;
  currency: string;
  onEdit: () => void;
  onDuplicate: () => void;
  onMoveUp: () => void;
  onMoveDown: () => void;
  onDelete: () => void;
  onCreateAppraisal?: () => void;
}

const ICONS = { watch: Watch, coin: Coins, gem: Gem };

/** The card of one piece in the pieces panel, with its menu of piece actions. */
export function InvoicePieceRow(props: InvoicePieceRowProps) {
  const { item, index, isLast } = props;
  const [menuOpen, setMenuOpen] = useState(false);
  const menu = usePressOutside(menuOpen, () => setMenuOpen(false));
  const Icon = ICONS[pieceIcon(item.category)];
  const title = pieceTitle(item, index);

  const entry = (label: string, action: () => void, disabled = false) => (
    <button
      type="button"
      role="menuitem"
      disabled={disabled}
      onClick={() => {
        setMenuOpen(false);
        action();
      }}
      className="block w-full px-3 py-1.5 text-start text-[12.5px] hover:bg-canvas disabled:text-faint-3"
    >
      {label}
    </button>
  );

  return (
    <div
      id={`piece-card-${index}`}
      className="flex items-center gap-3 rounded-lg border border-line bg-white p-3"
    >
      <button
        type="button"
        onClick={props.onEdit}
        className="flex min-w-0 flex-1 items-center gap-3 text-start"
        aria-label={`Edit ${title}`}
      >
        <span className="flex size-9 shrink-0 items-center justify-center rounded-full bg-gold-mist text-gold-dark">
          <Icon aria-hidden="true" className="size-4" />
        </span>
        <span className="min-w-0">
          <span className="block truncate text-[13px] font-semibold">{title}</span>
          <span className="block truncate text-[11.5px] text-muted">{pieceDetailLine(item)}</span>
        </span>
      </button>
      <span className="text-[13px] font-semibold">{formatMoney(pieceAmount(item), props.currency)}</span>
      <div ref={menu} className="relative">
        <button
          type="button"
          title="Piece Options"
          aria-label={`Piece Options for ${title}`}
          aria-haspopup="menu"
          aria-expanded={menuOpen}
          onClick={() => setMenuOpen((o) => !o)}
          className="rounded-md p-1.5 text-muted hover:bg-canvas"
        >
          <MoreVertical aria-hidden="true" className="size-4" />
        </button>
        {menuOpen && (
          <div
            role="menu"
            className="absolute end-0 z-20 mt-1 w-44 rounded-lg border border-line bg-white py-1 shadow-lg"
          >
            {entry("Edit Piece", props.onEdit)}
            {entry("Duplicate", props.onDuplicate)}
            {props.onCreateAppraisal && entry("Create Appraisal", props.onCreateAppraisal)}
            <hr className="my-1 border-line" />
            {entry("Move Up", props.onMoveUp, index === 0)}
            {entry("Move Down", props.onMoveDown, isLast)}
            <hr className="my-1 border-line" />
            {entry("Delete Piece", props.onDelete)}
          </div>
        )}
      </div>
    </div>
  );
}
