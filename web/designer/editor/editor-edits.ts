// What each edit of the designer does to a definition, as pure functions: the editor composes
// them with the history, the panels never touch a definition themselves.

import type {
  BlockDef,
  BlockType,
  TemplateDefinition,
  TemplateOptions,
} from "../../model/template-definition";

/** Replaces the members named in `changes` on one block. */
export function updateBlock(
  def: TemplateDefinition,
  blockId: string,
  changes: Partial<BlockDef>,
): TemplateDefinition {
  return {
    ...def,
    blocks: def.blocks.map((block) => (block.id === blockId ? { ...block, ...changes } : block)),
  };
}

/** Puts the reference's members of the block back; null when the reference has no such block. */
export function resetBlock(
  def: TemplateDefinition,
  reference: TemplateDefinition,
  blockId: string,
): TemplateDefinition | null {
  const original = reference.blocks.find((block) => block.id === blockId);
  if (!original || !def.blocks.some((block) => block.id === blockId)) return null;
  return {
    ...def,
    blocks: def.blocks.map((block) =>
      block.id === blockId ? { ...block, ...structuredClone(original) } : block,
    ),
  };
}

/** Where a new block goes: after the selected one, else before the first footer, else last. */
export function insertBlock(
  def: TemplateDefinition,
  block: BlockDef,
  selectedBlockId: string | null,
): TemplateDefinition {
  const blocks = [...def.blocks];
  let at: number;
  if (selectedBlockId) {
    const selected = blocks.findIndex((b) => b.id === selectedBlockId);
    at = selected === -1 ? blocks.length : selected + 1;
  } else {
    const footer = blocks.findIndex((b) => b.type === "footer");
    at = footer === -1 ? blocks.length : footer;
  }
  blocks.splice(at, 0, block);
  return { ...def, blocks };
}

/** The print options that also switch a prop on every block of one kind, so bill and checks agree. */
export const OPTION_BLOCK_PROPS: Readonly<
  Partial<Record<keyof TemplateOptions, { type: BlockType; prop: string }>>
> = {
  copyLabels: { type: "title", prop: "showCopyLabel" },
  eAndOE: { type: "footer", prop: "showEAndOE" },
  computerGeneratedNote: { type: "footer", prop: "showComputerGenerated" },
  footerJurisdiction: { type: "footer", prop: "showJurisdiction" },
};

export function updateOptions(
  def: TemplateDefinition,
  changes: Partial<TemplateOptions>,
): TemplateDefinition {
  let blocks = def.blocks;
  for (const [option, value] of Object.entries(changes) as [keyof TemplateOptions, boolean][]) {
    const target = OPTION_BLOCK_PROPS[option];
    if (!target) continue;
    blocks = blocks.map((block) =>
      block.type === target.type ? { ...block, props: { ...block.props, [target.prop]: value } } : block,
    );
  }
  return { ...def, options: { ...def.options, ...changes }, blocks };
}

/** The id of the user's own copy of a built-in: "tmpl_user_" + epoch ms + "_" + four base-36 characters. */
export function userCopyId(now: number, random: () => number = Math.random): string {
  const suffix = Array.from({ length: 4 }, () => Math.floor(random() * 36).toString(36)).join("");
  return `tmpl_user_${now}_${suffix}`;
}

/** The first edit of a built-in makes it the user's copy, so the built-in itself never changes. */
export function makeUserCopy(def: TemplateDefinition, id: string): TemplateDefinition {
  return { ...def, id, name: `My ${def.name}` };
}

export function userCopyNotice(builtinName: string): string {
  return `You are editing your own copy of "${builtinName}".`;
}

/** The name field's limit; longer names do not fit the gallery card or the header. */
export const TEMPLATE_NAME_MAX = 40;

export const MIN_ZOOM = 50;
export const MAX_ZOOM = 150;
export const FIT_ZOOM = 85;
export const ZOOM_STEP = 10;

export function stepZoom(zoom: number, direction: 1 | -1): number {
  return Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, zoom + direction * ZOOM_STEP));
}
