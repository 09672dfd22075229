// Reading a block's props one by one with the kind's defaults. Props come from template files the
// shop may have imported, so each is checked for its type and never passed on wholesale.

import type { BlockDef } from "../../model/template-definition";

function rawProp(block: BlockDef, key: string): unknown {
  const props = block.props as Record<string, unknown> | undefined;
  return props && Object.hasOwn(props, key) ? props[key] : undefined;
}

/** A switch: missing (or null) takes the default, anything else counts by its truth. */
export function propFlag(block: BlockDef, key: string, fallback: boolean): boolean {
  const value = rawProp(block, key);
  return value === undefined || value === null ? fallback : Boolean(value);
}

/** A choice or label: missing takes the default; an empty text is kept. */
export function propString(block: BlockDef, key: string, fallback: string): string {
  const value = rawProp(block, key);
  if (value === undefined || value === null) return fallback;
  return typeof value === "string" ? value : String(value);
}

/** A text where empty means "use the default". */
export function propText(block: BlockDef, key: string, fallback?: string): string | undefined {
  const value = rawProp(block, key);
  return typeof value === "string" && value !== "" ? value : fallback;
}

/** A list of names; a value that is not a list takes the default. */
export function propList(block: BlockDef, key: string, fallback: readonly string[]): readonly string[] {
  const value = rawProp(block, key);
  return Array.isArray(value) ? value.filter((v): v is string => typeof v === "string") : fallback;
}

/** A number above 0, else undefined. */
export function propPositive(block: BlockDef, key: string): number | undefined {
  const value = rawProp(block, key);
  return typeof value === "number" && Number.isFinite(value) && value > 0 ? value : undefined;
}
