// Recovery drafts: the designer's unsaved working copy, kept in the setting `templateDrafts` under
// the id of the template it was opened from, so a closed window or a crash loses at most a few
// seconds of work. A draft is data read back from storage: it passes the same normaliser and
// validator as an imported file before the editor offers it.

import { SETTING_KEYS } from "../data/setting-keys";
import type { SettingsRepository } from "../data/settings-repository";
import type { TemplateDefinition } from "../model/template-definition";
import { normalizeImportedTemplate } from "./normalize-template";
import { isPlainObject } from "./template-values";
import { validateTemplateSchema } from "./validate-template-schema";

export interface TemplateDraft {
  def: TemplateDefinition;
  savedAt: string;
}

export type TemplateDrafts = Record<string, unknown>;

export const BROKEN_DRAFT_NOTICE = "Recovered draft could not be read and was discarded.";

/** What the editor should do with the stored draft of the template it opens. */
export type DraftFinding = { kind: "none" } | { kind: "offer"; draft: TemplateDraft } | { kind: "broken" };

function sameDefinition(first: unknown, second: unknown): boolean {
  return JSON.stringify(first) === JSON.stringify(second);
}

/** Reads the draft under `key`: none, one to offer (normalised and valid), or a broken one to drop. */
export function findDraft(drafts: TemplateDrafts, key: string, openedDef: TemplateDefinition): DraftFinding {
  if (!Object.hasOwn(drafts, key)) return { kind: "none" };
  const entry = drafts[key];
  if (!isPlainObject(entry)) return { kind: "broken" };
  const savedAt = typeof entry.savedAt === "string" ? Date.parse(entry.savedAt) : NaN;
  if (!(savedAt > 0)) return { kind: "broken" };
  if (sameDefinition(entry.def, openedDef)) return { kind: "none" };
  let def: TemplateDefinition;
  try {
    def = normalizeImportedTemplate(entry.def).def;
  } catch {
    return { kind: "broken" };
  }
  if (!validateTemplateSchema(def).ok) return { kind: "broken" };
  if (sameDefinition(def, openedDef)) return { kind: "none" };
  return { kind: "offer", draft: { def, savedAt: entry.savedAt as string } };
}

/** The stored map; anything but an object counts as no drafts. */
export async function readTemplateDrafts(settings: SettingsRepository): Promise<TemplateDrafts> {
  const stored = await settings.get<unknown>(SETTING_KEYS.templateDrafts, {});
  return isPlainObject(stored) ? stored : {};
}

export async function writeTemplateDraft(
  settings: SettingsRepository,
  key: string,
  def: TemplateDefinition,
  now: Date = new Date(),
): Promise<void> {
  const drafts = await readTemplateDrafts(settings);
  await settings.set(SETTING_KEYS.templateDrafts, { ...drafts, [key]: { def, savedAt: now.toISOString() } });
}

/** Removes the drafts under each key; writes nothing when none of them had one. */
export async function removeTemplateDrafts(
  settings: SettingsRepository,
  keys: readonly string[],
): Promise<void> {
  const drafts = await readTemplateDrafts(settings);
  const remaining = Object.fromEntries(Object.entries(drafts).filter(([key]) => !keys.includes(key)));
  if (Object.keys(remaining).length === Object.keys(drafts).length) return;
  await settings.set(SETTING_KEYS.templateDrafts, remaining);
}
