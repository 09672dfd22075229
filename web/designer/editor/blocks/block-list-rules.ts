// What the layers list may do with a template's blocks. A GST invoice needs some blocks on every
// bill, so those can be neither hidden nor removed; the header stays at the top and the footer at
// the bottom, so a layer move never buries either among the other blocks.

import {
  INDIA_REQUIRED_BLOCKS,
  isIndiaInvoiceTemplate,
  type BlockDef,
  type BlockType,
  type TemplateDefinition,
} from "../../../model/template-definition";
import { newBlockId } from "./block-ids";

export const DUPLICABLE_KINDS: readonly BlockType[] = [
  "customText",
  "notes",
  "customFields",
  "divider",
  "spacer",
];

export type MoveDirection = "up" | "down";

/** Whether the block at `from` may move one step in `direction`. */
export function canMoveBlock(blocks: readonly BlockDef[], from: number, direction: MoveDirection): boolean {
  const block = blocks[from];
  if (!block) return false;
  const to = direction === "up" ? from - 1 : from + 1;
  if (to < 0 || to >= blocks.length) return false;
  if (block.type === "header") return to <= 1;
  if (block.type === "footer") return to >= blocks.length - 2;
  return true;
}

/** The list with the block at `from` swapped one step; the same list when the move is not allowed. */
export function moveBlock(blocks: readonly BlockDef[], from: number, direction: MoveDirection): BlockDef[] {
  if (!canMoveBlock(blocks, from, direction)) return [...blocks];
  const to = direction === "up" ? from - 1 : from + 1;
  const moved = [...blocks];
  [moved[from], moved[to]] = [moved[to]!, moved[from]!];
  return moved;
}

/**
 * Why the block must stay visible, or null when it may be hidden: locked blocks, the item table,
 * and, in a template that prints India tax invoices, every kind such an invoice must show (the
 * template could no longer be saved or exchanged with one of them hidden).
 */
export function mustStayVisibleReason(
  block: BlockDef,
  def: Pick<TemplateDefinition, "packs" | "docTypes">,
): string | null {
  if (block.locked) return "Required for a GST invoice";
  if (block.type === "items") return "The item table is always printed";
  if (isIndiaInvoiceTemplate(def) && INDIA_REQUIRED_BLOCKS.includes(block.type)) {
    return "Required for a GST invoice";
  }
  return null;
}

export function canRemoveBlock(block: BlockDef): boolean {
  return !block.locked && block.type !== "items";
}

export function canDuplicateBlock(block: BlockDef): boolean {
  return DUPLICABLE_KINDS.includes(block.type);
}

export function withVisibility(blocks: readonly BlockDef[], blockId: string, visible: boolean): BlockDef[] {
  return blocks.map((block) => (block.id === blockId ? { ...block, visible } : block));
}

/** The list with an unlocked copy of the block right after it, and the copy's id. */
export function withDuplicate(
  blocks: readonly BlockDef[],
  blockId: string,
  nowMs: number,
): { blocks: BlockDef[]; copyId: string } | null {
  const at = blocks.findIndex((block) => block.id === blockId);
  const original = blocks[at];
  if (!original || !canDuplicateBlock(original)) return null;
  const copy: BlockDef = structuredClone(original);
  copy.id = newBlockId(
    original.type,
    blocks.map((block) => block.id),
    nowMs,
  );
  copy.locked = false;
  const next = [...blocks];
  next.splice(at + 1, 0, copy);
  return { blocks: next, copyId: copy.id };
}

export function withoutBlock(blocks: readonly BlockDef[], blockId: string): BlockDef[] {
  return blocks.filter((block) => block.id !== blockId || !canRemoveBlock(block));
}
