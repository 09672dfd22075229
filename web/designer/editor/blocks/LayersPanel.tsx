import { Eye, EyeOff, GripVertical, Lock, MoreVertical } from "lucide-react";
import { useState, type KeyboardEvent } from "react";
import { cn } from "../../../shell/ui/class-names";
import { usePressOutside } from "../../../shell/ui/use-press-outside";
import type { BlockDef } from "../../../model/template-definition";
import type { DesignerPanelProps } from "../editor-contract";
import { blockIdLabel } from "./block-ids";
import { BLOCK_ICONS, FALLBACK_BLOCK_ICON } from "./block-icons";
import {
  canDuplicateBlock,
  canMoveBlock,
  canRemoveBlock,
  moveBlock,
  mustStayVisibleReason,
  withDuplicate,
  withVisibility,
  withoutBlock,
  type MoveDirection,
} from "./block-list-rules";

/** Block ids carry the time they were made; read when the owner acts, never while drawing. */
const nowMs = () => Date.now();

/** The "Layers" tab: the template's blocks in print order, to select, order, hide, copy and remove. */
export function LayersPanel({ def, selectedBlockId, ops }: DesignerPanelProps) {
  const [menuFor, setMenuFor] = useState<string | null>(null);
  const blocks = def.blocks;

  const move = (index: number, direction: MoveDirection) => {
    if (canMoveBlock(blocks, index, direction)) ops.onUpdateBlocks(moveBlock(blocks, index, direction));
  };
  const duplicate = (blockId: string) => {
    setMenuFor(null);
    const result = withDuplicate(blocks, blockId, nowMs());
    if (!result) return;
    ops.onUpdateBlocks(result.blocks);
    ops.onSelectBlock(result.copyId);
  };
  const remove = (blockId: string) => {
    setMenuFor(null);
    ops.onUpdateBlocks(withoutBlock(blocks, blockId));
    if (blockId === selectedBlockId) ops.onSelectBlock(null);
  };

  return (
    <section aria-labelledby="layers-heading" className="flex flex-col gap-2 p-3">
      <h3 id="layers-heading" className="text-[12px] font-semibold tracking-wide text-ink-soft uppercase">
        Page Blocks ({blocks.length})
      </h3>
      <ul aria-label="Page blocks" className="flex flex-col gap-1">
        {blocks.map((block, index) => (
          <LayerRow
            key={block.id}
            block={block}
            selected={block.id === selectedBlockId}
            hiddenReason={mustStayVisibleReason(block, def)}
            canMoveUp={canMoveBlock(blocks, index, "up")}
            canMoveDown={canMoveBlock(blocks, index, "down")}
            menuOpen={menuFor === block.id}
            onMenuOpenChange={(open) => setMenuFor(open ? block.id : null)}
            onSelect={() => ops.onSelectBlock(block.id)}
            onMove={(direction) => move(index, direction)}
            onToggleVisible={() => ops.onUpdateBlocks(withVisibility(blocks, block.id, !block.visible))}
            onDuplicate={() => duplicate(block.id)}
            onRemove={() => remove(block.id)}
          />
        ))}
      </ul>
    </section>
  );
}

interface LayerRowProps {
  block: BlockDef;
  selected: boolean;
  /** Why the block may not be hidden, or null. */
  hiddenReason: string | null;
  canMoveUp: boolean;
  canMoveDown: boolean;
  menuOpen: boolean;
  onMenuOpenChange(open: boolean): void;
  onSelect(): void;
  onMove(direction: MoveDirection): void;
  onToggleVisible(): void;
  onDuplicate(): void;
  onRemove(): void;
}

function LayerRow(props: LayerRowProps) {
  const { block, selected, hiddenReason } = props;
  const label = blockIdLabel(block.id);
  const Icon = BLOCK_ICONS[block.type] ?? FALLBACK_BLOCK_ICON;
  const eyeTip = hiddenReason ?? (block.visible ? "Hide block" : "Show block");

  const onKeyDown = (event: KeyboardEvent<HTMLElement>) => {
    if (!event.altKey || (event.key !== "ArrowUp" && event.key !== "ArrowDown")) return;
    event.preventDefault();
    props.onMove(event.key === "ArrowUp" ? "up" : "down");
  };

  return (
    <li
      aria-label={label}
      aria-current={selected || undefined}
      className={cn(
        "flex items-center gap-1.5 rounded-lg border px-1.5 py-1",
        selected ? "border-gold bg-gold-wash" : "border-transparent hover:bg-canvas",
        !block.visible && "opacity-50",
      )}
    >
      <GripVertical aria-hidden="true" className="size-3.5 shrink-0 text-faint" />
      <button
        type="button"
        onClick={props.onSelect}
        onKeyDown={onKeyDown}
        className="flex min-w-0 flex-1 items-center gap-2 rounded py-0.5 text-start text-[12.5px] text-ink focus-visible:ring-2 focus-visible:ring-gold focus-visible:outline-none"
      >
        <Icon aria-hidden="true" className="size-4 shrink-0 text-gold-dark" />
        <span className="truncate">{label}</span>
      </button>
      {block.locked && (
        <span title="Required for a GST invoice" className="text-faint">
          <Lock aria-label="Required for a GST invoice" className="size-3.5" />
        </span>
      )}
      <button
        type="button"
        title={eyeTip}
        aria-label={`${eyeTip}: ${label}`}
        aria-pressed={!block.visible}
        disabled={hiddenReason !== null}
        onClick={props.onToggleVisible}
        className="rounded p-1 text-muted hover:bg-line-soft disabled:opacity-40"
      >
        {block.visible ? (
          <Eye aria-hidden="true" className="size-3.5" />
        ) : (
          <EyeOff aria-hidden="true" className="size-3.5" />
        )}
      </button>
      <LayerMenu {...props} label={label} />
    </li>
  );
}

function LayerMenu(props: LayerRowProps & { label: string }) {
  const { block, menuOpen, onMenuOpenChange } = props;

  const holder = usePressOutside(menuOpen, () => onMenuOpenChange(false));

  const entry = (
    text: string,
    action: () => void,
    options: { disabled?: boolean; danger?: boolean } = {},
  ) => (
    <button
      type="button"
      role="menuitem"
      disabled={options.disabled}
      onClick={() => {
        onMenuOpenChange(false);
        action();
      }}
      className={cn(
        "block w-full px-3 py-1.5 text-start text-[12.5px] hover:bg-canvas disabled:text-faint-3",
        options.danger ? "text-danger" : "text-ink",
      )}
    >
      {text}
    </button>
  );

  return (
    <div ref={holder} className="relative">
      <button
        type="button"
        title="Block options"
        aria-label={`Block options: ${props.label}`}
        aria-haspopup="menu"
        aria-expanded={menuOpen}
        onClick={() => onMenuOpenChange(!menuOpen)}
        className="rounded p-1 text-muted hover:bg-line-soft"
      >
        <MoreVertical aria-hidden="true" className="size-3.5" />
      </button>
      {menuOpen && (
        <div
          role="menu"
          className="absolute end-0 z-20 mt-1 w-40 rounded-lg border border-line bg-white py-1 shadow-lg"
        >
          {entry("Move Up", () => props.onMove("up"), { disabled: !props.canMoveUp })}
          {entry("Move Down", () => props.onMove("down"), { disabled: !props.canMoveDown })}
          {canDuplicateBlock(block) && entry("Duplicate", props.onDuplicate)}
          {canRemoveBlock(block) && entry("Remove", props.onRemove, { danger: true })}
        </div>
      )}
    </div>
  );
}
