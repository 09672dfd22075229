// Which bill template a kind of document prints with today: the shop's choice per kind in the
// setting "templateDefaults", else its invoice choice, else "classic-gst"; a stored template of
// that id when one is kept (and not archived), else the built-in one.

import type { DbDriver } from "../data/driver";
import { SETTING_KEYS } from "../data/setting-keys";
import { SettingsRepository } from "../data/settings-repository";
import { TemplateRepository } from "../data/template-repository";
import { getBuiltinTemplate } from "../print/builtin-templates";
import type { TemplateDefinition, TemplateSnapshot } from "../model/template-definition";

export const FALLBACK_TEMPLATE_ID = "classic-gst";

export interface ChosenTemplate {
  templateId: string;
  def: TemplateDefinition;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return value !== null && typeof value === "object" && !Array.isArray(value);
}

/** The template id for a document kind ("invoice", "credit_note", ...) from the stored defaults. */
export async function defaultTemplateId(driver: DbDriver, documentKind: string): Promise<string> {
  const defaults = await new SettingsRepository(driver).get(SETTING_KEYS.templateDefaults);
  if (!isRecord(defaults)) return FALLBACK_TEMPLATE_ID;
  const key = documentKind || "invoice";
  const chosen = [defaults[key], defaults.invoice].find((id) => typeof id === "string" && id !== "");
  return (chosen as string | undefined) ?? FALLBACK_TEMPLATE_ID;
}

/** The definition of a template id: the shop's stored one when readable, else the built-in one. */
export async function templateDefinition(driver: DbDriver, templateId: string): Promise<TemplateDefinition> {
  return (
    (await new TemplateRepository(driver).activeDefinition(templateId)) ?? getBuiltinTemplate(templateId)
  );
}

/** The template a document kind prints with today. */
export async function currentTemplate(driver: DbDriver, documentKind: string): Promise<ChosenTemplate> {
  const templateId = await defaultTemplateId(driver, documentKind);
  return { templateId, def: await templateDefinition(driver, templateId) };
}

/** The template frozen into a document at issue. */
export function templateSnapshotOf(chosen: ChosenTemplate, at: string): TemplateSnapshot {
  return { templateId: chosen.templateId, def: chosen.def, designerVersion: 1, snapshotAt: at };
}
