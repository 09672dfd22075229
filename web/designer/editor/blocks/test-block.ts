import type { BlockDef, BlockType } from "../../../model/template-definition";

/** A plain visible, unlocked block of a kind for the block tests; `extra` overrides any member. */
export function testBlock(type: BlockType, id: string = type, extra: Partial<BlockDef> = {}): BlockDef {
  return { id, type, visible: true, locked: false, keepTogether: false, style: {}, props: {}, ...extra };
}
